#include "dataproc/tests/FakeJob.h"

#include "dataproc/PassBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace tarnix;
using namespace tarnix::test;

namespace {

class PassPipeline : public ::testing::Test {
protected:
    void SetUp() override {
        Log() = WriteLog{};
        Log().dataLen = 100000;
        steps = new FakeSteps;
        ProcAccess::SetSteps(proc, steps);
        proc.SetPrintParam(param.get());
        proc.SetWriteDataCallBack(RecordingWrite);
    }

    int Start(int passes, int lastDataPass, unsigned startPass = 0) {
        steps->passCount = passes;
        steps->lastDataPass = lastDataPass;
        record = MakeRecord(UINT32(passes));
        record.nResumePass = startPass;
        Log().writes.clear(); // the buffers of an earlier job are gone
        return proc.StartPrintProc(startPass, &record);
    }

    // Drives passes first..last and returns the results; the last pass asked for is prepared
    // when it returns.
    std::vector<int> Drive(unsigned first, unsigned last) {
        std::vector<int> results;
        for (unsigned n = first; n <= last; ++n) {
            tag_PASSIMG_DES *des = nullptr;
            results.push_back(proc.ProcessPass(n, &des));
            sent.push_back(*des);
        }
        ProcAccess::WaitPrepared(proc);
        return results;
    }

    std::unique_ptr<tag_PRINT_PARAM> param = MakeParam();
    tag_IMGPROCMODE record{};
    CPrintDataProc proc;
    FakeSteps *steps = nullptr;
    std::vector<tag_PASSIMG_DES> sent;
};

TEST_F(PassPipeline, EachCallSendsThePassPreparedByTheCallBefore) {
    ASSERT_EQ(Start(12, 9), 12);
    EXPECT_EQ(Drive(0, 11), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));

