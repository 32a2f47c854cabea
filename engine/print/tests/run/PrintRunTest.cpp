// Tasks printed through the print manager, the data processing, the device access and the
// simulated board: the message sequence, pause and continue, stop, and one fault per failure path.
#include "engine/print/PassQuestion.h"
#include "engine/print/detail/RunOptions.h"
#include "engine/print/tests/run/PrintRunFixture.h"

#include <fstream>
#include <sstream>

using namespace ktx::test;

namespace {

// A wipe station 100 mm from home, with a 20 mm roll clip, wiped `cycles` times a cleaning.
boardsim::Machine &InstallWipeStation(boardsim::Board &board, int cycles) {
    tag_PRINT_PARAM &p = ktx::PrintParam();
    p.cleaningFlags = 0x4;
    p.wipeXPos = 100;
    p.rollClip = 20;
    p.cleanCycles = cycles;
    boardsim::Machine &m = board.GetMachine();
    boardsim::CleaningMechanics c;
    c.wiper = m.AxisPosition(0) - ktx::MmToDots(100, p.xDpi) - ktx::MmToDots(20, p.xDpi) / 2;
    m.InstallCleaningStation(c);
    return m;
}

} // namespace

TEST_F(PrintRun, AThreePassJobReportsEveryPassAndLandsOnTheMedia) {
    MakeTask();
    const int passes = ktx.PrintTask(&task);
    ASSERT_GT(passes, 0);
    const auto got = RunUntilEnd();
    std::vector<Message> want{{KTXN_PASS, 0}};
    for (int n = 0; n < passes; ++n)
        want.push_back({KTXN_PASS, n});
    want.push_back({KTXN_TASK_STATE, 0});
    EXPECT_EQ(want, got);
    EXPECT_EQ(0, ktx.GetLastError());
    EXPECT_EQ(ktx::kPrintIdle, ktx.GetPrintStatus());
    EXPECT_EQ(UINT32(passes), task.passTotal);
    EXPECT_GT(board->GetMachine().CanvasDots().size(), 0u);
}

TEST_F(PrintRun, APauseParksThePrintThreadUntilContinue) {
    MakeTask();
    const int passes = ktx.PrintTask(&task);
    ASSERT_GT(passes, 1);
    const auto got = RunUntilEnd(600000, [&](const Message &m) {
        if (m == Message{KTXN_PASS, 1}) ktx.Pause(0);
        if (m == Message{KTXN_TASK_STATE, 2}) {
            EXPECT_EQ(ktx::kPrintPaused, ktx.GetPrintStatus());
            EXPECT_EQ(1, ktx.Continue());
        }
    });
    std::vector<Message> want{{KTXN_PASS, 0}, {KTXN_PASS, 0}, {KTXN_PASS, 1},
                              {KTXN_TASK_STATE, 2}, {KTXN_TASK_STATE, 1}};
    for (int n = 2; n < passes; ++n)
        want.push_back({KTXN_PASS, n});
    want.push_back({KTXN_TASK_STATE, 0});
    EXPECT_EQ(want, got);
    EXPECT_EQ(0, ktx.GetLastError());
}

// The operator caps the heads while the print is parked (the cleaner output drives the caps).
class CappedPause : public PrintRun {
protected:
    void SetUp() override {
        PrintRun::SetUp();
        ktx::PrintParam().machineOptions |= ktx::kOptCappingStation | ktx::kOptCleanerInput;
        boardsim::CappingMechanics c;
        c.cleanerDriven = true;
        board->GetMachine().InstallCappingStation(c);
        ktx.m_originFound = 1;
    }
    bool CapsUp() { return board->GetMachine().CapsUp(); }
};

TEST_F(CappedPause, TheHeadsAreUncappedBeforeThePrintGoesOn) {
    MakeTask();
    const int passes = ktx.PrintTask(&task);
    ASSERT_GT(passes, 2);
    bool capsUpAtPass2 = true;
    const auto got = RunUntilEnd(600000, [&](const Message &m) {
        if (m == Message{KTXN_PASS, 1}) ktx.Pause(0);
        if (m == Message{KTXN_TASK_STATE, 2}) {
            ASSERT_EQ(1, ktx.DoPrintHeadCaping(1, nullptr));
            EXPECT_EQ(1, ktx.Continue());
        }
        if (m == Message{KTXN_PASS, 2}) capsUpAtPass2 = CapsUp() || ktx.GetCappingState() != 0;
    });
    EXPECT_FALSE(capsUpAtPass2) << "pass 2 fires with the heads uncapped";
    std::vector<Message> want{
        {KTXN_PASS, 0}, {KTXN_PASS, 0}, {KTXN_PASS, 1}, {KTXN_TASK_STATE, 2}, {KTXN_TASK_STATE, 1}};
    for (int n = 2; n < passes; ++n)
        want.push_back({KTXN_PASS, n});
    want.push_back({KTXN_TASK_STATE, 0});
    EXPECT_EQ(want, got);
}

