// The Epson waveform helper's pure computations, with values worked by hand from the default
// volts-to-DAC points: conversion, step words, the three packing methods and the MN tables.
#include "engine/control/WaveHelper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using ktx::tag_EPCOLORWAVE;
using ktx::WaveHelper;

TEST(WaveHelper, VoltsToDacInterpolatesTheDefaultPointsInSinglePrecision) {
    const WaveHelper helper;
    struct Case {
        float volts;
        int head, side, dac;
    };
    const Case cases[] = {
        {0.0f, 0, 0, 0},    {0.3f, 0, 0, 0},    {0.6f, 0, 0, 5},      {0.9f, 3, 1, 10},
        {2.5f, 7, 1, 65},   {6.0f, 0, 0, 187},  {7.0f, 0, 1, 221},    {8.0f, 0, 0, 256},
        {9.0f, 0, 0, 288},  {16.0f, 0, 0, 512}, {30.0f, 0, 0, 959},   {32.0f, 0, 0, 1023},
        {40.0f, 0, 0, 1023}, {20.0f, 8, 0, 0},  {20.0f, 0, 2, 0},     {20.0f, -1, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(helper.VoltsToDac(c.volts, c.head, c.side), c.dac)
            << c.volts << " V head " << c.head << " side " << c.side;
    EXPECT_EQ(helper.VstPair(9.0f, 0), 0x01200120u);
}

// A waveform whose every step runs 1 us at the full peak level unless a test changes it.
std::unique_ptr<tag_EPCOLORWAVE> FlatWave() {
    auto wave = std::make_unique<tag_EPCOLORWAVE>();
    std::memset(wave.get(), 0, sizeof *wave);
    for (auto &pulse : wave->pulse)
        for (int s = 0; s < ktx::kEpSides; ++s)
            for (int j = 0; j < ktx::kEpSteps; ++j) {
                pulse.time[s][j] = 100;
                pulse.level[s][j] = 1000;
            }
    return wave;
}

// Zero-slope step word of 40 ticks (1 us), level held, at index i.
constexpr UINT32 Held(int i) {
    return 0x22800u | (static_cast<UINT32>(i) << 18);
}

// Side 0 of pulse 0: step 1 drops to half level in 0.03 us (lengthened to 0.05 us, 2 ticks, slope
// limited to 31.5), step 2 climbs back in 10 us, step 3 drops again in 1 us. Side 1: step 3 lasts
// 25 us (limited to 20 us: 800 ticks, of which the word keeps the low 9 bits).
std::unique_ptr<tag_EPCOLORWAVE> RegimeWave() {
    auto wave = FlatWave();
    auto &p = wave->pulse[0];
    for (int j = 1; j < ktx::kEpSteps; ++j)
        p.level[0][j] = 500;
    p.time[0][1] = 3;
    p.level[0][2] = 1000;
    p.time[0][2] = 1000;
    p.time[1][3] = 2500;
    return wave;
}

TEST(WaveHelper, RegimePackingAppliesTheStepRules) {
    WaveHelper helper;
    helper.SetHeadType(26);
    // Peaks 8.0 V on both sides (Va + 0.3, Vb - 2.9) at 25 degrees, where nothing is corrected.
    UINT32 out[ktx::kEpPackedWords];
    const auto wave = RegimeWave();
    EXPECT_EQ(helper.PackEpsonWave(0, *wave, 1, 7.7f, 10.9f, 0.0f, 6.7f, 25.0f, 0.0f, out),
              0x01000100u);
    EXPECT_EQ(helper.Warnings(), ktx::kEpWarnStepShortened);

    UINT32 side0[16], side1[16];
    for (int j = 0; j < 16; ++j)
        side0[j] = side1[j] = Held(j);
    side0[1] = 0x402FCu;  // 256 -> 117 DAC in 2 ticks: slope 69.5 limited to 31 4/8, falling
    side0[2] = 0xB9002u;  // 117 -> 256 in 400 ticks: slope 0.3475 = 0 2/8
    side0[3] = 0xC281Bu;  // 256 -> 117 in 40 ticks: slope 3.475 = 3 3/8, falling
    side0[15] = 0x3E2700u; // pays back the 0.02 us of step 1: 39 ticks
    side1[3] = 0xF2000u;  // 800 ticks keep 288 in 9 bits
    for (int j = 0; j < 16; ++j) {
        EXPECT_EQ(out[j], side0[j]) << "side 0 step " << j;
        EXPECT_EQ(out[128 + j], side1[j]) << "side 1 step " << j;
    }
    for (int i = 16; i < 128; ++i) {
        EXPECT_EQ(out[i], 0u) << i;
        EXPECT_EQ(out[128 + i], 0u) << 128 + i;
    }
}

TEST(WaveHelper, RegimePackingLiftsToTheFloorAndAddsTimeAdjustments) {
    WaveHelper helper;
    helper.SetHeadType(26);
    UINT32 out[ktx::kEpPackedWords];
    auto wave = RegimeWave();
    // The lowest side-0 level is 4.0 V: a floor of 5.0 V lifts the start of 8.0 V by 1.0 V.
    EXPECT_EQ(helper.PackEpsonWave(0, *wave, 1, 7.7f, 10.9f, 0.0f, 6.7f, 25.0f, 5.0f, out),
              0x01200120u);

    // Vc 7.7 V: adjustment 3 of side 0 is 0.8 us; step 4 takes it and step 15 gives it back
    // together with the 0.02 us of step 1.
    wave->pulse[0].kind[0][4] = 0x0300;
    helper.PackEpsonWave(0, *wave, 1, 7.7f, 10.9f, 0.0f, 7.7f, 25.0f, 0.0f, out);
    EXPECT_EQ(out[4], 0x124800u);  // 1.8 us: 72 ticks
    EXPECT_EQ(out[15], 0x3E0700u); // 0.18 us: 7 ticks

    // A last step shorter than 0.05 us is lengthened with warning 0x1.
    wave = FlatWave();
    wave->pulse[0].time[1][15] = 3;
    helper.PackEpsonWave(0, *wave, 1, 7.7f, 10.9f, 0.0f, 6.7f, 25.0f, 0.0f, out);
    EXPECT_EQ(helper.Warnings(), ktx::kEpWarnLastStepLengthened);
    EXPECT_EQ(out[128 + 15], 0x3E0200u); // 2 ticks
}

TEST(WaveHelper, TablePackingCorrectsPeaksAndLimitsTheVst) {
    WaveHelper helper;
    helper.SetHeadType(28);
    UINT32 out[ktx::kEpPackedWords];
    struct Case {
        const char *what;
        WORD level;
        float va, vb, floor;
        UINT32 vst, warnings;
    };
    // At 18 degrees the peaks are Va x 1.2398 and Vb x 0.9602; the VST is the higher start less
    // (lowest level - floor), the lowest being at least 1.4 V.
    const Case cases[] = {
        {"every level 0: 0 - (1.4 - 2.5) = 1.1 V, raised", 0, 20.0f, 20.0f, 2.5f, 0x01000100u,
         ktx::kEpWarnVstRaised},
        {"full levels: 24.796 - (24.796 - 10) = 10 V", 1000, 20.0f, 20.0f, 10.0f, 0x01400140u, 0},
        {"peaks limited to 35 V, VST 36 V limited", 1000, 40.0f, 40.0f, 36.0f, 0x03FF03FFu,
         ktx::kEpWarnVstLimited},
    };
    for (const Case &c : cases) {
        auto wave = FlatWave();
        for (auto &pulse : wave->pulse)
            for (auto &side : pulse.level)
                for (WORD &level : side)
                    level = c.level;
        EXPECT_EQ(helper.PackEpsonWave(0, *wave, 2, c.va, c.vb, 0.0f, 0.0f, 18.0f, c.floor, out),
                  c.vst)
            << c.what;
        EXPECT_EQ(helper.Warnings(), c.warnings) << c.what;
        EXPECT_EQ(out[0], Held(0)) << c.what;
        EXPECT_EQ(out[128 + 31], Held(31)) << c.what;
        EXPECT_EQ(out[32], 0u) << c.what;
    }
}

TEST(WaveHelper, TablePackingCarriesTheSlopeRoundingIntoALengthenedStep) {
    WaveHelper helper;
    helper.SetHeadType(28);
    UINT32 out[ktx::kEpPackedWords];
    auto wave = FlatWave();
    // Side-0 peak 24.796 V at 18 degrees; levels 400, 500, 600 and 600 thousandths are DAC 317,
    // 397, 476 and 476 (32 counts per volt from 8 V).
    const WORD levels[4] = {400, 500, 600, 600};
    const WORD times[4] = {100, 30, 30, 3};
    for (int j = 0; j < ktx::kEpSteps; ++j) {
        wave->pulse[0].level[0][j] = j < 4 ? levels[j] : 600;
        if (j < 4) wave->pulse[0].time[0][j] = times[j];
    }
    helper.PackEpsonWave(0, *wave, 1, 20.0f, 20.0f, 0.0f, 0.0f, 18.0f, 0.0f, out);
    EXPECT_EQ(out[0], Held(0));
    EXPECT_EQ(out[1], 0x60C35u); // +80 in 12 ticks: 6 5/8, rounding 0.5 carried
    EXPECT_EQ(out[2], 0xA0C34u); // +79 in 12 ticks: 6 4/8, rounding 1.0 more carried
    EXPECT_EQ(out[3], 0xE0204u); // lengthened to 2 ticks: starts one count lower, +1: 0 4/8
    EXPECT_EQ(out[4], Held(4));
    EXPECT_EQ(out[15], 0x3E2700u);
}

TEST(WaveHelper, SwitchedPackingRunsEachPulseOnItsSide) {
    WaveHelper helper;
    helper.SetHeadType(29);
    UINT32 out[ktx::kEpPackedWords];
    auto wave = FlatWave();
    wave->pulse[0].selection = 2; // side 1
    wave->pulse[1].selection = 1; // side 0
    for (WORD &level : wave->pulse[1].level[0])
        level = 500;
    // At 25 degrees every factor is 1: pulse 0 starts at 8.0 V on side 1; pulse 1 runs at 4.0 V
    // on side 0, moved up by 4.0 V to continue where pulse 0 ended; floor 9.0 V lifts by 1.0 V.
    EXPECT_EQ(helper.PackEpsonWave(0, *wave, 2, 8.0f, 8.0f, 0.0f, 0.0f, 25.0f, 9.0f, out),
              0x01200120u);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(out[i], Held(i)) << i;
    for (int i = 32; i < ktx::kEpPackedWords; ++i)
        EXPECT_EQ(out[i], 0u) << i;

    // Above 40 degrees the side-1 factor keeps its 40-degree value 0.94: 10 V x 0.94 = 9.4 V.
    for (float t : {40.0f, 50.0f})
        EXPECT_EQ(helper.PackEpsonWave(0, *wave, 1, 8.0f, 10.0f, 0.0f, 0.0f, t, 0.0f, out),
                  0x012D012Du)
            << t;
}

TEST(WaveHelper, MNTablesByHeadType) {
    auto wave = FlatWave();
    wave->pulse[0].selection = 0x409; // field 0 kind 1, field 1 kind 2, field 5 kind 1
    wave->pulse[1].selection = 0x302; // field 0 kind 2, field 4 kind 3
    struct Case {
        int headType, pulses;
        BYTE before;
        std::initializer_list<std::pair<int, BYTE>> set; // bytes other than `before`'s fill
        BYTE rest;
    };
    const Case cases[] = {
        {26, 2, 0xFF, {{0, 0x01}, {5, 0x01}, {16, 0x02}, {17, 0x01}}, 0x00},
        {26, 1, 0xFF, {{0, 0x01}, {5, 0x01}, {17, 0x01}}, 0x00},
        {28, 2, 0x80, {{0, 0x81}, {16, 0x82}, {17, 0x81}}, 0x80},
        {29, 2, 0xFF, {{0, 0x03}, {1, 0x01}}, 0x00},
    };
    for (const Case &c : cases) {
        WaveHelper helper;
        helper.SetHeadType(c.headType);
        BYTE table[ktx::kEpMNBytes];
        std::memset(table, c.before, sizeof table);
        helper.BuildEpsonMNTable(*wave, c.pulses, table);
        BYTE expected[ktx::kEpMNBytes];
        std::memset(expected, c.rest, sizeof expected);
        for (const auto &[index, value] : c.set)
            expected[index] = value;
        for (int i = 0; i < ktx::kEpMNBytes; ++i)
            EXPECT_EQ(table[i], expected[i]) << "head type " << c.headType << " pulses "
                                             << c.pulses << " byte " << i;
    }
}

} // namespace
