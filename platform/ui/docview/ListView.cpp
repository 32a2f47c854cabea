#include "platform/ui/docview/ListView.h"

IMPLEMENT_DYNCREATE(CListView, CView)

BEGIN_MESSAGE_MAP(CListView, CView)
ON_WM_CREATE()
ON_WM_PAINT()
END_MESSAGE_MAP()

CListView::CListView() = default;

CListView::~CListView() {
    m_control.m_hWnd = nullptr; // never destroys the view's window
}

BOOL CListView::PreCreateWindow(CREATESTRUCT &cs) {
    cs.lpszClass = "SysListView32";
    return CView::PreCreateWindow(cs);
}

int CListView::OnCreate(LPCREATESTRUCT cs) {
    m_control.m_hWnd = m_hWnd;
    return CView::OnCreate(cs);
}

void CListView::OnDraw(CDC *) {}

void CListView::OnPaint() {
    // The control's own painting, not the view's OnDraw.
    Default();
}

void CListView::PostNcDestroy() {
    m_control.m_hWnd = nullptr;
    CView::PostNcDestroy();
}
