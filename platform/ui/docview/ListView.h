// CListView: a view that is a list control ("SysListView32"): the control draws and handles the
// input, the view adds the document. List styles are added in PreCreateWindow.
#pragma once

#include "platform/ui/docview/View.h"

class CListView : public CView {
    DECLARE_DYNCREATE(CListView)
public:
    CListView();
    ~CListView() override;
    BOOL PreCreateWindow(CREATESTRUCT &cs) override;
    // The control draws itself.
    void OnDraw(CDC *dc) override;
    void OnPaint();

    DECLARE_MESSAGE_MAP()
};
