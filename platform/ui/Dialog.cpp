#include "platform/ui/Dialog.h"

#include "platform/ui/WinApp.h"
#include "platform/ui/detail/Hooks.h"

#include "platform/MessageBox.h"

namespace {

plat::ui::DialogTemplateLoader templateLoader = nullptr;

// The dialog procedure of every CDialog: the object's OnInitDialog.
INT_PTR CALLBACK AfxDlgProc(HWND hwnd, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    CDialog *dialog = DYNAMIC_DOWNCAST(CDialog, CWnd::FromHandlePermanent(hwnd));
    return dialog ? dialog->OnInitDialog() : TRUE;
}

} // namespace

void plat::ui::SetDialogTemplateLoader(DialogTemplateLoader loader) {
    templateLoader = loader;
}

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

CDialog::CDialog(UINT templateId, CWnd *parent)
    : m_nIDHelp(templateId), m_lpszTemplateName(MAKEINTRESOURCE(templateId)), m_pParentWnd(parent) {
}

CDialog::CDialog(LPCTSTR templateName, CWnd *parent)
    : m_lpszTemplateName(templateName), m_pParentWnd(parent) {}

BOOL CDialog::InitModalIndirect(const plat::ui::DialogTemplate *dialogTemplate, CWnd *parent) {
    if (!dialogTemplate) return FALSE;
    m_template = *dialogTemplate;
    m_haveTemplate = true;
    if (parent) m_pParentWnd = parent;
    return TRUE;
}

bool CDialog::Template(plat::ui::DialogTemplate &out) const {
    if (m_haveTemplate) {
        out = m_template;
        return true;
    }
    if (m_lpszTemplateName && IS_INTRESOURCE(m_lpszTemplateName) && templateLoader)
        return templateLoader(static_cast<UINT>(reinterpret_cast<UINT_PTR>(m_lpszTemplateName)),
                              out);
    return false;
}

HWND CDialog::CreateFrom(const plat::ui::DialogTemplate &dialogTemplate, HWND owner) {
    plat::ui::HookNextCreate([this](HWND hwnd) {
        Attach(hwnd);
        m_pfnSuper = reinterpret_cast<WNDPROC>(
            SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    });
    HWND hwnd = CreateDialogIndirectParam(nullptr, &dialogTemplate, owner, AfxDlgProc, 0);
    plat::ui::HookNextCreate(nullptr);
    return hwnd;
}

BOOL CDialog::CreateIndirect(const plat::ui::DialogTemplate *dialogTemplate, CWnd *parent) {
    if (!dialogTemplate || m_hWnd) return FALSE;
    if (parent) m_pParentWnd = parent;
    return CreateFrom(*dialogTemplate, m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr) ? TRUE
                                                                                      : FALSE;
}

BOOL CDialog::Create(UINT templateId, CWnd *parent) {
    m_lpszTemplateName = MAKEINTRESOURCE(templateId);
    if (parent) m_pParentWnd = parent;
    plat::ui::DialogTemplate t;
    if (!Template(t) || m_hWnd) return FALSE;
    return CreateFrom(t, m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr) ? TRUE : FALSE;
}

INT_PTR CDialog::DoModal() {
    plat::ui::DialogTemplate t;
    if (!Template(t) || m_hWnd) return -1;
    // The owner: the parent's top-level window, else the main window.
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    if (!owner && AfxGetMainWnd()) owner = AfxGetMainWnd()->m_hWnd;
    if (owner) owner = GetAncestor(owner, GA_ROOT);
    const bool enableOwner = owner && ::IsWindowEnabled(owner);
    if (enableOwner) ::EnableWindow(owner, FALSE);

    m_nModalResult = -1;
    m_bModalRunning = true;
    t.style |= WS_VISIBLE;
    if (CreateFrom(t, owner)) {
        MSG msg;
        while (m_bModalRunning && m_hWnd) {
            BOOL got = GetMessage(&msg, nullptr, 0, 0);
            if (got <= 0) { // WM_QUIT ends the dialog and stays for the outer loop
                if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            AfxPumpOneMessage(&msg);
        }
        if (m_hWnd)
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE |
                               SWP_NOZORDER);
    }
    m_bModalRunning = false;
    if (enableOwner) {
        ::EnableWindow(owner, TRUE);
        if (::IsWindow(owner)) ::SetActiveWindow(owner);
    }
    DestroyWindow();
    return m_nModalResult;
}

void CDialog::EndDialog(int result) {
    m_nModalResult = result;
    if (m_bModalRunning) {
        m_bModalRunning = false;
        ::PostMessage(m_hWnd, WM_NULL, 0, 0); // wakes the modal loop
    }
    if (m_hWnd) ::EndDialog(m_hWnd, result);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG *msg) {
    if (!m_hWnd || msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
    return ::IsDialogMessage(m_hWnd, msg);
}

BOOL CDialog::OnCmdMsg(UINT id, int code, void *extra, void *handlerInfo) {
    if (CWnd::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
    if (code != CN_COMMAND || id == 0 || id >= 0xF000) return FALSE;
    CWinThread *thread = AfxGetThread();
    if (!thread) return FALSE;
    if (handlerInfo)
        return plat::ui::HasCommandEntry(thread->GetMessageMap(), static_cast<UINT>(code), id)
                   ? TRUE
                   : FALSE;
    MSG msg{nullptr, WM_COMMAND, MAKEWPARAM(id, code), 0, 0, {}};
    return AfxDispatchThreadMessage(thread, &msg);
}

void CDialog::NextDlgCtrl() const {
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0);
}

void CDialog::PrevDlgCtrl() const {
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0);
}

void CDialog::GotoDlgCtrl(CWnd *control) {
    if (control) ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), 1);
}

void CDialog::SetDefID(UINT id) {
    ::SendMessage(m_hWnd, DM_SETDEFID, id, 0);
}

DWORD CDialog::GetDefID() const {
    return static_cast<DWORD>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0));
}
