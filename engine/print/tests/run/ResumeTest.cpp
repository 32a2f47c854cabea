// Tasks started again from the resume point the print manager tells its keeper, on the simulated
// machine: the interrupted run and the resumed one together fire every pass where the whole job
// fires it, whatever moves the media between passes.
#include "engine/print/tests/run/PrintRunFixture.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>

using namespace ktx::test;

namespace {

constexpr UINT32 kTaskNoFeed = 0x800; // the job's passes leave the media where it is

class Resumed : public PrintRun {
protected:
    // Hands the task over and runs it to its end report.
    std::vector<Message> Run(std::function<void(const Message &)> onMessage = {}) {
        messages.clear();
        EXPECT_GT(ktx.PrintTask(&task), int(task.startPass));
        return RunUntilEnd(600000, std::move(onMessage), [this] { Poll(); });
    }

    // What the machine does by itself while a task runs.
    virtual void Poll() {}

    // The task again from the kept point, as the application resumes a stopped or failed task.
    std::vector<Message> Resume() {
        task.taskFlags |= ktx::kTaskResume;
        task.startPass = UINT32(keptPass.load());
        task.resumeStep = UINT32(keptStep.load());
        return Run();
    }

    // Where the passes fired so far lie on the media, from the first one on (one entry a pass:
    // the print card's channel begins it).
    std::vector<LONG> FiredFromFirst() {
        std::vector<LONG> at;
        for (const boardsim::CanvasPass &pass : board->GetMachine().CanvasPasses())
            if (pass.channel == 0) at.push_back(pass.y);
        for (size_t i = at.size(); i-- > 0;)
            at[i] -= at[0];
        return at;
    }

    // The job as a calibration raster whose companion ini halves its steps.
    void HalfSteps() {
        std::ofstream ini(path + ".ini", std::ios::binary);
        ini << "[PSTPRATE]\r\n{RATE}=0.5\r\n[PHLMASK]\r\n";
        for (int colour = 0; colour < 2; ++colour)
            for (int head = 0; head < 2; ++head)
                for (int row = 0; row < 4; ++row)
                    ini << "{0," << colour << ',' << head << ',' << row << "}=<0~100000>\r\n";
    }
};

// A pass whose download the board refuses ends the task; the resume point names that pass and
// the step the media still owes before it, which is the step the pass's preparation planned.
struct Planned {
    const char *name;
    UINT32 flags;
    bool companionIni; // a calibration raster whose ini scales the longer steps down
    bool doubleImage;  // a double-image shift asked for, while paused, just before the pass
};

class PlannedStep : public Resumed, public ::testing::WithParamInterface<Planned> {
protected:
    static constexpr int kRefusedAfter = 3; // the download of the pass after this one is refused
};

TEST_P(PlannedStep, OfAPassThatWasNotSentIsTheStepItsPreparationPlanned) {
    const Planned &c = GetParam();
    MakeTask(200);
    task.taskFlags = c.flags;
    if (c.companionIni) HalfSteps();
    // The shift applies from the pass prepared after the pause, the one whose download fails.
    auto shiftAndRefuse = [&](bool refuse) {
        return [this, refuse, &c](const Message &m) {
            if (c.doubleImage && m == Message{KTXN_PASS, kRefusedAfter - 2}) ktx.Pause(0);
            if (m == Message{KTXN_TASK_STATE, 2}) {
                ktx.ChangePrtPosition(0.0f, -1.0f, -2.0f, 0.0f, 1);
                ktx.Continue();
            }
            if (refuse && m == Message{KTXN_PASS, kRefusedAfter})
                board->FailRequests(1000, boardsim::RequestMatch{boardproto::kReqRegWrite,
                                                                 boardproto::kRegMemAddress});
        };
    };

    const auto whole = Run(shiftAndRefuse(false));
    ASSERT_FALSE(whole.empty());
    ASSERT_EQ(Message(KTXN_TASK_STATE, 0), whole.back());
    const std::vector<LONG> wanted = FiredFromFirst();
    ASSERT_GT(wanted.size(), size_t(kRefusedAfter + 2));
    board->GetMachine().ClearCanvas();

    task.taskId = 8; // another task: nothing is replayed
    const auto failed = Run(shiftAndRefuse(true));
    ASSERT_FALSE(failed.empty());
    ASSERT_EQ(KTXN_TASK_FAILED, failed.back().first);
    EXPECT_EQ(KTX_ERR_DOWNLOAD, ktx.GetLastError());
    EXPECT_EQ(kRefusedAfter + 1, keptPass.load());
    board->ClearRequestFaults();

    const auto resumed = Resume();
    ASSERT_FALSE(resumed.empty());
    EXPECT_EQ(Message(KTXN_TASK_STATE, 0), resumed.back());
    EXPECT_EQ(0, ktx.GetLastError());
    EXPECT_EQ(wanted, FiredFromFirst());
}

INSTANTIATE_TEST_SUITE_P(Jobs, PlannedStep,
                         ::testing::Values(Planned{"DoubleImageShift", 0, false, true},
                                           Planned{"CompanionStepRate", ktx::kTaskNoReplay, true,
                                                   false},
                                           Planned{"NoFeed", kTaskNoFeed, false, false}),
                         [](const auto &test) { return std::string(test.param.name); });

// The same task printed again replays the passes its first print stored: every one of them,
// fired where the first print fired it.
TEST_F(Resumed, ARepeatedTaskFiresEveryPassItsFirstPrintFired) {
    MakeTask(200);
    task.taskFlags = 0;
    const auto first = Run();
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(Message(KTXN_TASK_STATE, 0), first.back());
    const std::vector<LONG> wanted = FiredFromFirst();
    ASSERT_GT(wanted.size(), 3u);
    board->GetMachine().ClearCanvas();
    EXPECT_EQ(first, Run());
    EXPECT_EQ(wanted, FiredFromFirst());
}

// A task stopped after pass 2 and resumed from the kept point.
class StoppedAndResumed : public Resumed {
protected:
    // Runs the whole task; the passes fired and the messages; the canvas is cleared after.
    std::vector<Message> Whole(std::vector<LONG> &fired) {
        auto got = Run();
        EXPECT_EQ(Message(KTXN_TASK_STATE, 0), got.back());
        fired = FiredFromFirst();
        board->GetMachine().ClearCanvas();
        return got;
    }

