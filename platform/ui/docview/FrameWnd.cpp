#include "platform/ui/docview/FrameWnd.h"

#include "platform/ui/WinApp.h"
#include "platform/ui/ctrl/mfc/CmdUI.h"
#include "platform/ui/ctrl/mfc/Menu.h"
#include "platform/ui/ctrl/mfc/StatusBar.h"
#include "platform/ui/ctrl/mfc/ToolBar.h"
#include "platform/ui/docview/MenuBar.h"
#include "platform/ui/dnd/DropFiles.h"
#include "platform/ui/docview/DocManager.h"
#include "platform/ui/docview/DocTemplate.h"
#include "platform/ui/docview/Document.h"
#include "platform/ui/res/ResourceChain.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_SETFOCUS()
ON_WM_DROPFILES()
ON_MESSAGE(WM_INITMENUPOPUP, OnInitMenuPopupMessage)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
ON_UPDATE_COMMAND_UI_RANGE(ID_INDICATOR_CAPS, ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() {
    delete m_pMenuBar;
    if (m_hAccelTable) DestroyAcceleratorTable(m_hAccelTable);
}

BOOL CFrameWnd::Create(LPCTSTR className, LPCTSTR title, DWORD style, const RECT &rect,
                       CWnd *parent, LPCTSTR, DWORD exStyle, CCreateContext *context) {
    m_strTitle = title;
    // CW_USEDEFAULT in the left edge: the default place and size (the edges then hold no size).
    int x = 0, y = 0, width = 800, height = 600;
    if (rect.left != CW_USEDEFAULT) {
        x = rect.left;
        y = rect.top;
        width = rect.right - rect.left;
        height = rect.bottom - rect.top;
    }
    return CreateEx(exStyle, className, title, style, x, y, width, height,
                    parent ? parent->m_hWnd : nullptr, nullptr, context);
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd *parent, CCreateContext *context) {
    std::string text;
    CString title;
    if (plat::res::LoadChainString(resourceId, text)) {
        title = CString(text);
        int end = title.Find('\n');
        if (end >= 0) title = title.Left(end);
    } else if (context && context->m_pNewDocTemplate) {
        context->m_pNewDocTemplate->GetDocString(title, CDocTemplate::windowTitle);
    }
    // The menu and accelerators of the same id, when the program has them.
    if (!m_hAccelTable) m_hAccelTable = LoadAccelerators(nullptr, MAKEINTRESOURCE(resourceId));
    m_nIDMenuResource = resourceId;
    return Create(nullptr, title, style, rectDefault, parent, nullptr, 0, context);
}

int CFrameWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    if (m_nIDMenuResource && !m_pMenuBar) {
        if (HMENU menu = plat::ctrl::LoadChainMenu(MAKEINTRESOURCE(m_nIDMenuResource))) {
            m_pMenuBar = new CMenuBar;
            if (!m_pMenuBar->Create(this, menu)) return -1;
        }
    }
    auto *context = static_cast<CCreateContext *>(cs ? cs->lpCreateParams : nullptr);
    if (!OnCreateClient(cs, context)) return -1;
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext *context) {
    if (context && context->m_pNewViewClass) return CreateView(context) ? TRUE : FALSE;
    return TRUE;
}

CWnd *CFrameWnd::CreateView(CCreateContext *context, UINT id) {
    if (!context || !context->m_pNewViewClass) return nullptr;
    CObject *made = context->m_pNewViewClass->CreateObject();
    CWnd *view = made && made->IsKindOf(RUNTIME_CLASS(CWnd)) ? static_cast<CWnd *>(made) : nullptr;
    if (!view) {
        delete made;
        return nullptr;
    }
    CRect rect(0, 0, 0, 0);
    // A view whose window fails deletes itself (PostNcDestroy).
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, rect, this, id, context))
        return nullptr;
    return view;
}

void CFrameWnd::SetActiveView(CView *view, BOOL notify) {
    CView *old = m_pViewActive;
    if (view == old) return;
    m_pViewActive = view;
    if (!notify) return;
    if (old) old->OnActivateView(FALSE, view, old);
    if (view) view->OnActivateView(TRUE, view, old);
}

CDocument *CFrameWnd::GetActiveDocument() {
    if (m_pViewActive) return m_pViewActive->GetDocument();
    // Before a view was activated: the document of the first pane.
    CWnd *pane = GetDlgItem(AFX_IDW_PANE_FIRST);
    CView *view =
        pane && pane->IsKindOf(RUNTIME_CLASS(CView)) ? static_cast<CView *>(pane) : nullptr;
    return view ? view->GetDocument() : nullptr;
}

