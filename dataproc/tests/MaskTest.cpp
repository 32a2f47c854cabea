#include "dataproc/ColourBars.h"
#include "dataproc/Feather.h"
#include "dataproc/InkVolume.h"
#include "dataproc/JobMasks.h"
#include "dataproc/JobValues.h"
#include "dataproc/KJTail.h"
#include "dataproc/MaskFiles.h"
#include "dataproc/ModulePaths.h"
#include "dataproc/OemMask.h"
#include "dataproc/OverJetMask.h"
#include "dataproc/PassMask.h"
#include "dataproc/ProcParam.h"
#include "platform/Path.h"
#include "testsupport/TempFolder.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

using namespace tarnix;

namespace {

int Bits(const BYTE *p, size_t n) {
    int count = 0;
    for (size_t i = 0; i < n; ++i)
        count += __builtin_popcount(p[i]);
    return count;
}

// Every pixel of the pattern area lies in exactly one plane, and the planes share it evenly.
TEST(PassMask, PlanesSplitEveryPixelIntoExactlyOnePass) {
    constexpr int kRowBytes = 32, kRows = 24;
    for (int passes : {2, 3, 4, 6, 5}) {
        const bool threeWay = passes % 3 == 0;
        // The grey module's pattern: density 2/3 for a three-way split, 1/2 otherwise.
        std::mt19937 random(7);
        std::vector<BYTE> pattern(size_t(kRowBytes) * kRows, 0);
        for (size_t bit = 0; bit < pattern.size() * 8; ++bit)
            if (random() % 6 < (threeWay ? 4u : 3u)) pattern[bit / 8] |= BYTE(0x80u >> (bit % 8));
        PassMaskSpec spec;
        spec.passes = passes;
        const auto planes = SplitPlanes(pattern.data(), kRowBytes, kRows, spec);
        ASSERT_EQ(int(planes.size()), passes);
        for (size_t i = 0; i < pattern.size(); ++i) {
            BYTE any = 0;
            for (const auto &p : planes) {
                EXPECT_EQ(any & p[i], 0) << passes << " passes share a pixel at byte " << i;
                any |= p[i];
            }
            EXPECT_EQ(any, 0xFF) << passes << " passes leave a pixel out at byte " << i;
        }
        // Pass counts the split divides get an even share each.
        if (passes == 5) continue;
        const double share = 1.0 / passes, all = double(pattern.size()) * 8;
        for (const auto &p : planes)
            EXPECT_NEAR(Bits(p.data(), p.size()) / all, share, 0.05) << passes;
    }
}

class Masks : public ::testing::Test {
protected:
    void SetUp() override { SetModuleFolder(plat::ProgramFolder()); }
};

// The start-zone row that meets an end-zone row is its complement, for every type of feather.
TEST_F(Masks, FeatherZonesAddUpToFullCoverage) {
    struct Case {
        int type;
        bool ramp;
    };
    for (const Case c : {Case{0, true}, Case{5, true}, Case{0, false}, Case{3, false},
                         Case{4, false}, Case{7, false}, Case{8, false}, Case{9, false},
                         Case{12, false}}) {
        FeatherSpec spec;
        spec.type = c.type;
        spec.lead = spec.total = 12;
        spec.windowRows = 60;
        spec.bits = 2;
        spec.colours = 4;
        spec.passes = 4;
        Feather f;
        ASSERT_TRUE(c.ramp ? f.InitShapeFearther2(spec) : f.BuildGeneric(spec)) << c.type;
        const int h = spec.lead, n = f.RowLength();
        int endDots = 0;
        for (int e = 0; e < h; ++e) {
            const BYTE *end = f.Row(0, e), *start = f.Row(0, h + e);
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(end[i] & start[i], 0) << "type " << c.type << " row " << e;
                ASSERT_EQ(end[i] | start[i], 0xFF) << "type " << c.type << " row " << e;
            }
            endDots += Bits(end, size_t(n));
        }
        // The end zone fades: its last window row (e = 0) prints less than its first.
        EXPECT_LT(Bits(f.Row(0, 0), size_t(n)), Bits(f.Row(0, h - 1), size_t(n))) << c.type;
        EXPECT_GT(endDots, 0) << c.type;

        // Through the per-line application: window row w (start) and row window - 1 - e (end)
        // of one image line together keep every pixel once.
        std::vector<BYTE> a(300, 0xFF), b(300, 0xFF);
        for (int e = 0; e < h; ++e) {
            std::memset(a.data(), 0xFF, a.size());
            std::memset(b.data(), 0xFF, b.size());
            EXPECT_EQ(f.FeatherProc(a.data(), spec.windowRows - 1 - e, int(a.size()), 2, 0), 1);
            EXPECT_EQ(f.FeatherProc(b.data(), spec.total - 1 - e, int(b.size()), 2, 0), 1);
            for (size_t i = 0; i < a.size(); ++i)
                ASSERT_EQ(a[i] ^ b[i], 0xFF) << "type " << c.type << " row " << e;
        }
        // Just past the start zone and before the end zone nothing is feathered.
        EXPECT_EQ(f.FeatherProc(a.data(), spec.total, int(a.size()), 0, 0), 0);
        EXPECT_EQ(f.FeatherProc(a.data(), spec.windowRows - h - 1, int(a.size()), 0, 0), 0);
    }
}

