/*
 * Builds the print screen's upper pane. On creation, a static splitter with one row and two
 * columns holds the folder tree and the thumbnail list. When the print screen's services are
 * present, a work view panel is also made over the same area. ShowView swaps which of the splitter
 * and the panel is visible, and OnSize gives both the same rectangle, so switching faces needs no
 * layout.
 */
#include "app/workspace/TopView.h"

#include "app/core/MsgBoxDlg.h"
#include "app/workspace/FloderView.h"
#include "app/workspace/ImgPreList.h"
#include "app/workspace/MPSPage.h"
#include "platform/MessageBox.h"

IMPLEMENT_DYNCREATE(CTopView, CView)

BEGIN_MESSAGE_MAP(CTopView, CView)
ON_WM_CREATE()
ON_WM_SIZE()
END_MESSAGE_MAP()

CTopView::CTopView() = default;

CTopView::~CTopView() = default;

// Creation fails with -1 only when the splitter or one of its panes cannot be made. A missing list
// is reported in a message box and creation goes on. Without services there is no panel and
// GetWorkView returns null.
int CTopView::OnCreate(LPCREATESTRUCT cs) {
    if (CView::OnCreate(cs) == -1) return -1;
    auto *context = static_cast<CCreateContext *>(cs ? cs->lpCreateParams : nullptr);
    if (!m_splitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST) ||
        !m_splitter.CreateView(0, 0, RUNTIME_CLASS(CFloderView), CSize(300, 0), context) ||
        !m_splitter.CreateView(0, 1, RUNTIME_CLASS(CImgPreList), CSize(300, 0), context))
        return -1;
    const zira::AppServices services = CMPSPage::ServicesOf(*this);
    CFloderView *tree = GetFolderView();
    CImgPreList *list = GetPreList();
    if (!list) ShowMsgBoxText(nullptr, "error", MB_OK);
    if (list) list->SetServices(services);
    // The tree is given the list and the settings before it fills, and the list is initialised
    // only after the tree has filled.
    if (tree) {
        tree->SetPreList(list);
        tree->SetSettings(services.settings);
        tree->FillTree();
    }
    if (list) list->Init();
    if (services) {
        m_workView = std::make_unique<CWorkView>(*services.params, *services.device,
                                                 *services.print, *services.desk, *services.jobs);
        m_workView->CreatePanel(this);
    }
    // The browser face is recorded as shown, so ShowView(0) straight after creation does nothing.
    m_face = 0;
    return 0;
}

void CTopView::OnSize(UINT type, int cx, int cy) {
    CView::OnSize(type, cx, cy);
    // The borders of both faces lie outside the view.
    if (m_splitter.m_hWnd) m_splitter.MoveWindow(-2, -2, cx + 4, cy + 4);
    // The panel takes the same oversized rectangle, so either face fills the view when it is
    // shown.
    if (m_workView && m_workView->m_hWnd) m_workView->MoveWindow(-2, -2, cx + 4, cy + 4);
}

// Any non-zero face counts as the panel. With no panel, a non-zero face only hides the splitter.
void CTopView::ShowView(int face) {
    if (face == m_face) return;
    if (face == 0) {
        if (m_splitter.m_hWnd) m_splitter.ShowWindow(SW_SHOW);
        if (m_workView && m_workView->m_hWnd) m_workView->ShowWindow(SW_HIDE);
    } else {
        if (m_workView && m_workView->m_hWnd) m_workView->ShowWindow(SW_SHOW);
        if (m_splitter.m_hWnd) m_splitter.ShowWindow(SW_HIDE);
    }
    m_face = face;
}

// Null before the splitter window exists or when the pane is not of the expected class.
CFloderView *CTopView::GetFolderView() const {
    return m_splitter.m_hWnd ? dynamic_cast<CFloderView *>(m_splitter.GetPane(0, 0)) : nullptr;
}

CImgPreList *CTopView::GetPreList() const {
    return m_splitter.m_hWnd ? dynamic_cast<CImgPreList *>(m_splitter.GetPane(0, 1)) : nullptr;
}

// Nothing is drawn here because the child windows, moved past every edge, cover the client area.
void CTopView::OnDraw(CDC *) {}
