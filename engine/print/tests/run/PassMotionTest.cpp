// The pass motion's computations and the acceptance's refusals, as tables, on KTX's records
// without a board.
#include "engine/print/tests/run/PrintRunFixture.h"

#include <cmath>
#include <cstring>

namespace {

// A CPrintMove and a job record on the roll machine's parameters, with KTX's globals reset before
// and after each test so no test sees another's changes.
class PassMotion : public ::testing::Test {
protected:
    // One pass a band, step 1, rate 1 and a 1000-column image at 360 lines per inch; the frequency
    // limit of 1000000 is high enough for the automatic speed level to reach 3.
    void SetUp() override {
        InitKtxGlobals();
        ktx::test::RollMachine(ktx::PrintParam());
        record.nYPassCount = 1;
        record.nXStep = 1;
        record.fPrintRate = 1.0f;
        record.anImageInfo[IPM_IMG_WIDTH] = 1000;
        record.anImageInfo[IPM_IMG_YRES] = 360;
        move.m_frequencyLimit = 1000000;
    }
    void TearDown() override { InitKtxGlobals(); }

    CPrintMove move;
    tag_IMGPROCMODE record{};
};

} // namespace

TEST_F(PassMotion, StepClassesFollowTheHeadSpan) {
    ASSERT_EQ(0, move.PrepareTaskMotion(&record, 0));
    // Head span 32 nozzles x 48 = 1536: thresholds 1536, 1228, 1022, 768, 511, 307, 153, 76.
    struct Case {
        int step, cls;
    } cases[] = {
        {2000, 0}, // above the largest threshold
        {1536, 0}, // equal to a threshold: that threshold's class
        {1228, 1},
        {1500, 0}, // nearer to the threshold above
        {1300, 1}, // nearer to the threshold below
        {76, 7},   // at the smallest
        {10, 7},   // below it
    };
    for (const Case &c : cases) {
        // Without the reset, a step within 48 of the previous one would keep the previous class
        // instead of being classified afresh.
        move.m_lastClass = -1; // each step classified afresh
        EXPECT_EQ(c.cls, move.SelectStepClass(c.step)) << c.step;
    }
    // A step within 48 of the last one keeps its class.
    move.m_lastClass = -1;
    ASSERT_EQ(7, move.SelectStepClass(60));
    EXPECT_EQ(7, move.SelectStepClass(100));
    // The chosen class is also published as the printer's speed level.
    EXPECT_EQ(7, ktx::PrinterInfo().printSpeedLevel);
}

