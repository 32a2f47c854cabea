#include "platform/ui/docview/TreeView.h"

IMPLEMENT_DYNCREATE(CTreeView, CView)

BEGIN_MESSAGE_MAP(CTreeView, CView)
ON_WM_CREATE()
ON_WM_PAINT()
END_MESSAGE_MAP()

CTreeView::CTreeView() = default;

CTreeView::~CTreeView() {
    m_control.m_hWnd = nullptr; // never destroys the view's window
}

BOOL CTreeView::PreCreateWindow(CREATESTRUCT &cs) {
    cs.lpszClass = "SysTreeView32";
    return CView::PreCreateWindow(cs);
}

int CTreeView::OnCreate(LPCREATESTRUCT cs) {
    m_control.m_hWnd = m_hWnd;
    return CView::OnCreate(cs);
}

void CTreeView::OnDraw(CDC *) {}

void CTreeView::OnPaint() {
    // The control's own painting, not the view's OnDraw.
    Default();
}

void CTreeView::PostNcDestroy() {
    m_control.m_hWnd = nullptr;
    CView::PostNcDestroy();
}
