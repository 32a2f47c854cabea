#include "dataproc/ProcParam.h"

#include "dataproc/tests/FakeJob.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tarnix;
using namespace tarnix::test;

namespace {

constexpr UINT64 kPlentyOfMemory = UINT64(64) << 30;

// A job of 6 colours x 1 head x 256 nozzles (2 rows per head, one channel per row), 4 Y passes,
// no feathering, from a 1000-line, 720-column layer at 360 dpi on a 720 x 180 dpi machine.
class ProcParamTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }

    void Reset() {
        param = MakeParam();
        job = JobValues{};
        params = ProcParams{};
        memory = kPlentyOfMemory;
        for (int c = 0; c < 6; ++c) {
            param->colourFlags[c] = 1;
            for (int h = 0; h < ktx::kMaxHeadsPerColour; ++h)
                for (int r = 0; r < ktx::kMaxRowsPerHead; ++r)
                    param->channelMap[c][h][r] = ktx::kChannelUnset;
            param->channelMap[c][0][0] = 2 * c;
            param->channelMap[c][0][1] = 2 * c + 1;
        }
        for (int c = 6; c < ktx::kMaxColours; ++c)
            for (int h = 0; h < ktx::kMaxHeadsPerColour; ++h)
                for (int r = 0; r < ktx::kMaxRowsPerHead; ++r)
                    param->channelMap[c][h][r] = ktx::kChannelUnset;
        job.pParam = param.get();
        job.nNozzles = 256;
        job.nYPassCount = 4;
        job.nBits = 1;
        job.nRowBytes = 90;
        job.nColumns = 720;
        job.anLayer0[IPM_IMG_XRES] = 360;
        job.anLayer0[IPM_IMG_YRES] = 360;
        job.anLayer0[IPM_IMG_LINES] = 1000;
        job.anLayer0[IPM_IMG_PLANES] = 6;
        params.memory = [this] { return memory; };
    }

    int Run() { return InitProcParam(job, params); }

    std::unique_ptr<tag_PRINT_PARAM> param = MakeParam();
    JobValues job;
    ProcParams params;
    UINT64 memory = kPlentyOfMemory;
};

TEST_F(ProcParamTest, TheReferenceJobPlansItsPasses) {
    struct Case {
        int trim, yStep, height;
    };
    for (const Case c : {Case{0, 64, 256}, Case{1, 64, 255}}) {
        SCOPED_TRACE(c.trim);
        params.nTrim = c.trim;
        ASSERT_EQ(Run(), 0);
        EXPECT_EQ(params.nUsable, 256);
        EXPECT_EQ(params.nYStep, c.yStep);
        EXPECT_EQ(params.nPassHeight, c.height);
        EXPECT_EQ(params.nFeatherLead + params.nFeatherMiddle, 0);
        // Blank lines: 4 x 256 + 3 - 4 x 64 (the heads share one Y offset).
        EXPECT_EQ(params.nBlankLines, 771);
        EXPECT_EQ(params.nPassCount, (771 + 1000 + c.height - 1) / c.height);
        EXPECT_EQ(job.nPassCount, params.nPassCount);
        EXPECT_EQ(job.nPassHeight, c.height);
        // Factor 720 / 360 with the pitch switch off; one column of 720 + 4096 bytes per channel.
        EXPECT_FLOAT_EQ(params.fXFactor, 2.0f);
        EXPECT_FLOAT_EQ(params.fPrintRate, 2.0f);
        EXPECT_EQ(params.nColumnBytes, 16);
        EXPECT_EQ(params.nPassColumnBytes, 720 * 16 + 4096);
        EXPECT_EQ(params.nUsedChannels, 12);
        EXPECT_EQ(job.nPassBufSize, UINT32(12 * (720 * 16 + 4096) + 0x480000));
    }
}

TEST_F(ProcParamTest, TheXFactorFollowsTheHeadPitchOnlyWithItsSwitch) {
    struct Case {
        int headType, imageDpi, xStep;
        UINT32 options;
        float factor;
    };
    const Case cases[] = {
        {0, 360, 1, 0, 2.0f},
        {0, 360, 2, 0, 2.0f}, // the print rate doubles, the factor does not
        {1, 100, 1, 0x100000, float(720 / (25.4 / (1.41 / 5)))},
        {1, 100, 1, 0, 7.0f},
        {0, 360, 1, 0x100000, 2.0f}, // below 5 from the pitch: the resolution ratio
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.headType * 1000 + c.imageDpi);
        param->headType = c.headType;
        param->machineOptions = c.options;
        job.anLayer0[IPM_IMG_XRES] = c.imageDpi;
        job.nXStep = c.xStep;
        ASSERT_EQ(Run(), 0);
        EXPECT_FLOAT_EQ(params.fXFactor, c.factor);
        EXPECT_FLOAT_EQ(params.fPrintRate, c.factor * c.xStep);
    }
}

