#include "platform/ui/docview/CtrlView.h"

IMPLEMENT_DYNAMIC(CCtrlView, CView)

BEGIN_MESSAGE_MAP(CCtrlView, CView)
ON_WM_CREATE()
ON_WM_PAINT()
END_MESSAGE_MAP()

CCtrlView::CCtrlView(LPCTSTR className, CWnd &control)
    : m_className(className), m_control(control) {}

BOOL CCtrlView::PreCreateWindow(CREATESTRUCT &cs) {
    cs.lpszClass = m_className;
    return CView::PreCreateWindow(cs);
}

int CCtrlView::OnCreate(LPCREATESTRUCT cs) {
    m_control.m_hWnd = m_hWnd;
    return CView::OnCreate(cs);
}

void CCtrlView::OnDraw(CDC *) {}

void CCtrlView::OnPaint() {
    // The control's own painting, not the view's OnDraw.
    Default();
}

void CCtrlView::PostNcDestroy() {
    m_control.m_hWnd = nullptr;
    CView::PostNcDestroy();
}
