/*
 * Waits for one handle while still dispatching this thread's messages, so its windows keep
 * working; it returns whether the handle was signalled within the time.
 */
#include "app/workspace/PumpingWait.h"

#include "platform/Clock.h"
#include "platform/Sync.h"
#include "platform/ui/WinUser.h"

namespace zira {

bool WaitPumping(HANDLE object, DWORD timeoutMs) {
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        const ULONGLONG spent = GetTickCount64() - start;
        // The time left is recomputed each round, so message traffic cannot stretch the wait past
        // timeoutMs; once it has passed, the wait polls with 0.
        const DWORD left = spent >= timeoutMs ? 0 : static_cast<DWORD>(timeoutMs - spent);
        const DWORD woke = MsgWaitForMultipleObjects(1, &object, FALSE, left, QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0) return true;
        // A timeout or a failure: a last poll of the handle decides the result.
        if (woke != WAIT_OBJECT_0 + 1) return WaitForSingleObject(object, 0) == WAIT_OBJECT_0;
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The loop that asked to end sees its quit after this wait.
                PostQuitMessage(static_cast<int>(msg.wParam));
                // The rest of the time is waited without dispatching, since no message is handled
                // after the quit.
                return WaitForSingleObject(object, left) == WAIT_OBJECT_0;
            }
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
}

} // namespace zira
