#include "app/core/PumpingWait.h"

#include "platform/Clock.h"
#include "platform/Sync.h"
#include "platform/Thread.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WinUser.h"

#include <algorithm>

namespace zira {

namespace {

// How often a wait for a state asks for it again while no message comes.
constexpr DWORD kAskAgainMs = 10;

// Waits for the object (when there is one) or until done() holds (when given).
bool Wait(HANDLE object, const std::function<bool()> &done, DWORD timeoutMs) {
    const bool bounded = timeoutMs != INFINITE;
    const ULONGLONG start = GetTickCount64();
    const DWORD count = object ? 1 : 0;
    bool quit = false;
    int quitCode = 0;
    bool ended = false;
    for (;;) {
        if (done && done()) {
            ended = true;
            break;
        }
        DWORD left = INFINITE;
        if (bounded) {
            const ULONGLONG spent = GetTickCount64() - start;
            left = spent >= timeoutMs ? 0 : static_cast<DWORD>(timeoutMs - spent);
        }
        const DWORD slice = done ? std::min(left, kAskAgainMs) : left;
        const DWORD woke =
            MsgWaitForMultipleObjects(count, object ? &object : nullptr, FALSE, slice, QS_ALLINPUT);
        if (count && woke == WAIT_OBJECT_0) {
            ended = true;
            break;
        }
        if (woke != WAIT_OBJECT_0 + count) {
            if (slice != left) continue; // only the slice of a wait for a state ended
            ended = object ? WaitForSingleObject(object, 0) == WAIT_OBJECT_0 : done();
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
            // As the message loop would: a thread message (the print manager's progress and
            // end) reaches the thread's handlers instead of being dropped.
            AfxPumpOneMessage(&msg);
        }
    }
    if (quit) PostQuitMessage(quitCode);
    return ended;
}

DWORD WINAPI RunWork(LPVOID work) {
    (*static_cast<const std::function<void()> *>(work))();
    return 0;
}

// Serves the queue but the held thread messages; true when a held one is queued.
bool ServeAllBut(UINT held, bool &quit, int &quitCode) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, held - 1, PM_REMOVE) ||
           PeekMessage(&msg, nullptr, held + 1, ~0u, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            quit = true;
            quitCode = static_cast<int>(msg.wParam);
            continue;
        }
        AfxPumpOneMessage(&msg);
    }
    return PeekMessage(&msg, nullptr, held, held, PM_NOREMOVE) != FALSE;
}

} // namespace

void RunPumpingHolding(const std::function<void()> &work, UINT held) {
    HANDLE thread =
        CreateThread(nullptr, 0, RunWork, const_cast<std::function<void()> *>(&work), 0, nullptr);
    if (!thread) {
        work();
        return;
    }
    bool quit = false;
    int quitCode = 0;
    while (WaitForSingleObject(thread, 0) != WAIT_OBJECT_0) {
        // A held message keeps the queue signalled: the wait then looks again in short steps.
        if (ServeAllBut(held, quit, quitCode))
            WaitForSingleObject(thread, kAskAgainMs);
        else
            MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT);
    }
    CloseHandle(thread);
    if (quit) PostQuitMessage(quitCode);
}

bool WaitPumping(HANDLE object, DWORD timeoutMs) {
    return Wait(object, {}, timeoutMs);
}

bool WaitPumpingUntil(const std::function<bool()> &done, DWORD timeoutMs) {
    return Wait(nullptr, done, timeoutMs);
}

} // namespace zira
