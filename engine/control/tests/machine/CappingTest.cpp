#include "engine/control/tests/machine/MachineFixture.h"

using namespace machinetest;

namespace {

class Capping : public MachineTest {
public:
    // A machine with a capping station; `cleanerDriven`: the cleaner output moves it.
    void WithStation(bool cleanerDriven) {
        P().machineOptions |= ktx::kOptCappingStation;
        boardsim::CappingMechanics c;
        c.cleanerDriven = cleanerDriven;
        M().InstallCappingStation(c);
    }
    INT32 Encoder() { return static_cast<INT32>(MCA_GetCarVmPos()); }
};

} // namespace

TEST_F(Capping, TheGuardBeforeTheOriginIsFound) {
    Start();
    // Without a capping station every request succeeds and nothing moves.
    EXPECT_EQ(1, ke.DoPrintHeadCaping(1, nullptr));
    EXPECT_EQ(0, ke.GetCappingState());
    WithStation(false);
    EXPECT_EQ(-1, ke.DoPrintHeadCaping(1, nullptr));
    EXPECT_EQ(1, ke.DoPrintHeadCaping(0, nullptr));
    EXPECT_FALSE(M().AxisRunning(0));
    EXPECT_FALSE(M().HeadHeightRunning());
}

TEST_F(Capping, HeadsLoweredIntoTheCapsAndRaisedToThePrintHeight) {
    Homed();
    WithStation(false);
    ASSERT_EQ(1, ke.DoPrintHeadCaping(1, nullptr));
    EXPECT_EQ(1, ke.GetCappingState());
    EXPECT_NEAR(ktx::kCarriageHome - P().cleaningPos, X(), P().xDpi / 10);
    // reference - cap offset below the zero: 35 mm.
    EXPECT_NEAR(35.0f, ke.CMH_GetCarVMHPos(), 0.05f);
    // Capped heads refuse a carriage jog and the return home.
    const INT32 x = X();
    EXPECT_EQ(0, ke.ManualMove(0, 1, 1, 1000, 1, 0));
    EXPECT_EQ(0, ke.CheckHomePosition(1, 0));
    EXPECT_EQ(x, X());

    ASSERT_EQ(1, ke.DoPrintHeadCaping(0, nullptr));
    EXPECT_EQ(0, ke.GetCappingState());
    EXPECT_NEAR(36.0f, ke.CMH_GetCarVMHPos(), 0.05f);
}

TEST_F(Capping, HeadsThatCannotReachASafeHeight) {
    Homed();
    WithStation(false);
    P().mediaThickness = 39; // even at the zero the heads lie below the media's top
    EXPECT_EQ(-5, ke.DoPrintHeadCaping(1, nullptr));
    EXPECT_EQ(0, ke.GetCappingState());
}

TEST_F(Capping, StationDrivenByTheCleanerOutput) {
    P().machineOptions = ktx::kOptCleanerInput;
    Homed();
    WithStation(true);
    ASSERT_EQ(1, ke.DoPrintHeadCaping(1, nullptr));
    EXPECT_EQ(1, ke.GetCappingState());
    EXPECT_NEAR(ktx::kCarriageHome - P().cappingXPos, X(), P().xDpi / 20);
    Sleep(3000);
    EXPECT_TRUE(M().CapsUp());

    // Uncapping lowers the station and waits for its home.
    ASSERT_EQ(1, ke.DoPrintHeadCaping(0, nullptr));
    EXPECT_EQ(0, ke.GetCappingState());
    EXPECT_EQ(1, ke.CheckCapingHeightIsSecurity(0));

    // A station that does not come home in 10 s.
    ASSERT_EQ(1, ke.DoPrintHeadCaping(1, nullptr));
    Sleep(3000);
    M().StickCappingStation(true);
    EXPECT_EQ(-7, ke.DoPrintHeadCaping(0, nullptr));
    EXPECT_EQ(1, ke.GetCappingState());
}

TEST_F(Capping, CapLifterAtHomeUncapsWithoutMoving) {
    P().machineOptions = 0;
    Homed();
    WithStation(false);
    ke.m_capped = 1;
    const INT32 x = X();
    ASSERT_EQ(1, ke.DoPrintHeadCaping(0, nullptr));
    EXPECT_EQ(0, ke.GetCappingState());
    EXPECT_EQ(x, X());
}
