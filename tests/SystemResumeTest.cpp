// Jobs interrupted in the middle, through the whole system on the simulated printer. A job the
// operator stops (paused after a pass, stopped while the print thread is parked) or one that a
// board fault ends with its failure report is started again from the resume point that the print
// manager told; a fault the print manager recovers from lets the job go on by itself. Either way
// the media must end up with every dot of the job exactly once: no pass printed twice, none
// skipped, nothing past the job's end, and nothing hangs.
#include "platform/MessageBox.h"
#include "tests/SystemJob.h"

#include <set>

using namespace systest;
using ktx::test::Message;

namespace {

// A whole-system run whose resume point is kept as the application keeps it (PrintRun's keeper).
class InterruptedRun : public SystemRun {
protected:
    // Starts the task again from the resume point the print manager kept, as the application
    // does for a stopped or failed task.
    std::vector<Message> ResumeFromKeptPoint() {
        task.taskFlags |= ktx::kTaskResume;
        task.startPass = UINT32(keptPass.load());
        task.resumeStep = UINT32(keptStep.load());
        messages.clear();
        EXPECT_GT(ktx.PrintTask(&task), int(task.startPass));
        return RunUntilEnd();
    }

    // The media holds every dot of the job once, and every pass fired at a place of its own.
    void ExpectEveryDotOnce() {
        const CanvasCheck check = Traced();
        const std::string wrong =
            check.Compare([&](int p, int x, int line) { return Wanted(p, x, line); });
        EXPECT_TRUE(wrong.empty()) << TheJob().name << ": " << wrong;
        std::set<LONG> fired;
        for (const boardsim::CanvasPass &pass : board->GetMachine().CanvasPasses())
            EXPECT_TRUE(fired.insert(pass.y).second) << "a second pass at media " << pass.y;
    }
};

struct Resume {
    Job job;
    int pauseAfter; // the pass after which the operator pauses and then stops
};

class SystemResume : public InterruptedRun, public ::testing::WithParamInterface<Resume> {
protected:
    const Job &TheJob() const override { return GetParam().job; }
};

TEST_P(SystemResume, TheTwoRunsLayEveryDotOnce) {
    const Resume &c = GetParam();
    MakeJob();
    if (HasFatalFailure()) return;
    ASSERT_GT(ktx.PrintTask(&task), c.pauseAfter + 1);
    const auto stopped = RunUntilEnd(600000, [&](const Message &m) {
        if (m == Message{KTXN_PASS, c.pauseAfter}) ktx.Pause(0);
        if (m == Message{KTXN_TASK_STATE, 2}) ktx.StopPrint();
    });
    ASSERT_FALSE(stopped.empty());
    ASSERT_EQ(Message(KTXN_TASK_STATE, 0), stopped.back());
    EXPECT_EQ(0, ktx.GetLastError());
    // Parked before the next pass: that pass is where the job goes on.
    EXPECT_EQ(c.pauseAfter + 1, keptPass.load());
    const size_t firstRun = board->GetMachine().CanvasPasses().size();

    const auto got = ResumeFromKeptPoint();
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(Message(KTXN_PASS, 0), got[0]);
    EXPECT_EQ(Message(KTXN_PASS, c.pauseAfter + 1), got[1]);
    EXPECT_EQ(Message(KTXN_TASK_STATE, 0), got.back());
    EXPECT_EQ(0, ktx.GetLastError());
    EXPECT_EQ(0, keptPass.load()) << "a job that reached its end keeps no resume point";
    EXPECT_GT(board->GetMachine().CanvasPasses().size(), firstRun) << "the resumed run printed";
    ExpectEveryDotOnce();
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, SystemResume,
    ::testing::Values(Resume{{"OnePass", &kTwoRows, 1, false, false}, 2},
                      Resume{{"TwoPasses", &kTwoRows, 2, false, false}, 3},
                      Resume{{"BidirectionalFourRows", &kFourRows, 3, true, false}, 1}),
    [](const auto &test) { return std::string(test.param.job.name); });

// One fault at each kind of board exchange, injected as pass `at` is reported. A fault the print
// manager cannot get over ends the task with its failure report; once the fault is gone the task
// resumes from the kept point. The others the print manager gets over by itself.
enum class Fault {
    RefusedDownload, // the board refuses the image memory address of every download
    StalledPass,     // the carriage stops on its way to the pass; the operator cancels
    UnpluggedBoard,  // the board drops off the bus and the application connects it again
    StalledMedia,    // the media axis stops moving
};

struct Faulted {
    Job job;
    Fault fault;
    int at;
    int failure; // the task's error code; 0: the job goes on to its end
};

class SystemFault : public InterruptedRun, public ::testing::WithParamInterface<Faulted> {
protected:
    const Job &TheJob() const override { return GetParam().job; }

