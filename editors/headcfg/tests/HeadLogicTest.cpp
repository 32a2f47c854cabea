// The editor's rules without windows: the control-group count, the quick set, the grid's
// write-back with its normalisation and head moves, and the global colour table.
#include "editors/headcfg/GlobalInkTable.h"
#include "editors/headcfg/HeadGrid.h"
#include "editors/headcfg/HeadTypes.h"
#include "editors/headcfg/QuickSet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace headcfg;

namespace {

std::unique_ptr<tag_PrintHeadOpt> Record(int colors, int groups, int splits) {
    auto r = std::make_unique<tag_PrintHeadOpt>();
    std::memset(r.get(), 0, sizeof *r);
    r->colorCount = static_cast<UINT32>(colors);
    r->groupCount = static_cast<UINT32>(groups);
    r->splitCount = static_cast<UINT32>(splits);
    return r;
}

TEST(HeaderRules, ControlGroupsCountRowsHeadsGroupsAndDriverBoards) {
    struct Case {
        int headType, printerBoard, driverBoard;
        UINT32 groups, total;
    } cases[] = {
        {0, 0, 0, 1, 8},     // a new document: 1 row x 8 heads x 1
        {10, 5, 10, 2, 288}, // 4 rows x 9 heads x 2 groups x 4 heads per driver board
        {10, 5, 0, 2, 72},   // no driver board chosen
        {10, 0, 10, 2, 64},  // a printer board without driver boards ignores the driver index
        {17, 4, 0, 1, 512},  // the 32-row head on a 16-head board
        {29, 0, 0, 1, 0},    // head type outside the list: no rows
        {0, 18, 0, 1, 0},    // printer board outside the list: no heads
        {10, 11, 16, 1, 64}, // driver board outside the list: not multiplied
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.headType * 1000 + c.printerBoard);
        EXPECT_EQ(TotalControlGroups(c.headType, c.printerBoard, c.driverBoard, c.groups), c.total);
    }
    EXPECT_STREQ(HeadTypeName(10), "Ricoh-G5");
    EXPECT_EQ(HeadTypeName(29), nullptr);
}

TEST(QuickSet, RicohG5TwoColoursPerHeadOnTwoHeads) {
    auto r = Record(4, 1, 1);
    QuickSetChoice choice;
    choice.colorsPerHead = 2;
    choice.headSpacingMm = 50;
    ASSERT_EQ(ApplyQuickSet(*r, 10, 4, 1, 128, false, choice), 2);
    struct Expected {
        int c, s;
        UINT32 channel;
        INT32 x;
    } cells[] = {{0, 0, 0, 12360}, {0, 1, 2, 550},   {1, 0, 1, 0},     {1, 1, 3, 11810},
                 {2, 0, 4, 62360}, {2, 1, 6, 50550}, {3, 0, 5, 50000}, {3, 1, 7, 61810}};
    for (const Expected &e : cells) {
        SCOPED_TRACE(e.c * 10 + e.s);
        EXPECT_EQ(r->channel[e.c][0][e.s], e.channel);
        EXPECT_EQ(r->xOffset[e.c][0][e.s][1], e.x); // home on the left: word 1
        EXPECT_EQ(r->xOffset[e.c][0][e.s][0], 0);
    }
    EXPECT_EQ(r->yOffset[0][0], 0);
    EXPECT_EQ(r->yOffset[1][0], 24);
    EXPECT_EQ(r->yOffset[2][0], 0);
    EXPECT_EQ(r->yOffset[3][0], 24);
    EXPECT_FLOAT_EQ(r->rowXPos[0], 12.36f);
    EXPECT_FLOAT_EQ(r->groupXPos[2][0], 50.0f);
}