// The job's masks hand each feather zone's lines, and the last over-jet row of a stacked head, to
// the ink levels of their own side: after the feather (or the over-jet clearing) a remove level
// takes its pattern row's dots, an add level brings back the pattern's share of the line's dots.
TEST_F(Masks, FeatherAndOverJetRowsTakeTheInkLevelOfTheirSide) {
    constexpr int kNozzles = 64, kBytes = 96, kWindow = 48, kZone = 8, kOverJet = 4;
    JobValues job;
    ProcParams params;
    params.nFeatherLead = params.nFeatherTotal = kZone;
    params.nFeedWindow = kWindow;
    params.ink[3][0].overJetNozzles = kOverJet;
    JobMasks masks;
    ASSERT_TRUE(masks.InitFeartherData(job, params, kBytes));
    ASSERT_TRUE(masks.InitOverJetMask(job, params));
    InkVolCtl ink;
    ASSERT_TRUE(ink.BuildPatterns(kNozzles));
    struct Records {
        ktx::InkVolHead head[ktx::kMaxColours][ktx::kMaxHeadsPerColour];
    };
    auto records = std::make_unique<Records>();
    for (auto &colour : records->head)
        for (ktx::InkVolHead &r : colour)
            r.headFactor = r.startFeatherFactor = r.endFeatherFactor = 1.0f;
    records->head[0][0].startFeatherFactor = 0.5f; // remove, pattern 63
    records->head[1][0].endFeatherFactor = 0.5f;
    records->head[3][0].endFeatherFactor = 1.5f; // add, pattern 63
    ink.InitInkVolCtl(records->head, 4, 1, 1, kBytes);
    masks.SetInk(&ink);

    struct Case {
        int colour, windowRow, overJet;
        int level;      // -1 remove, 0 none, 1 add
        int patternRow; // feather line or over-jet distance
    };
    for (const Case c : {Case{0, 3, 0, -1, 3}, Case{0, kWindow - 1 - 2, 0, 0, 0},
                         Case{1, 3, 0, 0, 0}, Case{1, kWindow - 1 - 2, 0, -1, 2},
                         Case{3, 20, kOverJet, 1, kOverJet}, Case{3, 20, kOverJet - 1, 0, 0}}) {
        SCOPED_TRACE(::testing::Message() << "colour " << c.colour << ", window row " << c.windowRow
                                          << ", over-jet " << c.overJet);
        std::mt19937 random(unsigned(c.colour * 100 + c.windowRow));
        std::vector<BYTE> source(kBytes), line(kBytes);
        for (BYTE &b : source)
            b = BYTE(random());
        line = source;
        NozzleLine l;
        l.data = line.data();
        l.bytes = kBytes;
        l.colour = c.colour;
        l.windowRow = c.windowRow;
        l.overJet = c.overJet;
        std::vector<BYTE> want = source;
        if (c.overJet != 0) {
            masks.OverJetProc(l);
            std::fill(want.begin(), want.end(), BYTE(0)); // the keep side's rows up to the count
        } else {
            masks.FeatherProc(l);
            ASSERT_EQ(masks.Feathers().FeatherProc(want.data(), c.windowRow, kBytes,
                                                   unsigned(c.colour), 0),
                      1);
        }
        const BYTE *p = ink.PatternRow(63, c.patternRow);
        for (int i = 0; i < kBytes; ++i) {
            if (c.level < 0) want[size_t(i)] &= BYTE(~p[i % 64]);
            if (c.level > 0) want[size_t(i)] |= BYTE(p[i % 64] & source[size_t(i)]);
        }
        EXPECT_EQ(line, want);
    }
}

