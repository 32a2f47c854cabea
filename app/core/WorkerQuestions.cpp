#include "app/core/WorkerQuestions.h"

#include "app/core/MsgBoxDlg.h"
#include "app/core/UiThread.h"
#include "app/res/CoreRes.h"
#include "engine/print/PassQuestion.h"
#include "platform/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/dlgs/MessageBoxDialog.h"
#include "platform/ui/res/ResourceChain.h"
#include "platform/ui/res/WinRes.h"

// The print manager asks its question on a pass not reached by this number of our module.
static_assert(IDS_ASK_PASS_NOT_REACHED == ktx::kPassNotReachedText);

namespace {

// A worker's question is centred on the window it belongs to and kept above it, so that the
// operator sees it whatever the main window shows.
void KeepAboveOwner(CWnd &box) {
    ::SetWindowPos(box.m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (CWnd *owner = CWnd::FromHandle(::GetWindow(box.m_hWnd, GW_OWNER))) box.CenterWindow(owner);
}

// The program's box: skinned, its buttons in the interface's language.
class CProgramBox : public CMsgBoxDlg {
public:
    CProgramBox(CWnd *owner, bool onTop) : CMsgBoxDlg(owner), m_onTop(onTop) {}

    BOOL OnInitDialog() override {
        const BOOL result = CMsgBoxDlg::OnInitDialog();
        if (m_onTop) KeepAboveOwner(*this);
        return result;
    }

private:
    bool m_onTop;
};

// The same on the platform's own box, for a program without its language module (whose box
// template the skinned box needs).
class CPlainQuestionDlg : public CMessageBoxDialog {
public:
    CPlainQuestionDlg(const char *text, const char *caption, UINT type, CWnd *owner, bool onTop)
        : CMessageBoxDialog(text, caption, type, owner), m_onTop(onTop) {}

    BOOL OnInitDialog() override {
        const BOOL result = CMessageBoxDialog::OnInitDialog();
        if (m_onTop) KeepAboveOwner(*this);
        return result;
    }

private:
    bool m_onTop;
};

// Shows the box on this (the user-interface) thread: the operator's answer, or 0 or below when
// nobody answered.
INT_PTR RunBox(HWND owner, const char *text, const char *caption, UINT type, bool onTop) {
    CWnd *ownerWindow = owner ? CWnd::FromHandle(owner) : nullptr;
    if (plat::res::FindChainResource(MAKEINTRESOURCE(IDD_MSGBOX), RT_DIALOG, nullptr)) {
        CProgramBox box(ownerWindow, onTop);
        return box.RunMessageBox(text ? text : "", caption ? caption : "", type);
    }
    CPlainQuestionDlg plain(text, caption, type, ownerWindow, onTop);
    return plain.DoModal();
}

// The window a box of the user-interface thread belongs to: the one the caller named, else the
// thread's active window (a dialog that asks), else the main window.
HWND UiOwnerOf(HWND given) {
    if (given && ::IsWindow(given)) return given;
    const HWND active = ::GetActiveWindow();
    if (active && ::IsWindowVisible(active) &&
        ::GetWindowThreadProcessId(active, nullptr) == ::GetCurrentThreadId())
        return active;
    CWnd *main = AfxGetMainWnd();
    return main && ::IsWindow(main->GetSafeHwnd()) ? main->GetSafeHwnd() : nullptr;
}

// The window the question belongs to: the one the caller named, else the main window, else
// the user-interface thread's active window (on that thread).
HWND OwnerOf(HWND given) {
    if (given && ::IsWindow(given)) return ::GetAncestor(given, GA_ROOT);
    if (CWnd *main = AfxGetMainWnd(); main && ::IsWindow(main->GetSafeHwnd()))
        return main->GetSafeHwnd();
    return ::GetActiveWindow();
}

// The answer of a box nobody can see: its way out.
int WayOut(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_RETRYCANCEL:
    case MB_YESNOCANCEL:
        return IDCANCEL;
    case MB_YESNO:
        return IDNO;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    default:
        return IDOK;
    }
}

} // namespace

namespace zira {

int PresentMessageBox(HWND owner, const char *text, const char *caption, UINT type) {
    if (OnUiThread()) {
        const INT_PTR answer = RunBox(UiOwnerOf(owner), text, caption, type, false);
        return answer > 0 ? static_cast<int>(answer) : 0;
    }
    INT_PTR answer = -1;
    const bool ran =
        CallOnUiThread([&] { answer = RunBox(OwnerOf(owner), text, caption, type, true); });
    // Nobody answered (the user-interface thread has ended, or its loop was told to quit).
    if (!ran || answer <= 0) return WayOut(type);
    return static_cast<int>(answer);
}

void InstallWorkerQuestions() {
    plat::SetMessageBoxPresenter(PresentMessageBox);
}

} // namespace zira
