// The count of the print manager's threads: its idle event is never signalled while a counted
// thread runs, even when one thread is counted in while another is counted out, and the owner of
// the count may be destroyed as soon as the wait for it returns.
#include "engine/print/ThreadCount.h"

#include "platform/Sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// One thread is counted out while another is counted in, round after round, the start of the one
// shifted against the end of the other by a few more steps each round. A count that changes apart
// from its event lets the ending thread signal the event after the starting one was counted in:
// the event then says idle over a running thread.
TEST(ThreadCount, IsNeverIdleWhileAThreadRuns) {
    ktx::ThreadCount count;
    constexpr int kRounds = 2000;
    std::atomic<int> ready{0}, go{0}, left{0};
    std::thread ending([&] {
        for (int round = 1; round <= kRounds; ++round) {
            ready.store(round);
            while (go.load() < round)
                std::this_thread::yield();
            count.Leave();
            left.store(round);
        }
    });
    int idleWhileRunning = 0;
    for (int round = 1; round <= kRounds; ++round) {
        count.Enter(); // the ending thread's, counted in before it runs
        while (ready.load() < round)
            std::this_thread::yield();
        go.store(round);
        for (std::atomic<int> step{0}; step.load() < round % 64;)
            ++step;
        count.Enter();
        while (left.load() < round)
            std::this_thread::yield();
        if (count.WaitIdle(0) != WAIT_TIMEOUT) ++idleWhileRunning;
        count.Leave();
        ASSERT_EQ(WAIT_OBJECT_0, count.WaitIdle(0));
    }
    ending.join();
    EXPECT_EQ(0, idleWhileRunning);
    EXPECT_EQ(0, count.Count());
}

// The last thread out counts itself out as its last touch of the owner; the owner is destroyed as
// soon as its wait returns (ThreadSanitizer and AddressSanitizer see a touch after that).
TEST(ThreadCount, TheOwnerMayGoOnceTheWaitReturns) {
    for (int round = 0; round < 50; ++round) {
        auto count = std::make_unique<ktx::ThreadCount>();
        count->Enter();
        count->Enter();
        std::thread first([c = count.get()] { c->Leave(); });
        std::thread last([c = count.get()] { c->Leave(); });
        first.detach();
        last.detach();
        ASSERT_EQ(WAIT_OBJECT_0, count->WaitIdle(INFINITE));
        count.reset();
    }
}

} // namespace