TEST_F(Masks, WithoutEndRowsOnlyTheStartZoneIsFeathered) {
    FeatherSpec spec;
    spec.type = 8;
    spec.lead = 0;
    spec.total = 6;
    spec.windowRows = 30;
    Feather f;
    ASSERT_TRUE(f.BuildGeneric(spec));
    std::vector<BYTE> line(64, 0xFF);
    EXPECT_EQ(f.FeatherProc(line.data(), 3, 64, 0, 0), 1);
    EXPECT_EQ(f.FeatherProc(line.data(), 29, 64, 0, 0), 0);
}

TEST_F(Masks, TheStepAndWaveFeathersAreComplementary) {
    FeatherSpec spec;
    spec.lead = spec.total = 16;
    spec.windowRows = 64;
    Feather f;
    for (int which = 0; which < 2; ++which) {
        if (which == 0)
            f.InitStpFearther(spec, 4);
        else
            f.InitWaveFearther(spec, 64);
        for (int e = 0; e < 16; ++e)
            for (int i = 0; i < f.RowLength(); ++i)
                ASSERT_EQ(f.Row(0, e)[i] ^ f.Row(0, 16 + e)[i], 0xFF) << which << " " << e;
    }
}

TEST(OemMaskTest, RowsBeyondAPhaseClearAndUnknownKeysKeepTheLine) {
    // One mask of key 5: 2 phases of 2 rows of 8 bits.
    BYTE bits[4] = {0xF0, 0x0F, 0xAA, 0x55};
    tag_PRTMODE_DESC desc{};
    desc.maskCount = 1;
    desc.phases[0] = 2;
    desc.rowsPerPhase[0] = 2;
    desc.rowStride[0] = 1;
    desc.rowBits[0] = 8;
    desc.bits[0] = bits;
    desc.key[0] = 5;
    desc.mediaStepCount = 2;
    desc.baseMediaStep = 3;
    desc.mediaStep[0] = 10;
    desc.mediaStep[1] = 20;
    OemMask oem;
    oem.InitOemCustomMask(desc, 4, 1, 2); // each source bit two output bits
    EXPECT_EQ(oem.BaseStep(), 6);
    EXPECT_EQ(oem.StepSum(), 60);
    std::vector<BYTE> line(4, 0xFF);
    oem.OemCustomMask(line.data(), 4, 1, 5, 0); // phase 1, row 0: source row 2 (0xAA)
    EXPECT_EQ(line[0], 0xCC);
    EXPECT_EQ(line[1], 0xCC);
    line.assign(4, 0xFF);
    oem.OemCustomMask(line.data(), 4, 0, 5, 2);
    EXPECT_EQ(line, std::vector<BYTE>(4, 0));
    line.assign(4, 0xFF);
    oem.OemCustomMask(line.data(), 4, 0, 6, 0);
    EXPECT_EQ(line, std::vector<BYTE>(4, 0xFF));
}

