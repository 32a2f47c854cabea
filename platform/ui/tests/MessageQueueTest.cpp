/*
 * Tests the backend's per-thread message queues: the order of posted, thread and quit messages,
 * sends across threads including two threads sending to each other at once, sends to destroyed
 * windows and ended threads, timeouts, timers, paint generation and its lock order, and
 * MsgWaitForMultipleObjects. Windows come from the uitest helpers and every message they get is
 * logged in the shared Recorder, whose answer hook lets a test choose a window's reply. UiThread
 * starts a thread that makes a top-level window and then runs a given body or a GetMessage loop;
 * WaitForPendingSend blocks until a cross-thread send is queued, so tests order events without
 * sleeping.
 */
#include "platform/ui/WinUser.h"
#include "platform/ui/detail/Core.h"
#include "platform/ui/tests/UiTestSupport.h"

#include "platform/Clock.h"
#include "platform/Sync.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <latch>
#include <set>
#include <thread>
#include <vector>

using uitest::Recorder;

namespace {

constexpr UINT kPing = WM_USER + 1;

class MessageQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        Recorder::Get().Clear();
        plat::SetTimeScale(20);
    }
    void TearDown() override {
        plat::SetTimeScale(1);
        Recorder::Get().Clear();
    }
};

// Waits until a message sent from another thread waits in the thread's queue.
void WaitForPendingSend(DWORD threadId) {
    // The test fails here if the thread has no queue; otherwise this waits on the queue's sentOnly
    // object.
    auto q = plat::ui::QueueOfThread(threadId);
    ASSERT_TRUE(q);
    plat::WaitForObjects({q->sentOnly}, false, INFINITE);
}

// A thread that owns a window and runs a message loop until WM_QUIT.
struct UiThread {
    // Atomic because the new thread writes these while the creating thread reads them.
    std::atomic<HWND> window{nullptr};
    std::atomic<DWORD> id{0};
    HANDLE ready = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::thread thread;

    // A given loop replaces the GetMessage loop and must end by itself; the WM_QUIT posted by the
    // destructor ends only the default loop.
    explicit UiThread(std::function<void(HWND)> loop = nullptr) {
        thread = std::thread([this, loop] {
            id = GetCurrentThreadId();
            window = uitest::MakeTopLevel();
            SetEvent(ready);
            if (loop) {
                loop(window);
                return;
            }
            MSG msg;
            while (GetMessage(&msg, nullptr, 0, 0) > 0)
                DispatchMessage(&msg);
        });
        // The constructor returns only once window and id are set.
        WaitForSingleObject(ready, INFINITE);
    }
    ~UiThread() {
        // Skipped when a test has already joined the thread itself.
        if (thread.joinable()) {
            PostThreadMessage(id, WM_QUIT, 0, 0);
            thread.join();
        }
        CloseHandle(ready);
    }
};

TEST_F(MessageQueueTest, PostedMessagesComeInOrderThenQuit) {
    HWND w = uitest::MakeTopLevel();
    PostMessage(w, kPing, 1, 0);
    PostThreadMessage(GetCurrentThreadId(), kPing, 2, 0);
    PostMessage(w, kPing, 3, 0);
    PostQuitMessage(5);
    MSG msg;
    std::vector<WPARAM> order;
    // Window and thread messages come from one queue in the order posted; GetMessage returns 0 on
    // the quit, leaving WM_QUIT and its code 5 in msg.
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        order.push_back(msg.wParam);
        EXPECT_EQ(msg.hwnd, msg.wParam == 2 ? nullptr : w);
        DispatchMessage(&msg);
    }
    EXPECT_EQ(order, (std::vector<WPARAM>{1, 2, 3}));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 5u);
    // Dispatching the thread message, wParam 2, reaches no window, so only the two window pings
    // are recorded.
    EXPECT_EQ(Recorder::Get().Messages(kPing).size(), 2u); // the thread message has no window
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    DestroyWindow(w);
}

