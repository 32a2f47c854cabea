// The user-interface thread's bounded wait for a worker: it serves what the worker sends to it,
// and a quit taken from the queue meanwhile still reaches the loop that asked for it.
#include "app/core/PumpingWait.h"
#include "app/core/UiThread.h"
#include "platform/Sync.h"
#include "platform/Thread.h"
#include "platform/ui/WinUser.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

struct Worker {
    HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::atomic<DWORD> ranOn{0};
    HANDLE thread = nullptr;

    static DWORD WINAPI Body(LPVOID param) {
        auto *self = static_cast<Worker *>(param);
        WaitForSingleObject(self->go, INFINITE);
        // Runs only when the user-interface thread serves it.
        zira::CallOnUiThread([self] { self->ranOn = GetCurrentThreadId(); });
        return 0;
    }
    Worker() { thread = ::CreateThread(nullptr, 0, Body, this, 0, nullptr); }
    ~Worker() {
        CloseHandle(thread);
        CloseHandle(go);
    }
};

TEST(PumpingWait, ServesTheWorkerAndKeepsTheQuitForTheLoopThatAsked) {
    zira::BindUiThread();
    Worker worker;
    // Bounded: a worker that does not end is left running and the wait says so.
    EXPECT_FALSE(zira::WaitPumping(worker.thread, 30));
    PostQuitMessage(3);
    SetEvent(worker.go);
    EXPECT_TRUE(zira::WaitPumping(worker.thread, INFINITE));
    EXPECT_EQ(GetCurrentThreadId(), worker.ranOn.load());
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_QUIT), msg.message);
    EXPECT_EQ(3u, msg.wParam);
    zira::UnbindUiThread();
}

} // namespace