TEST_F(PassMotion, PreparationRefusesWithItsCodes) {
    struct Case {
        const char *name;
        std::function<void(tag_PRINT_PARAM &, tag_IMGPROCMODE &, CPrintMove &)> change;
        int code;
    } cases[] = {
        {"fits", [](auto &, auto &, auto &) {}, 0},
        {"line unit 0", [](auto &, auto &r, auto &) { r.nYPassCount = 0; }, -1},
        {"line unit 25", [](auto &, auto &r, auto &) { r.nYPassCount = 25; }, -1},
        {"line unit not offered", [](auto &p, auto &, auto &) { p.colourLayout[0] = 0; }, -1},
        {"wider than the media", [](auto &p, auto &, auto &) { p.carriageWindowWidth = 500; }, -2},
        {"beyond the travel", [](auto &p, auto &, auto &) { p.xTravel = 6000; }, -3},
        {"start beyond home",
         [](auto &p, auto &, auto &) {
             p.carriageWindowHigh = ktx::kCarriageHome - 1000;
             p.xOriginOffset = 0;
         },
         -4},
        {"level 2 with only level 1 allowed",
         [](auto &p, auto &, auto &m) {
             p.xSpeedLevel = 2;
             m.m_frequencyLimit = 500; // reaches level 1 (400) only
         },
         -6},
        {"acceleration room too short", [](auto &p, auto &, auto &) { p.rightAccelDistance = 10; },
         -7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs again by hand for each case, so one case's change does not carry into the
        // next.
        SetUp();
        c.change(ktx::PrintParam(), record, move);
        EXPECT_EQ(c.code, move.PrepareTaskMotion(&record, 0));
    }
}

TEST_F(PassMotion, AutomaticLevelIsTheHighestTheJobAllows) {
    struct Case {
        int limit, level;
    } cases[] = {{100, 1}, {600, 2}, {799, 2}, {800, 3}, {100000, 3}};
    // The roll machine's xDistance table is 200, 400, 600, 800; level n needs xDistance[n] within
    // the limit, so 799 stops at level 2 (600) and 800 reaches 3, while 100, below every entry,
    // still gets level 1.
    for (const Case &c : cases) {
        move.m_frequencyLimit = c.limit;
        ASSERT_EQ(0, move.PrepareTaskMotion(&record, 0)) << c.limit;
        EXPECT_EQ(c.level, move.m_speedLevel) << c.limit;
        EXPECT_EQ(c.level, move.m_allowedLevel) << c.limit;
    }
}

TEST_F(PassMotion, AccelerationFactorAndDecelerationThreshold) {
    // cnt(10 mm at 720 dpi) = 283 dots; d = min(3000, 3000).
    struct Case {
        int speed, ok;
        float factor;
    } cases[] = {
        {600, 1, float((3000 - std::trunc(600.0 / 283 * 600 * 0.5)) / 600 + 600.0 / 283)},
        {1200, 1, float((3000 - std::trunc(1200.0 / 283 * 1200 * 0.5)) / 1200 + 1200.0 / 283)},
        {1400, 0, 0},
        {0, 0, 0},
    };
    // Worked: at 600, 600 / 283 x 600 x 0.5 = 636.04 truncates to 636, so (3000 - 636) / 600 + 600
    // / 283 gives about 6.06; at 1400 the half term is 3462, past 3000, and the call returns 0, as
    // it does at speed 0.
    for (const Case &c : cases) {
        move.m_accelFactor = 0;
        EXPECT_EQ(c.ok, move.CalcAccelFactor(c.speed)) << c.speed;
        if (c.ok) {
            EXPECT_FLOAT_EQ(c.factor, move.m_accelFactor) << c.speed;
        }
    }
    // The motion is prepared before the deceleration distance is asked for; both calls below
    // return m_yThreshold unchanged.
    ASSERT_EQ(0, move.PrepareTaskMotion(&record, 0));
    move.m_yThreshold = 20;
    EXPECT_EQ(20, move.CalcDecelDistance(3, 99)) << "fewer than 100 pulses change nothing";
    move.m_yAccelDistance = 0;
    EXPECT_EQ(20, move.CalcDecelDistance(3, 5000)) << "no acceleration distance: no division";
}

TEST(PrintTaskRefusals, BeforeAnyThreadStarts) {
    InitKtxGlobals();
    CKTX ktx;
    // A fresh CKTX with cleared globals: these refusals come before any thread exists, and the
    // task's extra run count stays 0.
    EXPECT_EQ(KTX_TASK_NULL, ktx.PrintTask(nullptr));
    tag_PRINT_TASKITEM task{};
    EXPECT_EQ(KTX_TASK_NOT_READY, ktx.PrintTask(&task)) << "the device start-up has not run";
    EXPECT_EQ(0, task.extraRunCount);
    EXPECT_EQ(ktx::kPrintIdle, ktx.GetPrintStatus());
    // Continue without a pause, and a stop without a task, change nothing.
    EXPECT_EQ(1, ktx.Continue());
    // Globals cleared again so later tests start from the same state.
    InitKtxGlobals();
}

TEST(PrintPosition, EqualYShiftsMoveTheMediaOthersGoToTheDataProcessing) {
    InitKtxGlobals();
    ktx::test::RollMachine(ktx::PrintParam()); // 720 x 360 dpi
    struct Case {
        float x, ya, yb, centre;
        int media, xShift;
    } cases[] = {
        {0, 2.0f, 2.0f, 0, int(360 * 2.0 / 25.4 + 0.45) * 48, 0},
        {0, 1.0f, 2.0f, 0, 0, 0},     // to the data processing
        {0, 0.0f, 0.0f, 1.0f, 0, 0},  // a centre shift alone: to the data processing
        {1.0f, 0, 0, 0, 0, -int(720 * 1.0 / 25.4 + 0.45)},
    };
    // Worked: equal Y shifts of 2 mm give int(360 x 2 / 25.4 + 0.45) = 28 lines, x 48 = 1344, left
    // pending; unequal or centre-only shifts leave the media shift 0; 1 mm in X gives -28 dots,
    // applied at once.
    for (const Case &c : cases) {
        // A new CKTX per case so no shift carries into the next.
        CKTX ktx;
        EXPECT_EQ(1, ktx.ChangePrtPosition(c.x, c.ya, c.yb, c.centre, 1));
        EXPECT_EQ(c.media, ktx.m_move.m_mediaShift.load()) << c.ya << " " << c.yb;
        EXPECT_EQ(c.xShift, ktx.m_move.m_xShiftRequested.load());
        EXPECT_EQ(c.xShift, ktx.m_move.m_xShiftApplied.load()) << "immediate";
        EXPECT_EQ(c.media != 0 ? 1 : 0, ktx.m_move.IsShiftPending());
    }
    InitKtxGlobals();
}
