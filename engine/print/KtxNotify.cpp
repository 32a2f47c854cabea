// The engine message: one WM_KTX_NOTIFY to the registered window (sent, blocking until handled)
// and to the registered thread (posted, once more after 10 ms when the post fails).
#include "engine/print/KTX.h"

#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WinUser.h"

void CKTX::SendMsgToUp(int code, int value) {
    if (m_window) SendMessage(m_window, WM_KTX_NOTIFY, WPARAM(code), LPARAM(value));
    const UINT32 thread = m_threadId;
    if (thread == 0) return;
    if (!PostThreadMessage(thread, WM_KTX_NOTIFY, WPARAM(code), LPARAM(value))) {
        Sleep(10);
        PostThreadMessage(thread, WM_KTX_NOTIFY, WPARAM(code), LPARAM(value));
    }
}

// Code 100 goes to the main window of the calling thread's application; without one the wait that
// asks ends.
bool CKTX::AskKeepWaitingForMedia() {
    CWnd *main = AfxGetMainWnd();
    if (!main || !main->GetSafeHwnd()) return false;
    return SendMessage(main->GetSafeHwnd(), WM_KTX_NOTIFY, KTXN_ASK_MEDIA, 0) == IDYES;
}
