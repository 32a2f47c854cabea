// Media positioning around a run, on the simulated machine: the media axis moves in plain units.
#include "engine/print/detail/RunOptions.h"
#include "engine/print/KTX.h"
#include "engine/print/tests/KtxFixture.h"

#include "platform/MessageBox.h"
#include "sim/Machine.h"

#include <cstdlib>

namespace {
constexpr DWORD kInOrigin = 1u << 7;     // set: the take-up's origin sensor sees no media
constexpr DWORD kInWorkReady = 1u << 8;
constexpr DWORD kInTakeUpReady = 1u << 11;
} // namespace

class MediaPosition : public KtxCardsOnBoard {
protected:
    void SetUp() override {
        KtxCardsOnBoard::SetUp();
        tag_PRINT_PARAM &p = ktx::PrintParam();
        p.nozzlesPerRow = 100;
        p.headsPerColour = 2;
        p.headRepeatCount = 1; // head span: 2 x 100 x 48 = 9600
        p.printOriginX = 20.0f;
        p.margin = 5.0f;
    }
    // The media moved since the last call, in Y units.
    int Moved() {
        MOV_WaitUntilYStop();
        const int now = MOV_GetYPosition();
        const int moved = now - m_y;
        m_y = now;
        return moved;
    }
    void Inputs(DWORD bits) { board->GetMachine().SetInputs(bits); }

    CKTX ktx;
    tag_PRINT_TASKITEM task{};

private:
    int m_y = MOV_GetYPosition();
};

TEST_F(MediaPosition, FirstMoveOnMachinesWithoutTheirOwnPositioning) {
    tag_PRINT_PARAM &p = ktx::PrintParam();
    Moved();
    ktx.m_continuation = 1;
    EXPECT_EQ(1, ktx.MovPicDistance(&task));
    EXPECT_EQ(0, Moved()) << "a flatbed continuation is not positioned";
    ktx.m_continuation = 0;

    // A resumed task makes only the step it owes.
    ktx.m_resume = 1;
    ktx.m_owedStep = 480;
    EXPECT_EQ(1, ktx.MovPicDistance(&task));
    EXPECT_EQ(480, std::abs(Moved()));
    EXPECT_EQ(0, ktx.m_owedStep);
    ktx.m_resume = 0;

    // Another column: no move, the column is remembered.
    EXPECT_EQ(1, ktx.MovPicDistance(&task));
    EXPECT_EQ(0, Moved());
    EXPECT_FLOAT_EQ(20.0f, ktx::Print().lastOriginXMm);
    EXPECT_EQ(ktx::MmToDots(20.0, p.xDpi), ktx::Print().lastOriginXDots);

    // The same column: one head span before the first completed task; the one-shot word makes the
    // move 0 and is cleared.
    EXPECT_EQ(1, ktx.MovPicDistance(&task));
    EXPECT_EQ(9600, std::abs(Moved()));
    EXPECT_EQ(9600, ktx.m_firstMoveDistance);
    ktx::PrinterInfo().manualMoveFlag = 1;
    EXPECT_EQ(1, ktx.MovPicDistance(&task));
    EXPECT_EQ(0, Moved());
    EXPECT_EQ(0, ktx::PrinterInfo().manualMoveFlag);
}

TEST_F(MediaPosition, RollPresetMovesBackThenTakesUpTheBacklash) {
    tag_PRINT_PARAM &p = ktx::PrintParam();
    p.machineKind = ktx::kMachineRoll;
    p.yTransportMode = 0;
    p.printOriginY = -10.0f; // mm before the print head: a move backwards
    task.taskFlags = 0x400000;
    ASSERT_EQ(1, ktx.MovPicDistance(&task));
    MOV_WaitUntilYStop();
    const int target = ktx::MmToDots(-10.0, p.yDpi) * 48;
    EXPECT_EQ(target, ktx.m_positionTarget);
    EXPECT_EQ(target - 600 * 48, ktx.m_firstMoveDistance);
    EXPECT_EQ(std::abs(target), std::abs(MOV_GetYPosition() - 0x80000))
        << "back by an inch more, then an inch forward";

    // With reverseStart the move backwards is the target itself, without the inch.
    task.reverseStart = 1;
    ASSERT_EQ(1, ktx.MovPicDistance(&task));
    MOV_WaitUntilYStop();
    EXPECT_EQ(target, ktx.m_firstMoveDistance);
    EXPECT_EQ(std::abs(target), std::abs(MOV_GetYPosition() - 0x80000));
}

// The transport that finds the media's edge: no media on the zero switch refuses the run without a
// move; media on it is fed until the switch clears and the edge's distance comes off the target.
TEST_F(MediaPosition, EdgeFindingTransportPositionsFromTheMediaEdge) {
    tag_PRINT_PARAM &p = ktx::PrintParam();
    p.machineKind = ktx::kMachineRoll;
    p.yTransportMode = 2;
    p.ySearchDistance = 100000;
    p.yEncoderScale = 1.0f; // encoder counts per media unit
    task.taskFlags = 0x400000;
    ASSERT_EQ(1, ktx.MovPicDistance(&task));
    const int withoutEdge = ktx.m_positionTarget;

    p.yTransportMode = 3;
    Moved();
    EXPECT_EQ(0, ktx.MovPicDistance(&task)) << "the zero switch sees no media";
    EXPECT_EQ(0, Moved());

    boardsim::Machine &machine = board->GetMachine();
    boardsim::AxisMechanics media = machine.MechanicsOf(1);
    media.position = 0;
    media.zeroFrom = -2000;
    media.zeroTo = 2000;
    machine.SetAxis(1, media);
    ASSERT_EQ(1, ktx.MovPicDistance(&task));
    EXPECT_FALSE(MOV_GetYZeroSignal()) << "fed until the switch cleared";
    // The edge lies where the switch cleared, so the distance fed past it is at most a few dots.
    const int edgeUnits = withoutEdge - ktx.m_positionTarget;
    EXPECT_GE(edgeUnits, 0);
    EXPECT_EQ(0, edgeUnits % 48) << "whole dots";
}