TEST_F(MessageQueueTest, SendAcrossThreadsRunsOnTheReceiverInsideAPumpingWait) {
    HANDLE never = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::atomic<DWORD> waitResult{0};
    UiThread receiver([&](HWND) {
        HANDLE handles[] = {never};
        // A pumping wait: returns only when a posted message arrives.
        waitResult = MsgWaitForMultipleObjects(1, handles, FALSE, INFINITE, QS_POSTMESSAGE);
    });
    Recorder::Get().answer = [](HWND, UINT m, WPARAM w, LPARAM, LRESULT *r) {
        if (m != kPing) return false;
        *r = static_cast<LRESULT>(w * 2);
        return true;
    };
    // The hook doubles wParam, so 21 comes back as 42.
    EXPECT_EQ(SendMessage(receiver.window, kPing, 21, 0), 42);
    auto seen = Recorder::Get().Messages(kPing);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].threadId, receiver.id.load());
    PostMessage(receiver.window, kPing, 0, 0);
    receiver.thread.join();
    // With one handle, WAIT_OBJECT_0 + 1 means the posted ping woke the wait, not the event.
    EXPECT_EQ(waitResult.load(), WAIT_OBJECT_0 + 1);
    CloseHandle(never);
}

TEST_F(MessageQueueTest, TwoThreadsSendingToEachOtherAtOnceBothComplete) {
    std::latch both(2);
    std::atomic<HWND> first{nullptr}, second{nullptr};
    std::atomic<int> answered{0};
    HANDLE allAnswered = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    Recorder::Get().answer = [](HWND, UINT m, WPARAM w, LPARAM, LRESULT *r) {
        if (m != kPing) return false;
        *r = static_cast<LRESULT>(w + 100);
        return true;
    };
    auto body = [&](std::atomic<HWND> &mine, std::atomic<HWND> &theirs, WPARAM value,
                    LRESULT *answer) {
        mine = uitest::MakeTopLevel();
        // Both threads own their windows before either sends, so the two sends overlap; each
        // sender must serve the other's send while it waits, or both would block.
        both.arrive_and_wait();
        *answer = SendMessage(theirs, kPing, value, 0);
        // The hook adds 100, so thread one gets 101 and thread two gets 102.
        if (++answered == 2) SetEvent(allAnswered);
        // The other side may still wait for this thread to serve its message.
        while (MsgWaitForMultipleObjects(1, &allAnswered, FALSE, INFINITE, QS_SENDMESSAGE) !=
               WAIT_OBJECT_0) {
        }
        DestroyWindow(mine);
    };
    LRESULT a = 0, b = 0;
    std::thread t1([&] { body(first, second, 1, &a); });
    std::thread t2([&] { body(second, first, 2, &b); });
    t1.join();
    t2.join();
    EXPECT_EQ(a, 101);
    EXPECT_EQ(b, 102);
    CloseHandle(allAnswered);
}

TEST_F(MessageQueueTest, WindowDestroyedBeforeItsSentMessageIsServedAnswersZero) {
    HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    UiThread receiver([&](HWND w) {
        // The receiver is not pumping, so the send stays queued until the window is destroyed.
        WaitForSingleObject(go, INFINITE); // not pumping: the send waits
        DestroyWindow(w);
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0) > 0)
            DispatchMessage(&msg);
    });
    Recorder::Get().answer = [](HWND, UINT m, WPARAM, LPARAM, LRESULT *r) {
        if (m != kPing) return false;
        *r = 7;
        return true;
    };
    std::atomic<LRESULT> answer{-1};
    std::thread sender([&] { answer = SendMessage(receiver.window, kPing, 0, 0); });
    // Makes sure the send is queued before the window goes; the destroyed window answers 0 and the
    // hook's 7 is never given.
    WaitForPendingSend(receiver.id);
    SetEvent(go);
    sender.join();
    EXPECT_EQ(answer.load(), 0);
    EXPECT_TRUE(Recorder::Get().Messages(kPing).empty());
    CloseHandle(go);
}