    void Inject(Fault f) {
        boardsim::Machine &m = board->GetMachine();
        switch (f) {
        case Fault::RefusedDownload:
            board->FailRequests(kRefusals, boardsim::RequestMatch{boardproto::kReqRegWrite,
                                                                  boardproto::kRegMemAddress});
            break;
        case Fault::StalledPass:
            for (int i = 0; i < 8; ++i)
                plat::MessageBoxQueue::Push(IDCANCEL);
            m.StallAxis(0, true);
            break;
        case Fault::UnpluggedBoard:
            board->Unplug();
            unplugged = true;
            break;
        case Fault::StalledMedia:
            m.StallAxis(1, true);
            break;
        }
    }

    // The application's part after an unplugged board: it sees the reconnect request, connects
    // again and says the device is back.
    void Reconnect() {
        if (!unplugged || ktx::SharedLoad(ktx::PrinterInfo().printState[0]) != 1) return;
        board->Plug();
        ASSERT_NE(0, ktx.ConnectDevice(nullptr, 0, (folder.Path() + "/").c_str(), 0));
        const vodrak::AxisRecord axes = ktx::test::Axes();
        MOV_UpdateConfig(&axes, 720);
        MOV_EnableRun(1);
        ktx::SharedStore(ktx::PrinterInfo().printState[0], 0);
        ktx::SharedStore(ktx::PrinterInfo().printState[1], 1);
        unplugged = false;
    }

    void Clear(Fault f) {
        boardsim::Machine &m = board->GetMachine();
        if (f == Fault::RefusedDownload) board->ClearRequestFaults();
        if (f == Fault::StalledPass) m.StallAxis(0, false);
        if (f == Fault::StalledMedia) m.StallAxis(1, false);
        plat::MessageBoxQueue::Clear();
    }

    static constexpr int kRefusals = 1000; // more than every retry of the run takes
    bool unplugged = false;
};

TEST_P(SystemFault, TheJobEndsOrGoesOnAndEveryDotLandsOnce) {
    const Faulted &c = GetParam();
    MakeJob();
    if (HasFatalFailure()) return;
    ASSERT_GT(ktx.PrintTask(&task), c.at + 1);
    const auto got = RunUntilEnd(
        120000,
        [&](const Message &m) {
            if (m == Message{KTXN_PASS, c.at}) Inject(c.fault);
        },
        [&] { Reconnect(); });
    ASSERT_FALSE(got.empty());
    if (c.failure == 0) {
        EXPECT_EQ(Message(KTXN_TASK_STATE, 0), got.back());
        EXPECT_EQ(0, ktx.GetLastError());
    } else {
        EXPECT_EQ(KTXN_TASK_FAILED, got.back().first);
        EXPECT_EQ(c.failure, ktx.GetLastError());
        Clear(c.fault);
        const auto resumed = ResumeFromKeptPoint();
        ASSERT_FALSE(resumed.empty());
        EXPECT_EQ(Message(KTXN_TASK_STATE, 0), resumed.back());
        EXPECT_EQ(0, ktx.GetLastError());
    }
    Clear(c.fault);
    ExpectEveryDotOnce();
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, SystemFault,
    ::testing::Values(
        Faulted{{"RefusedDownload", &kTwoRows, 2, false, false},
                Fault::RefusedDownload,
                2,
                KTX_ERR_DOWNLOAD},
        Faulted{{"RefusedDownloadBottomUp", &kFourRows, 2, true, true},
                Fault::RefusedDownload,
                1,
                KTX_ERR_DOWNLOAD},
        Faulted{
            {"StalledPass", &kTwoRows, 2, true, false}, Fault::StalledPass, 2, KTX_ERR_MEDIA_STEP},
        Faulted{{"UnpluggedBoard", &kTwoRows, 1, false, false}, Fault::UnpluggedBoard, 1, 0},
        Faulted{{"StalledMedia", &kTwoRows, 2, false, false},
                Fault::StalledMedia,
                2,
                KTX_ERR_MEDIA_STEP}),
    [](const auto &test) { return std::string(test.param.job.name); });

} // namespace
