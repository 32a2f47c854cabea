#include "platform/ui/docview/ListView.h"

IMPLEMENT_DYNCREATE(CListView, CView)

BEGIN_MESSAGE_MAP(CListView, CView)
ON_WM_PAINT()
END_MESSAGE_MAP()

CListView::CListView() = default;

CListView::~CListView() = default;

BOOL CListView::PreCreateWindow(CREATESTRUCT &cs) {
    cs.lpszClass = "SysListView32";
    return CView::PreCreateWindow(cs);
}

void CListView::OnDraw(CDC *) {}

void CListView::OnPaint() {
    // The control's own painting, not the view's OnDraw.
    Default();
}