TEST(OverJet, MaskRowsByDistanceAndSide) {
    OverJetMask mask;
    ASSERT_TRUE(mask.InitOverJetMask(2, 1));
    std::vector<BYTE> line(600, 0xFF);
    mask.OverJetProc(line.data(), 600, 1, 10, 0, -1); // distance 1: row 0
    EXPECT_EQ(line[0], 0xAA);
    EXPECT_EQ(line[599], 0xAA);
    line.assign(600, 0xFF);
    mask.OverJetProc(line.data(), 600, -2, 10, 0, -1); // the other side takes the complement of row 1
    EXPECT_EQ(line[3], 0xAA);

    ASSERT_TRUE(mask.InitOverJetMask(2, 2)); // each bit widened to two, the lowest first
    EXPECT_EQ(mask.RowBytes(), 512);
    EXPECT_EQ(mask.Row(0)[0], 0xCC);
    ASSERT_TRUE(mask.InitOverJetMask(3, 1));
    for (int i = 0; i + 1 < OverJetMask::kRows; ++i) // runs go down to the last row
        for (int b = 0; b < mask.RowBytes(); ++b)
            ASSERT_EQ(mask.Row(i)[b] & ~mask.Row(i + 1)[b], 0);

    // Without a mask the head's over-jet count decides.
    ASSERT_TRUE(mask.InitOverJetMask(0, 1));
    EXPECT_FALSE(mask.Built());
    line.assign(8, 0xFF);
    mask.OverJetProc(line.data(), 8, 3, 10, 2, -1); // fewer over-jet nozzles than the distance: kept
    EXPECT_EQ(line[0], 0xFF);
    mask.OverJetProc(line.data(), 8, 2, 10, 4, -1); // within the count: cleared
    EXPECT_EQ(line[0], 0);
}

TEST(ColourBarsTest, DensityAndTheNozzlesThatPrinted) {
    ColourBars bars;
    const auto share = [&](float density, int bits) {
        bars.InitCLrBarData(density, 20, 16, bits);
        int dots = 0;
        for (int i = 0; i < bars.Width(); ++i)
            dots += Bits(bars.Row(i), size_t(bars.RowBytes()));
        return dots / double(bars.Width() * 16 * 8 / bits);
    };
    EXPECT_LT(share(0, 1), 0.02);
    EXPECT_GT(share(100, 1), 0.98);
    EXPECT_NEAR(share(50, 1), 0.5, 0.05);
    // Two bits a pixel: only the smallest drop of a pixel fires.
    EXPECT_NEAR(share(50, 2), 0.5, 0.05);
    for (int i = 0; i < bars.Width(); ++i)
        for (int b = 0; b < bars.RowBytes(); ++b)
            EXPECT_EQ(bars.Row(i)[b] & 0xAA, 0);
    bars.InitCLrBarData(50, 0, 16, 1);
    EXPECT_FALSE(bars.Built());

    const BYTE use[6] = {255, 0, 0, 255, 0, 255};
    BYTE column[2] = {0xFF, 0xFF};
    ColourBars::BarNozzleMask(column, use, 0, 6, 2);
    EXPECT_EQ(column[0], 0xC3); // lines 0 and 3
    EXPECT_EQ(column[1], 0x0C); // line 5
    ColourBars::BarNozzleMask(column, use, 1, 6, 1); // taken from the end: lines 0, 2, 5
    EXPECT_EQ(column[0], 0x25);
}

