#include "app/core/WorkerQuestions.h"

#include "app/core/UiThread.h"
#include "platform/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/dlgs/MessageBoxDialog.h"

namespace {

// A worker's question over the window it belongs to: centred on it and kept above it, so that
// the operator sees it whatever the main window shows.
class CWorkerQuestionDlg : public CMessageBoxDialog {
public:
    CWorkerQuestionDlg(const char *text, const char *caption, UINT type, CWnd *owner)
        : CMessageBoxDialog(text, caption, type, owner) {}

    BOOL OnInitDialog() override {
        const BOOL result = CMessageBoxDialog::OnInitDialog();
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        if (CWnd *owner = CWnd::FromHandle(::GetWindow(m_hWnd, GW_OWNER))) CenterWindow(owner);
        return result;
    }
};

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
        CMessageBoxDialog box(text, caption, type, owner ? CWnd::FromHandle(owner) : nullptr);
        const INT_PTR answer = box.DoModal();
        return answer > 0 ? static_cast<int>(answer) : 0;
    }
    INT_PTR answer = -1;
    const bool ran = CallOnUiThread([&] {
        const HWND ownerWindow = OwnerOf(owner);
        CWorkerQuestionDlg box(text, caption, type,
                               ownerWindow ? CWnd::FromHandle(ownerWindow) : nullptr);
        answer = box.DoModal();
    });
    // Nobody answered (the user-interface thread has ended, or its loop was told to quit).
    if (!ran || answer <= 0) return WayOut(type);
    return static_cast<int>(answer);
}

void InstallWorkerQuestions() {
    plat::SetMessageBoxPresenter(PresentMessageBox);
}

} // namespace zira