    // The same job as another task, stopped while parked after pass 2, and resumed (after
    // `beforeResume`).
    std::vector<Message> StopAndResume(const std::function<void()> &beforeResume = {}) {
        task.taskId = 8;
        const auto stopped = Run([&](const Message &m) {
            if (m == Message{KTXN_PASS, 2}) ktx.Pause(0);
            if (m == Message{KTXN_TASK_STATE, 2}) ktx.StopPrint();
        });
        EXPECT_EQ(Message(KTXN_TASK_STATE, 0), stopped.back());
        EXPECT_EQ(3, keptPass.load());
        if (beforeResume) beforeResume();
        return Resume();
    }

    // A task of 200 lines whose colour run is followed by a varnish run of two passes and a cure
    // run of one.
    void MakeLayeredTask() {
        MakeTask(200);
        task.taskFlags = 0;
        task.varnishSource = 1;
        task.varnishPasses = 2;
        task.curePasses = 1;
    }

    // The task printed whole, then stopped after pass 2 and resumed: the resumed run fires the
    // passes the whole run fired, where it fired them.
    void ExpectTheResumedRunFiresAsTheWholeJob() {
        std::vector<LONG> wanted;
        Whole(wanted);
        ASSERT_GT(wanted.size(), 4u);
        const auto resumed = StopAndResume();
        ASSERT_FALSE(resumed.empty());
        EXPECT_EQ(Message(KTXN_TASK_STATE, 0), resumed.back());
        EXPECT_EQ(wanted, FiredFromFirst());
    }
};

// The varnish and cure runs cover the whole image, as those of the task printed at one go do: they
// start at the first pass, are positioned as new runs and print their own layer.
TEST_F(StoppedAndResumed, TheLayerRunsAreThoseOfTheWholeTask) {
    MakeLayeredTask();
    auto layerRuns = [](const std::vector<Message> &got) {
        return std::vector<Message>(std::find(got.begin(), got.end(), Message{KTXN_LAYER, 1}),
                                    got.end());
    };
    std::vector<LONG> wanted;
    const auto whole = Whole(wanted);
    const auto resumed = StopAndResume();
    ASSERT_FALSE(resumed.empty());
    EXPECT_EQ(Message(KTXN_TASK_STATE, 0), resumed.back());
    EXPECT_EQ(layerRuns(whole), layerRuns(resumed));
    EXPECT_EQ(3, task.extraRunCount);
    EXPECT_EQ(wanted, FiredFromFirst());
}

// A task stopped in one of its layer runs goes on with that run: its colour run and the layer
// runs before are complete.
TEST_F(StoppedAndResumed, ALayerRunGoesOnWhereItStopped) {
    MakeLayeredTask();
    const UINT32 colourPasses = task.passCount;
    std::vector<LONG> wanted;
    const auto whole = Whole(wanted);
    for (const int stopIn : {1, 2}) { // the varnish run, the cure run
        SCOPED_TRACE(stopIn);
        board->GetMachine().ClearCanvas();
        task.taskId = 8 + stopIn;
        task.taskFlags = 0;
        task.passCount = colourPasses;
        int layer = 0;
        const auto stopped = Run([&](const Message &m) {
            if (m.first == KTXN_LAYER) ++layer;
            if (layer == stopIn && m == Message{KTXN_PASS, 2}) ktx.Pause(0);
            if (m == Message{KTXN_TASK_STATE, 2}) ktx.StopPrint();
        });
        ASSERT_EQ(Message(KTXN_TASK_STATE, 0), stopped.back());
        ASSERT_EQ(3, keptPass.load());
        const auto resumed = Resume();
        ASSERT_FALSE(resumed.empty());
        EXPECT_EQ(Message(KTXN_TASK_STATE, 0), resumed.back());
        EXPECT_EQ(3, task.extraRunCount);
        EXPECT_EQ(wanted, FiredFromFirst());
    }
}

// Printed again from its start, a task that was resumed prints the whole job, not only the
// passes its resumed run stored.
TEST_F(StoppedAndResumed, APrintAgainOfTheTaskPrintsItWhole) {
    MakeTask(200);
    task.taskFlags = 0;
    std::vector<LONG> wanted;
    const auto whole = Whole(wanted);
    StopAndResume();
    board->GetMachine().ClearCanvas();
    task.taskFlags &= ~ktx::kTaskResume;
    task.startPass = 0;
    EXPECT_EQ(whole, Run());
    EXPECT_EQ(wanted, FiredFromFirst());
}

// A media axis that does not move the owed step of a resumed run: the run prints nothing and the
// step stays owed, so that the next resume makes it.
TEST_F(StoppedAndResumed, AnOwedStepTheMediaDidNotMakeStaysOwed) {
    MakeTask(200);
    task.taskFlags = 0;
    std::vector<LONG> wanted;
    Whole(wanted);
    int owed = 0;
    const auto failed = StopAndResume([&] {
        owed = keptStep.load();
        board->GetMachine().StallAxis(1, true);
    });
    ASSERT_NE(0, owed);
    ASSERT_FALSE(failed.empty());
    EXPECT_EQ(KTXN_TASK_FAILED, failed.back().first);
    EXPECT_EQ(KTX_ERR_POSITIONING, ktx.GetLastError());
    EXPECT_EQ(3, keptPass.load());
    EXPECT_EQ(owed, keptStep.load());
    board->GetMachine().StallAxis(1, false);
    const auto resumed = Resume();
    ASSERT_FALSE(resumed.empty());
    EXPECT_EQ(Message(KTXN_TASK_STATE, 0), resumed.back());
    EXPECT_EQ(wanted, FiredFromFirst());
}

// The steps of the job are corrected by their class's factor: the owed step of the resumed run is
// corrected as the same step of the whole job is.
class StepCorrected : public StoppedAndResumed {
protected:
    void Machine(tag_PRINT_PARAM &p) override {
        RollMachine(p);
        for (int cls = 1; cls < ktx::kStepClasses; ++cls)
            p.colourFactor[cls] = 0.9f;
    }
};

TEST_F(StepCorrected, TheOwedStepMovesTheMediaAsTheWholeJobsStepDoes) {
    MakeTask(200);
    task.taskFlags = ktx::kTaskNoReplay;
    HalfSteps(); // a class with a factor of its own
    ExpectTheResumedRunFiresAsTheWholeJob();
}

// In the step-table mode each band's first step has a factor of its own: the resumed run counts
// the bands from the job's first pass, as the whole job does.
class BandCorrected : public StoppedAndResumed {
protected:
    void Machine(tag_PRINT_PARAM &p) override {
        RollMachine(p);
        for (int band = 0; band < ktx::kBandStepFactors; ++band) {
            const float f = 1.0f - 0.02f * float(band); // row 0 of the table
            std::memcpy(reinterpret_cast<BYTE *>(&p) + ktx::kBandStepFactorOffset +
                            band * sizeof(float),
                        &f, sizeof f);
        }
    }
};

TEST_F(BandCorrected, TheResumedRunCountsTheBandsFromTheJobsFirstPass) {
    MakeTask(200);
    // Not a calibration job (task flag bit 8), which never runs on the table; the processing
    // block's cycle mode makes the job run on it.
    task.taskFlags = 0;
    const INT32 stepTable = 1;
    std::memcpy(reinterpret_cast<BYTE *>(&task) + ktx::kProcBlockOffset +
                    offsetof(tag_IMGPROCMODE, nCycleMode),
                &stepTable, sizeof stepTable);
    ExpectTheResumedRunFiresAsTheWholeJob();
}

// The take-up transport: the first move of a run passes the take-up's zero switch, which sets the
// media counter, and brings the media to the origin sensor; after the print the media is fed on
// while the sensor sees it. The switch lies where the first move ends at the positioning target.
class TakeUp : public Resumed {
protected:
    static constexpr DWORD kTakeUpReady = 1u << 11;    // input: the take-up is ready
    static constexpr DWORD kNoMediaAtOrigin = 1u << 7; // input: the origin sensor sees no media
    static constexpr LONG kFirstMove = 100000;
    // The switch sets the counter to 0x10000, which is this far from the take-up's media 0.
    static constexpr LONG kCounterAtSwitch = 0x10000 - 0x1000;

