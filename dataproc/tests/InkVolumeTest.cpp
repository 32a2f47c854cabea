/*
 * Tests the ink-volume controller, which removes or adds one head's dots along a print line using
 * a bank of dot patterns. The fixture points the module folder at the program folder, builds
 * patterns for 64 nozzles and gives every colour and head a neutral factor of 1.0. Each test
 * changes a few factors and calls Init before masking. A factor becomes a signed level: negative
 * levels remove dots, positive ones add them. At level −63 the line follows pattern 63 at the row
 * of the given nozzle.
 */
#include "dataproc/InkVolume.h"

#include "dataproc/ModulePaths.h"
#include "platform/Path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace tarnix;

namespace {

constexpr int kNozzles = 64;
// Wraps the whole colour-by-head table so it can be allocated once per test and passed to
// InitInkVolCtl as a two-dimensional array.
struct Records {
    ktx::InkVolHead head[ktx::kMaxColours][ktx::kMaxHeadsPerColour];
};

int Bits(const std::vector<BYTE> &line) {
    int n = 0;
    for (BYTE b : line)
        n += __builtin_popcount(b);
    return n;
}

// Bits are read most significant first, so bit 0 is 0x80 of byte 0. An index outside the line
// reads as clear, which lets the neighbour check look at i - 1 and i + 1 at the line's ends.
bool Bit(const std::vector<BYTE> &line, int i) {
    return i >= 0 && i < int(line.size()) * 8 && ((line[size_t(i / 8)] >> (7 - i % 8)) & 1);
}

// A linear congruential generator with a fixed seed, so every call with the same seed gives the
// same line. A sparse line ANDs three shifted views of the state, which leaves far fewer set bits
// and room for added dots.
std::vector<BYTE> Noise(size_t bytes, UINT32 seed, bool sparse) {
    std::vector<BYTE> line(bytes);
    for (BYTE &b : line) {
        seed = seed * 1103515245u + 12345u;
        const BYTE v = BYTE(seed >> 16);
        b = sparse ? BYTE(v & (seed >> 24) & (seed >> 8)) : v;
    }
    return line;
}

class InkVolume : public ::testing::Test {
protected:
    void SetUp() override {
        SetModuleFolder(plat::ProgramFolder());
        ASSERT_TRUE(ink.BuildPatterns(kNozzles));
        records = std::make_unique<Records>();
        // A factor of 1.0 is level 0, so only the heads a test changes alter their lines.
        for (auto &colour : records->head)
            for (ktx::InkVolHead &r : colour)
                r.headFactor = r.startFeatherFactor = r.endFeatherFactor = 1.0f;
    }
    // Four colours and two heads; colours or heads past these are left alone, as the last test
    // checks.
    void Init(int bits) { ink.InitInkVolCtl(records->head, 4, 2, bits, 512); }
    ktx::InkVolHead &Record(int c, int h) { return records->head[c][h]; }

