// The user-interface thread's bounded wait for a worker: it serves what the worker sends to it,
// and a quit taken from the queue meanwhile still reaches the loop that asked for it.
#include "app/core/PumpingWait.h"
#include "app/core/UiThread.h"
#include "platform/Sync.h"
#include "platform/Thread.h"
#include "platform/ui/WinApp.h"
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

// The application object with one thread message, as the print manager's progress and end reach
// the application.
constexpr UINT kNote = WM_APP + 0x51;

class NotedApp : public CWinApp {
public:
    HANDLE noted = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    ~NotedApp() override { CloseHandle(noted); }
    void OnNote(WPARAM, LPARAM) { SetEvent(noted); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(NotedApp, CWinApp)
ON_THREAD_MESSAGE(kNote, OnNote)
END_MESSAGE_MAP()

// A worker that tells the application thread and ends only once the application has heard it.
struct Teller {
    DWORD to = GetCurrentThreadId();
    HANDLE heard = nullptr;
    HANDLE thread = nullptr;

    static DWORD WINAPI Body(LPVOID param) {
        auto *self = static_cast<Teller *>(param);
        PostThreadMessage(self->to, kNote, 0, 0);
        WaitForSingleObject(self->heard, INFINITE);
        return 0;
    }
    explicit Teller(HANDLE heardEvent) : heard(heardEvent) {
        thread = ::CreateThread(nullptr, 0, Body, this, 0, nullptr);
    }
    ~Teller() {
        SetEvent(heard); // also when the message was lost: the worker ends either way
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
};

// A thread message that comes during the wait reaches the application's handler, as in its
// message loop, instead of being dropped; the wait for a state ends when the state holds, and
// after its bound when it never does.
TEST(PumpingWait, ServesThreadMessagesAndWaitsForAState) {
    NotedApp app;
    {
        Teller teller(app.noted);
        EXPECT_TRUE(zira::WaitPumping(teller.thread, 10000));
    }
    ResetEvent(app.noted);
    Teller teller(app.noted);
    EXPECT_TRUE(zira::WaitPumpingUntil(
        [&app] { return WaitForSingleObject(app.noted, 0) == WAIT_OBJECT_0; }, 10000));
    EXPECT_FALSE(zira::WaitPumpingUntil([] { return false; }, 30));
}

// Work run elsewhere while this thread serves its queue: what the work hands to this thread is
// served at once, also behind a held thread message, and the held messages stay queued, in
// order, for the loop that asked.
TEST(PumpingWait, RunsWorkElsewhereAndHoldsItsMessages) {
    zira::BindUiThread();
    NotedApp app;
    const DWORD ui = GetCurrentThreadId();
    HANDLE served = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    DWORD ranOn = 0;
    zira::RunPumpingHolding(
        [&] {
            ranOn = GetCurrentThreadId();
            PostThreadMessage(ui, kNote, 1, 0);
            zira::PostToUiThread([served] { SetEvent(served); });
            WaitForSingleObject(served, INFINITE);
            PostThreadMessage(ui, kNote, 2, 0);
        },
        kNote);
    EXPECT_NE(ui, ranOn);
    EXPECT_NE(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(app.noted, 0));
    MSG msg;
    for (WPARAM n : {1, 2}) {
        ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(kNote, msg.message);
        EXPECT_EQ(n, msg.wParam);
    }
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    CloseHandle(served);
    zira::UnbindUiThread();
}

} // namespace