    void Machine(tag_PRINT_PARAM &p) override {
        RollMachine(p);
        p.yTransportMode = 2;
        p.mediaDistance = kFirstMove; // the first move (the target is 0)
        p.ySearchDistance = 2000;     // the feed after the print
    }

    // The media loaded again, before the switch (both media drives); a switch `late` further on
    // leaves the first move that much short of the target.
    void LoadMedia(LONG late = 0) {
        boardsim::Machine &m = board->GetMachine();
        for (int axis : {1, 2}) {
            boardsim::AxisMechanics media = m.MechanicsOf(axis);
            media.position = 0;
            media.zeroFrom = kCounterAtSwitch - kFirstMove + late;
            media.zeroTo = media.zeroFrom + 500;
            m.SetAxis(axis, media);
        }
        MOV_SetYPosition(0x80000, 0);
        m.SetInputs(kTakeUpReady | kNoMediaAtOrigin);
    }

    // Past the zero switch (the counter, preset far above, was set) the media reaches the origin
    // sensor.
    void Poll() override {
        boardsim::Machine &m = board->GetMachine();
        if (m.AxisEncoder(1) < 0x20000) m.SetInputs(kTakeUpReady);
    }

    // Where the media stands, from the first pass that fired.
    LONG MediaFromFirst(LONG firstPass) {
        MOV_WaitUntilYStop();
        return LONG(board->GetMachine().AxisEncoder(1)) - firstPass;
    }

