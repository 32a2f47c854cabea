/*
 * Tests the conversion thread pool: how MakeConvertLayout splits work into threads, slots per
 * round and a step for a processor count and head type, and which thread SlotOwner gives each
 * slot. It then checks a started pool, which converts submitted slots through a callback, and a
 * processor whose module set-up starts the pool. A pool is started with a layout, a channel count
 * source and a conversion callback, then submitted to, waited on and stopped.
 */
#include "dataproc/ConvertPool.h"
#include "dataproc/tests/FakeJob.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace tarnix;
using namespace tarnix::test;

namespace {

// In the table, head type 17 gives 16 slots per round and a step of 16 times the thread count,
// while the other head types give one slot per round and a step equal to the thread count; for
// example, 8 processors with head type 17 give 4 threads and a step of 64.
TEST(ConvertLayout, ThreadsAndRoundsByProcessorsAndHeadType) {
    struct Case {
        unsigned processors;
        int headType;
        int threads, perRound, step;
    } const cases[] = {
        {1, 0, 1, 1, 1},    {2, 0, 1, 1, 1},    {3, 0, 2, 1, 2}, {8, 31, 4, 1, 4},
        {64, 0, 8, 1, 8},   {2, 17, 1, 16, 16}, // one thread still reaches every slot
        {4, 17, 2, 16, 32}, {8, 17, 4, 16, 64},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.processors << " processors, head type " << c.headType);
        ConvertLayout layout = MakeConvertLayout(c.processors, c.headType);
        EXPECT_EQ(layout.nThreads, c.threads);
        EXPECT_EQ(layout.nPerRound, c.perRound);
        EXPECT_EQ(layout.nStep, c.step);
    }
}

TEST(ConvertLayout, HeadType17ThreadsTakeSixteenSlotRoundsInTurn) {
    // Two threads take 16-slot blocks in turn: slots 0 to 15 go to thread 0, 16 to 31 to thread 1
    // and 32 to 47 back to thread 0, so slot 224 (block 14) is thread 0's and slot 255 (block 15)
    // thread 1's.
    ConvertLayout layout = MakeConvertLayout(4, 17);
    for (int slot : {0, 15, 32, 47, 224})
        EXPECT_EQ(SlotOwner(layout, slot), 0) << slot;
    for (int slot : {16, 31, 48, 63, 255})
        EXPECT_EQ(SlotOwner(layout, slot), 1) << slot;
    ConvertLayout one = MakeConvertLayout(2, 17);
    for (int slot : {0, 16, 31, 255})
        EXPECT_EQ(SlotOwner(one, slot), 0) << slot;
}

// Submits every slot below the channel count and waits, on the pool's report events, until none
// is left ready. Returns which thread converted each slot.
std::vector<int> ConvertAll(ConvertPool &pool, int channels) {
    for (int slot = 0; slot < channels; ++slot)
        pool.Submit(slot);
    std::vector<int> owner(channels, -1);
    // The wait is bounded at 1000 report waits, so a stuck pool ends the test instead of hanging
    // it.
    for (int round = 0; round < 1000; ++round) {
        int ready = 0;
        for (int slot = 0; slot < channels; ++slot)
            ready += pool.Slot(slot).state.load() == SLOT_READY;
        if (!ready) break;
        pool.WaitReport(1000);
    }
    return owner;
}

TEST(ConvertPool, EverySlotIsConvertedOnceByItsOwner) {
    struct Case {
        unsigned processors;
        int headType;
        int channels;
    } const cases[] = {{2, 17, 256}, {4, 17, 256}, {4, 0, 100},
                       {2, 0, 7},    {16, 0, 100}, {12, 17, 256}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.processors << " processors, head type " << c.headType);
        std::mutex lock;
        std::vector<int> by(kSlotCount, -1);
        std::vector<int> times(kSlotCount, 0);
        ConvertPool pool;
        ConvertLayout layout = MakeConvertLayout(c.processors, c.headType);
        pool.Start(
            layout, [&] { return c.channels; },
            [&](int thread, int slot, ChannelSlot &) {
                std::lock_guard<std::mutex> guard(lock);
                by[slot] = thread;
                ++times[slot];
                return 2;
            });
        ConvertAll(pool, c.channels);
        for (int slot = 0; slot < c.channels; ++slot) {
            EXPECT_EQ(pool.Slot(slot).state.load(), SLOT_CONVERTED) << slot;
            EXPECT_EQ(times[slot], 1) << slot;
            EXPECT_EQ(by[slot], SlotOwner(layout, slot)) << slot;
        }
        int total = 0;
        for (int t = 0; t < layout.nThreads; ++t)
            total += pool.Total(t);
        EXPECT_EQ(total, 2 * c.channels);
        pool.Stop();
        EXPECT_FALSE(pool.Running());
    }
}

TEST(ConvertPool, SlotsAtOrAboveTheChannelCountAreLeftAlone) {
    ConvertPool pool;
    pool.Start(
        MakeConvertLayout(4, 0), [] { return 4; }, [](int, int, ChannelSlot &) { return 1; });
    // Slot 5 lies above the channel count of 4, so it stays ready while slot 3 is converted.
    pool.Submit(5);
    ConvertAll(pool, 4);
    EXPECT_EQ(pool.Slot(3).state.load(), SLOT_CONVERTED); // the pool does run
    EXPECT_EQ(pool.Slot(5).state.load(), SLOT_READY);
}

TEST(ConvertPool, ProcessorsThreadsLiveFromModuleSetUpToDestruction) {
    std::unique_ptr<tag_PRINT_PARAM> param = MakeParam();
    param->headType = 17;
    param->channelCount = 64;
    FakeSteps *steps = new FakeSteps;
    {
        CPrintDataProc proc;
        ProcAccess::SetSteps(proc, steps);
        // Two processors with head type 17 give a single conversion thread, and the fake steps
        // record every slot it converts.
        ProcAccess::SetProcessors(proc, 2);
        proc.SetPrintParam(param.get());
        // The path does not exist, so no mask module loads, yet the pool still runs.
        proc.InitModule(const_cast<char *>("/nonexistent"), 0);
        ConvertPool &pool = ProcAccess::Pool(proc);
        EXPECT_TRUE(pool.Running());
        EXPECT_EQ(pool.Layout().nThreads, 1);
        ConvertAll(pool, 64);
        std::lock_guard<std::mutex> guard(steps->convertLock);
        EXPECT_EQ(steps->converted.size(), 64u);
        EXPECT_FALSE(ProcAccess::MaskModuleLoaded(proc));
    } // the destructor joins the thread
}

} // namespace