// Caps that do not come off keep the print parked without a report; the next Continue, with the
// station free again, uncaps them and the print goes on.
TEST_F(CappedPause, CapsThatStayOnKeepThePrintParked) {
    MakeTask();
    ASSERT_GT(ktx.PrintTask(&task), 2);
    int continues = 0;
    bool parkedAgain = false, capsUpAtPass2 = true;
    const auto got = RunUntilEnd(
        600000,
        [&](const Message &m) {
            if (m == Message{KTXN_PASS, 1}) ktx.Pause(0);
            if (m == Message{KTXN_TASK_STATE, 2}) {
                ASSERT_EQ(1, ktx.DoPrintHeadCaping(1, nullptr));
            }
            if (m == Message{KTXN_PASS, 2}) capsUpAtPass2 = CapsUp() || ktx.GetCappingState() != 0;
        },
        [&] {
            if (continues == 0 && CapsUp()) {
                board->GetMachine().StickCappingStation(true);
                EXPECT_EQ(1, ktx.Continue());
                continues = 1;
            }
            // The refused uncapping parks the print again, still paused as reported.
            if (continues == 1 && ktx.m_paused) {
                parkedAgain = true;
                EXPECT_EQ(ktx::kPrintPaused, ktx.GetPrintStatus());
                EXPECT_EQ(1, ktx.GetCappingState());
                board->GetMachine().StickCappingStation(false);
                EXPECT_EQ(1, ktx.Continue());
                continues = 2;
            }
        });
    EXPECT_TRUE(parkedAgain);
    EXPECT_FALSE(capsUpAtPass2);
    ASSERT_GE(got.size(), 6u);
    const std::vector<Message> around(got.begin() + 2, got.begin() + 6);
    const std::vector<Message> want{
        {KTXN_PASS, 1}, {KTXN_TASK_STATE, 2}, {KTXN_TASK_STATE, 1}, {KTXN_PASS, 2}};
    EXPECT_EQ(want, around) << "one park reported, one resume";
    EXPECT_EQ(Message(KTXN_TASK_STATE, 0), got.back());
}

TEST_F(PrintRun, StopInTheMiddleEndsTheTaskAsStopped) {
    MakeTask();
    ASSERT_GT(ktx.PrintTask(&task), 1);
    const auto got = RunUntilEnd(600000, [&](const Message &m) {
        if (m == Message{KTXN_PASS, 1}) ktx.StopPrint();
    });
    const std::vector<Message> want{{KTXN_PASS, 0}, {KTXN_PASS, 0}, {KTXN_PASS, 1},
                                    {KTXN_TASK_STATE, 0}};
    EXPECT_EQ(want, got);
    EXPECT_EQ(0, ktx.GetLastError());
    EXPECT_EQ(ktx::kPrintIdle, ktx.GetPrintStatus());
}

TEST_F(PrintRun, StopWhilePausedWakesTheThreadAndEndsTheTask) {
    MakeTask();
    ASSERT_GT(ktx.PrintTask(&task), 1);
    ktx.Pause(0);
    const auto got = RunUntilEnd(600000, [&](const Message &m) {
        if (m == Message{KTXN_TASK_STATE, 2}) ktx.StopPrint();
    });
    const std::vector<Message> want{{KTXN_PASS, 0}, {KTXN_TASK_STATE, 2}, {KTXN_TASK_STATE, 0}};
    EXPECT_EQ(want, got);
}

// One injected fault per failure path: each ends the task with its report and code, no hang.
TEST_F(PrintRun, ADownloadTheBoardKeepsRefusingEndsTheTaskWithMinus9) {
    MakeTask();
    ASSERT_GT(ktx.PrintTask(&task), 1);
    // The board no longer takes an image memory address: every download is refused.
    board->FailRequests(100000, boardsim::RequestMatch{boardproto::kReqRegWrite,
                                                       boardproto::kRegMemAddress});
    const auto got = RunUntilEnd();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(KTXN_TASK_FAILED, got.back().first);
    EXPECT_EQ(KTX_ERR_DOWNLOAD, ktx.GetLastError());
    EXPECT_EQ(ktx::kPrintIdle, ktx.GetPrintStatus());
}

TEST_F(PrintRun, AStalledPassAsksTheOperatorAndCancelEndsTheTask) {
    MakeTask();
    ASSERT_GT(ktx.PrintTask(&task), 2);
    plat::MessageBoxQueue::Push(IDCANCEL);
    const auto got = RunUntilEnd(600000, [&](const Message &m) {
        if (m == Message{KTXN_PASS, 1}) board->GetMachine().StallAxis(0, true);
    });
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(Message(KTXN_TASK_FAILED, 2), got.back());
    EXPECT_EQ(KTX_ERR_MEDIA_STEP, ktx.GetLastError());
    ASSERT_EQ(1u, plat::MessageBoxQueue::Shown().size());
    board->GetMachine().StallAxis(0, false);
    // No language module holds the question here: the print manager's own English, which the
    // device trace keeps too.
    const plat::MessageBoxRecord asked = plat::MessageBoxQueue::Shown()[0];
    EXPECT_EQ(ktx::kPassNotReachedEnglish, asked.text);
    EXPECT_EQ(MB_RETRYCANCEL | MB_ICONQUESTION, asked.type);
    std::ifstream trace(folder.Path() + "/D/veklogo.txt");
    std::stringstream traced;
    traced << trace.rdbuf();
    EXPECT_NE(traced.str().find(std::string("  ->") + ktx::kPassNotReachedEnglish),
              std::string::npos)
        << traced.str();
}