    // The task of 200 lines that detects the media, printed whole on media loaded before the
    // switch: where its passes fired and where the media stood after the feed, both from its first
    // pass. The canvas is cleared after.
    void PrintWhole(std::vector<LONG> &fired, LONG &end) {
        MakeTask(200);
        task.taskFlags = ktx::kTaskMediaDetect;
        LoadMedia();
        const auto whole = Run();
        ASSERT_FALSE(whole.empty());
        ASSERT_EQ(Message(KTXN_TASK_STATE, 0), whole.back());
        ASSERT_EQ(0, ktx.GetLastError());
        fired = FiredFromFirst();
        ASSERT_GT(fired.size(), 3u);
        end = MediaFromFirst(board->GetMachine().CanvasPasses()[0].y);
        board->GetMachine().ClearCanvas();
    }
};

TEST_F(TakeUp, AStoppedTaskResumesWhereTheMediaStandsAndIsFedOutAtItsEnd) {
    std::vector<LONG> wanted;
    LONG wantedEnd = 0;
    ASSERT_NO_FATAL_FAILURE(PrintWhole(wanted, wantedEnd));

    task.taskId = 8;
    LoadMedia();
    const auto stopped = Run([&](const Message &m) {
        if (m == Message{KTXN_PASS, 1}) ktx.Pause(0);
        if (m == Message{KTXN_TASK_STATE, 2}) ktx.StopPrint();
    });
    ASSERT_EQ(Message(KTXN_TASK_STATE, 0), stopped.back());
    ASSERT_EQ(2, keptPass.load());
    const LONG firstPass = board->GetMachine().CanvasPasses()[0].y;

    const auto resumed = Resume();
    ASSERT_FALSE(resumed.empty());
    EXPECT_EQ(Message(KTXN_TASK_STATE, 0), resumed.back());
    EXPECT_EQ(0, ktx.GetLastError());
    EXPECT_TRUE(plat::MessageBoxQueue::Shown().empty());
    EXPECT_EQ(wanted, FiredFromFirst());
    EXPECT_EQ(wantedEnd, MediaFromFirst(firstPass)) << "the take-up feeds the print out";
}

// A task that failed keeps the media where its resume point is: the take-up does not feed the
// print out until the resumed run has printed the rest.
TEST_F(TakeUp, AFailedTaskResumesWhereTheMediaStands) {
    std::vector<LONG> wanted;
    LONG wantedEnd = 0;
    ASSERT_NO_FATAL_FAILURE(PrintWhole(wanted, wantedEnd));

    task.taskId = 8;
    LoadMedia();
    const auto failed = Run([&](const Message &m) {
        if (m == Message{KTXN_PASS, 1})
            board->FailRequests(
                1000, boardsim::RequestMatch{boardproto::kReqRegWrite, boardproto::kRegMemAddress});
    });
    ASSERT_FALSE(failed.empty());
    ASSERT_EQ(KTXN_TASK_FAILED, failed.back().first);
    ASSERT_EQ(KTX_ERR_DOWNLOAD, ktx.GetLastError());
    const LONG firstPass = board->GetMachine().CanvasPasses()[0].y;
    board->ClearRequestFaults();

    const auto resumed = Resume();
    ASSERT_FALSE(resumed.empty());
    EXPECT_EQ(Message(KTXN_TASK_STATE, 0), resumed.back());
    EXPECT_EQ(wanted, FiredFromFirst());
    EXPECT_EQ(wantedEnd, MediaFromFirst(firstPass));
}

// Printed again, the task replays its passes and is fed out as its first print was.
TEST_F(TakeUp, ARepeatedTaskIsFedOutAsItsFirstPrintWas) {
    MakeTask(200);
    task.taskFlags = ktx::kTaskMediaDetect;
    std::vector<LONG> fired[2];
    LONG end[2] = {};
    for (int run = 0; run < 2; ++run) {
        board->GetMachine().ClearCanvas();
        LoadMedia();
        const auto got = Run();
        ASSERT_FALSE(got.empty());
        ASSERT_EQ(Message(KTXN_TASK_STATE, 0), got.back());
        ASSERT_EQ(0, ktx.GetLastError());
        fired[run] = FiredFromFirst();
        ASSERT_FALSE(fired[run].empty());
        end[run] = MediaFromFirst(board->GetMachine().CanvasPasses()[0].y);
    }
    EXPECT_EQ(fired[0], fired[1]);
    EXPECT_EQ(end[0], end[1]);
}

// A run whose first move stopped short of the target owes the rest of the transport and does not
// feed its print out; the runs after it measure their own and feed theirs out.
TEST_F(TakeUp, EachRunFeedsItsPrintOutAfterOneThatStoppedShort) {
    MakeTask(200);
    task.taskFlags = ktx::kTaskMediaDetect;
    auto runFrom = [&](LONG late) {
        ++task.taskId; // a job of its own each time: nothing is replayed
        board->GetMachine().ClearCanvas();
        LoadMedia(late);
        const auto got = Run();
        EXPECT_EQ(Message(KTXN_TASK_STATE, 0), got.empty() ? Message{} : got.back());
        EXPECT_EQ(0, ktx.GetLastError());
        const auto &passes = board->GetMachine().CanvasPasses();
        return passes.empty() ? LONG(0) : MediaFromFirst(passes[0].y);
    };
    const LONG fedOut = runFrom(0);
    EXPECT_NE(fedOut, runFrom(3000)) << "a run short of its target keeps the print in";
    for (int run = 0; run < 2; ++run)
        EXPECT_EQ(fedOut, runFrom(0)) << "run " << run;
}

} // namespace