TEST_F(ProcParamTest, AngledHeadsPlanWithTheirFixedWindow) {
    param->headType = 17;
    param->headsPerColour = 2;
    for (int c = 0; c < 6; ++c)
        param->channelMap[c][1][0] = 2 * c;
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(params.nUsable, 1920);
    job.bHeadGroupSplit = true;
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(params.nUsable, 256 * 2 - 128);
}

TEST_F(ProcParamTest, ShortJobsStoreTheirPassesWhenMemoryHoldsThem) {
    // Pass height 255 after 771 blank lines: 1269 image lines give 8 passes, 1270 give 9.
    struct Case {
        int lines;
        UINT64 memory;
        int passes;
        bool stored;
    };
    const Case cases[] = {
        {1269, kPlentyOfMemory, 8, true},
        {1270, kPlentyOfMemory, 9, false},
        {1269, UINT64(100) << 20, 8, false}, // room for three passes, not for eight
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        job.anLayer0[IPM_IMG_LINES] = c.lines;
        memory = c.memory;
        ASSERT_EQ(Run(), 0);
        EXPECT_EQ(params.nPassCount, c.passes);
        EXPECT_EQ(params.bStorePasses, c.stored);
    }
}

// The pass buffers and slots the processor holds already serve the job: they count as free.
TEST_F(ProcParamTest, WhatTheProcessorHoldsCountsAsFree) {
    job.anLayer0[IPM_IMG_LINES] = 1269; // 8 passes
    memory = UINT64(40) << 20;
    EXPECT_EQ(Run(), -8);
    job.nHeldMemory = UINT64(60) << 20; // room for three passes, not for eight
    ASSERT_EQ(Run(), 0);
    EXPECT_FALSE(params.bStorePasses);
    job.nHeldMemory = UINT64(1) << 30;
    ASSERT_EQ(Run(), 0);
    EXPECT_TRUE(params.bStorePasses);
}

