// Pass geometry: where every pass lies, its media step and the print engine's position queries.
#include "dataproc/CardGroups.h"
#include "dataproc/PassGeometry.h"

#include "dataproc/tests/FakeJob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

using namespace tarnix;

namespace {

PassGeometry Plain(int Py, int N, int Z, int H) {
    PassGeometry g;
    g.Py = Py;
    g.N = N;
    g.Z = Z;
    g.H = H;
    g.T = 100;
    g.y = -Z;
    return g;
}

TEST(PassGeometry, EveryOrderTableRowIsAnOrderOfTheSubLines) {
    for (bool second : {false, true})
        for (int Py = 1; Py <= 16; ++Py) {
            std::vector<int> row;
            for (int i = 0; i < Py; ++i)
                row.push_back(PassOrder(Py, i, second));
            std::vector<int> sorted = row;
            std::sort(sorted.begin(), sorted.end());
            std::vector<int> all(static_cast<size_t>(Py), 0);
            std::iota(all.begin(), all.end(), 0);
            EXPECT_EQ(sorted, all) << Py << (second ? " second" : " first");
        }
    EXPECT_EQ(PassOrder(4, 1, false), 2);
    EXPECT_EQ(PassOrder(4, 3, false), 1);
    EXPECT_EQ(PassOrder(4, 1, true), 3);
    EXPECT_EQ(PassOrder(8, 1, false), 5);
    EXPECT_EQ(PassOrder(16, 15, false), 7);
}

// A pass height of whole sub-lines takes the order table; the usual height one nozzle short moves
// from sub-line to sub-line by itself. Either way each sub-line is printed once per cycle.
TEST(PassGeometry, PassesOfACycleFallOnEverySubLineOnce) {
    struct Case {
        int Py, N;
        std::vector<int> subLines;
    };
    const Case cases[] = {
        {4, 64, {0, 2, 3, 1}},  // the first table
        {4, 63, {0, 3, 2, 1}},  // 63 = -1 modulo 4
        {3, 62, {0, 2, 1}},
        {1, 63, {0}},
    };
    for (const Case &c : cases) {
        PassGeometry g = Plain(c.Py, c.N, 0, 10000);
        std::vector<int> got;
        for (int k = 0; k < c.Py; ++k)
            got.push_back(((PlacePass(g, k, c.N, 0).y % c.Py) + c.Py) % c.Py);
        EXPECT_EQ(got, c.subLines) << c.Py << " x " << c.N;
    }
    PassGeometry plain = Plain(4, 64, 0, 10000);
    plain.plainOrder = true;
    EXPECT_EQ(PlacePass(plain, 1, 64, 0).y, 64 + 1);
}

// The skip table planned for a job gives every pass of a cycle a sub-line of its own: the order
// table's row, and beyond the tables' 16 passes the sub-lines in turn. The passes follow it.
TEST(PassGeometry, TheSkipTableGivesEveryPassOfACycleItsOwnSubLine) {
    for (int Py = 1; Py <= 24; ++Py) {
        const std::vector<int> table = PlanSkipTable(Py, false);
        std::vector<int> sorted = table, all(static_cast<size_t>(Py), 0);
        std::sort(sorted.begin(), sorted.end());
        std::iota(all.begin(), all.end(), 0);
        EXPECT_EQ(sorted, all) << Py;
        EXPECT_TRUE(Py <= 16 || table == all) << Py;
    }
    PassGeometry cycle = Plain(4, 10, 0, 10000);
    cycle.cycle = true;
    cycle.skipTable = {0, 3, 1, 2};
    EXPECT_EQ(VPassOffset(cycle, 5), 3);
    EXPECT_EQ(PlacePass(cycle, 7, 10, 0).y, 4 * 10 + 2);
}

TEST(PassGeometry, StepModesPlaceTheirPasses) {
    PassGeometry stepped = Plain(4, 10, 5, 10000);
    stepped.stepped = true;
    EXPECT_EQ(PlacePass(stepped, 3, 10, 0).y, PassOrder(4, 3, false) + 2 * 10 - 5);
    EXPECT_EQ(PlacePass(stepped, 4, 10, 0).y, 0 + 4 * 10 - 5);

    PassGeometry cycle = Plain(2, 10, 0, 50);
    cycle.cycle = true;
    // The window stays for a cycle; each pass of it prints its own sub-line.
    EXPECT_EQ(PlacePass(cycle, 0, 10, 0).y, 0);
    EXPECT_EQ(PlacePass(cycle, 1, 10, 0).y, 1);
    EXPECT_EQ(PlacePass(cycle, 2, 10, 0).y, 20);
    EXPECT_TRUE(PlacePass(cycle, 2, 10, 0).cycleStart);
    EXPECT_FALSE(PlacePass(cycle, 1, 10, 0).cycleStart);
    EXPECT_TRUE(PlacePass(cycle, 6, 10, 0).done) << "a cycle starting past the image";
    cycle.microStep = 3;
    cycle.microCount = 6;
    const PassPlace micro = PlacePass(cycle, 1, 10, 0);
    EXPECT_EQ(micro.y, 1 + 1 * 3 * 2);
    EXPECT_EQ(micro.microOffset, 3);

    PassGeometry table = Plain(2, 10, 0, 10000);
    table.stepTablePeriod = 3;
    EXPECT_EQ(PlacePass(table, 4, 10, 0).y, 3 * 1 * 10 + PassOrder(2, 0, false) + (4 % 3) * 2);

    PassGeometry oem = Plain(2, 10, 0, 10000);
    oem.oemSteps = {5, 7};
    oem.oemBase = 100;
    EXPECT_EQ(PlacePass(oem, 3, 10, 0).y, 100 + 7 + 5 + 7);

    PassGeometry fixed = Plain(2, 10, 0, 10000);
    fixed.fixedStep = true;
    fixed.headsPerColour = 2;
    fixed.stepRows = 4;
    EXPECT_EQ(PlacePass(fixed, 3, 10, 0).y, 24);
}

TEST(PassGeometry, MediaStepsAreTheMovesBetweenPassesInFortyEighthsOfADot) {
    PassGeometry g = Plain(4, 63, 100, 500);
    tag_PASSIMG_DES des{};
    std::vector<int> steps;
    int n = 0;
    while (PreparePassGeometry(g, unsigned(n), des, 200)) {
        steps.push_back(des.nMediaStep);
        EXPECT_EQ(des.nFirstCol, 199);
        EXPECT_EQ(des.nLastCol, 0);
        ++n;
    }
    ASSERT_GE(steps.size(), 2u);
    EXPECT_EQ(steps[0], 0);
    EXPECT_EQ(steps[1], 63 * 48 / 4);
    // The image ends at the first pass that starts past its last line.
    EXPECT_EQ(n, (500 + 100 + 62) / 63);
    EXPECT_EQ(des.nMediaStep, 0);

    PassGeometry still = Plain(4, 63, 100, 500);
    still.noFeed = true;
    PreparePassGeometry(still, 0, des, 10);
    PreparePassGeometry(still, 1, des, 10);
    EXPECT_EQ(des.nMediaStep, 0);
    // The step table keeps steps of up to four lines.
    PassGeometry small = Plain(4, 4, 0, 500);
    small.noFeed = true;
    small.stepTablePeriod = 2;
    PreparePassGeometry(small, 0, des, 10);
    PreparePassGeometry(small, 1, des, 10);
    EXPECT_GT(des.nMediaStep, 0);
    EXPECT_LE(des.nMediaStep, 192);
}

// With a Y pass count that does not divide 48 a step is no whole number of 48ths: the media still
// stands within a 48th of every pass's position, however many passes the job has.
TEST(PassGeometry, MediaStepsDropNoFractionOverTheJob) {
    for (int Py : {5, 7, 18}) {
        PassGeometry g = Plain(Py, 53, 100, 100000);
        tag_PASSIMG_DES des{};
        INT64 moved = 0;
        for (int n = 0; n < 400 && PreparePassGeometry(g, unsigned(n), des, 10); ++n) {
            moved += des.nMediaStep;
            EXPECT_NEAR(double(moved) * Py / 48, g.y + 100, double(Py) / 48) << Py << " " << n;
        }
    }
}

TEST(PassGeometry, QueriesReportImagePositions) {
    PassGeometry g = Plain(2, 10, 4, 50);
    g.y = 20;
    EXPECT_EQ(FirstDataLine(g), 10);
    g.bottomUp = true;
    EXPECT_EQ(FirstDataLine(g), (50 - 20) / 2);
    g.y = -3;
    EXPECT_EQ(FirstDataLine(g), 25);
    g.y = 60;
    EXPECT_EQ(FirstDataLine(g), 0);
    g.bottomUp = false;
    EXPECT_EQ(FirstDataLine(g), 25);

    PassGeometry s = Plain(2, 10, 4, 50);
    s.K = 2;
    EXPECT_EQ(PassImgStartLine(s, 0), 0) << "never before the first line";
    // Pass 5 lies at 5 x 10 on sub-line 1, less the blank lines; the readers start K before it.
    EXPECT_EQ(PassImgStartLine(s, 5), 5 * 10 + PassOrder(2, 1, false) - 4 - 2);
    EXPECT_FLOAT_EQ(FPDDisToZero(s, 4), 40.0f / 2);

    PassGeometry m = Plain(4, 10, 0, 50);
    EXPECT_EQ(MicroJetLength(m), 0);
    m.microStep = 3;
    m.microCount = 12;
    EXPECT_EQ(MicroJetLength(m), 2 * 12);
    m.T = 4;
    EXPECT_EQ(MicroJetLength(m), 3 * 3);
}

TEST(PassGeometry, DoubleImageShiftMovesAtMostItsStepPerPass) {
    DoubleImage d;
    ChangeImagePosition(d, 1, 1, 0, false, false);
    EXPECT_EQ(d.requested, 0) << "double image off: nothing changes";
    d.on = true;
    d.dpi = 254;
    d.xDpi = 254;
    d.lineBytes = 100;
    d.maxPerPass = 3;
    ChangeImagePosition(d, 1, 2, 0, false, false); // 10 and 20 dots
    EXPECT_EQ(d.left, 10);
    EXPECT_EQ(d.right, 20);
    EXPECT_EQ(d.requested, 10);
    ChangeImagePosition(d, 0, 0, 100, false, false);
    EXPECT_EQ(d.centre, 254) << "the centre stays within an inch";

    PassGeometry g = Plain(1, 10, 0, 1000);
    g.dbl = d;
    g.dbl.requested = 10;
    tag_PASSIMG_DES des{};
    PreparePassGeometry(g, 0, des, 10);
    EXPECT_EQ(g.dbl.current, 3);
    PreparePassGeometry(g, 1, des, 10);
    EXPECT_EQ(g.dbl.current, 6);
    EXPECT_EQ(g.y, 10 + 6);
    g.dbl.immediate = true;
    PreparePassGeometry(g, 2, des, 10);
    EXPECT_EQ(g.dbl.current, 10);
    // A shift never takes the window before the lines already dropped.
    g.dbl.requested = -50;
    g.minLine = 25;
    PreparePassGeometry(g, 3, des, 10);
    EXPECT_EQ(g.y, 25);
}

TEST(CardGroups, ChannelsGroupByCardAndADivisorOfZeroCountsAsOne) {
    auto param = tarnix::test::MakeParam(); // 6 colours x 2 rows: channels 0..11 unmapped
    for (auto &map : param->channelMap)
        for (auto &head : map)
            for (auto &row : head)
                row = ktx::kChannelUnset;
    param->channelMap[0][0][0] = 1;
    param->channelMap[0][0][1] = 2;
    param->channelMap[3][0][0] = 9;
    param->colourFlags[0] = 1;
    param->printCardCount = 2;
    CardGrouping g;
    ASSERT_TRUE(BuildCardGrouping(*param, g));
    EXPECT_EQ(g.channelsPerGroup, 6);
    EXPECT_EQ(g.groupMask, 3u);
    EXPECT_EQ(g.groups, 2);
    EXPECT_EQ(g.usedChannels, 3);
    EXPECT_EQ(g.index[9], 2);
    EXPECT_EQ(g.groupFirstChannel[1], 9);
    EXPECT_EQ(g.groupFirstIndex[1], 2);
    EXPECT_TRUE(g.headUsed[0]);
    for (int cards : {0, 20}) {
        param->printCardCount = cards;
        ASSERT_TRUE(BuildCardGrouping(*param, g)) << cards;
        EXPECT_GE(g.channelsPerGroup, 1);
    }
    for (auto &map : param->channelMap)
        for (auto &head : map)
            for (auto &row : head)
                row = ktx::kChannelUnset;
    EXPECT_FALSE(BuildCardGrouping(*param, g));
}

} // namespace