TEST_F(PrintRun, CleaningBeforeTheRunWipesTheHeadsAndItsFailureEndsTheTask) {
    // The machine cleans before each run: wipe strokes over the station 100 mm from home.
    ktx::PrintParam().options2 |= ktx::kOpt2CleanBeforePrint;
    boardsim::Machine &m = InstallWipeStation(*board, 2);
    MakeTask();
    ASSERT_GT(ktx.PrintTask(&task), 0);
    auto got = RunUntilEnd();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(Message(KTXN_TASK_STATE, 0), got.back());
    EXPECT_EQ(4u, m.Wipes());
    EXPECT_FALSE(m.CleanerOn());

    // A carriage that cannot reach the station: the task ends before its first pass.
    messages.clear();
    const size_t passes = m.CanvasPasses().size();
    m.StallAxis(0, true);
    ASSERT_GT(ktx.PrintTask(&task), 0);
    got = RunUntilEnd();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(KTXN_TASK_FAILED, got.back().first);
    EXPECT_EQ(KTX_ERR_CLEANING, ktx.GetLastError());
    EXPECT_EQ(4u, m.Wipes());
    EXPECT_EQ(passes, m.CanvasPasses().size());
    m.StallAxis(0, false);
}

TEST_F(PrintRun, TheMotionsCleaningRequestCleansBetweenPasses) {
    // A cleaning every 3 s of printing, on any pass (one-direction printing).
    tag_PRINT_PARAM &p = ktx::PrintParam();
    p.cleaningInterval = 3;
    p.passMode = 1;
    boardsim::Machine &m = InstallWipeStation(*board, 1);
    MakeTask(600);
    ASSERT_GT(ktx.PrintTask(&task), 0);
    const auto got = RunUntilEnd();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(Message(KTXN_TASK_STATE, 0), got.back());
    EXPECT_GT(m.Wipes(), 0u);
    EXPECT_EQ(0u, m.Wipes() % 2); // whole cycles
    EXPECT_FALSE(m.CleanerOn());
}

TEST_F(PrintRun, TheControllersPurgePassIsTheTestPrintGenerators) {
    // The hook the controller's cleaning calls arms a solid pass, or nothing without a length.
    CKeObj &controller = ktx;
    EXPECT_EQ(1, controller.PurgePass(ktx::kCarriageHome - 2000, 1, 10.0f));
    EXPECT_EQ(0, controller.PurgePass(ktx::kCarriageHome - 2000, 3, 0.0f));
}

TEST_F(PrintRun, ALostDeviceRestoredMidJobLetsTheTaskFinish) {
    MakeTask();
    const int passes = ktx.PrintTask(&task);
    ASSERT_GT(passes, 2);
    for (int i = 0; i < 4; ++i)
        plat::MessageBoxQueue::Push(IDCANCEL); // a failure ends instead of asking for ever
    bool lost = false, restored = false;
    const auto got = RunUntilEnd(600000, [&](const Message &m) {
        if (m == Message{KTXN_PASS, 1}) {
            board->Unplug();
            lost = true;
        }
    }, [&] {
        // The application's part: it sees the reconnect request, reconnects and says so.
        if (lost && !restored && ktx::SharedLoad(ktx::PrinterInfo().printState[0]) == 1) {
            board->Plug();
            ASSERT_NE(0, ktx.ConnectDevice(nullptr, 0, (folder.Path() + "/").c_str(), 0));
            const vodrak::AxisRecord axes = Axes();
            MOV_UpdateConfig(&axes, 720);
            MOV_EnableRun(1);
            ktx::SharedStore(ktx::PrinterInfo().printState[0], 0);
            ktx::SharedStore(ktx::PrinterInfo().printState[1], 1);
            restored = true;
        }
    });
    EXPECT_TRUE(restored);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(Message(KTXN_TASK_STATE, 0), got.back());
    EXPECT_EQ(0, ktx.GetLastError());
}

TEST_F(PrintRun, VarnishAndCureRunsFollowTheColourRun) {
    MakeTask();
    task.varnishSource = 1;
    task.varnishPasses = 2;
    task.curePasses = 1;
    ASSERT_GT(ktx.PrintTask(&task), 0);
    const auto got = RunUntilEnd();
    std::vector<Message> layers;
    for (const Message &m : got)
        if (m.first == KTXN_LAYER || m.first == KTXN_TASK_STATE || m.first == KTXN_TASK_FAILED)
            layers.push_back(m);
    const std::vector<Message> want{{KTXN_LAYER, 1}, {KTXN_LAYER, 2}, {KTXN_TASK_STATE, 0}};
    EXPECT_EQ(want, layers);
    EXPECT_EQ(3, task.extraRunCount) << "the third increment finds no further run";
    EXPECT_EQ(1u, task.passCount) << "the cure run's passes";
}
