#include "platform/ui/docview/View.h"

#include "platform/ui/docview/Document.h"
#include "platform/ui/docview/FrameWnd.h"
#include "platform/ui/docview/SplitterWnd.h"
#include "platform/ui/ctrl/mfc/CmdUI.h"
#include "platform/ui/gdi/DC.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_COMMAND_EX(ID_NEXT_PANE, OnNextPaneCmd)
ON_COMMAND_EX(ID_PREV_PANE, OnNextPaneCmd)
ON_UPDATE_COMMAND_UI(ID_NEXT_PANE, OnUpdateNextPaneMenu)
ON_UPDATE_COMMAND_UI(ID_PREV_PANE, OnUpdateNextPaneMenu)
END_MESSAGE_MAP()

CView::CView() = default;

CView::~CView() {
    if (m_pDocument) m_pDocument->RemoveView(this);
}

CFrameWnd *CView::GetParentFrame() const {
    for (CWnd *parent = GetParent(); parent; parent = parent->GetParent())
        if (parent->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd *>(parent);
    return nullptr;
}

CSplitterWnd *CView::GetParentSplitter(const CWnd *wnd) {
    CWnd *parent = wnd ? wnd->GetParent() : nullptr;
    return parent && parent->IsKindOf(RUNTIME_CLASS(CSplitterWnd))
               ? static_cast<CSplitterWnd *>(parent)
               : nullptr;
}

BOOL CView::OnNextPaneCmd(UINT id) {
    // Outside a splitter the command goes on along its route.
    CSplitterWnd *splitter = GetParentSplitter(this);
    if (!splitter) return FALSE;
    splitter->ActivateNext(id == ID_PREV_PANE);
    return TRUE;
}

void CView::OnUpdateNextPaneMenu(CCmdUI *cmdUI) {
    CSplitterWnd *splitter = GetParentSplitter(this);
    cmdUI->Enable(splitter && splitter->CanActivateNext(cmdUI->m_nID == ID_PREV_PANE));
}

BOOL CView::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT &rect,
                   CWnd *parent, UINT id, void *context) {
    return CWnd::Create(className, windowName, style, rect, parent, id, context);
}

BOOL CView::PreCreateWindow(CREATESTRUCT &cs) {
    cs.style |= WS_CHILD | WS_CLIPSIBLINGS;
    return CWnd::PreCreateWindow(cs);
}

int CView::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    auto *context = static_cast<CCreateContext *>(cs ? cs->lpCreateParams : nullptr);
    if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy() {
    CFrameWnd *frame = GetParentFrame();
    if (frame && frame->GetActiveView() == this) frame->SetActiveView(nullptr, FALSE);
    if (m_pDocument) m_pDocument->RemoveView(this);
    CWnd::OnDestroy();
}

void CView::OnPaint() {
    PAINTSTRUCT paint{};
    HDC hdc = BeginPaint(m_hWnd, &paint);
    if (hdc) {
        CDC dc;
        dc.Attach(hdc);
        OnDraw(&dc);
        dc.Detach();
    }
    EndPaint(m_hWnd, &paint);
}

void CView::OnInitialUpdate() {
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView *, LPARAM, CObject *) {
    Invalidate(TRUE);
}

void CView::OnDraw(CDC *) {}

void CView::OnActivateView(BOOL activate, CView *, CView *) {
    if (activate && m_hWnd) SetFocus();
}

BOOL CView::OnCmdMsg(UINT id, int code, void *extra, void *handlerInfo) {
    // The view first, then its document.
    if (CWnd::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(id, code, extra, handlerInfo);
}

void CView::PostNcDestroy() {
    delete this;
}
