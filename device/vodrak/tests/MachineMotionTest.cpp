// The motion exports against the simulated machine: the stop waits' stall branch, swapped limit
// switches, the roll clip on the third axis and the special axes on the carriage's pulse output.
#include "device/vodrak/tests/VodrakFixture.h"

#include "sim/Machine.h"

#include <climits>

namespace {

class VodrakMachine : public VodrakTest {
public:
    // The reference machine with `flags` (third axis: 0x100) and the axis record's `axisFlags`.
    void Start(int flags = 0, DWORD axisFlags = 0) {
        Machine(13, 0, 1, 0x1, flags);
        r = vodrak::AxisRecord{};
        for (int i = 0; i < 5; ++i) {
            r.xSpeeds[i] = 1000 * (i + 1);
            r.ySpeeds[i] = 1000 * (i + 1);
        }
        r.xPulsesPerUnit = 1.0f;
        r.yPulsesPerUnit = 1.0f;
        r.yCorrection = 1.0f;
        r.rollClipPulsesPerUnit = 10.0f;
        r.rollClipSpeed = 100.0f;
        r.flags = axisFlags;
        ASSERT_EQ(1, MOV_UpdateConfig(&r, 720));
        ASSERT_EQ(1, MOV_EnableRun(1));
    }
    boardsim::Machine &M() { return board->GetMachine(); }
    // Puts axis `n` at `position` between a low limit at 0 and a high limit at 100000.
    void Place(int n, LONGLONG position) {
        boardsim::AxisMechanics a;
        a.position = position;
        a.lowLimit = 0;
        a.highLimit = 100000;
        M().SetAxis(n, a);
    }

    vodrak::AxisRecord r{};
};

} // namespace

TEST_F(VodrakMachine, StopWaitsGiveUpOnAStalledAxisAndStopIt) {
    Start();
    Place(0, 50000);
    Place(1, 50000);
    M().StallAxis(0, true);
    ASSERT_EQ(1, MOV_MoveX(0, 0, 1000, 0));
    EXPECT_EQ(0, MOV_WaitUntilXStop());
    EXPECT_FALSE(M().AxisRunning(0));
    M().StallAxis(0, false);
    ASSERT_EQ(1, MOV_MoveX(0, 0, 1000, 0));
    EXPECT_EQ(1, MOV_WaitUntilXStop());
    EXPECT_EQ(49000, M().AxisPosition(0));

    M().StallAxis(1, true);
    ASSERT_EQ(1, MOV_MoveY(0, 0, 1000, 0, 0));
    EXPECT_EQ(0, MOV_WaitUntilYStop());
    EXPECT_FALSE(M().AxisRunning(1));
}

TEST_F(VodrakMachine, LimitSwitchesAsWiredAndSwapped) {
    struct Case {
        DWORD axisFlags;
        int axis;
        LONGLONG position;
        DWORD positive, negative;
    };
    // The carriage's positive limit is its low switch unless flag 0x8 swaps them; the media's
    // positive limit is its high switch unless flag 0x4 swaps them.
    const Case cases[] = {
        {0, 0, 0, 1, 0},   {0, 0, 100000, 0, 1},   {0x8, 0, 0, 0, 1}, {0x8, 0, 100000, 1, 0},
        {0, 1, 100000, 0, 1}, {0, 1, 0, 1, 0},     {0x4, 1, 0, 0, 1}, {0x4, 1, 100000, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.axisFlags << " axis " << c.axis
                                        << " at " << c.position);
        TearDown();
        SetUp();
        Start(0, c.axisFlags);
        Place(c.axis, c.position);
        const DWORD positive = c.axis == 0 ? MOV_GetXPosiLmt() : MOV_GetYPosiLmt();
        const DWORD negative = c.axis == 0 ? MOV_GetXNegaLmt() : MOV_GetYNegaLmt();
        EXPECT_EQ(c.positive, positive);
        EXPECT_EQ(c.negative, negative);
    }
}

TEST_F(VodrakMachine, RollClipRunsTheThirdAxisOnItsOwnBlock) {
    Start(0x100);
    Place(1, 50000);
    Place(2, 50000);
    ASSERT_EQ(1, MOV_MoveRollClip(1, 20.0f)); // 200 pulses at 1000 per second
    EXPECT_EQ(1, MOV_RollIsMoving());
    Sleep(1000);
    EXPECT_EQ(50200, M().AxisPosition(2));
    EXPECT_EQ(50000, M().AxisPosition(1));
    // Without a distance it runs until stopped.
    ASSERT_EQ(1, MOV_MoveRollClip(0, 0.0f));
    Sleep(1000);
    EXPECT_TRUE(M().AxisRunning(2));
    ASSERT_EQ(1, MOV_StopRollClip());
    EXPECT_FALSE(M().AxisRunning(2));
    EXPECT_NEAR(49200, M().AxisPosition(2), 2); // a second at 1000 pulses per second
    ASSERT_EQ(1, MOV_StopRollMove());
    EXPECT_EQ(0, MOV_RollIsMoving());
}

TEST_F(VodrakMachine, SpecialAxesShareTheCarriagePulseOutput) {
    Start();
    Place(0, 50000);
    // Axes 1..3 turn the other way than asked; axis 4 as asked. The select output names the axis.
    ASSERT_EQ(1, MOV_MoveSpcAxis(2, 1, 1000, 300, 1, 2000));
    EXPECT_EQ(1u << 14, IOS_GetOutput() & 0x1F000);
    EXPECT_EQ(49700, M().AxisPosition(0));
    ASSERT_EQ(1, MOV_MoveSpcAxis(4, 1, 1000, 300, 1, 2000));
    EXPECT_EQ(1u << 16, IOS_GetOutput() & 0x1F000);
    EXPECT_EQ(50000, M().AxisPosition(0));
    // A negative count turns the direction too.
    ASSERT_EQ(1, MOV_MoveSpcAxis(4, 1, 1000, -100, 1, 2000));
    EXPECT_EQ(49900, M().AxisPosition(0));
}
