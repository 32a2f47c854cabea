#include "platform/ui/docview/FormView.h"

#include "platform/ui/CreateHook.h"
#include "platform/ui/docview/Document.h"
#include "platform/ui/docview/FrameWnd.h"
#include "platform/ui/Dialog.h"

#include <algorithm>

namespace {

INT_PTR CALLBACK FormDlgProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

} // namespace

IMPLEMENT_DYNAMIC(CFormView, CView)

CFormView::CFormView(UINT templateId) : m_nIDHelp(templateId) {
    m_haveTemplate = plat::ui::LoadChainDialogTemplate(templateId, m_template);
}

CFormView::CFormView(const plat::ui::DialogTemplate &dialogTemplate)
    : m_nIDHelp(0), m_template(dialogTemplate), m_haveTemplate(true) {}

CFormView::~CFormView() = default;

BOOL CFormView::Create(LPCTSTR, LPCTSTR, DWORD style, const RECT &rect, CWnd *parent, UINT id,
                       void *context) {
    if (!m_haveTemplate || !parent || m_hWnd) {
        PostNcDestroy(); // as a view whose window failed: it goes
        return FALSE;
    }
    plat::ui::DialogTemplate form = m_template;
    // The form is a child pane: no caption, frame or pop-up of its own.
    form.style &= ~static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                                      DS_MODALFRAME | WS_VISIBLE);
    form.style |= WS_CHILD | DS_CONTROL | (style & (WS_VISIBLE | WS_BORDER));
    plat::ui::HookNextCreate([this](HWND hwnd) {
        Attach(hwnd);
        m_pfnSuper = reinterpret_cast<WNDPROC>(
            SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    });
    HWND hwnd = CreateDialogIndirectParam(nullptr, &form, parent->m_hWnd, FormDlgProc, 0);
    plat::ui::HookNextCreate(nullptr);
    if (!hwnd) {
        PostNcDestroy();
        return FALSE;
    }
    SetDlgCtrlID(static_cast<int>(id));
    CRect size;
    GetWindowRect(&size);
    m_totalSize = SIZE{size.Width(), size.Height()};
    MoveWindow(&rect);
    auto *ctx = static_cast<CCreateContext *>(context);
    if (ctx && ctx->m_pCurrentDoc) ctx->m_pCurrentDoc->AddView(this);
    if (style & WS_VISIBLE) ShowWindow(SW_SHOW);
    return TRUE;
}

void CFormView::OnInitialUpdate() {
    UpdateData(FALSE);
    CView::OnInitialUpdate();
}

BOOL CFormView::PreTranslateMessage(MSG *msg) {
    if (CView::PreTranslateMessage(msg)) return TRUE;
    // Tab and the arrow keys move among the form's controls, as in a dialog.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && m_hWnd &&
        (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
        HWND next =
            GetNextDlgTabItem(m_hWnd, msg->hwnd, (GetKeyState(VK_SHIFT) < 0) ? TRUE : FALSE);
        if (next) ::SetFocus(next);
        return TRUE;
    }
    return FALSE;
}

void CFormView::ResizeParentToFit(BOOL shrinkOnly) {
    CFrameWnd *frame = GetParentFrame();
    if (!frame || !m_hWnd) return;
    CRect view, outer;
    GetWindowRect(&view);
    frame->GetWindowRect(&outer);
    const int dx = m_totalSize.cx - view.Width();
    const int dy = m_totalSize.cy - view.Height();
    int width = outer.Width() + dx, height = outer.Height() + dy;
    if (shrinkOnly) {
        width = std::min(width, static_cast<int>(outer.Width()));
        height = std::min(height, static_cast<int>(outer.Height()));
    }
    frame->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
