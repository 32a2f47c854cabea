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

TEST_F(VodrakMachine, CleaningAxesShareTheCarriagePulseOutput) {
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

TEST_F(VodrakMachine, AxisConfigurationSetsAxisZeroUpAgainForTheNextSpecialMove) {
    Start();
    Place(0, 50000);
    auto factor = [this] { return board->Stored(boardproto::kRegFactor0); };
    ASSERT_EQ(1, MOV_MoveSpcAxis(2, 1, 1000, 10, 1, 5000));
    EXPECT_EQ(5u, factor());
    r.xSpeedFactor = 7;
    ASSERT_EQ(1, MOV_UpdateConfig(&r, 720));
    EXPECT_EQ(7u, factor());
    ASSERT_EQ(1, MOV_MoveSpcAxis(2, 1, 1000, 10, 1, 5000));
    EXPECT_EQ(5u, factor());
}

TEST_F(VodrakMachine, InstalledCleaningAxesTakeThePulsesWhileSelected) {
    Start();
    Place(0, 50000);
    // Motor 2 between limits at -500 and 5000, at home (input 12) from 0 to 100.
    boardsim::CleaningAxisMechanics m;
    m.axis.position = 1000;
    m.axis.lowLimit = -500;
    m.axis.highLimit = 5000;
    m.axis.zeroFrom = 0;
    m.axis.zeroTo = 100;
    m.homeInputs = 1u << 12;
    M().InstallCleaningAxis(2, m);
    ASSERT_EQ(1, MOV_MoveSpcAxis(2, 1, 1000, 300, 1, 2000));
    EXPECT_EQ(700, M().CleaningAxisPosition(2));
    EXPECT_EQ(50000, M().AxisPosition(0));
    EXPECT_EQ(0u, SYS_GetCapState());
    ASSERT_EQ(1, MOV_MoveSpcAxis(2, 1, 1000, 650, 1, 2000));
    EXPECT_EQ(0x8u, SYS_GetCapState()); // input 12: bit 3 of the capping state
    // A motor that is not installed leaves the pulses to the carriage.
    ASSERT_EQ(1, MOV_MoveSpcAxis(4, 1, 1000, 300, 1, 2000));
    EXPECT_EQ(50300, M().AxisPosition(0));
    // The carriage is selected again by the axis mask.
    ASSERT_EQ(1, MOV_MoveSpcAxis(2, 1, 1000, 10, 1, 2000));
    ASSERT_EQ(1, SYS_SwitchRicohXAxisMask(1));
    ASSERT_EQ(1, MOV_MoveX(1, 0, 100, 1));
    EXPECT_EQ(50400, M().AxisPosition(0));
    EXPECT_EQ(40, M().CleaningAxisPosition(2));
    // A move past the limit switch stops there; the moving state follows the motor.
    ASSERT_EQ(1, MOV_MoveSpcAxis(2, 1, 1000, 2000, 0, 2000));
    EXPECT_EQ(1, MOV_XIsMoving(nullptr));
    EXPECT_EQ(1, MOV_WaitUntilXStop());
    EXPECT_EQ(-500, M().CleaningAxisPosition(2));
    EXPECT_EQ(50400, M().AxisPosition(0));
    // A stalled motor: the move's wait runs out and refuses it.
    M().StallCleaningAxis(2, true);
    EXPECT_EQ(0, MOV_MoveSpcAxis(2, 0, 1000, 100, 1, 2000));
    EXPECT_EQ(-500, M().CleaningAxisPosition(2));
}

TEST_F(VodrakMachine, RollClipPassesItsHomeOnceATurn) {
    Start(0x100);
    Place(2, 0);
    boardsim::RollClipMechanics c; // a turn of 2000 counts, home from 0 to 100
    M().InstallRollClip(c);
    EXPECT_EQ(1u, SYS_GetCleanerState());
    ASSERT_EQ(1, MOV_MoveRollClip(1, 20.0f)); // 200 pulses at 1000 per second
    Sleep(1000);
    EXPECT_EQ(0u, SYS_GetCleanerState());
    ASSERT_EQ(1, MOV_MoveRollClip(1, 500.0f)); // two and a half turns more
    Sleep(6000);
    EXPECT_EQ(0u, SYS_GetCleanerState());
    ASSERT_EQ(1, MOV_MoveRollClip(0, 0.0f)); // back until stopped
    Sleep(1150);
    EXPECT_EQ(1u, SYS_GetCleanerState());
    ASSERT_EQ(1, MOV_StopRollClip());
    // Left home, came back twice and left again, then came back running down.
    const std::vector<boardsim::RollClipEvent> events = M().RollClipEvents();
    std::vector<bool> home;
    for (const auto &e : events)
        home.push_back(e.home);
    EXPECT_EQ((std::vector<bool>{false, true, false, true, false, true}), home);
}