    InkVolCtl ink;
    std::unique_ptr<Records> records;
};

// The cases fit (factor − 1) × 256 truncated toward zero and clamped to ±63: 1.1 gives 25.6, so
// 25; 0.996 gives −1.024, so −1; 1.003 gives 0.768, so 0; NaN gives 0.
TEST(InkLevel, FollowsTheFactorsDistanceFromOne) {
    const struct {
        float factor;
        int level;
    } cases[] = {{1.0f, 0},   {1.003f, 0},  {0.997f, 0}, {0.996f, -1}, {1.1f, 25},
                 {0.9f, -25}, {0.5f, -63},  {1.5f, 63},  {3.0f, 63},   {0.0f, -63},
                 {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto &c : cases)
        EXPECT_EQ(InkVolCtl::LevelOf(c.factor), c.level) << c.factor;
}

TEST_F(InkVolume, PatternsHaveTheirDensityWithDoubledDots) {
    for (int k : {1, 16, 32, 63}) {
        std::vector<BYTE> all;
        for (int row = 0; row < kNozzles; ++row) {
            const BYTE *p = ink.PatternRow(k, row);
            ASSERT_NE(p, nullptr);
            all.insert(all.end(), p, p + InkVolCtl::kPatternBytes);
        }
        // Pattern k sets about k of every 255 dots over its 64 rows, and dots come in pairs, so
        // bit 2n always equals bit 2n + 1.
        EXPECT_NEAR(Bits(all) / double(all.size() * 8), k / 255.0, 0.01) << k;
        for (size_t i = 0; i < all.size() * 8; i += 2)
            EXPECT_EQ(Bit(all, int(i)), Bit(all, int(i + 1))) << k;
    }
    // Pattern numbers run from 1 to 63 and rows from 0 to one less than the nozzle count; anything
    // else gives null.
    EXPECT_EQ(ink.PatternRow(0, 0), nullptr);
    EXPECT_EQ(ink.PatternRow(64, 0), nullptr);
    EXPECT_EQ(ink.PatternRow(1, kNozzles), nullptr);
}

TEST_F(InkVolume, OneBitRemoveTakesThePatternShareOfTheDotsOnly) {
    Record(0, 0).headFactor = 0.5f; // level -63
    Record(1, 1).headFactor = 1.002f;
    Init(1);
    const std::vector<BYTE> line = Noise(4096, 7, false);
    std::vector<BYTE> out = line;
    ink.MaskInkDecData(out.data(), int(out.size()), 0, 0, 5, 0);
    for (size_t i = 0; i < line.size(); ++i)
        ASSERT_EQ(out[i] & ~line[i], 0) << "no dot is added";
    // On a dense line, level −63 clears about 63/255 of the dots, within 0.03.
    EXPECT_NEAR(1.0 - double(Bits(out)) / Bits(line), 63 / 255.0, 0.03);

    std::vector<BYTE> same = line;
    ink.MaskInkDecData(same.data(), int(same.size()), 1, 1, 5, 0);
    EXPECT_EQ(same, line) << "a factor within 1/256 of 1 changes nothing";
}

TEST_F(InkVolume, OneBitAddOnlySetsDotsBesideExistingOnes) {
    Record(0, 0).headFactor = 1.5f;
    Init(1);
    const std::vector<BYTE> line = Noise(2048, 11, true);
    std::vector<BYTE> out = line;
    ink.MaskInkDecData(out.data(), int(out.size()), 0, 0, 3, 0);
    EXPECT_GT(Bits(out), Bits(line));
    for (int i = 0; i < int(out.size()) * 8; ++i) {
        if (!Bit(out, i) || Bit(line, i)) continue;
        ASSERT_TRUE(Bit(line, i - 1) || Bit(line, i + 1)) << "new dot " << i << " has no neighbour";
    }
    // Across byte borders as well: a lone dot at a byte's last bit.
    std::vector<BYTE> border(InkVolCtl::kPatternBytes * 2, 0);
    // Each even byte holds only its last dot and the byte after it is empty, so a set 0x80 bit in
    // an odd byte can only have grown across the byte border.
    for (size_t i = 0; i + 1 < border.size(); i += 2)
        border[i] = 0x01;
    std::vector<BYTE> grown = border;
    ink.MaskInkDecData(grown.data(), int(grown.size()), 0, 0, 3, 0);
    int acrossBorder = 0;
    for (size_t i = 1; i < grown.size(); i += 2)
        acrossBorder += (grown[i] & 0x80) != 0;
    EXPECT_GT(acrossBorder, 0);
}

TEST_F(InkVolume, TwoBitDropsChangeByOneSize) {
    Record(0, 0).headFactor = 0.5f;
    Record(0, 1).headFactor = 1.5f;
    Init(2);
    struct Case {
        int head;
        BYTE fill;      // every pixel the same drop
        BYTE changedTo; // the selected pixels' new level
    } const cases[] = {{0, 0xFF, 2}, {0, 0xAA, 1}, {0, 0x55, 1}, {1, 0x55, 2},
                       {1, 0xAA, 3}, {1, 0xFF, 3}, {0, 0x00, 0}, {1, 0x00, 0}};
    // Two bits a pixel, four pixels a byte. Level −63 lowers the selected drops by one but leaves
    // size 1 and empty pixels alone; +63 raises them by one up to 3 and never fills an empty
    // pixel. With fill 0xAA every pixel is 2, so about 63/255 of the 4096 pixels become 1.
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.fill));
        std::vector<BYTE> line(1024, c.fill);
        ink.MaskInkDecData(line.data(), int(line.size()), 0, c.head, 9, 0);
        const int level = c.fill & 3;
        int changed = 0;
        for (BYTE b : line)
            for (int px = 0; px < 4; ++px) {
                const int v = (b >> (2 * px)) & 3;
                ASSERT_TRUE(v == level || v == c.changedTo) << v;
                changed += v != level;
            }
        if (c.changedTo != level) {
            EXPECT_NEAR(changed / 4096.0, 63 / 255.0, 0.03);
        } else {
            EXPECT_EQ(changed, 0);
        }
    }
}

TEST_F(InkVolume, TheFirstRangeHoldingTheNozzleDecides) {
    ktx::InkVolHead &r = Record(2, 0);
    r.rangeCount = 2;
    // The first range covers nozzles 10 to 20 at factor 1.0; the second covers 15 to 40 at 0.25.
    r.range[0] = {0, 10, 20, 1.0f};  // nozzles 10..20: unchanged
    r.range[1] = {0, 15, 40, 0.25f}; // 15..40 remove, but 15..20 belong to the first range
    Init(1);
    auto dotsAt = [&](int nozzle, int mark) {
        std::vector<BYTE> line(256, 0xFF);
        ink.MaskInkDecData(line.data(), int(line.size()), 2, 0, nozzle, mark);
        return line;
    };
    EXPECT_EQ(Bits(dotsAt(5, 0)), 256 * 8) << "outside every range: the head level alone (0)";
    // Nozzle 18 lies in both ranges, but the first range keeps it unchanged. Nozzle 30 matches
    // only the second range and loses dots. Nozzle 41 lies past both.
    EXPECT_EQ(Bits(dotsAt(18, 0)), 256 * 8);
    EXPECT_LT(Bits(dotsAt(30, 0)), 256 * 8);
    EXPECT_EQ(Bits(dotsAt(41, 0)), 256 * 8);
    // With mark 1 on nozzle 30, the first byte keeps all eight dots.
    const std::vector<BYTE> marked = dotsAt(30, 1);
    EXPECT_EQ(marked[0], 255) << "the caller's mark on a range";
}

