// The print manager's own operations of the device block, the charts and the nozzle status print,
// on the simulated board through the real Vodrak and Ombel.
#include "engine/print/KTX.h"
#include "engine/print/PrintGlobals.h"
#include "engine/print/TestPrints.h"
#include "engine/print/tests/KtxFixture.h"

#include "sim/Machine.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

// Runs the device-block wrappers, the usage counter and the output figures through CKTX.
TEST_F(KtxOnBoard, DeviceBlockUsageAndOutputFigures) {
    CKTX ktx;
    tag_EPROM_DATA block;
    ktx::FillEpromData(block, ktx::PrintParam(), {2026, 12, 14, "op", "m", 0});
    ASSERT_EQ(1, ktx.SaveParamToDevice(&block));
    tag_EPROM_DATA back{};
    EXPECT_EQ(1, ktx.LoadParamFromDevice(&back));
    EXPECT_EQ(0, std::memcmp(&block, &back, sizeof block));
    ASSERT_EQ(1, ktx.EarseDeviceStoreCfg());
    EXPECT_EQ(0, ktx.LoadParamFromDevice(&back));

    // A register value of 1234 appears as 123 in the first usage total.
    board->SetRegister(222, 1234);
    EXPECT_EQ(1, ktx.UpdateUsageInfo());
    EXPECT_EQ(123, ktx::PrinterInfo().deviceUsageTotal[0]);

    float length = -1;
    // Before the first pass, both the result and the length written out are 0.
    EXPECT_EQ(0.0f, ktx.GetCurOutputArea(&length)) << "before the first pass";
    EXPECT_EQ(0.0f, length);
    ktx.m_move.m_printedLength = 2.5f;
    ktx.m_move.m_printedArea = 4.0f;
    ktx.m_move.m_printedAreaNoLead = 3.0f;
    ktx.m_printTime = 90000;
    ktx.m_pausedTime = 18000;
    // 3 / ((90000 − 18000) / 3600000) = 150: the area without the lead, taken over the print time
    // less the paused time.
    EXPECT_FLOAT_EQ(150.0f, ktx.GetCurOutputArea(nullptr));
    // The complete area is the one that includes the lead, and its length is written out.
    EXPECT_FLOAT_EQ(4.0f, ktx.GetCompletePrintArea(&length));
    EXPECT_FLOAT_EQ(2.5f, length);
}

TEST_F(KtxOnBoard, ChartFilesGoToTheProgramFolder) {
    tag_PRINT_PARAM &p = ktx::PrintParam();
    const FLOAT encoder = 720.0f;
    std::memcpy(&p.testPrintSetting, &encoder, 4);
    p.nozzlesPerRow = 128;
    CKTX ktx;
    CString path = "old";
    // Without a program folder the call fails and clears the caller's path.
    EXPECT_EQ(0, ktx.GenerateAdjFile(path, 4, 0, 1, 0)) << "no program folder before the set-up";
    EXPECT_TRUE(path.IsEmpty());
    ktx.SetUpTestPrints(folder.Path().c_str(), nullptr);
    ASSERT_EQ(1, ktx.GenerateAdjFile(path, 4, 0, 1, 0));
    // With b = 1, type 4 writes APRETDIV-1 and its companion.
    EXPECT_TRUE(std::filesystem::exists(folder / "TstFile/APRETDIV-1.adj"));
    EXPECT_TRUE(std::filesystem::exists(folder / "TstFile/APRETDIV-1.adj.ini"));
    // A refused type 11 also clears the path.
    EXPECT_EQ(0, ktx.GenerateAdjFile(path, 11, 0, 1, 0));
    EXPECT_TRUE(path.IsEmpty());
}

TEST_F(KtxOnBoard, NozzleStatusPrintsOnceTheMachineIsReady) {
    auto cards = MachineOnBoard(*board);
    ASSERT_TRUE(cards);
    ktx::PrintParam().printOriginX = 12.5f;
    CKTX ktx;
    ktx.SetUpTestPrints(folder.Path().c_str(), nullptr);
    // -1 is returned and nothing is printed.
    EXPECT_EQ(-1, ktx.PrintPHStatus(1, 0, 1)) << "the origin is not found";
    EXPECT_EQ(0u, board->GetMachine().TotalDrops());

    // Setting the origin flag directly lets the print go ahead without a homing run.
    ktx.m_originFound = 1;
    ktx::PrinterInfo().imageStartDistance = 77;
    ASSERT_EQ(0, ktx.PrintPHStatus(1, 0, 1));
    EXPECT_GT(board->GetMachine().TotalDrops(), 0u);
    EXPECT_EQ(ktx::kCarriageHome, MOV_GetXPosition());
    // The image start distance is reset to 0 after the status print.
    EXPECT_EQ(0, ktx::PrinterInfo().imageStartDistance);
    EXPECT_FLOAT_EQ(12.5f, ktx::Print().lastOriginXMm) << "the next job continues in the same column";

    // A carriage away from home is refused before anything moves.
    ASSERT_EQ(1, MOV_SetXPosition(ktx::kCarriageHome - 5000));
    const ULONGLONG drops = board->GetMachine().TotalDrops();
    // -3 is returned and no drop lands.
    EXPECT_EQ(-3, ktx.PrintPHStatus(1, 0, 1));
    EXPECT_EQ(drops, board->GetMachine().TotalDrops());
}