TEST(MaskFilesTest, RowsComeFromTheRecordsInTurnWidened) {
    plat::test::TempFolder folder;
    std::vector<char> records(2 * kMaskFileRecord, 0);
    records[0] = char(0x80);                   // record 0: its first pixel
    records[kMaskFileRecord + 1] = char(0x01); // record 1: pixel 15
    std::ofstream(folder / "M23.dll", std::ios::binary).write(records.data(), std::streamsize(records.size()));
    std::ofstream(folder / "M12.dll", std::ios::binary) << "short";
    SetModuleFolder(folder.Path());
    const auto rows = ReadMaskFile(9, 3, 2, 0); // 4 source bytes a row, each bit two wide
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], 0xC0);
    EXPECT_EQ(rows[8], 0xC0) << "the row repeats after 4 x 2 bytes";
    EXPECT_EQ(rows[9 + 3], 0x03);
    EXPECT_EQ(rows[18], 0xC0) << "row 2 takes record 0 again";
    EXPECT_TRUE(ReadMaskFile(8, 3, 2, 1).empty()) << "no whole record";
    EXPECT_TRUE(ReadMaskFile(8, 3, 2, 2).empty()) << "missing";
    EXPECT_TRUE(ReadMaskFile(8, 3, 2, 4).empty());
    // The pairs come from the file when there is one.
    EXPECT_EQ(MaskRowPairs(8, 2, 2).size(), size_t(8 * 4 + 128));
    EXPECT_TRUE(MaskRowPairs(8, 0, 2).empty());

    // Without the file: from a grey of density 2/3 of the grey module.
    std::filesystem::remove(folder / "M23.dll");
    EXPECT_TRUE(MaskRowPairs(64, 1, 4).empty()) << "no grey module either";
    std::filesystem::create_symlink(plat::ProgramFolder() + "/qztemp.so", folder / "qztemp.so");
    const auto pairs = MaskRowPairs(64, 1, 4);
    ASSERT_EQ(pairs.size(), size_t(64 * 8 + 128));
    for (int r = 0; r < 4; ++r) {
        const BYTE *first = pairs.data() + size_t(2 * r) * 64, *second = first + 64;
        int both = 0, firstDots = 0;
        for (int b = 0; b < 64; ++b) {
            EXPECT_EQ(first[b] | second[b], 0xFF);
            both += __builtin_popcount(first[b] & second[b]);
            firstDots += __builtin_popcount(first[b]);
        }
        EXPECT_NEAR(firstDots / 512.0, 2.0 / 3, 0.05);
        EXPECT_NEAR(both, firstDots / 2, 1) << "every second dot in the second row too";
    }
    SetModuleFolder(plat::ProgramFolder());
}

// A partial copy of the first columns through the tail block holds exactly what converting those
// columns alone gives: no bit of a later column that the nozzle rows' offsets carry along.
TEST(KJTail, APartialCopyKeepsOnlyItsOwnColumnsBits) {
    for (int type : {25, 31})
        for (int bits : {1, 2})
            for (bool mirror : {false, true}) {
                ConvertJob job;
                job.width = 40;
                job.bits = bits;
                job.kjMaxOffset = 20;
                job.kjOffsetScale = 0.05f;
                job.kjWindowFirst = 98;
                job.kjWindowCount = 2656;
                int count = 0;
                KJTable(type, &count);
                const int stride = (count * bits + 31) / 32 * 4;
                const int lineBytes = (job.width * bits + 7) / 8;
                std::mt19937 random(unsigned(type * 10 + bits));
                std::vector<BYTE> lines(size_t(lineBytes) * 2656);
                for (BYTE &b : lines)
                    b = BYTE(random());
                const int columns = job.width + job.kjMaxOffset;
                std::vector<BYTE> whole(size_t(columns + 32) * stride, 0);
                ConvertKJ(job, type, lines.data(), whole.data(), lineBytes, stride, true, mirror,
                          ColumnRange{});
                constexpr int kPart = 13;
                ConvertJob part = job;
                part.width = kPart;
                const int partBytes = (kPart * bits + 7) / 8;
                std::vector<BYTE> cut(size_t(partBytes) * 2656);
                for (int l = 0; l < 2656; ++l)
                    for (int b = 0; b < partBytes; ++b)
                        cut[size_t(l) * partBytes + b] = lines[size_t(l) * lineBytes + b];
                if (kPart * bits % 8) // the partial byte's later pixels belong to later columns
                    for (int l = 0; l < 2656; ++l)
                        cut[size_t(l) * partBytes + partBytes - 1] &=
                            BYTE(0xFF << (8 - kPart * bits % 8));
                std::vector<BYTE> alone(size_t(kPart + job.kjMaxOffset + 32) * stride, 0);
                ConvertKJ(part, type, cut.data(), alone.data(), partBytes, stride, true, mirror,
                          ColumnRange{});
                KJTailMask tail;
                tail.InitMutliTailDataMask(job, type, kPart, stride);
                ASSERT_TRUE(tail.Built());
                ASSERT_EQ(tail.Columns(), kPart + job.kjMaxOffset);
                int removed = 0;
                for (int c = 0; c < tail.Columns(); ++c)
                    for (int b = 0; b < stride; ++b)
                        removed += __builtin_popcount(whole[size_t(c) * stride + b] &
                                                      ~tail.Column(mirror, c)[b]);
                EXPECT_GT(removed, 0) << "the later columns reach into the tail";
                for (int c = 0; c < tail.Columns(); ++c)
                    for (int b = 0; b < stride; ++b)
                        ASSERT_EQ(BYTE(whole[size_t(c) * stride + b] & tail.Column(mirror, c)[b]),
                                  alone[size_t(c) * stride + b])
                            << type << " " << bits << " " << mirror << " column " << c;
            }
}

