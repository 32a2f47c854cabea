/*
 * Checks the checkerboard reseating and the masks that spot layers put over white lines. A table
 * test runs three-row, one-byte columns through ReseatCheckerboard and compares every row. The
 * SpotMasks fixture zeroes a print mode and gives all four layers split mode 1 and density 100.
 * Build then calls TakeMode, SetLayer, InitSpotParam, SetWindow, SetHeadPlane and InitSpotMask in
 * that order. Masked runs MaskSpotData over an all-ones line, so whatever bits survive are the
 * mask. The tests compare layer fields and mask coverage with the mode's density, feather and
 * split settings.
 */
#include "dataproc/CheckerReseat.h"
#include "dataproc/ModulePaths.h"
#include "dataproc/SpotMasks.h"
#include "platform/Path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace tarnix;

namespace {

// Counts the set bits in the first `bytes` bytes, which measures how much of an all-ones line a
// mask keeps.
int Bits(const BYTE *p, size_t bytes) {
    int n = 0;
    for (size_t i = 0; i < bytes; ++i)
        n += __builtin_popcount(p[i]);
    return n;
}

TEST(CheckerReseat, StrayDotsFillTheCheckerboardsHolesBesideThem) {
    // One byte column of three rows; phase A of rows 0 and 2 is 0xAA, of row 1 0x55.
    struct Case {
        const char *name;
        BYTE in[3];
        BYTE out[3];
    } const cases[] = {
        {"a full checkerboard stays", {0xAA, 0x55, 0xAA}, {0xAA, 0x55, 0xAA}},
        {"both neighbours hold: own row", {0xFF, 0x55, 0xAA}, {0xFF, 0x55, 0xAA}},
        {"the row below lacks: moves down", {0x01 | 0xAA, 0x54, 0xAA}, {0xAA, 0x55, 0xAA}},
        {"the row above lacks: moves up", {0x2A, 0x55 | 0x80, 0xAA}, {0xAA, 0x55, 0xAA}},
        {"the last row keeps its dot under a dot", {0x2A, 0x55, 0xAB}, {0x2A, 0x55, 0xAB}},
        {"the last row with a hole above", {0xAA, 0x54, 0xAB}, {0xAA, 0x55, 0xAA}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BYTE p[3] = {c.in[0], c.in[1], c.in[2]};
        // Trace of "the row below lacks": row 0 carries an extra low bit (0x01) that row 1 lacks
        // (0x54 against 0x55), so the dot moves down and both rows end as plain checkerboards.
        ReseatCheckerboard(p, 1, 3);
        EXPECT_EQ(p[0], c.out[0]);
        EXPECT_EQ(p[1], c.out[1]);
        EXPECT_EQ(p[2], c.out[2]);
    }
}

// Spot layers of a 4-pass job whose white layer has 100 nozzle rows.
class SpotMasks : public ::testing::Test {
protected:
    void SetUp() override {
        SetModuleFolder(plat::ProgramFolder());
        // The whole mode is zeroed first, so feather and edge factors stay zero unless a test sets
        // them.
        std::memset(static_cast<void *>(&mode), 0, sizeof mode);
        for (int i = 0; i < 4; ++i) {
            mode.spotSplitMode[i] = 1;
            mode.spotDensity[i] = 100;
        }
    }
    // Layer 0 (white) active with R rows over `passes` passes, built for 64-byte lines.
    void Build(int passes, float density, int split = 1, int bits = 1, int xStep = 1,
               int yStep = 10) {
        mode.spotDensity[0] = density;
        mode.spotSplitMode[0] = split;
        // InitSpotMask returns 1 only after a mask is built, and it is called after the mode,
        // layer, parameters, window and head planes are set.
        spots.TakeMode(&mode);
        spots.SetLayer(0, true, 100);
        spots.InitSpotParam(passes, 0);
        spots.SetWindow(0, yStep, 1, 100);
        // The two calls differ only in their last two arguments; the two-plane tests read heads 0
        // and 1 as the layer's two planes.
        spots.SetHeadPlane(0, 0, 0, 0);
        spots.SetHeadPlane(0, 0, 1, 1);
        ASSERT_EQ(spots.InitSpotMask(0, SpotMaskShape{kBytes, bits, xStep}), 1);
    }
    std::vector<BYTE> Masked(int line, int head = 0, unsigned flags = 2, int window = 5,
                             int phase = 0) {
        // Every bit starts set, so each bit the mask clears shows as a zero. Flags 2 selects the
        // white layer, layer 0, and window 5 lies inside its window.
        std::vector<BYTE> v(kBytes, 0xFF);
        spots.MaskSpotData(v.data(), kBytes, line, flags, 0, head, window, phase);
        return v;
    }
    double Share(int head) {
        int n = 0;
        for (int line = 0; line < 100; ++line)
            n += Bits(Masked(line, head).data(), kBytes);
        // Each head is counted over 100 lines of 64 bytes, which is 51200 pixels, so a share of
        // 0.30 means 15360 set bits.
        return n / (100.0 * kBytes * 8);
    }

    static constexpr int kBytes = 64;
    tag_PRTMODE_PARAM mode;
    SpotLayers spots;
};

TEST_F(SpotMasks, SplitModesSetTheLayersStepAndTheJobTakesTheSmallest) {
    struct Case {
        int split;
        int Q, D, S;
    } const cases[] = {{0, 0, 0, 50}, {2, 1, 0, 33}, {3, 2, 0, 25}, {4, 4, 0, 16}, {5, 0, 10, 45}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.split);
        mode.spotSplitMode[0] = c.split;
        mode.spotFeatherFactor[0] = 0.5f; // G = 4 x 0.5
        mode.spotEdgeFactor[0] = 0.1f;
        spots.TakeMode(&mode);
        spots.SetLayer(0, true, 100);
        EXPECT_EQ(spots.InitSpotParam(4, 0), c.S);
        const SpotLayer &L = spots.Layer(0);
        EXPECT_EQ(L.G, 2);
        EXPECT_EQ(L.Q, c.Q);
        EXPECT_EQ(L.D, c.D);
        EXPECT_TRUE(L.feather && L.active);
    }
    // Another layer with a smaller step decides; unsplit, disabled and empty layers do not count.
    mode.spotSplitMode[1] = 2;
    mode.spotFeatherFactor[1] = 1.0f; // G = 4: S = 60 / 5
    spots.TakeMode(&mode);
    spots.SetLayer(1, true, 60);
    spots.SetLayer(2, false, 100);
    spots.SetLayer(3, true, 0);
    // A step of 12 is below layer 0's step, so the job takes it. Layer 2, which is disabled, and
    // layer 3, which has zero rows, are left inactive and do not count.
    EXPECT_EQ(spots.InitSpotParam(4, 0), 12);
    EXPECT_FALSE(spots.Layer(2).active);
    EXPECT_FALSE(spots.Layer(3).active);
    mode.spotSplitMode[0] = mode.spotSplitMode[1] = 1;
    spots.TakeMode(&mode);
    // Once both layers are unsplit, no layer counts and kNoStep comes back. A null mode gives
    // kNoStep too, yet layer 0 stays active.
    EXPECT_EQ(spots.InitSpotParam(4, 0), SpotLayers::kNoStep);
    spots.TakeMode(nullptr);
    EXPECT_EQ(spots.InitSpotParam(4, 0), SpotLayers::kNoStep) << "no print mode: no split";
    EXPECT_TRUE(spots.Layer(0).active);
}

TEST_F(SpotMasks, FullDensityWithoutFeatherLeavesWhiteLinesUntouched) {
    Build(4, 100);
    EXPECT_EQ(spots.Layer(0).planes, 0);
    EXPECT_EQ(Masked(3), std::vector<BYTE>(kBytes, 0xFF));
    // Window 500 lies outside the layer, but with no planes built the line still passes through
    // unchanged.
    EXPECT_EQ(Masked(3, 0, 2, 500), std::vector<BYTE>(kBytes, 0xFF)) << "no mask, no window";
}

TEST_F(SpotMasks, DensityGivesTheMasksShareAndTwoPlanesSplitIt) {
    Build(1, 30);
    EXPECT_EQ(spots.Layer(0).planes, 1);
    // One pass gives one plane; four passes give two planes.
    EXPECT_NEAR(Share(0), 0.30, 0.02);

    for (float density : {50.0f, 80.0f, 20.0f}) {
        SCOPED_TRACE(density);
        Build(4, density);
        ASSERT_EQ(spots.Layer(0).planes, 2);
        EXPECT_NEAR(Share(0), density / 100, 0.03);
        EXPECT_NEAR(Share(1), density / 100, 0.03);
        int overlap = 0, either = 0;
        for (int line = 0; line < 100; ++line) {
            const auto a = Masked(line, 0), b = Masked(line, 1);
            for (int i = 0; i < kBytes; ++i) {
                overlap += __builtin_popcount(a[size_t(i)] & b[size_t(i)]);
                either += __builtin_popcount(a[size_t(i)] | b[size_t(i)]);
            }
        }
        const double all = 100.0 * kBytes * 8;
        // At 50 the planes are exact complements: they share no bit and together cover all 51200
        // pixels. Above 50 they still cover every pixel, and below 50 they never overlap.
        if (density == 50.0f) {
            EXPECT_EQ(overlap, 0) << "complementary planes";
            EXPECT_EQ(either, int(all));
        } else if (density > 50) {
            EXPECT_EQ(either, int(all)) << "every pixel by one of the planes at least";
        } else {
            EXPECT_EQ(overlap, 0);
        }
    }
}

TEST_F(SpotMasks, LinesOutsideTheWindowAreClearedAndVarnishUsesItsOwnLayer) {
    Build(4, 50);
    const std::vector<BYTE> none(kBytes, 0);
    // A window equal to maskRows, a negative window and a negative line all clear the line.
    EXPECT_EQ(Masked(3, 0, 2, spots.Layer(0).maskRows), none);
    EXPECT_EQ(Masked(3, 0, 2, -1), none);
    EXPECT_EQ(Masked(-1, 0, 2, 5), none);
    EXPECT_NE(Masked(3, 0, 2, 5), none);
    // Varnish (flags 4) takes layer 1, which is inactive here: its lines stay as they are.
    EXPECT_EQ(Masked(3, 0, 4, 5), std::vector<BYTE>(kBytes, 0xFF));
    EXPECT_EQ(Masked(3, 0, 4, 9999), std::vector<BYTE>(kBytes, 0xFF));
}

TEST_F(SpotMasks, MaskRowsCoverEachPixelsBitsAndThePhaseShiftsThemWithinTheRow) {
    // The arguments are one pass, density 50, split 1, two bits per pixel and X step 2.
    Build(1, 50, 1, 2, 2); // 2 bits a pixel, X step 2: 4 bits a pattern dot
    const auto row = Masked(4, 0, 2, 5, 0);
    // Each 4-bit group must be all set or all clear; only the high nibble of each byte is checked.
    for (BYTE b : row)
        EXPECT_TRUE((b & 0xF0) == 0 || (b & 0xF0) == 0xF0) << int(b);
    // Line 4 and 5 share a mask row with two X phases; phase 1 starts 16 bytes on, wrapping.
    EXPECT_EQ(Masked(5, 0, 2, 5, 0), row);
    const auto shifted = Masked(4, 0, 2, 5, 1);
    for (int j = 0; j < kBytes; ++j)
        EXPECT_EQ(shifted[size_t(j)], row[size_t((j + 16) % kBytes)]) << j;
}

TEST_F(SpotMasks, FeatherRampRisesOverTheEdgeRowsAndFallsAtTheWindowsEnd) {
    mode.spotFeatherFactor[0] = 0.5f;
    mode.spotEdgeFactor[0] = 0.2f; // D = 20 edge rows
    // The arguments are four passes, full density, split 5 and a Y step of 40, so W = 2 × 40 − 1 +
    // 20 = 99.
    Build(4, 100, 5, 1, 1, 40);
    const SpotLayer &L = spots.Layer(0);
    ASSERT_EQ(L.D, 20);
    ASSERT_EQ(L.W, 2 * 40 - 1 + 20) << "feather passes x Y step - trim + the edge rows";
    ASSERT_EQ(L.planes, 2) << "a feathering layer is masked even at full density";
    // Both planes are summed over 40 lines, so a result of 2.0 means both planes are fully set.
    auto share = [&](int window) {
        int n = 0;
        for (int line = 0; line < 40; ++line)
            n += Bits(Masked(line, 0, 2, window).data(), kBytes) +
                 Bits(Masked(line, 1, 2, window).data(), kBytes);
        return n / (40.0 * kBytes * 8);
    };
    // With D = 20, windows 0 to 19 form the rising ramp, and coverage must grow from window 0
    // through 10 to 19.
    EXPECT_LT(share(0), 0.05);
    EXPECT_GT(share(19), 0.9);
    EXPECT_LT(share(0), share(10));
    EXPECT_LT(share(10), share(19));
    EXPECT_NEAR(share(50), 2.0, 1e-9) << "between the ramps: the planes alone, both full";
    // The end zone takes the complement of the ramp: falling towards the window's end.
    const int end = L.W - 1;
    // With end = 98, window 80 must keep more than window 96.
    EXPECT_GT(share(end - 18), share(end - 2));
}

TEST_F(SpotMasks, WithoutTheGreyModuleTheLayerHasNoMask) {
    // Pointing the module folder at a missing folder leaves the layer without planes or buffers;
    // the folder is restored at the end for the tests that follow.
    SetModuleFolder(plat::ProgramFolder() + "/no-such-folder");
    mode.spotDensity[0] = 50;
    spots.TakeMode(&mode);
    spots.SetLayer(0, true, 100);
    spots.InitSpotParam(4, 0);
    spots.SetWindow(0, 10, 1, 100);
    EXPECT_EQ(spots.InitSpotMask(0, SpotMaskShape{kBytes, 1, 1}), 0);
    EXPECT_EQ(spots.Layer(0).planes, 0);
    EXPECT_EQ(spots.CreateSpotMaskBuf(4, 10), nullptr);
    EXPECT_EQ(spots.CreateSpotFeatherBuf(7, 10), nullptr);
    SetModuleFolder(plat::ProgramFolder());
}

} // namespace