TEST_F(MessageQueueTest, AThreadThatEndsDestroysItsWindowsAndReleasesItsSenders) {
    HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE made = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    struct Args {
        HANDLE go, made;
        HWND window;
        DWORD id;
    } args{go, made, nullptr, 0};
    // Args lives on the test's stack; the thread reads it only while the test waits for the
    // thread.
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            auto *a = static_cast<Args *>(p);
            a->id = GetCurrentThreadId();
            a->window = uitest::MakeTopLevel();
            SetEvent(a->made);
            WaitForSingleObject(a->go, INFINITE);
            return 0; // ends without destroying its window
        },
        &args, 0, nullptr);
    WaitForSingleObject(made, INFINITE);
    const HWND window = args.window;
    const DWORD tid = args.id;
    std::atomic<LRESULT> answer{-1};
    // Started only after the window exists; it stays blocked until the thread ends.
    std::thread sender([&] { answer = SendMessage(window, kPing, 0, 0); });
    WaitForPendingSend(tid);
    SetEvent(go);
    sender.join();
    // Ending the thread releases the waiting sender with 0, and its window is destroyed with
    // exactly one WM_NCDESTROY.
    EXPECT_EQ(answer.load(), 0);
    WaitForSingleObject(thread, INFINITE);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(Recorder::Get().Messages(WM_NCDESTROY).size(), 1u);
    // A dead thread takes nothing more.
    EXPECT_EQ(SendMessage(window, kPing, 0, 0), 0);
    EXPECT_FALSE(PostThreadMessage(tid, kPing, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
    CloseHandle(thread);
    CloseHandle(go);
    CloseHandle(made);
}

TEST_F(MessageQueueTest, AnyOtherThreadAlsoTakesItsWindowsWithIt) {
    HWND window = nullptr;
    // The thread ends as soon as it has made the window, and the window goes with it.
    std::thread([&] { window = uitest::MakeTopLevel(); }).join();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(Recorder::Get().Messages(WM_NCDESTROY).size(), 1u);
}

TEST_F(MessageQueueTest, SendToAThreadThatNeverServesTimesOut) {
    HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    UiThread receiver([&](HWND w) {
        WaitForSingleObject(go, INFINITE);
        DestroyWindow(w);
    });
    DWORD_PTR result = 99;
    // The receiver blocks without pumping, so the send gives up after 200 ms, returns 0 with
    // ERROR_TIMEOUT and sets result from 99 to 0.
    EXPECT_EQ(SendMessageTimeout(receiver.window, kPing, 0, 0, SMTO_NORMAL, 200, &result), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
    EXPECT_EQ(result, 0u);
    SetEvent(go);
    receiver.thread.join();
    EXPECT_TRUE(Recorder::Get().Messages(kPing).empty()); // the abandoned send was taken back
    CloseHandle(go);
}

void CALLBACK CountTick(HWND, UINT, UINT_PTR, DWORD) {
    // wParam 999 marks a callback run, set apart from window timer ids in the recorder.
    Recorder::Get().Add(uitest::Seen{nullptr, WM_TIMER, 999, 0, GetCurrentThreadId()});
}

TEST_F(MessageQueueTest, TimersFireWhenTheQueueIsEmptyPerWindowAndId) {
    HWND a = uitest::MakeTopLevel();
    HWND b = uitest::MakeTopLevel();
    // Timers are kept per window and id, so the same id 1 on two windows makes two timers;
    // SetTimer with a window returns that id.
    EXPECT_EQ(SetTimer(a, 1, 100, nullptr), 1u);
    EXPECT_EQ(SetTimer(b, 1, 100, nullptr), 1u);
    UINT_PTR threadTimer = SetTimer(nullptr, 0, 100, CountTick);
    EXPECT_NE(threadTimer, 0u);
    std::set<HWND> fired;
    int procCalls = 0;
    MSG msg;
    // Loops until both window timers have fired and the thread timer, which has no window, has
    // come at least once.
    while ((fired.size() < 2 || procCalls == 0) && GetMessage(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER && msg.hwnd) fired.insert(msg.hwnd);
        if (msg.message == WM_TIMER && !msg.hwnd) ++procCalls;
        DispatchMessage(&msg);
    }
    EXPECT_EQ(fired, (std::set<HWND>{a, b}));
    EXPECT_EQ(Recorder::Get().Messages(WM_TIMER).back().wParam, 999u);
    EXPECT_TRUE(KillTimer(a, 1));
    // The timer is already gone, so the second kill fails.
    EXPECT_FALSE(KillTimer(a, 1));
    EXPECT_TRUE(KillTimer(b, 1));
    EXPECT_TRUE(KillTimer(nullptr, threadTimer));
    // A posted WM_TIMER cannot make the loop call an address of its choice.
    PostMessage(a, WM_TIMER, 1, reinterpret_cast<LPARAM>(&CountTick));
    Recorder::Get().Clear();
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    DispatchMessage(&msg);
    EXPECT_TRUE(Recorder::Get().Messages(WM_TIMER).empty());
    DestroyWindow(a);
    DestroyWindow(b);
}

TEST_F(MessageQueueTest, PaintComesAfterPostedMessagesAndStopsOnceValidated) {
    HWND w = uitest::MakeTopLevel();
    ShowWindow(w, SW_SHOW);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    Recorder::Get().Clear();
    InvalidateRect(w, nullptr, TRUE);
    // Invalidated before the post, yet the posted ping comes out first and WM_PAINT only after.
    PostMessage(w, kPing, 0, 0);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, kPing);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    DispatchMessage(&msg); // the default handler paints, erasing first
    EXPECT_EQ(Recorder::Get().Messages(WM_ERASEBKGND).size(), 1u);
    // The default handler validated the window, so no further paint is queued.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));

    // A handler that never validates still gets one WM_PAINT per invalidation.
    Recorder::Get().answer = [](HWND, UINT m, WPARAM, LPARAM, LRESULT *r) {
        *r = 0;
        // The hook claims WM_PAINT without BeginPaint, so nothing is validated.
        return m == WM_PAINT;
    };
    InvalidateRect(w, nullptr, FALSE);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    DispatchMessage(&msg);
    // Even so, the single invalidation brings only one WM_PAINT.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    DestroyWindow(w);
}

// A filtered look matches the window tree, a paint is found in it: both take the window lock
// before the queues' lock, so that one thread looking for a window's messages and another looking
// for its paint never wait for each other (the ThreadSanitizer stage reports the other order).
TEST_F(MessageQueueTest, AWindowsMessagesAndItsPaintAreFoundUnderOneLockOrder) {
    HWND parent = uitest::MakeTopLevel();
    HWND child = uitest::MakeChild(parent, 7);
    HWND other = uitest::MakeTopLevel();
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    PostMessage(other, kPing, 0, 0);
    PostMessage(child, kPing, 1, 0);
    // Timer of 1 ms, made due by the sleep, on a window outside parent's tree.
    SetTimer(other, 1, 1, nullptr);
    Sleep(5);
    // The filter on parent also matches its child, so the child's ping comes out and the other
    // window's earlier ping is passed over.
    ASSERT_TRUE(PeekMessage(&msg, parent, 0, 0, PM_REMOVE)); // past the other window's message
    EXPECT_EQ(msg.hwnd, child);
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_FALSE(PeekMessage(&msg, parent, 0, 0, PM_NOREMOVE)); // nor its timer
    InvalidateRect(parent, nullptr, TRUE);
    // A paint is found with the parent filter and again with no window filter.
    ASSERT_TRUE(PeekMessage(&msg, parent, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    KillTimer(other, 1);
    DestroyWindow(other);
    DestroyWindow(parent);
}

TEST_F(MessageQueueTest, AWindowResizedByItsOwnPaintIsPaintedAgainWhole) {
    // The paint handler validates, then finds it wants to be wider and resizes itself: the area
    // that exposes (and the rest of the resized window) must come in the next WM_PAINT, whether
    // the first came from the queue or from UpdateWindow.
    const struct {
        const char *how;
        bool fromQueue;
    } deliveries[] = {{"DispatchMessage", true}, {"UpdateWindow", false}};
    for (const auto &d : deliveries) {
        SCOPED_TRACE(d.how);
        HWND w = uitest::MakeTopLevel(100, 50, 300, 200);
        ShowWindow(w, SW_SHOW);
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
        std::vector<RECT> painted;
        Recorder::Get().answer = [&](HWND hwnd, UINT m, WPARAM, LPARAM, LRESULT *r) {
            if (m != WM_PAINT) return false;
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            painted.push_back(ps.rcPaint);
            // Only the first paint widens the window from 300 to 430; later paints leave its size
            // alone, so the paints end.
            if (painted.size() == 1) MoveWindow(hwnd, 100, 50, 430, 200, TRUE);
            EndPaint(hwnd, &ps);
            *r = 0;
            return true;
        };
        InvalidateRect(w, nullptr, TRUE);
        if (d.fromQueue) {
            ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
            DispatchMessage(&msg);
        } else {
            UpdateWindow(w);
        }
        ASSERT_EQ(painted.size(), 1u);
        // The resize inside the handler queues a new WM_PAINT, whichever way the first one came.
        ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
        EXPECT_EQ(msg.hwnd, w);
        DispatchMessage(&msg);
        ASSERT_EQ(painted.size(), 2u);
        // The second paint covers the whole resized client area, 0 to 430 wide and down to 200.
        EXPECT_EQ(painted[1].left, 0);
        EXPECT_EQ(painted[1].right, 430);
        EXPECT_EQ(painted[1].bottom, 200);
        // Once the handler no longer resizes, the paints end.
        EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
        Recorder::Get().answer = nullptr;
        DestroyWindow(w);
    }
}

TEST_F(MessageQueueTest, MsgWaitReturnsForObjectsMessagesOrTimeOut) {
    HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    // Nothing is signalled or queued, so the 50 ms wait times out.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 50, QS_ALLINPUT),
              static_cast<DWORD>(WAIT_TIMEOUT));
    PostThreadMessage(GetCurrentThreadId(), kPing, 0, 0);
    // With one handle, WAIT_OBJECT_0 + 1 means a message; the ping is still queued when the event
    // is set below.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_ALLINPUT),
              WAIT_OBJECT_0 + 1);
    SetEvent(event);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
    MSG msg;
    // Drains the ping so it is not left in the thread's queue for later tests.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    CloseHandle(event);
}

} // namespace

