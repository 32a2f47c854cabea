#include "engine/control/tests/machine/MachineFixture.h"

#include <cstdlib>
#include <functional>
#include <vector>

using namespace machinetest;

namespace {

class Motion : public MachineTest {};

} // namespace

TEST_F(Motion, CarriageJogIsCutToTheRoomAndRefusedWhenCappedOrCrashed) {
    Homed();
    // Away from home by far more than the travel: it stops at the far end.
    ASSERT_EQ(1, ke.ManualMove(0, 0, 1, 10000000, 1, 0));
    EXPECT_EQ(ktx::kCarriageHome + P().xOriginOffset - P().xTravel, X());
    EXPECT_EQ(0, ke.m_jogMarkX);
    // Towards home: no further than home.
    ASSERT_EQ(1, ke.ManualMove(0, 1, 2, 10000000, 1, 0));
    EXPECT_EQ(ktx::kCarriageHome, X());

    ke.m_capped = 1;
    EXPECT_EQ(0, ke.ManualMove(0, 0, 1, 1000, 1, 0));
    EXPECT_EQ(ktx::kCarriageHome, X());
    ke.m_capped = 0;

    M().SetLogicInputs(0x80u << 12);
    for (unsigned axis : {0u, 1u, 2u, 5u, 6u, 7u}) {
        SCOPED_TRACE(axis);
        EXPECT_EQ(0, ke.ManualMove(axis, 0, 1, 1000, 1, 0));
    }
    EXPECT_EQ(ktx::kCarriageHome, X());
    EXPECT_EQ(0, ke.GetCurYPosition());
}

TEST_F(Motion, MediaJogOnTheFlatbedTable) {
    Homed();
    // In flat mode the operator's direction 1 feeds forward, at most to the end of the table.
    ASSERT_EQ(1, ke.ManualMove(1, 1, 1, 100000000, 1, 0));
    EXPECT_EQ(P().mediaDistance, ke.GetCurYPosition());
    EXPECT_EQ(1, ktx::PrinterInfo().manualMoveFlag);
    EXPECT_EQ(1, ke.m_jogMarkY);
    ASSERT_EQ(1, ke.ManualMove(1, 0, 1, 100000000, 1, 0));
    EXPECT_EQ(0, ke.GetCurYPosition());
    // Before the origin is found the media position reads 0 whatever the encoder says.
    ke.m_originFound = 0;
    MOV_SetYPosition(0x90000, 0);
    EXPECT_EQ(0, ke.GetCurYPosition());
}

TEST_F(Motion, CarriagePositioningConvergesOrGivesUp) {
    Homed();
    const INT32 target = ktx::kCarriageHome - 30000;
    ASSERT_EQ(1, ke.CheckCarriagePosition(target, 0));
    EXPECT_LE(std::abs(X() - target), ke.m_carriageTolerance);

    // Within the tolerance: nothing moves.
    const LONGLONG at = M().AxisPosition(0);
    EXPECT_EQ(1, ke.CheckCarriagePosition(target + 10, 20));
    EXPECT_EQ(at, M().AxisPosition(0));

    // An axis that covers 5 % of what it is told moves in the wrong proportion; one that does not
    // move at all fails after the first correction; a target beyond the travel is refused.
    M().SetAxisRate(0, 0.05);
    EXPECT_EQ(0, ke.CheckCarriagePosition(target + 20000, 0));
    M().SetAxisRate(0, 1.0);
    M().StallAxis(0, true);
    EXPECT_EQ(0, ke.CheckCarriagePosition(target - 5000, 0));
    M().StallAxis(0, false);
    MOV_StopAll(1);
    EXPECT_EQ(0, ke.CheckCarriagePosition(target - 2 * P().xTravel, 0));
}

