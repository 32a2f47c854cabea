#include "platform/Clock.h"
#include "platform/Sync.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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

} // namespace
