#include "platform/ui/docview/TreeView.h"

IMPLEMENT_DYNCREATE(CTreeView, CView)

BEGIN_MESSAGE_MAP(CTreeView, CView)
ON_WM_PAINT()
END_MESSAGE_MAP()

CTreeView::CTreeView() = default;

CTreeView::~CTreeView() = default;

BOOL CTreeView::PreCreateWindow(CREATESTRUCT &cs) {
    cs.lpszClass = "SysTreeView32";
    return CView::PreCreateWindow(cs);
}

void CTreeView::OnDraw(CDC *) {}

void CTreeView::OnPaint() {
    // The control's own painting, not the view's OnDraw.
    Default();
}
