#include "device/vodrak/tests/VodrakFixture.h"

#include "sim/Machine.h"

#include <cstdlib>

namespace {

vodrak::AxisRecord Record() {
    vodrak::AxisRecord r{};
    for (int i = 0; i < 5; ++i) {
        r.xSpeeds[i] = 100 * (i + 1);
        r.ySpeeds[i] = 50 * (i + 1);
    }
    r.xPulsesPerUnit = 4.5f;
    r.yPulsesPerUnit = 2.0f;
    r.xSpeedFactor = 10;
    r.ySpeedFactor = 10;
    r.yCorrection = 1.5f;
    return r;
}

} // namespace

TEST_F(VodrakTest, MovesInMachineUnitsReachTheirTargets) {
    Machine(9, 0, 1, 0x1);
    const vodrak::AxisRecord r = Record();
    ASSERT_EQ(1, MOV_UpdateConfig(&r, 720));
    ASSERT_EQ(1, MOV_EnableRun(1));

    const INT x0 = MOV_GetAxisEncodeVal(0);
    ASSERT_EQ(1, MOV_MoveX(0, 2, -100, 0)); // inverted to direction 1, 450 pulses
    EXPECT_EQ(1, MOV_WaitUntilXStop());
    INT last = -1;
    EXPECT_EQ(0, MOV_XIsMoving(&last));
    EXPECT_EQ(1, last);
    EXPECT_EQ(450, std::abs(MOV_GetAxisEncodeVal(0) - x0));

    // Y: a named speed other than 0 takes the correction: 2.0 x 1.5 pulses per unit.
    const INT y0 = MOV_GetYPosition();
    ASSERT_EQ(1, MOV_MoveY(1, 1, 40, 1, 0));
    EXPECT_EQ(1, MOV_WaitUntilYStop());
    EXPECT_EQ(120, MOV_GetLastYPluseIns());
    EXPECT_EQ(120, std::abs(MOV_GetYPosition() - y0));

    // A distance below one pulse moves nothing.
    EXPECT_EQ(1, MOV_MoveX(0, 0, 0, 0));
    const vodrak::AxisRecord none{};
    ASSERT_EQ(1, MOV_UpdateConfig(&none, 720));
    EXPECT_EQ(1, MOV_MoveX(0, 2, 100, 0));
    EXPECT_EQ(0, MOV_XIsMoving(nullptr));
}

TEST_F(VodrakTest, PositionsLoadTheAxesAndThePrintEncoder) {
    Machine(9, 0, 1, 0x1);
    ASSERT_EQ(1, MOV_SetXPosition(80000000));
    EXPECT_EQ(80000000, MOV_GetXPosition());
    ASSERT_EQ(1, MOV_SetYPosition(0x80000, 0));
    EXPECT_EQ(0x80000, MOV_GetYPosition());
    EXPECT_EQ(0x80000, MOV_GetZPosition());
}

namespace {

// Waits on the platform clock (stepped: no real time) until the axis stops, at most `ms`.
bool WaitStopped(UINT axis, DWORD ms) {
    for (DWORD t = 0; t < ms; t += 10) {
        if (!MOV_AxisIsRuning(axis, nullptr, nullptr)) return true;
        Sleep(10);
    }
    return false;
}

} // namespace

TEST_F(VodrakTest, HeadHeightMotorFindsItsZeroAndTheDetectorStopsItAtTheMedia) {
    Machine(13, 0, 1, 0x1);
    boardsim::HeadHeightMechanics h;
    h.position = 0x8000 + 5000;
    h.upperLimit = 0x8000 - 300;
    h.zeroFrom = 0x8000 - 300;
    h.zeroTo = 0x8000;
    h.lowerLimit = 0x8000 + 20000;
    h.media = 0x8000 + 8000;
    board->GetMachine().SetHeadHeight(h);
    const vodrak::AxisRecord r = Record();
    ASSERT_EQ(1, MOV_UpdateConfig(&r, 720));
    ASSERT_EQ(1, MOV_EnableRun(1));
    ASSERT_EQ(1, MCA_SetCarVmPos(0x20000));
    EXPECT_EQ(0x20000u, MCA_GetCarVmPos());

    // Up with zero reset: the encoder reads 0x8000 on the zero switch, the upper limit (300
    // counts above the switch's lower edge) stops it.
    ASSERT_EQ(1, MCA_EnableZeroResetEncVal(1));
    ASSERT_EQ(1, MCA_CarVmMov(1, 2000, 10000));
    EXPECT_TRUE(MCA_GetCarVmLmtState() & 0x800);
    ASSERT_TRUE(WaitStopped(3, 10000));
    EXPECT_EQ(0x8000u, MCA_GetCarVmPos());
    EXPECT_EQ(0xA0u, MCA_GetCarVmLmtState() & 0xE0);
    ASSERT_EQ(1, MCA_EnableZeroResetEncVal(0));

    // Down with the detector lowered and the limit function on: it stops where the detector
    // touches the media; raised, the detector no longer reports.
    ASSERT_EQ(1, MCA_SetMHDetectorPos(1));
    EXPECT_TRUE(board->GetMachine().DetectorLowered());
    ASSERT_EQ(1, MCA_EnableNegLimit(1));
    ASSERT_EQ(1, MCA_CarVmMov(0, 2000, 30000));
    ASSERT_TRUE(WaitStopped(3, 20000));
    EXPECT_EQ(0x8000u + 8300, MCA_GetCarVmPos());
    EXPECT_EQ(0x40u, MCA_GetCarVmLmtState() & 0xE0);
    ASSERT_EQ(1, MCA_SetMHDetectorPos(0));
    EXPECT_EQ(0u, MCA_GetCarVmLmtState() & 0xE0);

    // A stop word ends a run at once.
    ASSERT_EQ(1, MCA_CarVmMov(0, 100, 1000));
    Sleep(100);
    ASSERT_EQ(1, MCA_StopCarVmMov(1));
    EXPECT_FALSE(board->GetMachine().HeadHeightRunning());
    EXPECT_EQ(0x8000u + 8310, MCA_GetCarVmPos());
}

// The ink pump's timer (timer 1, whose enable bit is also the carriage card's signal-source bit)
// leaves the carriage motor on the card the host drives it through.
TEST_F(VodrakTest, HeadHeightMotorStaysOnItsCardWithTheInkPumpTimerOn) {
    Machine(6, 1, 10, 0x1);
    boardsim::HeadHeightMechanics h;
    h.position = 0x8000 + 5000;
    h.upperLimit = 0x8000 - 300;
    h.zeroFrom = 0x8000 - 300;
    h.zeroTo = 0x8000;
    board->GetMachine().SetHeadHeight(h);
    const vodrak::AxisRecord r = Record();
    ASSERT_EQ(1, MOV_UpdateConfig(&r, 720));
    ASSERT_EQ(1, MOV_EnableRun(1));
    ASSERT_EQ(1, SYS_SetInkCyclePump(128, 1000, 2000));
    ASSERT_EQ(1, MCA_CarVmMov(1, 2000, 10000));
    EXPECT_TRUE(MCA_GetCarVmLmtState() & 0x800);
    ASSERT_TRUE(WaitStopped(3, 10000));
    EXPECT_EQ(0x8000 - 300, board->GetMachine().HeadHeightPosition());
}
