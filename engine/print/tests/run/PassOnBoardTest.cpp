// The pass motion on the simulated machine: the correction factor a media step moves by (step
// class, band factors of the step-table mode, backward steps), the X offset the skew
// compensation takes from the steps, and what a carriage pass tells the cards and head drivers.
#include "engine/print/tests/run/PrintRunFixture.h"

#include <cmath>
#include <cstring>

using namespace ktx::test;

namespace {

class PassMotionOnBoard : public PrintRun {
protected:
    void SetUp() override {
        PrintRun::SetUp();
        record.nYPassCount = 2;
        record.nXStep = 1;
        record.fPrintRate = 1.0f;
        record.anImageInfo[IPM_IMG_WIDTH] = 1000;
        record.anImageInfo[IPM_IMG_YRES] = 360;
        ktx.m_move.m_frequencyLimit = 1000000;
        ASSERT_EQ(0, ktx.m_move.PrepareTaskMotion(&record, 0));
    }

    void SetBandFactor(int row, int band, float f) {
        std::memcpy(reinterpret_cast<BYTE *>(&ktx::PrintParam()) + ktx::kBandStepFactorOffset +
                        (row * ktx::kBandStepFactors + band) * sizeof(float),
                    &f, sizeof f);
    }

    // The signed distance the last media step moved.
    int LastMove() {
        INT direction = 0;
        MOV_YIsMoving(&direction, nullptr);
        const int pulses = MOV_GetLastYPluseIns();
        return direction ? -pulses : pulses;
    }

    tag_IMGPROCMODE record{};
    ktx::StopFlag stop{0};
};

} // namespace

TEST_F(PassMotionOnBoard, MovesByTheFactorOfItsClassBandAndDirection) {
    tag_PRINT_PARAM &p = ktx::PrintParam();
    p.colourFactor[3] = 0.9f; // the class of a 700 step (head span 1536); backward steps fall
                              // into the last class (factor 1)
    p.colourFactor[0] = 1.0f;
    p.backwardStepFactor = 1.05f;
    SetBandFactor(0, 0, 1.2f);
    SetBandFactor(0, 3, 0.8f);
    SetBandFactor(0, 1, 2.0f);  // outside 0.5 .. 1.5: not used
    SetBandFactor(2, 0, 1.25f); // a later row
    // The factors are floats, the distance is cut from the product in double precision.
    auto cut = [](int step, float f) { return int(step * double(f)); };
    struct Case {
        const char *name;
        int step, tableMode, tableRow, passCounter, printing;
        UINT32 taskFlags;
        float backward;
        int moved;
    } cases[] = {
        {"the step class's factor", 700, 0, 0, 0, 0, 0, 1.05f, cut(700, 0.9f)},
        {"no correction on request", 700, 0, 0, 0, 0, 0x4, 1.05f, 700},
        {"band 0 starts: its factor", 700, 1, 0, 0, 0, 0, 1.05f, cut(700, 1.2f)},
        {"inside a band: the base only", 700, 1, 0, 1, 0, 0, 1.05f, 700},
        {"band 3", 700, 1, 0, 6, 0, 0, 1.05f, cut(700, 0.8f)},
        {"band factor out of range", 700, 1, 0, 2, 0, 0, 1.05f, 700},
        {"the job's row of the table", 700, 1, 2, 0, 0, 0, 1.05f, cut(700, 1.25f)},
        {"a row beyond the record", 700, 1, 100, 0, 0, 0, 1.05f, 700},
        {"backward while printing", -700, 0, 0, 0, 1, 0, 1.05f, cut(-700, 1.05f)},
        {"backward, not printing", -700, 0, 0, 0, 0, 0, 1.05f, -700},
        {"backward factor out of range", -700, 0, 0, 0, 1, 0, 1.2f, -700},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CPrintMove &m = ktx.m_move;
        m.m_lastClass = -1;
        m.m_stepTableMode = c.tableMode;
        m.m_stepTableIndex = c.tableRow;
        m.m_passCounter = c.passCounter;
        m.m_taskFlags = c.taskFlags;
        m.SetPrinting(c.printing);
        p.backwardStepFactor = c.backward;
        ASSERT_EQ(1, m.PrintYStep(c.step, 0, &stop));
        MOV_WaitUntilYStop();
        EXPECT_EQ(c.moved, LastMove());
    }
}

