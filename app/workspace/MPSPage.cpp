/*
 * Builds and runs the print screen frame. CreatePage makes it as a hidden child, and
 * OnCreateClient fills it with a two-row static splitter holding a CTopView above a CPTListView.
 * Those views reach the frame's services through ServicesOf by walking up the window parents.
 * ShowTaskPreview stores the upper row's current height in the profile before it forwards a task
 * to the top view's status panel.
 */
#include "app/workspace/MPSPage.h"

#include "app/core/PrintControl.h"
#include "app/workspace/PTListView.h"
#include "app/workspace/TopView.h"
#include "platform/ui/WinApp.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CMPSPage, CFrameWnd)

namespace {
// Posted to itself when shown: the panes are drawn once the showing is done.
constexpr UINT kRedrawPanes = WM_APP + 0x482;
} // namespace

BEGIN_MESSAGE_MAP(CMPSPage, CFrameWnd)
ON_WM_SHOWWINDOW()
ON_MESSAGE(kRedrawPanes, OnRedrawPanes)
END_MESSAGE_MAP()

namespace {
constexpr int kDefaultUpperHeight = 450;
constexpr int kMinUpperHeight = 400;
constexpr int kListHeight = 200;
} // namespace

CMPSPage::CMPSPage(const zira::AppServices &services) : m_services(services) {}

CMPSPage::~CMPSPage() = default;

zira::AppServices CMPSPage::ServicesOf(const CView &view) {
    // Every ancestor is visited, so a view inside a pane's own splitter still finds its page; the
    // nearest CMPSPage wins.
    for (CWnd *parent = view.GetParent(); parent; parent = parent->GetParent())
        if (auto *page = dynamic_cast<CMPSPage *>(parent)) return page->Services();
    return {};
}

int CMPSPage::UpperPaneHeight(int stored) {
    // A stored 300 gives 400; a stored 500 stays 500.
    return std::max(stored, kMinUpperHeight);
}

BOOL CMPSPage::CreatePage(CWnd *parent, const CRect &area) {
    CCreateContext context;
    // Naming this frame in the context makes the splitter's views get this page as their frame.
    context.m_pCurrentFrame = this;
    // Without WS_VISIBLE the page stays hidden until it is shown.
    return Create(nullptr, "", WS_CHILD | WS_CLIPCHILDREN, area, parent, nullptr, 0, &context);
}

BOOL CMPSPage::PreCreateWindow(CREATESTRUCT &cs) {
    if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
    // Removes the sunken client edge from the frame's extended style.
    cs.dwExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
    return TRUE;
}

BOOL CMPSPage::OnCreateClient(LPCREATESTRUCT, CCreateContext *context) {
    CWinApp *app = AfxGetApp();
    const int stored = app ? static_cast<int>(app->GetProfileInt("PRINTER", "WORKVIEW_HEIGHT",
                                                                 kDefaultUpperHeight))
                           : kDefaultUpperHeight;
    if (!m_splitter.CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
        return FALSE;
    if (!m_splitter.CreateView(0, 0, RUNTIME_CLASS(CTopView), CSize(0, UpperPaneHeight(stored)),
                               context) ||
        !m_splitter.CreateView(1, 0, RUNTIME_CLASS(CPTListView), CSize(0, kListHeight), context)) {
        // When either view fails, the splitter is destroyed so no half-built pane set remains, and
        // creation fails.
        m_splitter.DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

void CMPSPage::OnShowWindow(BOOL show, UINT status) {
    CFrameWnd::OnShowWindow(show, status);
    // Posting instead of redrawing here defers the repaint until the show itself has been
    // processed.
    if (show) PostMessage(kRedrawPanes, 0, 0);
}

LRESULT CMPSPage::OnRedrawPanes(WPARAM, LPARAM) {
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    return 0;
}

CTopView *CMPSPage::GetTopView() const {
    return m_splitter.m_hWnd ? dynamic_cast<CTopView *>(m_splitter.GetPane(0, 0)) : nullptr;
}

CPTListView *CMPSPage::GetPTListView() const {
    return m_splitter.m_hWnd ? dynamic_cast<CPTListView *>(m_splitter.GetPane(1, 0)) : nullptr;
}

int CMPSPage::ShowTaskPreview(const tag_PRINT_TASKITEM *task) {
    if (m_splitter.m_hWnd) {
        int current = 0, minimum = 0;
        // The height is saved on every call, even when the preview is then refused.
        m_splitter.GetRowInfo(0, current, minimum);
        if (CWinApp *app = AfxGetApp()) app->WriteProfileInt("PRINTER", "WORKVIEW_HEIGHT", current);
    }
    CTopView *top = GetTopView();
    CWorkView *panel = top ? top->GetWorkView() : nullptr;
    // No preview is shown while a job prints, or when the panel is missing, has no window or is
    // hidden.
    if (!panel || (m_services.print && m_services.print->Printing()) || !panel->GetSafeHwnd() ||
        !panel->IsWindowVisible())
        return 0;
    return panel->ShowTaskInfo(task);
}
