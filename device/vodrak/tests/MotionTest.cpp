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