TEST_F(KtxOnBoard, StepTestPrintsOnePassPerStepOfTheLength) {
    auto cards = MachineOnBoard(*board);
    ASSERT_TRUE(cards);
    tag_PRINT_PARAM &p = ktx::PrintParam();
    p.carriageWindowWidth = 72000;
    CKTX ktx;
    ktx.SetUpTestPrints(folder.Path().c_str(), nullptr);
    ktx.m_originFound = 1;
    int stop = 0;
    const int y0 = MOV_GetYPosition();
    // 1 mm of media at 600 dpi is 24 rows: two passes of a 10-row step, colour 1 only.
    ASSERT_EQ(0, ktx.PrintStpTest(10, 0.02f, 0.001f, 0x2, &stop));
    ULONGLONG bits = 0;
    for (BYTE b : ktx::TestPrints().Buffer()) bits += __builtin_popcount(b);
    EXPECT_GT(bits, 0u);
    // Each set bit of the buffer is fired once per pass, so two passes give twice the bits as
    // drops.
    EXPECT_EQ(2 * bits, board->GetMachine().TotalDrops());
    // One step of 10 rows plus two passes of 10-row steps makes 30 rows, at 48 media units each.
    EXPECT_EQ((10 + 2 * 10) * 48, std::abs(MOV_GetYPosition() - y0));
    EXPECT_EQ(ktx::kCarriageHome, MOV_GetXPosition());
    // Only colour 1's channels (2 and 3, on card 1) carry data.
    for (size_t i = 0; i < ktx::TestPrints().BufferOffset(1); ++i)
        ASSERT_EQ(0, ktx::TestPrints().Buffer()[i]) << i;

    // A step of 1 prints no pass and still succeeds.
    const ULONGLONG drops = board->GetMachine().TotalDrops();
    // A step of 1 gives no pass, yet the call still returns 0.
    EXPECT_EQ(0, ktx.PrintStpTest(1, 0.02f, 0.001f, 0x3, &stop));
    EXPECT_EQ(drops, board->GetMachine().TotalDrops());
    // With the stop flag already set on entry, the call returns 0 before any pass.
    stop = 1;
    EXPECT_EQ(0, ktx.PrintStpTest(10, 0.02f, 0.001f, 0x3, &stop)) << "a stop ends it early";
    EXPECT_EQ(drops, board->GetMachine().TotalDrops());
}

TEST_F(KtxOnBoard, StepCalibrationPrintsFivePassesWithTheClassStep) {
    auto cards = MachineOnBoard(*board);
    ASSERT_TRUE(cards);
    tag_PRINT_PARAM &p = ktx::PrintParam();
    p.nozzlesPerRow = 200;
    const FLOAT chartDpi = 180.0f; // a narrow chart: the machine lands fewer drops
    std::memcpy(&p.testPrintSetting, &chartDpi, 4);
    CKTX ktx;
    ktx.SetUpTestPrints(folder.Path().c_str(), nullptr);
    // Without a found origin, the call is refused before anything moves.
    EXPECT_EQ(-1, ktx.PrintStpCalibration(0, nullptr)) << "the origin is not found";
    ktx.m_originFound = 1;
    ktx::PrinterInfo().printStatus = ktx::kPrintPrinting;
    EXPECT_EQ(-1, ktx.PrintStpCalibration(0, nullptr)) << "a task runs";
    ktx::PrinterInfo().printStatus = ktx::kPrintIdle;
    // Class 8 is refused with -11, and nothing prints.
    EXPECT_EQ(-11, ktx.PrintStpCalibration(8, nullptr));
    EXPECT_EQ(0u, board->GetMachine().TotalDrops());

    // 200 nozzle rows, class 0: a step of 200 - 106 = 94 rows; one repeat, so each step after a
    // pass adds 12 x pass units.
    const int y0 = MOV_GetYPosition();
    ASSERT_EQ(0, ktx.PrintStpCalibration(0, nullptr));
    // Once done, the task is left inactive, the status idle and the speed level 0.
    EXPECT_EQ(0, ktx.m_taskActive);
    EXPECT_EQ(ktx::kPrintIdle, ktx::PrinterInfo().printStatus);
    EXPECT_EQ(0, ktx::PrinterInfo().printSpeedLevel);
    // 94 × 48 is the first step, 4 × 94 × 48 the steps after the passes, and 12 × 6 = 72 the
    // growing extra.
    EXPECT_EQ(94 * 48 + 4 * 94 * 48 + 12 * (0 + 1 + 2 + 3), std::abs(MOV_GetYPosition() - y0));
    EXPECT_GT(board->GetMachine().TotalDrops(), 0u);
    EXPECT_EQ(ktx::kCarriageHome, MOV_GetXPosition());
}
