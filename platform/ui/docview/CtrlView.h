// CCtrlView: a view that is a standard control (CListView, CTreeView): the window is made with the
// control's class, so the control draws and handles the input, and the view adds the document. The
// derived view holds the control object, which shares the view's window handle without owning it
// (the view is the window's object).
#pragma once

#include "platform/ui/docview/View.h"

class CCtrlView : public CView {
    DECLARE_DYNAMIC(CCtrlView)
public:
    // control: the derived view's control object; it is given the view's window when the window is
    // made and loses it when the window ends.
    CCtrlView(LPCTSTR className, CWnd &control);

    BOOL PreCreateWindow(CREATESTRUCT &cs) override;
    // The control draws itself.
    void OnDraw(CDC *dc) override;
    void PostNcDestroy() override;
    int OnCreate(LPCREATESTRUCT cs);
    void OnPaint();

    DECLARE_MESSAGE_MAP()

private:
    LPCTSTR m_className;
    CWnd &m_control;
};
