#include "platform/Clock.h"
#include "platform/Sync.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace {

class ClockTest : public ::testing::Test {
protected:
    void TearDown() override { plat::SetTimeScale(1); }
};

TEST_F(ClockTest, TwentySecondTimeOutPassesOnTheScaledClock) {
    plat::SetTimeScale(1000);
    HANDLE event = CreateEvent(NULL, TRUE, FALSE, NULL);
    ULONGLONG before = GetTickCount64();
    EXPECT_EQ(WaitForSingleObject(event, 20000), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_GE(GetTickCount64() - before, 20000u);
    before = GetTickCount64();
    Sleep(20000);
    EXPECT_GE(GetTickCount64() - before, 20000u);
    CloseHandle(event);
}

TEST_F(ClockTest, ScaleChangesKeepTimeMonotonic) {
    ULONGLONG last = plat::Clock::NowMicroseconds();
    for (double scale : {1000.0, 1.0, 50.0, 1.0}) {
        plat::SetTimeScale(scale);
        ULONGLONG now = plat::Clock::NowMicroseconds();
        EXPECT_GE(now, last) << "after setting scale " << scale;
        last = now;
    }
}

TEST_F(ClockTest, ScalesBelowOneOrNotFiniteAreRealTime) {
    for (double scale : {0.5, 0.0, -3.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        plat::SetTimeScale(scale);
        EXPECT_EQ(plat::Clock::Scale(), 1.0) << scale;
    }
    plat::SetTimeScale(2.5);
    EXPECT_EQ(plat::Clock::Scale(), 2.5);
}

// A wait that started at real time must pick up a faster scale set while it runs; with a fault
// here the test hangs for a real minute and CTest's time-out reports it.
TEST_F(ClockTest, RunningWaitFollowsANewScale) {
    HANDLE event = CreateEvent(NULL, TRUE, FALSE, NULL);
    HANDLE started = CreateEvent(NULL, TRUE, FALSE, NULL);
    struct Args {
        HANDLE event, started;
        DWORD result;
    } args{event, started, 0};
    HANDLE thread = CreateThread(
        NULL, 0,
        [](LPVOID p) -> DWORD {
            auto *a = static_cast<Args *>(p);
            SetEvent(a->started);
            a->result = WaitForSingleObject(a->event, 60000);
            return 0;
        },
        &args, 0, NULL);
    ASSERT_NE(thread, nullptr);
    WaitForSingleObject(started, INFINITE);
    plat::SetTimeScale(100000);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(args.result, static_cast<DWORD>(WAIT_TIMEOUT));
    CloseHandle(thread);
    CloseHandle(started);
    CloseHandle(event);
}

// A board-like thread that wakes every `periodMs` and notes the time of each wake-up.
struct Ticker {
    DWORD periodMs;
    std::atomic<bool> stop{false};
    std::atomic<int> ticks{0};
    std::atomic<ULONGLONG> lastTick{0};

    static DWORD WINAPI Run(LPVOID self) {
        auto *t = static_cast<Ticker *>(self);
        while (!t->stop) {
            Sleep(t->periodMs);
            t->lastTick = GetTickCount64();
            ++t->ticks;
        }
        return 0;
    }
};

TEST_F(ClockTest, SteppedSleepAndTimeOutMoveTheClockExactly) {
    plat::SteppedClock stepped;
    EXPECT_TRUE(plat::Clock::Stepped());
    EXPECT_TRUE(plat::Clock::DrivesStep());
    HANDLE event = CreateEvent(NULL, TRUE, FALSE, NULL);
    const ULONGLONG start = GetTickCount64();
    Sleep(600000); // ten minutes of machine time
    EXPECT_EQ(GetTickCount64() - start, 600000u);
    EXPECT_EQ(WaitForSingleObject(event, 30000), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(GetTickCount64() - start, 630000u);
    SetEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 30000), WAIT_OBJECT_0);
    EXPECT_EQ(GetTickCount64() - start, 630000u);
    CloseHandle(event);
}

// The driver's long sleep stops at each wake-up of another thread and lets it run, so the other
// thread sees every period of the driver's time, whatever the machine's load.
TEST_F(ClockTest, OtherThreadsRunOnTheDriversTime) {
    for (int round = 0; round < 3; ++round) {
        plat::SteppedClock stepped;
        Ticker ticker{10};
        const ULONGLONG start = GetTickCount64();
        HANDLE thread = CreateThread(NULL, 0, &Ticker::Run, &ticker, 0, NULL);
        ASSERT_NE(thread, nullptr);
        Sleep(1000);
        EXPECT_EQ(ticker.ticks, 100) << "round " << round;
        EXPECT_EQ(ticker.lastTick, start + 1000) << "round " << round;
        ticker.stop = true;
        // A wait without time-out moves the clock to the thread's next wake-up, where it ends.
        EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
        EXPECT_EQ(GetTickCount64() - start, 1010u);
        CloseHandle(thread);
    }
}

TEST_F(ClockTest, SteppedWaitSeesAnEventAtTheTimeAnotherThreadSetsIt) {
    plat::SteppedClock stepped;
    struct Args {
        HANDLE event;
        HANDLE never;
        ULONGLONG timedOutAt = 0;
    } args{CreateEvent(NULL, FALSE, FALSE, NULL), CreateEvent(NULL, TRUE, FALSE, NULL)};
    const ULONGLONG start = GetTickCount64();
    HANDLE thread = CreateThread(
        NULL, 0,
        [](LPVOID p) -> DWORD {
            auto *a = static_cast<Args *>(p);
            Sleep(250);
            SetEvent(a->event);
            // This thread's own time-out ends on the driver's time too.
            WaitForSingleObject(a->never, 400);
            a->timedOutAt = GetTickCount64();
            return 0;
        },
        &args, 0, NULL);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(args.event, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(GetTickCount64() - start, 250u);
    Sleep(2000);
    EXPECT_EQ(args.timedOutAt - start, 650u);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
    CloseHandle(thread);
    CloseHandle(args.never);
    CloseHandle(args.event);
}

// A thread blocked on a critical section waits without a time-out: the driver moves the clock
// without waiting for it, and the thread takes the section at the time the driver left it.
TEST_F(ClockTest, AThreadBlockedOnACriticalSectionRunsOnTheDriversTime) {
    plat::SteppedClock stepped;
    struct Args {
        CRITICAL_SECTION section;
        std::atomic<ULONGLONG> enteredAt{0};
    } args;
    InitializeCriticalSection(&args.section);
    EnterCriticalSection(&args.section);
    HANDLE blocked = CreateThread(
        NULL, 0,
        [](LPVOID p) -> DWORD {
            auto *a = static_cast<Args *>(p);
            EnterCriticalSection(&a->section);
            a->enteredAt = GetTickCount64();
            LeaveCriticalSection(&a->section);
            return 0;
        },
        &args, 0, NULL);
    ASSERT_NE(blocked, nullptr);
    Ticker ticker{100};
    HANDLE ticking = CreateThread(NULL, 0, &Ticker::Run, &ticker, 0, NULL);
    ASSERT_NE(ticking, nullptr);
    const ULONGLONG start = GetTickCount64();
    const auto realStart = std::chrono::steady_clock::now();
    Sleep(1000); // ten moves; a thread the clock waits for would hold up each one for seconds
    EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::seconds(10));
    EXPECT_EQ(ticker.ticks, 10);
    EXPECT_EQ(args.enteredAt.load(), 0u);
    LeaveCriticalSection(&args.section);
    Sleep(1000);
    EXPECT_EQ(args.enteredAt.load(), start + 1000);
    ticker.stop = true;
    EXPECT_EQ(WaitForSingleObject(ticking, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(blocked, INFINITE), WAIT_OBJECT_0);
    CloseHandle(ticking);
    CloseHandle(blocked);
    DeleteCriticalSection(&args.section);
}

TEST_F(ClockTest, TimeGoesOnFromTheSteppedTimeAfterStepping) {
    ULONGLONG stepped;
    {
        plat::SteppedClock clock;
        plat::SteppedClock nested; // changes nothing: the first one drives
        Sleep(3600000);
        stepped = GetTickCount64();
    }
    EXPECT_FALSE(plat::Clock::Stepped());
    EXPECT_GE(GetTickCount64(), stepped);
    EXPECT_LT(GetTickCount64(), stepped + 3600000);
}

// The stepped clock's waiting counts only the spans in which every other thread waits for it: it
// grows while a ticking thread sleeps through the driver's moves, and not while a thread works.
TEST_F(ClockTest, SteppedIdleCountsOnlyWhileEveryOtherThreadWaits) {
    plat::SteppedClock stepped;
    Ticker ticker{10};
    HANDLE ticking = CreateThread(NULL, 0, &Ticker::Run, &ticker, 0, NULL);
    ASSERT_NE(ticking, nullptr);
    const auto before = plat::Clock::SteppedIdle();
    Sleep(1000);
    ticker.stop = true;
    EXPECT_EQ(WaitForSingleObject(ticking, INFINITE), WAIT_OBJECT_0);
    CloseHandle(ticking);
    EXPECT_GT(plat::Clock::SteppedIdle(), before);

    const auto working = plat::Clock::SteppedIdle();
    HANDLE busy = CreateThread(
        NULL, 0,
        [](LPVOID) -> DWORD {
            std::this_thread::sleep_for(std::chrono::milliseconds(100)); // work, to the clock
            return 0;
        },
        nullptr, 0, NULL);
    ASSERT_NE(busy, nullptr);
    EXPECT_EQ(WaitForSingleObject(busy, INFINITE), WAIT_OBJECT_0);
    CloseHandle(busy);
    EXPECT_EQ(plat::Clock::SteppedIdle(), working);
}

} // namespace