void CFrameWnd::RecalcLayout(BOOL) {
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    // The menu bar goes first along the top, the other bars at the top are stacked under it in
    // their order; bars at the bottom keep their places. The pane fills what is left.
    const LONG width = client.Width();
    // The bars first take their own size along their edge (a tool bar at the top, a status bar
    // at the bottom).
    for (CWnd *child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        const int id = child->GetDlgCtrlID();
        if ((id >= AFX_IDW_PANE_FIRST && id <= AFX_IDW_PANE_LAST) || child == m_pMenuBar ||
            !child->IsWindowVisible())
            continue;
        if (child->IsKindOf(RUNTIME_CLASS(CToolBar)))
            child->SendMessage(TB_AUTOSIZE);
        else if (child->IsKindOf(RUNTIME_CLASS(CStatusBar)))
            child->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    }
    if (m_pMenuBar && m_pMenuBar->m_hWnd) {
        m_pMenuBar->MoveWindow(0, 0, width, m_pMenuBar->GetHeight());
        client.top = m_pMenuBar->GetHeight();
    }
    for (CWnd *child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        int id = child->GetDlgCtrlID();
        if (id >= AFX_IDW_PANE_FIRST && id <= AFX_IDW_PANE_LAST) continue;
        if (child == m_pMenuBar || !child->IsWindowVisible()) continue;
        CRect bar;
        child->GetWindowRect(&bar);
        ScreenToClient(&bar);
        if (bar.top <= client.top) {
            child->MoveWindow(0, client.top, width, bar.Height());
            client.top += bar.Height();
        } else if (bar.bottom >= client.bottom) {
            client.bottom = std::min(client.bottom, static_cast<LONG>(bar.top));
        }
    }
    if (client.bottom < client.top) client.bottom = client.top;
    if (CWnd *pane = GetDlgItem(AFX_IDW_PANE_FIRST)) pane->MoveWindow(&client);
}

void CFrameWnd::ActivateFrame(int cmdShow) {
    // A frame already on screen keeps its state (a maximised one stays maximised); a hidden one
    // is shown, a minimised one restored.
    if (cmdShow == -1) {
        if (!IsWindowVisible())
            cmdShow = SW_SHOWNORMAL;
        else if (IsIconic())
            cmdShow = SW_RESTORE;
    }
    if (cmdShow != -1) ShowWindow(cmdShow);
    BringWindowToTop();
}

void CFrameWnd::InitialUpdateFrame(CDocument *doc, BOOL makeVisible) {
    CView *first = nullptr;
    if (doc) {
        POSITION position = doc->GetFirstViewPosition();
        while (position) {
            CView *view = doc->GetNextView(position);
            if (view && view->GetParentFrame() == this) {
                if (!first) first = view;
                view->OnInitialUpdate();
            }
        }
    }
    if (!m_pViewActive && first) SetActiveView(first, FALSE);
    RecalcLayout();
    OnUpdateFrameTitle(TRUE);
    if (makeVisible) ActivateFrame();
}

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
    if (!m_hWnd) return;
    CDocument *doc = GetActiveDocument();
    if (addToTitle && (GetStyle() & FWS_ADDTOTITLE) && doc && !doc->GetTitle().IsEmpty()) {
        CString text = doc->GetTitle();
        if (!m_strTitle.IsEmpty()) text += " - " + m_strTitle;
        SetWindowText(text);
    } else {
        SetWindowText(m_strTitle);
    }
}

BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void *extra, void *handlerInfo) {
    // The active view (and its document), the frame, the document manager, the application.
    if (m_pViewActive && m_pViewActive->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
    if (CWnd::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
    CDocument *doc = GetActiveDocument();
    if (!m_pViewActive && doc && doc->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
    CDocTemplate *tmpl = doc ? doc->GetDocTemplate() : nullptr;
    if (tmpl && tmpl->m_pDocManager && tmpl->m_pDocManager->OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    CWinApp *app = AfxGetApp();
    return app && plat::ui::RouteCommand(app->GetMessageMap(), plat::ui::MapRoot(app), id, code,
                                         extra, handlerInfo)
               ? TRUE
               : FALSE;
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // A menu item, key (no control) or tool bar button whose update handler disables its
    // command does nothing.
    CWnd *sender = lParam ? FromHandlePermanent(reinterpret_cast<HWND>(lParam)) : nullptr;
    if (!lParam || (sender && sender->IsKindOf(RUNTIME_CLASS(CToolBar)))) {
        struct Probe : CCmdUI {
            BOOL enabled = TRUE;
            void Enable(BOOL on) override {
                enabled = on;
                m_bEnableChanged = TRUE;
            }
            void SetCheck(int) override {}
            void SetText(LPCTSTR) override {}
        } probe;
        probe.m_nID = LOWORD(wParam);
        OnCmdMsg(probe.m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &probe, nullptr);
        if (!probe.enabled) return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

BOOL CFrameWnd::PreTranslateMessage(MSG *msg) {
    if (CWnd::PreTranslateMessage(msg)) return TRUE;
    const bool key = msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST;
    return key && m_hAccelTable && TranslateAccelerator(m_hWnd, m_hAccelTable, msg) ? TRUE : FALSE;
}

LRESULT CFrameWnd::OnInitMenuPopupMessage(WPARAM wParam, LPARAM lParam) {
    OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), LOWORD(lParam),
                    HIWORD(lParam));
    return 0;
}

void CFrameWnd::OnInitMenuPopup(CMenu *popup, UINT, BOOL sysMenu) {
    if (!sysMenu) plat::ctrl::UpdateMenuCmdUI(popup, this, m_bAutoMenuEnable);
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
    // The bars of the frame ask the frame's route for their buttons and panes.
    for (CWnd *child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        if (child->IsWindowVisible() && child != m_pMenuBar)
            child->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    return 0;
}

CWnd *CFrameWnd::GetControlBar(UINT id) {
    CWnd *bar = GetDlgItem(static_cast<int>(id));
    return bar && (bar->IsKindOf(RUNTIME_CLASS(CToolBar)) ||
                   bar->IsKindOf(RUNTIME_CLASS(CStatusBar)))
               ? bar
               : nullptr;
}

void CFrameWnd::ShowControlBar(CWnd *bar, BOOL show, BOOL) {
    if (!bar) return;
    bar->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
    RecalcLayout();
}

BOOL CFrameWnd::OnBarCheck(UINT id) {
    CWnd *bar = GetControlBar(id);
    if (!bar) return FALSE;
    ShowControlBar(bar, !bar->IsWindowVisible(), FALSE);
    return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI *cmdUI) {
    CWnd *bar = GetControlBar(cmdUI->m_nID);
    if (!bar) {
        cmdUI->ContinueRouting();
        return;
    }
    cmdUI->SetCheck(bar->IsWindowVisible() ? 1 : 0);
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI *cmdUI) {
    const int key = cmdUI->m_nID == ID_INDICATOR_CAPS  ? VK_CAPITAL
                    : cmdUI->m_nID == ID_INDICATOR_NUM ? VK_NUMLOCK
                                                       : VK_SCROLL;
    cmdUI->Enable((::GetKeyState(key) & 1) != 0);
}

void CFrameWnd::OnAppExit() {
    PostMessage(WM_CLOSE);
}

void CFrameWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    if (type != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd *oldWnd) {
    if (m_pViewActive && m_pViewActive->m_hWnd)
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(oldWnd);
}

void CFrameWnd::OnClose() {
    CDocument *doc = GetActiveDocument();
    if (doc && !doc->CanCloseFrame(this)) return;
    CWinApp *app = AfxGetApp();
    const bool mainWindow = app && app->m_pMainWnd == this;
    CDocTemplate *tmpl = doc ? doc->GetDocTemplate() : nullptr;
    if (mainWindow && tmpl && tmpl->m_pDocManager) {
        // The program ends: every document closes (with its frames, this one included, which
        // deletes this object).
        HWND self = m_hWnd;
        tmpl->m_pDocManager->CloseAllDocuments(FALSE);
        if (!::IsWindow(self)) return;
    }
    DestroyWindow();
}

void CFrameWnd::OnDestroy() {
    m_pViewActive = nullptr;
    CWinApp *app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    CWnd::OnDestroy();
}

void CFrameWnd::OnDropFiles(HDROP drop) {
    char name[4096];
    UINT count = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
    CString first;
    if (count > 0 && DragQueryFile(drop, 0, nullptr, 0) < sizeof name &&
        DragQueryFile(drop, 0, name, sizeof name) > 0)
        first = name;
    DragFinish(drop);
    if (first.IsEmpty()) return;
    SetActiveWindow();
    CDocument *doc = GetActiveDocument();
    CDocTemplate *tmpl = doc ? doc->GetDocTemplate() : nullptr;
    if (tmpl && tmpl->m_pDocManager) tmpl->m_pDocManager->OpenDocumentFile(first);
}

void CFrameWnd::PostNcDestroy() {
    delete this;
}
