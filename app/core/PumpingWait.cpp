#include "app/core/PumpingWait.h"

#include "platform/Clock.h"
#include "platform/Sync.h"
#include "platform/ui/WinUser.h"

namespace zira {

bool WaitPumping(HANDLE object, DWORD timeoutMs) {
    const bool bounded = timeoutMs != INFINITE;
    const ULONGLONG start = GetTickCount64();
    bool quit = false;
    int quitCode = 0;
    bool signalled = false;
    for (;;) {
        DWORD left = INFINITE;
        if (bounded) {
            const ULONGLONG spent = GetTickCount64() - start;
            left = spent >= timeoutMs ? 0 : static_cast<DWORD>(timeoutMs - spent);
        }
        const DWORD woke = MsgWaitForMultipleObjects(1, &object, FALSE, left, QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0) {
            signalled = true;
            break;
        }
        if (woke != WAIT_OBJECT_0 + 1) {
            signalled = WaitForSingleObject(object, 0) == WAIT_OBJECT_0;
            break;
        }
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // Held until the wait ends: posted again now, the queue would wake this wait at
                // once, over and over.
                quit = true;
                quitCode = static_cast<int>(msg.wParam);
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    if (quit) PostQuitMessage(quitCode);
    return signalled;
}

} // namespace zira
