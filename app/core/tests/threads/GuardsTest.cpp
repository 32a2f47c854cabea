// The two guards of the application object's shared things, across threads: the image source
// lease and the device-action guard.
#include "app/core/DeviceActionGuard.h"
#include "app/core/ImageSourceLease.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace zira;

// A second user waits its turn and gets the source once the first closes.
TEST(ImageSourceLease, ASecondUserWaitsItsTurn) {
    ImageSourceLease lease;
    std::atomic<int> inside{0}, most{0}, done{0};
    auto user = [&] {
        for (int i = 0; i < 50; ++i) {
            ImageSourceHold hold(lease, nullptr, INFINITE);
            ASSERT_TRUE(hold);
            const int now = ++inside;
            int seen = most.load();
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            --inside;
        }
        ++done;
    };
    std::thread a(user), b(user), c(user);
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(3, done.load());
    EXPECT_EQ(1, most.load()); // never two users at once
}

TEST(ImageSourceLease, StopFlagAndBoundEndTheWait) {
    ImageSourceLease lease;
    ImageSourceHold first(lease, nullptr, INFINITE);
    ASSERT_TRUE(first);
    // Already stopped, or no time: no wait.
    std::atomic<int> stop{1};
    EXPECT_FALSE(ImageSourceHold(lease, &stop, INFINITE));
    EXPECT_FALSE(ImageSourceHold(lease, nullptr, 0));
    // Stopped while waiting on another thread.
    stop = 0;
    std::atomic<int> result{-1};
    std::thread waiter([&] { result = ImageSourceHold(lease, &stop, INFINITE) ? 1 : 0; });
    stop = 1;
    waiter.join();
    EXPECT_EQ(0, result.load());
    {
        // The bound passes on the stepped clock at once.
        plat::SteppedClock clock;
        EXPECT_FALSE(ImageSourceHold(lease, nullptr, 60000));
    }
    first.Close();
    EXPECT_TRUE(ImageSourceHold(lease, nullptr, 0));
}

TEST(DeviceActionGuard, RefusedWhilePrintingOrStarting) {
    CCriticalSection lock;
    std::atomic<INT32> printing{0}, starting{0};
    {
        DeviceActionGuard guard(lock, printing, starting);
        EXPECT_TRUE(guard);
    }
    printing = 1;
    EXPECT_FALSE(DeviceActionGuard(lock, printing, starting));
    printing = 0;
    starting = 1;
    EXPECT_FALSE(DeviceActionGuard(lock, printing, starting));
    // A refused guard gives the lock back: another thread takes it.
    std::thread other([&] {
        EXPECT_TRUE(lock.Lock());
        lock.Unlock();
    });
    other.join();
}

// While an action holds the guard, a task start (which takes the print lock to hand the task
// over) waits for its end; the action sees a consistent machine.
TEST(DeviceActionGuard, ATaskStartWaitsForTheAction) {
    CCriticalSection lock;
    std::atomic<INT32> printing{0}, starting{0};
    std::atomic<int> actionRunning{0}, overlap{0};
    DeviceActionGuard guard(lock, printing, starting);
    ASSERT_TRUE(guard);
    actionRunning = 1;
    std::thread start([&] {
        starting = 1;
        lock.Lock(); // the task start's hand-over
        if (actionRunning.load()) overlap = 1;
        printing = 1;
        starting = 0;
        lock.Unlock();
    });
    actionRunning = 0;
    guard.Release();
    start.join();
    EXPECT_EQ(0, overlap.load());
    EXPECT_FALSE(DeviceActionGuard(lock, printing, starting));
}
