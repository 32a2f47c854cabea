// CTreeView: a view that is a tree control ("SysTreeView32"): the control draws and handles the
// input, the view adds the document. Tree styles are added in PreCreateWindow.
#pragma once

#include "platform/ui/docview/View.h"

class CTreeView : public CView {
    DECLARE_DYNCREATE(CTreeView)
public:
    CTreeView();
    ~CTreeView() override;
    BOOL PreCreateWindow(CREATESTRUCT &cs) override;
    // The control draws itself.
    void OnDraw(CDC *dc) override;
    void OnPaint();

    DECLARE_MESSAGE_MAP()
};