    // The first call hands out the pseudo pass and sends nothing.
    EXPECT_EQ(sent[0].nPass, -1);
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(sent[n].nPass, n - 1);
    ASSERT_EQ(Log().writes.size(), 10u); // passes 0..9; pass 10 lay beyond the image
    for (unsigned n = 0; n < 10; ++n) {
        const Written &w = Log().writes[n];
        EXPECT_EQ(w.first, FakeSteps::PassByte(n));
        EXPECT_EQ(w.length % kSendUnit, 0u) << "pass " << n;
        EXPECT_GE(w.length, 100000u);
        EXPECT_TRUE(w.paddingBlank) << "pass " << n;
        EXPECT_EQ(w.bufIndex, sent[n + 1].nBufIndex);
    }
    // Pass 10 found the job's end: pass 11 is not prepared.
    EXPECT_EQ(steps->prepared, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(PassPipeline, NoPassIsPreparedIntoTheBufferTheCallbackWasJustGiven) {
    ASSERT_EQ(Start(12, 9), 12);
    Drive(0, 11);
    EXPECT_FALSE(ProcAccess::Storing(proc));
    for (size_t n = 1; n < steps->bufferPerPass.size(); ++n)
        EXPECT_NE(steps->bufferPerPass[n], steps->bufferPerPass[n - 1]) << "pass " << n;
    // Two buffers only, taken in turn; the previous pass was intact at every send.
    EXPECT_EQ(steps->bufferPerPass[0], steps->bufferPerPass[2]);
    EXPECT_TRUE(Log().previousIntact);
}

TEST_F(PassPipeline, SentLengthCoversTheDataFromItsOffsetInWholeUnits) {
    steps->dataOffset = 4096;
    ASSERT_EQ(Start(12, 9), 12);
    Drive(0, 1);
    ASSERT_EQ(Log().writes.size(), 1u);
    EXPECT_EQ(Log().writes[0].data, steps->bufferPerPass[0] + 4096);
    EXPECT_EQ(Log().writes[0].length, 2 * kSendUnit); // 95904 bytes of data
}

TEST_F(PassPipeline, FailedSendReturnsMinus9AndTheRetrySendsTheSamePass) {
    ASSERT_EQ(Start(12, 9), 12);
    Drive(0, 1);
    Log().failures = 1;
    tag_PASSIMG_DES *des = nullptr;
    EXPECT_EQ(proc.ProcessPass(2, &des), -9);
    EXPECT_EQ(proc.ProcessPass(2, &des), 1);
    EXPECT_EQ(des->nPass, 1);
    EXPECT_EQ(des->nState, 3);
    ASSERT_EQ(Log().writes.size(), 2u);
    EXPECT_EQ(Log().writes[1].first, FakeSteps::PassByte(1));
    ProcAccess::WaitPrepared(proc);
    EXPECT_EQ(steps->prepared, (std::vector<int>{0, 1, 2})); // pass 2 was prepared once
}

// The call that sends a pass returns while the next one is still being prepared; the call after
// waits for it and sends it whole.
TEST_F(PassPipeline, TheNextPassIsPreparedWhileTheEngineGoesOn) {
    std::mutex lock;
    std::condition_variable changed;
    bool released = false, heldBack = false;
    steps->onPrepare = [&](unsigned n, tag_PASSIMG_DES &) {
        if (n != 2) return;
        std::unique_lock<std::mutex> guard(lock);
        // A call that prepared the pass itself would never return: the wait gives up instead.
        heldBack = changed.wait_for(guard, std::chrono::seconds(20), [&] { return released; });
    };
    ASSERT_EQ(Start(12, 9), 12);
    Drive(0, 1);
    tag_PASSIMG_DES *des = nullptr;
    EXPECT_EQ(proc.ProcessPass(2, &des), 1);
    EXPECT_EQ(des->nPass, 1);
    {
        std::lock_guard<std::mutex> guard(lock);
        released = true;
    }
    changed.notify_all();
    EXPECT_EQ(proc.ProcessPass(3, &des), 1);
    EXPECT_TRUE(heldBack) << "pass 2 was prepared within the call that asked for it";
    EXPECT_EQ(des->nPass, 2);
    ASSERT_EQ(Log().writes.size(), 3u);
    EXPECT_EQ(Log().writes[2].first, FakeSteps::PassByte(2));
    EXPECT_TRUE(Log().writes[2].paddingBlank);
    EXPECT_TRUE(Log().previousIntact);
    proc.StopPrintProc();
    steps->onPrepare = nullptr;
}

// The job's end waits for the pass in preparation before it closes the layers and frees the
// buffers that preparation works on: after an abort (a preparation that waits for its lines gives
// up) and without one (as when the engine leaves its loop on a failure).
TEST_F(PassPipeline, StopWaitsForThePassInPreparation) {
    for (const bool abort : {true, false}) {
        SCOPED_TRACE(abort ? "aborted" : "not aborted");
        std::atomic<bool> layerOpenAtEnd{false};
        steps->onPrepare = [&](unsigned n, tag_PASSIMG_DES &) {
            if (n != 2) return;
            const JobValues &job = ProcAccess::Job(proc);
            for (int i = 0; i < 200 && !(abort && job.pAbort->load()); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            layerOpenAtEnd = steps->layers[0].open;
        };
        ASSERT_EQ(Start(12, 9), 12);
        Drive(0, 1);
        tag_PASSIMG_DES *des = nullptr;
        EXPECT_EQ(proc.ProcessPass(2, &des), 1);
        if (abort) proc.AbortPrintProc();
        EXPECT_EQ(proc.StopPrintProc(), 0);
        EXPECT_TRUE(layerOpenAtEnd.load());
        EXPECT_FALSE(steps->layers[0].open);
        EXPECT_EQ(Log().writes.size(), 2u);
        steps->onPrepare = nullptr;
    }
}

TEST_F(PassPipeline, WithoutACallbackEverySentPassIsFlagged) {
    proc.SetWriteDataCallBack(nullptr);
    ASSERT_EQ(Start(12, 9), 12);
    Drive(0, 3);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(sent[n].bNoCallback, 1) << "pass " << n - 1;
    EXPECT_TRUE(Log().writes.empty());
}

TEST_F(PassPipeline, AbortEndsTheJobAtTheNextPreparation) {
    ASSERT_EQ(Start(12, 9), 12);
    Drive(0, 2);
    std::thread other([this] { proc.AbortPrintProc(); });
    other.join();
    // Pass 2 was prepared before the abort and is still sent; pass 3 finds nothing.
    EXPECT_EQ(Drive(3, 4), (std::vector<int>{1, 0}));
    EXPECT_EQ(Log().writes.size(), 3u);
    EXPECT_EQ(proc.StopPrintProc(), 0);
    EXPECT_FALSE(steps->layers[0].open);
    EXPECT_EQ(steps->releases, 1);

    // The next job starts afresh.
    EXPECT_EQ(Start(12, 9), 12);
    EXPECT_EQ(Drive(0, 1), (std::vector<int>{1, 1}));
}

// A failed preparation is final: the passes after it would find their lines again, but none is
// prepared or sent, so the job never prints on past lines it lost.
TEST_F(PassPipeline, AFailedPreparationStandsForEveryLaterCall) {
    steps->failAt = 1;
    ASSERT_EQ(Start(12, 9), 12);
    EXPECT_EQ(Drive(0, 4), (std::vector<int>{1, 1, -2, -2, -2}));
    EXPECT_EQ(steps->prepared, (std::vector<int>{0, 1}));
    EXPECT_EQ(Log().writes.size(), 1u);
    EXPECT_EQ(proc.StopPrintProc(), 0);
}

TEST_F(PassPipeline, StopInTheMiddleClosesTheJob) {
    ASSERT_EQ(Start(12, 9), 12);
    Drive(0, 3);
    EXPECT_EQ(proc.StopPrintProc(), 0);
    EXPECT_FALSE(ProcAccess::Running(proc));
    EXPECT_FALSE(steps->layers[0].open);
    tag_PASSIMG_DES *des = nullptr;
    EXPECT_EQ(proc.ProcessPass(4, &des), 0);
    EXPECT_EQ(Log().writes.size(), 3u);
}

TEST_F(PassPipeline, StartPassCallbackSeesEachPreparedPassAndTheStopFlag) {
    static std::vector<int> seen;
    static int *stopFlag = nullptr;
    seen.clear();
    proc.SetStartPassCallBack([](tag_PASSIMG_DES *des, int *stop) {
        seen.push_back(des->nPass);
        stopFlag = stop;
        return 1;
    });
    ASSERT_EQ(Start(12, 1), 12);
    Drive(0, 3);
    EXPECT_EQ(seen, (std::vector<int>{0, 1})); // passes 2 and 3 found no data
    ASSERT_NE(stopFlag, nullptr);
    proc.StopPrintProc();
    EXPECT_EQ(*stopFlag, 1);
}

TEST_F(PassPipeline, DirectionAlternatesAndTheBankFollows) {
    ASSERT_EQ(Start(12, 9), 12);
    Drive(0, 5);
    for (int n = 2; n <= 5; ++n) {
        EXPECT_NE(sent[n].nDirection, sent[n - 1].nDirection) << "pass " << n - 1;
        EXPECT_NE(sent[n].nBufIndex, sent[n - 1].nBufIndex) << "pass " << n - 1;
    }
}

TEST_F(PassPipeline, FixedDirectionHoldsForEveryPass) {
    param->passMode = 1;
    param->passModeValue = 1;
    ASSERT_EQ(Start(12, 9), 12);
    Drive(0, 5);
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(sent[n].nDirection, 1) << "pass " << n - 1;
}

TEST_F(PassPipeline, TrimmedOneColumnPassKeepsTheDirection) {
    param->trimColumns = 1;
    steps->singleColumnPass = 2;
    ASSERT_EQ(Start(12, 9), 12);
    Drive(0, 5); // sent[n] is pass n - 1
    EXPECT_NE(sent[2].nDirection, sent[3].nDirection);
    EXPECT_EQ(sent[3].nDirection, sent[4].nDirection) << "pass 3 keeps the direction of pass 2";
    EXPECT_NE(sent[4].nDirection, sent[5].nDirection);
}

TEST_F(PassPipeline, ShortJobIsStoredAndReplayedWithoutReopening) {
    ASSERT_EQ(Start(4, 3), 4);
    EXPECT_TRUE(ProcAccess::Storing(proc));
    EXPECT_EQ(Drive(0, 4), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(Drive(5, 5), (std::vector<int>{0}));
    EXPECT_EQ(ProcAccess::StoredPasses(proc), 4u);
    proc.StopPrintProc();
    ASSERT_EQ(Log().writes.size(), 4u);

    Log().writes.clear();
    tag_IMGPROCMODE again = MakeRecord(4);
    again.bReplay = 1;
    EXPECT_EQ(proc.StartPrintProc(0, &again), 4);
    EXPECT_EQ(steps->layers[0].opens, 1);
    EXPECT_EQ(again.nPassHeight, record.nPassHeight); // the previous job's record comes back
    sent.clear();
    // Driven as the planned job was: the first call sends nothing, each later one the pass
    // before the one it names.
    EXPECT_EQ(Drive(0, 5), (std::vector<int>{1, 1, 1, 1, 1, 0}));
    ASSERT_EQ(Log().writes.size(), 4u);
    for (unsigned n = 0; n < 4; ++n) {
        EXPECT_EQ(Log().writes[n].first, FakeSteps::PassByte(n));
        EXPECT_EQ(sent[n + 1].nPass, int(n));
        EXPECT_EQ(sent[n + 1].nState, 3);
    }
    EXPECT_EQ(sent[1].nMediaStep, 0);
    proc.StopPrintProc();
}

TEST_F(PassPipeline, FailedReplaySendIsRetriedWithTheSamePass) {
    ASSERT_EQ(Start(4, 3), 4);
    Drive(0, 5);
    proc.StopPrintProc();
    tag_IMGPROCMODE again = MakeRecord(4);
    again.bReplay = 1;
    ASSERT_EQ(proc.StartPrintProc(0, &again), 4);
    Log().writes.clear();
    tag_PASSIMG_DES *des = nullptr;
    EXPECT_EQ(proc.ProcessPass(0, &des), 1);
    EXPECT_EQ(proc.ProcessPass(1, &des), 1);
    Log().failures = 1;
    EXPECT_EQ(proc.ProcessPass(2, &des), -9);
    EXPECT_EQ(proc.ProcessPass(2, &des), 1);
    EXPECT_EQ(des->nPass, 1);
    ASSERT_EQ(Log().writes.size(), 2u);
    EXPECT_EQ(Log().writes[1].first, FakeSteps::PassByte(1));
    proc.StopPrintProc();
}

TEST_F(PassPipeline, ReaderFailureDropsTheStoredPassesAndEndsTheJob) {
    steps->failAt = 2;
    ASSERT_EQ(Start(4, 3), 4);
    EXPECT_EQ(Drive(0, 3), (std::vector<int>{1, 1, 1, -2}));
    EXPECT_EQ(ProcAccess::StoredPasses(proc), 0u);
    proc.StopPrintProc();
    tag_IMGPROCMODE again = MakeRecord(4);
    again.bReplay = 1;
    EXPECT_EQ(proc.StartPrintProc(0, &again), 4);
    EXPECT_FALSE(ProcAccess::Replaying(proc)); // nothing to replay: the job was planned again
    EXPECT_EQ(steps->layers[0].opens, 2);
    proc.StopPrintProc();
}

// Only a whole job replays, and only from its first pass: a reprint of a job that was stopped
// before its end or that itself began at a later pass, or the same job resumed at a later pass,
// is planned again from its raster.
TEST_F(PassPipeline, APartJobOrAResumedOneIsPlannedAgainInsteadOfReplayed) {
    struct Case {
        const char *name;
        unsigned lastDriven;     // the first job is driven up to this pass
        unsigned startPass;      // where the reprint starts
        unsigned firstStart = 0; // where the first job starts
    };
    for (const Case c :
         {Case{"stopped, reprinted", 2, 0}, Case{"whole, resumed", 5, 2},
          Case{"stopped, resumed", 2, 2}, Case{"resumed to its end, reprinted", 5, 0, 2}}) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Start(4, 3, c.firstStart), 4);
        Drive(c.firstStart, c.lastDriven);
        proc.StopPrintProc();
        const int opens = steps->layers[0].opens;
        tag_IMGPROCMODE again = MakeRecord(4);
        again.bReplay = 1;
        again.nResumePass = c.startPass;
        EXPECT_EQ(proc.StartPrintProc(c.startPass, &again), 4);
        EXPECT_FALSE(ProcAccess::Replaying(proc));
        EXPECT_EQ(steps->layers[0].opens, opens + 1);
        Log().writes.clear(); // the earlier job's buffers are gone
        sent.clear();
        Drive(c.startPass, 6);
        EXPECT_EQ(sent[1].nPass, int(c.startPass)) << "the first pass sent";
        proc.StopPrintProc();
    }
}

TEST_F(PassPipeline, JobsEndedWithoutStopFreeTheirBuffers) {
    // A stored job left running and one left mid-replay: the destructor frees everything (the
    // sanitizer build reports any leak).
    ASSERT_EQ(Start(4, 3), 4);
    Drive(0, 2);
}

} // namespace

namespace {

// Hands every channel of a pass to the convert threads, as the head data distribution does, and
// collects each converted channel into its place in the pass buffer.
class ThreadedSteps : public FakeSteps {
public:
    int FillPass(JobValues &job, unsigned n, tag_PASSIMG_DES &des) override {
        if (int(n) > lastDataPass) return 0;
        ConvertPool &pool = *job.pPool;
        const int channels = job.pParam->channelCount;
        for (int ch = 0; ch < channels; ++ch) {
            in[ch] = BYTE(n * 16 + ch);
            ChannelSlot &slot = pool.Slot(ch);
            slot.pIn = &in[ch];
            slot.pOut = &out[ch];
            pool.Submit(ch);
        }
        int left = channels;
        for (int round = 0; left > 0 && round < 1000; ++round) {
            for (int ch = 0; ch < channels; ++ch) {
                if (pool.Slot(ch).state.load() == SLOT_CONVERTED) {
                    des.pBuffer[ch] = out[ch];
                    pool.Slot(ch).state.store(SLOT_COLLECTED);
                    --left;
                }
            }
            if (left > 0) pool.WaitReport(1000);
        }
        des.nDataLen = channels;
        return left == 0 ? 1 : -1;
    }
    int ConvertSlot(JobValues &, int, int, ChannelSlot &slot) override {
        *slot.pOut = BYTE(~*slot.pIn);
        return 1;
    }

