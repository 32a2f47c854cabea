/*
 * Checks the tone generators and QZ_MaskImgData against the densities they are asked for, and
 * checks that they fail when the module is missing. Every buffer a generator returns is owned by a
 * Tone, which releases it through QzTempFree. RowShare gives the fraction of set bits, which is
 * compared with a grey level or a curve. The fixture resets the module folder in both SetUp and
 * TearDown, because one test points it at a missing folder and does not restore it. A last test
 * runs conversions from six threads and compares each with a lone conversion.
 */
#include "dataproc/ToneGen.h"

#include "dataproc/ModulePaths.h"
#include "editors/common/QzTempBinding.h"
#include "platform/Path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace tarnix;

namespace {

struct FreeTone {
    // Tone frees the buffer when it goes out of scope, including when an ASSERT ends a test early.
    void operator()(BYTE *p) const { editcommon::QzTempFree(p); }
};
using Tone = std::unique_ptr<BYTE, FreeTone>;

double RowShare(const BYTE *row, int bytes) {
    int n = 0;
    for (int b = 0; b < bytes; ++b)
        n += __builtin_popcount(row[b]);
    // For example, 64 bytes holding 128 set bits give 0.25.
    return n / (bytes * 8.0);
}

class ToneGen : public ::testing::Test {
protected:
    void SetUp() override { SetModuleFolder(plat::ProgramFolder()); }
    void TearDown() override { SetModuleFolder(plat::ProgramFolder()); }
};

TEST_F(ToneGen, FixedToneDensityIsTheInverseGreyAndRowsMustBeWordAligned) {
    for (int grey : {0, 1, 64, 128, 200, 254, 255}) {
        SCOPED_TRACE(grey);
        Tone tone(QzTempFixedTone(64, 32, static_cast<BYTE>(grey)));
        ASSERT_NE(tone, nullptr);
        // The whole 64 × 32 buffer is measured; grey 64 should give (255 − 64) / 255 ≈ 0.749 of
        // the dots.
        EXPECT_NEAR(RowShare(tone.get(), 64 * 32), (255 - grey) / 255.0, 0.002);
    }
    // A width of 6 is refused while 64 works; a zero width or zero rows also give null.
    EXPECT_EQ(QzTempFixedTone(6, 4, 128), nullptr);
    EXPECT_EQ(QzTempFixedTone(0, 4, 128), nullptr);
    EXPECT_EQ(QzTempFixedTone(8, 0, 128), nullptr);
}

TEST_F(ToneGen, RampsFollowTheirCurveRowByRow) {
    const int bytes = 512, rows = 40; // long rows keep a single row's density close
    // Row 0 gives sin(−π/2) + 1 = 0 and row 40 gives about 2, so half of this runs from 0 to 1
    // down the ramp.
    auto sine = [&](int i) { return std::sin(i * 3.1415925 / rows - 1.570796) + 1; };
    struct Case {
        const char *name;
        BYTE *tone;
        std::function<int(int)> d; // the dot level of row i
    } const cases[] = {
        {"straight", ToneRamp(7, bytes, rows), [&](int i) { return 239 * i / rows + 8; }},
        {"sine", ToneRamp(3, bytes, rows), [&](int i) { return int(sine(i) / 2 * 250 + 3); }},
        {"steep sine", ToneRamp(5, bytes, rows), [&](int i) { return int(sine(i) / 2 * 245 + 5); }},
        {"shape 0.9", ShapeRamp(3, bytes, rows, 0.9f),
         [&](int i) { return int(sine(i) * 0.5 * 229 + 13); }},
        {"shape clamped to 200", ShapeRamp(3, bytes, rows, 0.1f),
         [&](int i) { return int(sine(i) * 0.5 * 200 + 27); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tone tone(c.tone);
        ASSERT_NE(tone, nullptr);
        // Error diffusion carries part of a row's error into the next rows, so the dots counted
        // down to each row follow the levels summed down to it.
        double want = 0, got = 0;
        for (int i = 0; i < rows; ++i) {
            // Levels are clamped to 1..254 and then divided by 255. For example, straight row 0 is
            // 239 × 0 / 40 + 8 = 8, which adds 8/255.
            want += std::clamp(c.d(i), 1, 254) / 255.0;
            got += RowShare(tone.get() + i * bytes, bytes);
            EXPECT_NEAR(got, want, 0.25) << "row " << i;
        }
    }
}

TEST_F(ToneGen, WidenedToneDotsAreRepeatBitsWide) {
    const int bytes = 30, rows = 16, repeat = 3;
    Tone tone(WidenedTone(bytes, repeat, rows, 128));
    ASSERT_NE(tone, nullptr);
    // Reads bit j of row r, counting from the most significant bit of each byte.
    auto bit = [&](int r, int j) { return (tone.get()[r * bytes + j / 8] >> (7 - j % 8)) & 1; };
    int dots = 0;
    for (int r = 0; r < rows; ++r)
        for (int j = 0; j < bytes * 8; ++j) {
            // Each bit must equal the first bit of its group of three, so 30 bytes, or 240 bits,
            // form 80 dots each three bits wide.
            ASSERT_EQ(bit(r, j), bit(r, j / repeat * repeat)) << r << "," << j;
            dots += bit(r, j);
        }
    EXPECT_NEAR(dots / double(bytes * 8 * rows), 127 / 255.0, 0.03);
    // A repeat of 0 gives no tone.
    EXPECT_EQ(WidenedTone(bytes, 0, rows, 128), nullptr);
}

TEST_F(ToneGen, MaskImgDataThinsOnlyTheRowsImageBytes) {
    // 100 pixels round up to 13 bytes. Scales 1 and 0 may touch the tone's 16 bytes, while scale 2
    // may touch all 20 bytes.
    const int width = 100, rows = 24, rowBytes = 20; // 13 image bytes, 16 in the tone's row
    struct Case {
        int scale, changed; // raster bytes per row the mask may touch
    } const cases[] = {{1, 16}, {0, 16}, {2, 20}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scale);
        std::vector<BYTE> raster(rowBytes * rows, 0xFF);
        ASSERT_EQ(QZ_MaskImgData(raster.data(), rowBytes, width, rows, c.scale, 0.5f), 1);
        int dots = 0;
        for (int r = 0; r < rows; ++r) {
            const BYTE *row = raster.data() + r * rowBytes;
            for (int b = c.changed; b < rowBytes; ++b)
                ASSERT_EQ(row[b], 0xFF) << r << "," << b;
            dots += RowShare(row, c.changed) * c.changed * 8;
            if (c.scale == 2) {
                for (int j = 0; j < c.changed * 8; j += 2)
                    ASSERT_EQ((row[j / 8] >> (7 - j % 8)) & 1, (row[j / 8] >> (6 - j % 8)) & 1);
            }
        }
        EXPECT_NEAR(dots / double(c.changed * 8 * rows), 0.5, 0.03);
    }
    // Full density keeps the raster; a zero density clears it.
    std::vector<BYTE> raster(rowBytes * rows, 0x5A);
    ASSERT_EQ(QZ_MaskImgData(raster.data(), rowBytes, width, rows, 1, 1.0f), 1);
    // Density 1.0 leaves 0x5A as it was, and density 0.0 clears it to zero.
    EXPECT_EQ(raster[3], 0x5A);
    ASSERT_EQ(QZ_MaskImgData(raster.data(), rowBytes, width, rows, 1, 0.0f), 1);
    EXPECT_EQ(raster[3], 0);
}

TEST_F(ToneGen, WithoutTheModuleNothingIsMadeAndTheRasterIsKept) {
    SetModuleFolder(plat::ProgramFolder() + "/no-such-folder");
    std::vector<BYTE> raster(64, 0xFF);
    // Without the module, the call returns 0 and the raster keeps its 0xFF bytes; a null raster
    // also gives 0.
    EXPECT_EQ(QZ_MaskImgData(raster.data(), 8, 64, 8, 1, 0.5f), 0);
    EXPECT_EQ(raster, std::vector<BYTE>(64, 0xFF));
    EXPECT_EQ(ToneRamp(7, 8, 8), nullptr);
    EXPECT_EQ(QZ_MaskImgData(nullptr, 8, 64, 8, 1, 0.5f), 0);
}

// Test prints, the device library and the job's threads convert at the same time; the module is one
// instance per process, so every conversion must still succeed and match a lone one.
TEST_F(ToneGen, ConversionsFromManyThreadsAllSucceed) {
    const int width = 256, rows = 32, rowBytes = width / 8;
    std::vector<BYTE> lone(rowBytes * rows, 0xFF);
    // The lone conversion is the reference for the six threads, each of which runs 30 conversions.
    ASSERT_EQ(QZ_MaskImgData(lone.data(), rowBytes, width, rows, 1, 0.3f), 1);
    std::vector<int> failures(6, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < 30; ++k) {
                std::vector<BYTE> raster(rowBytes * rows, 0xFF);
                // Each thread counts into its own element of failures, so the threads share no
                // counter.
                if (QZ_MaskImgData(raster.data(), rowBytes, width, rows, 1, 0.3f) != 1 ||
                    raster != lone)
                    ++failures[t];
            }
        });
    // All threads are joined before the counts are read.
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(failures, std::vector<int>(6, 0));
}

} // namespace