TEST(QuickSet, GroupsOverlapDistanceAndReversedMounting) {
    // Two groups of 320 jets overlapping by 10: group 1 sits 310 jets further (x48).
    auto r = Record(2, 2, 1);
    QuickSetChoice choice;
    choice.colorsPerHead = 2;
    choice.overlapNozzles = 10;
    ApplyQuickSet(*r, 10, 2, 2, 320, false, choice);
    EXPECT_EQ(r->yOffset[0][1], 14880);
    EXPECT_EQ(r->yOffset[1][1], 14880 + 24);

    // A positive group distance moves the odd groups, a negative one the even groups.
    for (double distance : {5.0, -5.0}) {
        auto d = Record(1, 4, 1);
        QuickSetChoice move;
        move.groupDistanceMm = distance;
        ApplyQuickSet(*d, 0, 1, 4, 128, true, move);
        for (int g = 0; g < 4; ++g) {
            SCOPED_TRACE(distance * 10 + g);
            const bool moved = distance > 0 ? g % 2 == 1 : g % 2 == 0;
            EXPECT_FLOAT_EQ(d->groupXPos[0][g], moved ? 5.0f : 0.0f);
            EXPECT_EQ(d->xOffset[0][g][0][0], moved ? 5000 : 0); // home on the right: word 0
        }
    }

    // Mounted reversed: positions become the widest row minus the table's, the order is read
    // from its end.
    auto m = Record(1, 1, 1);
    QuickSetChoice reversed;
    reversed.reversed = true;
    ASSERT_EQ(ApplyQuickSet(*m, 10, 1, 1, 128, false, reversed), 4);
    // Rows 3, 1, 2, 0 at 12.36 minus 11.81, 0, 0.55 and 12.36.
    const UINT32 channels[4] = {3, 1, 2, 0};
    const INT32 offsets[4] = {550, 12360, 11810, 0};
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(m->channel[0][0][s], channels[s]);
        EXPECT_EQ(m->xOffset[0][0][s][1], offsets[s]);
    }
}

TEST(QuickSet, StaysInsideTheRecord) {
    // The 32-row head with one colour per head would need 32 splits: 16 is what a record holds,
    // and its row positions never reach the name behind them.
    auto r = Record(1, 1, 1);
    std::strcpy(r->name, "keep");
    QuickSetChoice choice;
    EXPECT_EQ(ApplyQuickSet(*r, 17, 1, 1, 128, false, choice), 16);
    EXPECT_STREQ(r->name, "keep");
    // 16 colours in 8 groups on 16-row heads run past channel 255: channels stay in the tables.
    auto big = Record(16, 8, 1);
    ApplyQuickSet(*big, 15, 16, 8, 128, false, choice);
    for (int c = 0; c < 16; ++c)
        for (int g = 0; g < 8; ++g)
            for (int s = 0; s < 16; ++s)
                ASSERT_LE(big->channel[c][g][s], 255u);
    // More colours per head than rows: no splits, only positions.
    auto none = Record(2, 1, 1);
    choice.colorsPerHead = 2;
    EXPECT_EQ(ApplyQuickSet(*none, 0, 2, 1, 128, false, choice), 0);
    EXPECT_EQ(ProposedColorsPerHead(10, 0), 2);
    EXPECT_EQ(ProposedColorsPerHead(10, 2), 2);
    EXPECT_EQ(ProposedColorsPerHead(7, 0), 1);
}

TEST(GridApply, NormalisesOffsetsAndMirrorsTheOtherWord) {
    struct Case {
        float x[3];
        bool homeRight;
        INT32 shown[3], other[3];
    } cases[] = {
        {{5.0f, 7.5f, 6.25f}, false, {0, 2500, 1250}, {2500, 0, 1250}},
        {{5.0f, 7.5f, 6.25f}, true, {0, 2500, 1250}, {2500, 0, 1250}},
        // Minima are sought from 10 mm: offsets all above it keep what lies above 10 mm.
        {{25.0f, 25.0f, 25.0f}, false, {15000, 15000, 15000}, {0, 0, 0}},
    };
    for (const Case &k : cases) {
        auto r = Record(3, 1, 1);
        for (int c = 0; c < 3; ++c)
            r->channel[c][0][0] = static_cast<UINT32>(c);
        GridValues v;
        for (int c = 0; c < 3; ++c)
            v.x[c][0][0] = k.x[c];
        ApplyGridValues(*r, GridCounts{3, 1, 1}, k.homeRight, v);
        const int shown = ShownWord(k.homeRight);
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(c);
            EXPECT_EQ(r->xOffset[c][0][0][shown], k.shown[c]);
            EXPECT_EQ(r->xOffset[c][0][0][1 - shown], k.other[c]);
            EXPECT_EQ(r->channelInUse[c], 1u);
            EXPECT_FLOAT_EQ(v.x[c][0][0], k.shown[c] / 1000.0f); // display values reloaded
        }
    }
}

