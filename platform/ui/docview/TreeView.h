// CTreeView: a view that is a tree control ("SysTreeView32"): the control draws and handles the
// input, the view adds the document. GetTreeCtrl() is the control object over the view's own
// window.
#pragma once

#include "platform/ui/ctrl/mfc/TreeCtrl.h"
#include "platform/ui/docview/CtrlView.h"

class CTreeView : public CCtrlView {
    DECLARE_DYNCREATE(CTreeView)
public:
    CTreeView();
    ~CTreeView() override;
    CTreeCtrl &GetTreeCtrl() const { return const_cast<CTreeCtrl &>(m_control); }

private:
    // Shares the view's window handle without owning it (the view is the window's object).
    CTreeCtrl m_control;
};