TEST_F(PassMotionOnBoard, SkewCompensationTurnsTheStepSumIntoAnXOffset) {
    tag_PRINT_PARAM &p = ktx::PrintParam(); // 720 x 360 dpi
    struct Case {
        int compensation;
        float xFactor, skew;
        int expected; // after two steps of 1000
    } cases[] = {
        {1, 1.0f, 0.5f, int(2000 * 720 * 0.5 / (360 * 48))},
        {1, 2.5f, 0.5f, int(std::trunc(2000 * 720 * 0.5 / (360 * 48)) * 2.5f)},
        {1, 1.0f, -0.25f, int(-2000 * 720 * 0.25 / (360 * 48))},
        {0, 1.0f, 0.5f, 0}, // compensation off
        {1, 1.0f, 0.0f, 0}, // no skew
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.compensation * 1000 + c.xFactor * 10 + c.skew);
        p.skewCompensation = c.compensation;
        p.skewXFactor = c.xFactor;
        CPrintMove &m = ktx.m_move;
        m.m_xFromSteps = 0;
        m.ShiftPosition(0, 0, 1, c.skew);
        ASSERT_EQ(1, m.PrintYStep(1000, 0, &stop));
        ASSERT_EQ(1, m.PrintYStep(1000, 0, &stop));
        MOV_WaitUntilYStop();
        EXPECT_EQ(c.expected, m.m_xFromSteps.load());
    }
}

TEST_F(PassMotionOnBoard, APassSetsTheDriversPhaseAndTheTickingColumns) {
    tag_PRINT_PARAM &p = ktx::PrintParam();
    CPrintMove &m = ktx.m_move;
    auto pass = [&](int direction, int trimmed) {
        tag_PASSIMG_DES des{};
        des.nDirection = direction;
        des.nLastCol = 9;
        des.nColumns = 10;
        des.bTrimColumns = trimmed;
        return m.PrintXMove(&des, &stop);
    };
    auto phaseWords = [&] {
        std::vector<DWORD> words;
        for (DWORD w : cards->DriverWords(0, 0))
            if ((w & 0x3F000000u) == 0x05000000u) words.push_back(w & 0x8u);
        return words;
    };
    // Head type 19: the drivers' phase follows each change of direction (and the first pass).
    p.headType = 19;
    ktx::Device().linkedDrivers = 0xF;
    cards->ClearLogs();
    for (int direction : {0, 1, 1, 0})
        ASSERT_EQ(1, pass(direction, 0)) << direction;
    EXPECT_EQ((std::vector<DWORD>{0, 0x8, 0}), phaseWords());

    // Head type 15: the ticking columns go to the cards, or into a short pass's own columns.
    p.headType = 15;
    p.wideColumnMargin = 6;
    p.headOption = 0;
    cards->ClearLogs();
    ASSERT_EQ(1, pass(0, 0));
    const std::vector<DWORD> ticking{0x20000000u | 6};
    auto tickingWords = [&] {
        std::vector<DWORD> words;
        for (DWORD w : cards->CardWords(0))
            if ((w & 0x70000000u) == 0x20000000u) words.push_back(w);
        return words;
    };
    EXPECT_EQ(ticking, tickingWords());
    cards->ClearLogs();
    ASSERT_EQ(1, pass(1, 1));
    EXPECT_TRUE(tickingWords().empty());
    EXPECT_TRUE(phaseWords().empty()) << "other head types leave the phase";
}

TEST_F(PassMotionOnBoard, TheEndOfARunBringsTheCarriageHomeWithOrWithoutTheSoftStop) {
    tag_PRINT_PARAM &p = ktx::PrintParam();
    CPrintMove &m = ktx.m_move;
    // The soft stop comes speed x (speed / acceleration room) / 6 before home: far enough out to
    // be met only with a fast sweep speed.
    struct Case {
        const char *name;
        int ok, sweepSpeed;
    } cases[] = {
        {"a run that ended well, no soft stop", 1, 800},
        {"a run that ended well, slowed down early", 1, 6000},
        {"a failed run at the low speed", 0, 800},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        p.xDistance[3] = p.xDistance[1] = c.sweepSpeed;
        m.MoveCarriageTo(ktx::kCarriageHome - 40000, 3, 1);
        MOV_WaitUntilXStop();
        ASSERT_EQ(1, m.PrintEndMove(c.ok, 0, &stop, 0));
        EXPECT_LE(std::abs(MOV_GetXPosition() - ktx::kCarriageHome), int(p.xDpi) / 4);
    }
}