TEST_F(Motion, MediaPositioning) {
    Homed();
    ASSERT_EQ(1, ke.CheckYAxisPos(50000, nullptr));
    EXPECT_LE(std::abs(ke.GetCurYPosition() - 50000), 40);

    // One media move towards a target: thresholds, and the print loop's own feed.
    const int y = ke.GetCurYPosition();
    EXPECT_EQ(1, ke.MoveYToDestPos(y + 40));
    EXPECT_EQ(y, ke.GetCurYPosition());
    EXPECT_EQ(0, ke.MoveYToDestPos(y + 5000001));
    EXPECT_EQ(1, ke.MoveYToDestPos(y + 1000));
    MOV_WaitUntilYStop();
    EXPECT_EQ(y + 1000, ke.GetCurYPosition());
    ke.m_taskFeedMode = 2;
    EXPECT_EQ(-700, ke.MoveYToDestPos(y + 300));
    EXPECT_EQ(y + 1000, ke.GetCurYPosition());

    // Back to the zero switch.
    ke.m_taskFeedMode = 0;
    ASSERT_EQ(1, ke.BackYZeroPos());
    EXPECT_LT(ke.GetCurYPosition(), P().yDpi * 48 / 10);

    // A Y encoder scale of 0 never divides: the operations that need it fail.
    P().yEncoderScale = 0;
    EXPECT_EQ(0, ke.GetCurYPosition());
    EXPECT_EQ(0, ke.CheckYAxisPos(1000, nullptr));
    EXPECT_EQ(0, ke.MoveYToDestPos(1000));
}

TEST_F(Motion, RollMachineNeverMovesTheMediaBack) {
    P().machineKind = ktx::kMachineRoll;
    Homed();
    MOV_MoveY(0, 1, 20000, 1, 1);
    const LONGLONG at = M().AxisPosition(1);
    EXPECT_EQ(1, ke.CheckYAxisPos(10000, nullptr));
    EXPECT_EQ(at, M().AxisPosition(1));
    ke.m_taskFeedMode = 2;
    EXPECT_EQ(0, ke.MoveYToDestPos(10000));
    EXPECT_EQ(1u, plat::MessageBoxQueue::Shown().size());
}

TEST_F(Motion, YRecountStaysContinuousAcrossThePreset) {
    Homed();
    tag_Printer_Info &info = ktx::PrinterInfo();
    ke.Low_ReCountYML();
    EXPECT_EQ(1, info.yRecountStarted);
    EXPECT_EQ(0x80000, MOV_GetYPosition());
    // Outside 0x400000..0xC00000 (where the media zero lies) each step counts the travel and
    // presets the encoder again.
    MOV_MoveY(0, 1, 1000, 1, 1);
    ke.Low_ReCountYML();
    EXPECT_EQ(1000, info.yRecountStep);
    EXPECT_EQ(1000, info.yRecountTotal);
    EXPECT_EQ(0x80000, MOV_GetYPosition());
    ke.Low_ReCountYML();
    EXPECT_EQ(0, info.yRecountStep);
    MOV_SetYPosition(0x500000, 0);
    ke.Low_ReCountYML();
    EXPECT_EQ(0x500000 - 0x80000, info.yRecountStep);
    EXPECT_EQ(0x500000 - 0x80000 + 1000, info.yRecountTotal);
    EXPECT_EQ(0x500000, info.yRecountLastEncoder); // inside the window: kept
    MOV_MoveY(0, 1, 500, 1, 1);
    ke.Low_ReCountYML();
    EXPECT_EQ(500, info.yRecountStep);
    EXPECT_EQ(0x500000 - 0x80000 + 1500, info.yRecountTotal);
}

TEST_F(Motion, RollOrFlatModeMovesTheTableToTheRollPosition) {
    Homed();
    P().rollPosition = 100; // mm
    ASSERT_EQ(1, ke.SetRollOrFlatMode(1));
    EXPECT_EQ(1, ke.GetRollMode());
    EXPECT_LE(std::abs(ke.GetCurYPosition() - ktx::MmToYUnits(100, P().yDpi)), 40);
    ASSERT_EQ(1, ke.SetRollOrFlatMode(0));
    EXPECT_EQ(0, ke.GetRollMode());
}

