// Tasks printed through the print manager, the data processing, the device access and the
// simulated board: the message sequence, pause and continue, stop, and one fault per failure path.
#include "engine/print/tests/run/PrintRunFixture.h"

using namespace ktx::test;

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