TEST_F(MediaPosition, TakeUpModeNeedsTheTakeUpAndTheMediaAtItsOrigin) {
    tag_PRINT_PARAM &p = ktx::PrintParam();
    p.machineKind = ktx::kMachineRoll;
    ktx.m_mediaWaitMode = 2;
    p.mediaDistance = 4800; // added to the first move in this mode
    task.taskFlags = 0x400000;
    // The take-up is not ready: the media question gets no Yes on this system.
    Inputs(0);
    EXPECT_EQ(0, ktx.MovPicDistance(&task));

    // Ready, but the media never reaches the origin sensor.
    Inputs(kInTakeUpReady | kInOrigin);
    EXPECT_EQ(0, ktx.MovPicDistance(&task));
    ASSERT_EQ(1u, plat::MessageBoxQueue::Shown().size());
    EXPECT_EQ("No material detected, printing stopped", plat::MessageBoxQueue::Shown()[0].text);

    // The sensor sees the media: positioned; after the print the transport runs the same way.
    Inputs(kInTakeUpReady);
    EXPECT_EQ(1, ktx.MovPicDistance(&task));
    EXPECT_EQ(1, ktx.ProcPrtOverYMov());
    Inputs(kInTakeUpReady | kInOrigin);
    EXPECT_EQ(0, ktx.ProcPrtOverYMov());
    EXPECT_EQ(2u, plat::MessageBoxQueue::Shown().size());
    Inputs(0);
    EXPECT_EQ(0, ktx.ProcPrtOverYMov()) << "the take-up not ready and no Yes";
}

TEST_F(MediaPosition, AfterThePrint) {
    tag_PRINT_PARAM &p = ktx::PrintParam();
    EXPECT_NE(0, ktx.ProcPrtOverYMov()) << "nothing to transport";
    p.machineKind = ktx::kMachineRoll;
    p.options2 |= ktx::kOpt2FeedAfterPrint;
    p.mediaFeedAfterPrint = 10.0f;
    Moved();
    EXPECT_EQ(1, ktx.ProcPrtOverYMov());
    MOV_WaitUntilYStop();
    EXPECT_EQ(ktx::MmToYUnits(10.0, p.yDpi), std::abs(Moved()));
}

TEST_F(MediaPosition, WaitForTheExternalReadyInput) {
    tag_PRINT_PARAM &p = ktx::PrintParam();
    EXPECT_EQ(1, ktx.WaitExtReady()) << "not configured";
    p.machineOptions |= 0x20000;
    Inputs(kInWorkReady);
    EXPECT_EQ(1, ktx.WaitExtReady());
    Inputs(0);
    ktx.m_stop = 1;
    EXPECT_EQ(0, ktx.WaitExtReady());
    ktx.m_stop = 0;
    p.yTransportMode = 2;
    EXPECT_EQ(0, ktx.WaitExtReady()) << "an idle take-up transport gives up";
}

TEST_F(MediaPosition, PrintOutDistanceAndStepDeferral) {
    tag_PRINT_PARAM &p = ktx::PrintParam();
    p.uvLampDistance = 100;
    ktx.m_move.m_lineUnit = 2;
    ktx.m_procMode.anImageInfo[4] = 1000; // lines
    ktx.m_procMode.nPassHeight = 50;
    ktx.m_move.m_headOffsetY = 10;
    const int lamp = ktx::MmToDots(100, p.yDpi);
    tag_PASSIMG_DES des{};
    const struct {
        int firstLine, isd;
    } cases[] = {{900, 50}, {990, 5}, {1000, 0}, {1100, -50}, {-20, 60}};
    for (const auto &c : cases) {
        des.nFirstLine = c.firstLine;
        ktx.SetZdisToPic(&des);
        EXPECT_EQ(c.isd, ktx::PrinterInfo().imageStartDistance) << c.firstLine;
        EXPECT_EQ((c.isd + lamp) * 48, ktx.m_printOutDistance) << c.firstLine;
    }
    ktx.SetZdisToPic(nullptr);
    EXPECT_EQ((60 + lamp) * 48, ktx.m_printOutDistance) << "without a descriptor the last is reused";
    ktx::Print().lastTask.reverseStart = 1;
    des.nFirstLine = -40;
    ktx.SetZdisToPic(&des);
    EXPECT_EQ(ktx::MmToYUnits(100, p.yDpi), ktx.m_printOutDistance) << "the lamp distance alone";
    EXPECT_EQ(-20, ktx::PrinterInfo().imageStartDistance);
    p.uvLampDistance = 0;
    ktx::Print().lastTask.reverseStart = 0;
    ktx.SetZdisToPic(&des);
    EXPECT_EQ(0, ktx.m_printOutDistance);

    tag_PASSIMG_DES empty{};
    empty.bSkipSend = 1;
    empty.nFirstCol = 5;
    empty.nLastCol = 4;
    EXPECT_EQ(1, ktx.IsNeedStoreStp(&empty));
    EXPECT_EQ(0, ktx.IsNeedStoreStp(nullptr));
    ktx.m_move.SetLayerKind(2);
    EXPECT_EQ(0, ktx.IsNeedStoreStp(&empty));
    ktx.m_move.SetLayerKind(0);
    p.options2 |= ktx::kOpt2NoStepDeferral;
    EXPECT_EQ(0, ktx.IsNeedStoreStp(&empty));
}