// A job that stores its passes keeps the processor's pass-buffer pair and takes a buffer of its
// own for every pass: the pair counts as free only for a job that gives it back, the slots for
// every job. Eight passes of 5.05 MiB stored need 104.4 MiB, three 79.2 MiB.
TEST_F(ProcParamTest, TheHeldPassPairIsFreeOnlyForAJobThatGivesItBack) {
    constexpr UINT64 kMiB = UINT64(1) << 20;
    struct Case {
        const char *name;
        int lines;
        UINT64 memory, pair, slots;
        int result;
        bool stored;
    };
    const Case cases[] = {
        {"8 passes: the pair would make room", 1269, 50 * kMiB, 64 * kMiB, 0, 0, false},
        {"8 passes: the slots make room", 1269, 50 * kMiB, 0, 64 * kMiB, 0, true},
        {"8 passes, not stored: the pair serves", 1269, 20 * kMiB, 64 * kMiB, 0, 0, false},
        {"9 passes: the pair serves", 1270, 20 * kMiB, 64 * kMiB, 0, 0, false},
        {"9 passes without it", 1270, 20 * kMiB, 0, 0, -8, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        job.anLayer0[IPM_IMG_LINES] = c.lines;
        memory = c.memory;
        job.nHeldPassPair = c.pair;
        job.nHeldMemory = c.pair + c.slots;
        ASSERT_EQ(Run(), c.result);
        EXPECT_EQ(params.bStorePasses, c.stored);
    }
}

TEST_F(ProcParamTest, ImpossibleJobsGiveTheirCode) {
    struct Case {
        const char *name;
        std::function<void(tag_PRINT_PARAM &, JobValues &, UINT64 &)> arrange;
        int expected;
    };
    const Case cases[] = {
        {"33 planes", [](auto &, JobValues &j, auto &) { j.anLayer0[IPM_IMG_PLANES] = 33; }, -1},
        {"an image finer than the machine",
         [](auto &, JobValues &j, auto &) { j.anLayer0[IPM_IMG_XRES] = 1440; }, -3},
        {"spare rows crowd the nozzles out of the channel column",
         [](tag_PRINT_PARAM &p, auto &, auto &) { p.dataLineOffset = 8; }, -4},
        {"300 channels", [](tag_PRINT_PARAM &p, auto &, auto &) { p.channelCount = 300; }, -5},
        {"8 nozzles", [](auto &, JobValues &j, auto &) { j.nNozzles = 8; }, -6},
        {"a column of all channels above 64 MiB",
         [](auto &, JobValues &j, auto &) { j.nRowBytes = 600000; }, -7},
        {"no memory for three passes", [](auto &, auto &, UINT64 &m) { m = UINT64(40) << 20; }, -8},
        {"a KJ slot of more bytes than an int holds",
         [](tag_PRINT_PARAM &p, JobValues &j, auto &) {
             p.headType = 25;
             p.channelColumnBits = 64; // the column of all channels stays below 64 MiB
             j.nRowBytes = 1000000;
         },
         -8},
        {"more columns than a pass buffer holds",
         [](auto &, JobValues &j, auto &) { j.nColumns = 1 << 29; }, -8},
        {"a channel column narrower than a row's nozzles",
         [](tag_PRINT_PARAM &p, auto &, auto &) { p.channelColumnBits = 100; }, -9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        c.arrange(*param, job, memory);
        EXPECT_EQ(Run(), c.expected);
    }
}

TEST_F(ProcParamTest, HeadLineOffsetsCountFromTheHighestHead) {
    // Colour 1 sits 10 Y dots (480 units) after colour 0, whether colour 0 is at 0 or above it.
    for (int base : {0, -480}) {
        SCOPED_TRACE(base);
        for (int c = 0; c < 6; ++c)
            param->headYOffset[c][0] = base + (c == 1 ? 480 : 0);
        ASSERT_EQ(Run(), 0);
        EXPECT_EQ(params.head[0][0].lineOffset, 0);
        EXPECT_EQ(params.head[1][0].lineOffset, 40); // 480 x 4 / 48
        EXPECT_EQ(params.nMaxYOffset, 480);
        EXPECT_EQ(params.nBlankLines, 771 + 40);
    }
}

TEST_F(ProcParamTest, RowShiftsRoundToColumnsAndWhiteHeadsGetTheWhiteShift) {
    param->rowXOffset[2][0][1][0] = 5;  // (5 + 1) / 2 columns at a print rate of 2
    param->rowXOffset[2][0][1][1] = -7; // negative shifts count as 0
    param->colourFlags[5] = 2;          // colour 5 prints white only
    param->xSpeedLevel = 1;
    param->bidirCorrection1Bit[1] = -6; // -3 columns: more than direction 0 has
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(params.anRowShift[2][0][1][0], 3);
    EXPECT_EQ(params.anChannelShift[5][0], 3);
    EXPECT_EQ(params.anChannelShift[5][1], 0);
    EXPECT_EQ(params.nExtraColumns, 3);
    EXPECT_EQ(params.nWhiteShift, -3);
    EXPECT_EQ(params.anChannelShift[10][0], 0);
    EXPECT_EQ(params.anChannelShift[10][1], 3);
}

TEST_F(ProcParamTest, FeatheringLeavesZonesAtBothEndsOfThePass) {
    // Mode 3 with 4 passes: share 4, extra steps 8, Y step 256 / 12 = 21.
    job.bFeather = 1;
    job.nFeatherMode = 3;
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(params.nYStep, 21);
    EXPECT_EQ(params.nPassHeight, 83);
    EXPECT_EQ(params.nFeatherLead, 83);   // (8 - 4) x 21, at most the height
    EXPECT_EQ(params.nFeatherMiddle, 83); // 21 x 4, at most the height
    EXPECT_EQ(params.nFeatherTotal, 166);
    EXPECT_EQ(params.nFeedWindow, 83 + 166);
}

TEST_F(ProcParamTest, TwoCardsGetTheirOwnPartOfThePassBuffer) {
    param->printCardCount = 2; // channels 0..5 on card 0, 6..11 on card 1
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(params.dwCardMask, 3u);
    EXPECT_EQ(params.adwCardBufOff[0], 0u);
    const UINT32 second = (6 * UINT32(params.nPassColumnBytes) + 0x20000) & ~0xFFFFu;
    EXPECT_EQ(params.adwCardBufOff[1], second);
    // 6 channels x 16 bytes a column: 4 columns make a multiple of 128 bytes.
    EXPECT_EQ(params.anCardColumnGroup[0], 4);
    EXPECT_EQ(params.anCardColumnGroup[1], 4);

    // A channel no head uses takes no place in its card's column: card 0's 5 channels of 16
    // bytes need 8 columns to fill whole 128-byte units; card 1 and its buffer stay as they were.
    param->channelMap[0][0][1] = ktx::kChannelUnset; // channel 1
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(params.nUsedChannels, 11);
    EXPECT_EQ(params.anCardColumnGroup[0], 8);
    EXPECT_EQ(params.anCardColumnGroup[1], 4);
    EXPECT_EQ(params.adwCardBufOff[1], second);
}

TEST_F(ProcParamTest, InkRecordsComeFromTheInkTableOrMeanNoChange) {
    CopyInkRecords(param.get(), params, 2);
    EXPECT_EQ(params.nGreyBits, 2);
    EXPECT_FLOAT_EQ(params.ink[3][0].headFactor, 1.0f);
    EXPECT_FLOAT_EQ(params.ink[3][0].endFeatherFactor, 1.0f);
    EXPECT_EQ(params.nOverJetType, 0);

    auto table = std::make_unique<tag_InkJetVolTbl>();
    table->overJetType = 2;
    table->overJetFactor = 40;
    table->head[3][0].headFactor = 0.5f;
    table->head[3][0].rangeCount = 50;
    param->inkVolTable = table.get();
    CopyInkRecords(param.get(), params, 1);
    EXPECT_FLOAT_EQ(params.ink[3][0].headFactor, 0.5f);
    EXPECT_EQ(params.ink[3][0].rangeCount, 32);
    EXPECT_EQ(params.nOverJetType, 2);
    EXPECT_EQ(params.nOverJetFactor, 32);
}

} // namespace