// A full KJ bar fires every nozzle row over the bar's columns: the tail block of as many columns.
// An empty one fires (almost) nothing.
TEST_F(Masks, AKJBarIsItsToneThroughTheConverter) {
    ConvertJob job;
    job.bits = 2;
    job.kjMaxOffset = 20;
    job.kjOffsetScale = 0.05f;
    int count = 0;
    KJTable(31, &count);
    const int stride = (count * 2 + 31) / 32 * 4;
    KJBarData bar;
    bar.InitKJCLrBarData(job, 31, 100, 12, stride);
    ASSERT_TRUE(bar.Built());
    KJTailMask full;
    full.InitMutliTailDataMask(job, 31, 12, stride);
    ASSERT_EQ(bar.Columns(), full.Columns());
    for (int mirror = 0; mirror < 2; ++mirror)
        for (int c = 0; c < bar.Columns(); ++c)
            ASSERT_EQ(std::memcmp(bar.Column(mirror, c), full.Column(mirror, c), size_t(stride)), 0)
                << mirror << " " << c;
    bar.InitKJCLrBarData(job, 31, 0, 12, stride);
    int dots = 0;
    for (int c = 0; c < bar.Columns(); ++c)
        dots += Bits(bar.Column(false, c), size_t(stride));
    EXPECT_LT(dots, count * 12 / 50);
}

// In head-group mode each head prints passes of its own: with G heads of Q pass heights each, a
// line meets every head Q times, once in each of the head's pass heights. The planes of every
// head and pass together print every pixel of the line exactly once, for splits dealt two and
// three ways among the heads.
TEST_F(Masks, HeadGroupPassesPrintEveryPixelOnce) {
    struct Group {
        int heads, passesPerHead;
    };
    constexpr int kPeriod = 12, kBytes = 64;
    for (const Group g :
         {Group{2, 1}, Group{2, 2}, Group{3, 1}, Group{3, 2}, Group{4, 1}, Group{2, 3}}) {
        SCOPED_TRACE(testing::Message() << g.heads << " heads x " << g.passesPerHead);
        PassMaskSpec spec;
        spec.headGroup = true;
        spec.heads = g.heads;
        spec.passes = g.heads * g.passesPerHead;
        spec.groupPasses = g.passesPerHead;
        spec.period = kPeriod;
        spec.lineBytes = kBytes;
        spec.width = kBytes * 8;
        PassMask mask;
        ASSERT_TRUE(mask.InitErrorNetDot(spec));
        int shared = 0, missed = 0;
        for (int imageLine = 0; imageLine < 3 * kPeriod; ++imageLine)
            for (int w = 0; w < kPeriod; ++w) {
                std::vector<BYTE> any(kBytes, 0);
                for (int j = 0; j < spec.passes; ++j) {
                    std::vector<BYTE> line(kBytes, 0xFF);
                    mask.MaskPrintData(line.data(), kBytes, 0, imageLine, j / g.passesPerHead,
                                       w + j * kPeriod, 0);
                    for (int i = 0; i < kBytes; ++i) {
                        shared += __builtin_popcount(any[size_t(i)] & line[size_t(i)]);
                        any[size_t(i)] |= line[size_t(i)];
                    }
                }
                for (BYTE b : any)
                    missed += 8 - __builtin_popcount(b);
            }
        EXPECT_EQ(shared, 0);
        EXPECT_EQ(missed, 0);
    }
}

} // namespace