TEST_F(Motion, ParkingPointsAndStandStillWaits) {
    Homed();
    // The protected position is refused before the origin is found.
    ke.m_originFound = 0;
    EXPECT_EQ(0, ke.GoProtectedPos());
    ke.m_originFound = 1;
    ASSERT_EQ(1, ke.GoProtectedPos());
    EXPECT_LE(std::abs(X() - (ktx::kCarriageHome - P().cappingXPos)), ke.m_carriageTolerance);

    // Carriage and table to a parking point, waited for.
    ASSERT_EQ(1, ke.MoveCMVToSpecialPos(20000, 30000, 1, nullptr));
    EXPECT_EQ(ktx::kCarriageHome - 20000, X());
    EXPECT_EQ(30000, ke.GetCurYPosition());
    // Without the wait both still run; an abort ends the stand-still wait with 0.
    ASSERT_EQ(1, ke.MoveCMVToSpecialPos(60000, 200000, 0, nullptr));
    int abort = 1;
    EXPECT_EQ(0, ke.WaitXYMovStop(&abort));
    EXPECT_EQ(1, ke.WaitXYMovStop(nullptr));
    EXPECT_EQ(ktx::kCarriageHome - 60000, X());
    EXPECT_EQ(200000, ke.GetCurYPosition());

    // Stopping the media jog sets the take-up control's line-stop mark.
    ke.ManualStopMove(2, 1);
    EXPECT_EQ(1, ke.m_tcmLineStop);
    EXPECT_EQ(0, ke.m_tcmYMoveEnable);
}

// A special-axis jog hands the carriage's pulse output to a cleaning motor and returns while it
// runs. The carriage's next move, however it comes, drives the carriage again: after the jog's
// own end, after the operator's X stop, or cutting the jog as a carriage jog cuts any X move.
TEST_F(Motion, CarriageMovesAfterASpecialAxisJogDriveTheCarriage) {
    constexpr INT32 kAway = 10000;
    const INT32 target = ktx::kCarriageHome - kAway;
    struct Case {
        const char *what;
        std::function<void(CKeObj &)> move;
        bool jogEnds; // the wiper ran its whole jog
    };
    const std::vector<Case> cases = {
        {"a parking move while the jog runs",
         [&](CKeObj &k) { k.CheckCarriagePosition(target, 0); }, true},
        {"a parking point after the jog's end",
         [&](CKeObj &k) {
             MOV_WaitUntilXStop();
             k.MoveCMVToSpecialPos(kAway, k.GetCurYPosition(), 1, nullptr);
         },
         true},
        {"a carriage jog after the operator's X stop",
         [](CKeObj &k) {
             k.ManualStopMove(1, 1);
             k.ManualMove(0, 0, 1, kAway, 1, 0);
         },
         false},
        {"a carriage jog while the jog runs", [](CKeObj &k) { k.ManualMove(0, 0, 1, kAway, 1, 0); },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // The wiper: 10 pulses per mm at 50 mm/s, so its jog is 200 pulses in 400 ms.
        P().specialAxis1Scale = 10;
        P().specialAxis1Speed = 50;
        P().specialAxisSpeed[0] = 1000;
        Homed();
        M().InstallCleaningAxis(1, boardsim::CleaningAxisMechanics{});
        EXPECT_EQ(0, ke.ManualMove(5, 1, 0, 0, 1, 0));
        ASSERT_TRUE(M().CleaningAxisRunning(1));
        c.move(ke);
        EXPECT_EQ(target, X());
        EXPECT_FALSE(M().CleaningAxisRunning(1));
        const LONGLONG wiper = std::llabs(M().CleaningAxisPosition(1));
        if (c.jogEnds)
            EXPECT_EQ(200, wiper);
        else
            EXPECT_LT(wiper, 200);
        // The carriage keeps its output: home again, and the wiper stays where it is.
        ASSERT_EQ(1, ke.CheckCarriagePosition(ktx::kCarriageHome, 0));
        EXPECT_EQ(ktx::kCarriageHome, X());
        EXPECT_EQ(wiper, std::llabs(M().CleaningAxisPosition(1)));
    }
}