TEST_F(InkVolume, LinesOfAnyLengthRepeatThePatternToTheirEnd) {
    Record(0, 0).headFactor = 0.5f;
    Init(1);
    for (int bytes : {1, 3, 63, 67, 130}) {
        std::vector<BYTE> line(size_t(bytes), 0xFF);
        // Level −63 at nozzle 7 clears exactly the dots of pattern 63, row 7, and the pattern
        // repeats every 64 bytes: byte 67 of a full line becomes ~p[3].
        ink.MaskInkDecData(line.data(), bytes, 0, 0, 7, 0);
        const BYTE *p = ink.PatternRow(63, 7);
        for (int i = 0; i < bytes; ++i)
            ASSERT_EQ(line[size_t(i)], BYTE(~p[i % 64])) << bytes << " byte " << i;
    }
}

TEST_F(InkVolume, FeatherLevelsRemoveOrBringBackSavedDots) {
    Record(1, 0).startFeatherFactor = 0.75f; // remove
    Record(1, 0).endFeatherFactor = 1.25f;   // add
    // By the level rule above, 0.75 gives −64 and 1.25 gives 64, both clamped to ±63, so both use
    // pattern 63.
    Init(1);
    const int bytes = 200;
    std::vector<BYTE> line(bytes, 0xFF);
    ink.FeatherInkMaskData(line.data(), bytes, 1, 0, kNozzles + 3, 0);
    const BYTE *p = ink.PatternRow(63, 3); // the feather line wraps at the nozzle count
    for (int i = 0; i < bytes; ++i)
        ASSERT_EQ(line[size_t(i)], BYTE(~p[i % 64]));

    // Adding brings back the saved line's dots at the pattern, nothing else.
    std::fill(ink.SavedLine(), ink.SavedLine() + bytes, BYTE(0xF0));
    std::vector<BYTE> masked(bytes, 0x01);
    // The last argument 1 selects the end factor (adding) where 0 selected the start factor
    // (removing): saved dots that fall on the pattern are ORed in, so each byte becomes 0x01 | (p
    // & 0xF0).
    ink.FeatherInkMaskData(masked.data(), bytes, 1, 0, 3, 1);
    for (int i = 0; i < bytes; ++i)
        ASSERT_EQ(masked[size_t(i)], BYTE(0x01 | (p[i % 64] & 0xF0)));
    std::vector<BYTE> untouched(bytes, 0x0F);
    // Colour 0 kept its factors of 1.0, so both of its feather levels are 0.
    ink.FeatherInkMaskData(untouched.data(), bytes, 0, 0, 3, 1);
    EXPECT_EQ(untouched, std::vector<BYTE>(bytes, 0x0F)) << "level 0";
}

TEST_F(InkVolume, HeadsBeyondTheMachineAndWithoutPatternsKeepTheirLines) {
    Record(5, 0).headFactor = 0.5f; // colour 5 of a 4-colour machine
    Record(0, 3).headFactor = 0.5f; // head 3 of 2
    Init(1);
    std::vector<BYTE> line(128, 0xFF);
    ink.MaskInkDecData(line.data(), 128, 5, 0, 1, 0);
    ink.MaskInkDecData(line.data(), 128, 0, 3, 1, 0);
    ink.MaskInkDecData(line.data(), 128, -1, 99, 1, 0);
    EXPECT_EQ(line, std::vector<BYTE>(128, 0xFF));

    // Without pattern files BuildPatterns fails. Init still works out the head levels, but masking
    // then leaves lines as they are.
    SetModuleFolder(plat::ProgramFolder() + "/no-such-folder");
    InkVolCtl bare;
    EXPECT_FALSE(bare.BuildPatterns(kNozzles));
    Record(0, 0).headFactor = 0.5f;
    bare.InitInkVolCtl(records->head, 4, 2, 1, 128);
    EXPECT_EQ(bare.HeadLevel(0, 0), -63);
    bare.MaskInkDecData(line.data(), 128, 0, 0, 1, 0);
    EXPECT_EQ(line, std::vector<BYTE>(128, 0xFF));
    // Puts the module folder back so later tests in the process find the pattern files.
    SetModuleFolder(plat::ProgramFolder());
}

} // namespace