TEST(GridApply, SameChannelTakesTheLaterValueAndYRoundsToFortyEighths) {
    auto r = Record(2, 1, 1);
    r->channel[0][0][0] = 4;
    r->channel[1][0][0] = 4;
    GridValues v;
    v.x[0][0][0] = 3.0f;
    v.x[1][0][0] = 12.0f;
    v.y[0][0] = 1.25f; // 60.4 -> 60
    v.y[1][0] = 0.0f;
    ApplyGridValues(*r, GridCounts{2, 1, 1}, false, v);
    EXPECT_EQ(r->xOffset[0][0][0][1], 2000); // 12000 - 10000 for both cells
    EXPECT_EQ(r->xOffset[1][0][0][1], 2000);
    EXPECT_EQ(r->yOffset[0][0], 60);
    EXPECT_EQ(r->yOffset[1][0], 0);
}

TEST(GridApply, ChannelsAndCountsOutsideTheTablesAreBounded) {
    // A record read from a file may hold any channel number and any count.
    auto r = Record(40, 20, 99);
    r->channel[0][0][0] = 300;
    r->channel[1][0][0] = 0xFFFFFFFF;
    const GridCounts counts = BoundCounts(r->colorCount, r->groupCount, r->splitCount);
    EXPECT_EQ(counts.colors, 16);
    EXPECT_EQ(counts.groups, 8);
    EXPECT_EQ(counts.splits, 16);
    GridValues v;
    ApplyGridValues(*r, counts, false, v);
    EXPECT_EQ(r->channel[0][0][0], 255u);
    EXPECT_EQ(r->channel[1][0][0], 255u);
    EXPECT_EQ(r->channelInUse[255], 1u);
    EXPECT_EQ(BoundChannel(-1), 0);
}

TEST(GridApply, HeadMoveKeepsRowsAndShiftsX) {
    // Channel 9 with 4 rows per head is head 2; moved to head 5 by 1.5 mm.
    auto r = Record(4, 1, 1);
    for (int c = 0; c < 4; ++c)
        r->channel[c][0][0] = static_cast<UINT32>(8 + c);
    GridValues v;
    EXPECT_EQ(r->channel[1][0][0] / 4, 2u);
    MoveHead(*r, GridCounts{4, 1, 1}, 4, 2, 5, 1.5f, v);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(r->channel[c][0][0], static_cast<UINT32>(20 + c));
        EXPECT_FLOAT_EQ(v.x[c][0][0], 1.5f);
    }
    // A move past the tables ends at their last channel.
    MoveHead(*r, GridCounts{4, 1, 1}, 4, 5, 200, 0, v);
    EXPECT_EQ(r->channel[0][0][0], 255u);
}

TEST(GlobalInkTable, ReadsThreeWordLinesAndSkipsTheRest) {
    const auto inks = ParseGlobalInkTable("12 Orange 0xFF8000\n"
                                          "12 Orange\n"
                                          "  13 Blue 16711680 extra\n"
                                          "; red and blue\n"
                                          "; red\n"
                                          " 14\n"
                                          "15 White 0x\n"
                                          "16 Hex B\n");
    ASSERT_EQ(inks.size(), 5u);
    EXPECT_EQ(inks[0].text, "12-Orange");
    EXPECT_EQ(inks[0].color, 0xFF8000u);
    EXPECT_EQ(inks[1].text, "13-Blue");
    EXPECT_EQ(inks[1].color, 16711680u);
    EXPECT_EQ(inks[2].text, "0-red"); // ";" is not a comment here
    EXPECT_EQ(inks[2].color, 0u);
    EXPECT_EQ(inks[3].color, 0u);  // "0x" and nothing: no digits
    EXPECT_EQ(inks[4].color, 11u); // one character: a hexadecimal digit
    EXPECT_EQ(ParseColorNumber(""), 0x00FFFFFFu);
    EXPECT_EQ(ParseColorNumber("7"), 7u);
    EXPECT_EQ(ParseColorNumber(" 0x ff "), 255u);

    const auto placeholders = ReadGlobalInkTable("/nonexistent/globalink.tbl");
    ASSERT_EQ(placeholders.size(), 16u);
    EXPECT_EQ(placeholders[15].text, "-15-");
    EXPECT_EQ(placeholders[0].color, 0x0000FFFFu);
}

} // namespace
