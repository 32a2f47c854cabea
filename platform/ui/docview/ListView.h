// CListView: a view that is a list control ("SysListView32"): the control draws and handles the
// input, the view adds the document. GetListCtrl() is the control object over the view's own
// window.
#pragma once

#include "platform/ui/ctrl/mfc/ListCtrl.h"
#include "platform/ui/docview/CtrlView.h"

class CListView : public CCtrlView {
    DECLARE_DYNCREATE(CListView)
public:
    CListView();
    ~CListView() override;
    CListCtrl &GetListCtrl() const { return const_cast<CListCtrl &>(m_control); }

private:
    // Shares the view's window handle without owning it (the view is the window's object).
    CListCtrl m_control;
};