    BYTE in[kSlotCount] = {};
    BYTE out[kSlotCount] = {};
};

TEST(PassPipelineThreads, EveryChannelOfEveryPassIsConvertedBeforeItIsSent) {
    for (unsigned processors : {2u, 4u}) {
        SCOPED_TRACE(processors);
        Log() = WriteLog{};
        Log().dataLen = 12;
        auto param = MakeParam();
        CPrintDataProc proc;
        ThreadedSteps *steps = new ThreadedSteps;
        ProcAccess::SetSteps(proc, steps);
        ProcAccess::SetProcessors(proc, processors);
        proc.SetPrintParam(param.get());
        proc.SetWriteDataCallBack(RecordingWrite);
        proc.InitModule(const_cast<char *>("/nonexistent"), 0);
        steps->passCount = 12;
        steps->lastDataPass = 2;
        tag_IMGPROCMODE record = MakeRecord(12);
        ASSERT_EQ(proc.StartPrintProc(0, &record), 12);
        std::vector<std::vector<BYTE>> sent;
        for (unsigned n = 0; n <= 3; ++n) {
            tag_PASSIMG_DES *des = nullptr;
            EXPECT_EQ(proc.ProcessPass(n, &des), 1);
            if (n > 0) sent.emplace_back(Log().writes.back().data, Log().writes.back().data + 12);
        }
        ASSERT_EQ(sent.size(), 3u);
        for (unsigned n = 0; n < 3; ++n)
            for (int ch = 0; ch < 12; ++ch)
                EXPECT_EQ(sent[n][ch], BYTE(~(n * 16 + ch))) << "pass " << n << " channel " << ch;
        proc.StopPrintProc();
    }
}

} // namespace
