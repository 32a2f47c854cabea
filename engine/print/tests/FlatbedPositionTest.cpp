// Media positioning on a flatbed whose axes the controller configured: the first move of a run by
// working mode and task, the controller's correction of the flat-mode move on a media drive that
// slips, and what the flatbed leaves out after the print.
#include "engine/print/detail/RunOptions.h"
#include "engine/print/tests/KtxMachineFixture.h"

#include <cmath>

namespace {

class FlatbedPosition : public KtxOnMachine {
protected:
    void SetUp() override {
        KtxOnMachine::SetUp();
        tag_PRINT_PARAM &p = P();
        p.headsPerColour = 1;
        p.nozzlesPerRow = 256;
        p.headRepeatCount = 1; // head span: 256 x 48
        p.mediaOriginY = 10.0f; // lead, mm
        p.printOriginY = 50.0f;
        p.margin = 5.0f; // mm
    }
    // The media position once the axis stands, in media units.
    int Y() {
        MOV_WaitUntilYStop();
        return manager->GetCurYPosition();
    }
    // Both media motors cover `rate` of what they are told.
    void MediaRate(double rate) {
        M().SetAxisRate(1, rate);
        M().SetAxisRate(2, rate);
    }
    static int Cnt(double mm) { return ktx::MmToYUnits(mm, 600); }
};

} // namespace

TEST_F(FlatbedPosition, FirstMoveByWorkingModeAndTask) {
    constexpr int kStart = 20000;
    constexpr double kRate = 0.8; // the media drive slips: it covers 80 % of a move
    const int span = 256 * 48;
    const int margin = Cnt(5.0);
    struct Case {
        const char *what;
        bool roll; // roll working mode on
        UINT32 taskFlags;
        int transport;  // yTransportMode
        UINT32 options; // machine option bits
        int reverseStart;
        float originY;
        int target; // positioning target
        int move;   // first move, or 0 when corrected onto the target
    };
    const Case cases[] = {
        {"flat: to the target, corrected", false, 0, 0, 0, 0, 50, Cnt(60.0), 0},
        {"flat: a target before the zero is the zero", false, 0, 0, 0, 0, -30, 0, 0},
        {"flat, head-span task: one span, uncorrected", false, 0x2, 0, 0, 0, 50, Cnt(60.0), span},
        {"flat, head-span task on the stepped transport: to the target", false, 0x2, 1, 0, 0, 50,
         Cnt(60.0), 0},
        {"roll: the margin", true, 0, 0, 0, 0, 50, Cnt(60.0), margin},
        {"roll, span option: one span", true, 0, 0, 0x2, 0, 50, Cnt(60.0), span},
        {"roll, reverse start: back by the margin", true, 0, 0, 0, 1, 50, Cnt(60.0), -margin},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        P().yTransportMode = c.transport;
        P().options2 |= c.options;
        P().printOriginY = c.originY;
        Homed();
        if (c.roll) {
            // Enabled once the board is configured: the roll device itself is not simulated, the
            // table's media motors keep moving the media.
            manager->EnableRollMode(1);
            ASSERT_EQ(1, manager->SetRollOrFlatMode(1));
        }
        ASSERT_EQ(1, manager->CheckYAxisPos(kStart, nullptr));
        const int start = Y();
        MediaRate(kRate);
        tag_PRINT_TASKITEM task{};
        task.taskFlags = c.taskFlags;
        task.reverseStart = c.reverseStart;
        ASSERT_EQ(1, manager->MovPicDistance(&task));
        EXPECT_EQ(c.target, manager->m_positionTarget);
        if (c.move == 0) {
            EXPECT_EQ(c.target - start, manager->m_firstMoveDistance);
            EXPECT_NEAR(c.target, Y(), 40);
        } else {
            EXPECT_EQ(c.move, manager->m_firstMoveDistance);
            EXPECT_NEAR(start + c.move * kRate, Y(), 2) << "moved as told, not corrected";
        }
    }
}

// A correction that cannot converge is only traced: the run goes on from where the media stands.
TEST_F(FlatbedPosition, FailedCorrectionLetsTheRunGoOn) {
    Homed();
    MediaRate(0.05);
    tag_PRINT_TASKITEM task{};
    ASSERT_EQ(1, manager->MovPicDistance(&task));
    EXPECT_LT(Y(), Cnt(60.0) / 2);
    EXPECT_GT(Y(), 0);
}

// After the print the flatbed feeds nothing, whatever the feed option says.
TEST_F(FlatbedPosition, NoFeedAfterThePrint) {
    Homed();
    P().options2 |= ktx::kOpt2FeedAfterPrint;
    P().mediaFeedAfterPrint = 10.0f;
    const int before = Y();
    EXPECT_NE(0, manager->ProcPrtOverYMov());
    EXPECT_EQ(before, Y());
}
