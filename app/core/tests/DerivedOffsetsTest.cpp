// The head offsets derived from the calibration tables, on a small record against hand results.
#include "app/core/DerivedOffsets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using zira::ComputeDerivedOffsets;

namespace {

// Two heads of two groups of one channel: channels 0..3, the last entry names no channel.
std::unique_ptr<tag_PRINT_PARAM> Small() {
    auto p = std::make_unique<tag_PRINT_PARAM>();
    std::memset(p.get(), 0, sizeof *p);
    p->colourCount = 2;
    p->headsPerColour = 2;
    p->rowsPerHead = 2;
    p->xSpeedLevel = 2; // level index 1
    int k = 0;
    for (int h = 0; h < 2; ++h)
        for (int g = 0; g < 2; ++g) {
            p->channelMap[h][g][0] = k++;
            p->channelMap[h][g][1] = (h == 1 && g == 1) ? 300 : -1; // name no channel
        }
    // X offsets of level index 1 per channel and direction.
    const INT32 x[4][2] = {{40, 90}, {25, 100}, {60, 70}, {33, 80}};
    for (int c = 0; c < 4; ++c)
        for (int j = 0; j < 2; ++j) {
            p->channelXOffset[1][c][j] = x[c][j];
            p->grayChannelXOffset[1][c][j] = x[c][j] + 1000;
        }
    p->calibrationHeadY[0][0] = 500;
    p->calibrationHeadY[0][1] = 600;
    p->calibrationHeadY[1][0] = 450;
    p->calibrationHeadY[1][1] = 521;
    return p;
}

} // namespace

TEST(DerivedOffsets, RowsAndGroupsAgainstTheSmallest) {
    auto p = Small();
    EXPECT_EQ(25 + 70, ComputeDerivedOffsets(*p, 0, 0));
    EXPECT_EQ(95, p->offsetMinimaSum);
    EXPECT_EQ(40 - 25, p->rowXOffset[0][0][0][0]);
    EXPECT_EQ(90 - 70, p->rowXOffset[0][0][0][1]);
    EXPECT_EQ(33 - 25, p->rowXOffset[1][1][0][0]);
    EXPECT_EQ(0, p->rowXOffset[1][1][1][0]); // no channel: untouched
    EXPECT_EQ(50, p->headYOffset[0][0]);
    EXPECT_EQ(150, p->headYOffset[0][1]);
    EXPECT_EQ(0, p->headYOffset[1][0]);
    EXPECT_EQ(71, p->headYOffset[1][1]);
    // Grey tables.
    EXPECT_EQ(1025 + 1070, ComputeDerivedOffsets(*p, 1, 0));
    EXPECT_EQ(15, p->rowXOffset[0][0][0][0]);
}

TEST(DerivedOffsets, ContinuingGroupsKeepWholeStepsToTheFirst) {
    auto p = Small();
    p->headGroupSplit = 1;
    ComputeDerivedOffsets(*p, 0, 1);
    EXPECT_EQ(50 + 96, p->headYOffset[0][1]); // 100 -> 96 (2.08 steps)
    EXPECT_EQ(0 + 48, p->headYOffset[1][1]);  // 71 -> 48 (1.48 steps)
    p->calibrationHeadY[1][1] = 450 + 72;     // 1.5 steps: away from zero
    ComputeDerivedOffsets(*p, 0, 1);
    EXPECT_EQ(96, p->headYOffset[1][1]);
    // Without recompute the groups keep their own offsets.
    ComputeDerivedOffsets(*p, 0, 0);
    EXPECT_EQ(72, p->headYOffset[1][1]);
}

TEST(DerivedOffsets, LevelIndexAndNoHeads) {
    const struct { int speed, level; } levels[] = {{1, 0}, {3, 2}, {4, 2}, {0, 2}, {-3, 2}};
    for (const auto &l : levels) {
        auto p = Small();
        p->channelXOffset[l.level][0][0] = 500; // the level's other channels are 0
        p->xSpeedLevel = l.speed;
        ComputeDerivedOffsets(*p, 0, 0);
        EXPECT_EQ(500, p->rowXOffset[0][0][0][0]) << l.speed;
    }
    auto none = Small();
    none->colourCount = 0;
    none->rowXOffset[0][0][0][0] = 7;
    EXPECT_EQ(4000000, ComputeDerivedOffsets(*none, 0, 1));
    EXPECT_EQ(4000000, none->offsetMinimaSum);
    EXPECT_EQ(7, none->rowXOffset[0][0][0][0]);
}