TEST_F(MessageQueueTest, AChildOfAnotherThreadHearsItsDestructionOnItsOwnThread) {
    HWND parent = uitest::MakeTopLevel();
    std::atomic<HWND> child{nullptr};
    std::atomic<DWORD> childThread{0};
    HANDLE made = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::thread owner([&] {
        childThread = GetCurrentThreadId();
        child = uitest::MakeChild(parent, 5);
        SetEvent(made);
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0) > 0)
            DispatchMessage(&msg);
    });
    // The child's creation notifies the parent here: serve it while waiting.
    while (MsgWaitForMultipleObjects(1, &made, FALSE, INFINITE, QS_SENDMESSAGE) != WAIT_OBJECT_0) {
    }
    Recorder::Get().Clear();
    // Destroying the parent takes the other thread's child with it before returning.
    EXPECT_TRUE(DestroyWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    int heard = 0;
    for (const auto &seen : Recorder::Get().Messages())
        if (seen.hwnd == child.load() &&
            (seen.message == WM_DESTROY || seen.message == WM_NCDESTROY)) {
            // The child's WM_DESTROY and WM_NCDESTROY run on its own thread, giving heard 2.
            EXPECT_EQ(seen.threadId, childThread.load()) << seen.message;
            ++heard;
        }
    EXPECT_EQ(heard, 2);
    // The owner thread runs the GetMessage loop and would not end without this quit.
    PostThreadMessage(childThread, WM_QUIT, 0, 0);
    owner.join();
    CloseHandle(made);
}
