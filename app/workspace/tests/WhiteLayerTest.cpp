// The white layer: densities, levels, erosion, mask and preview over small in-memory rasters, and
// the two files made from a raster file through the real image source and read back by the print
// data processing's white-data reader.
#include "app/workspace/WhiteLayer.h"
#include "app/workspace/WhiteLayerFile.h"
#include "app/workspace/tests/RasterFixtures.h"
#include "dataproc/WhiteDataSrc.h"
#include "platform/ByteOrder.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

namespace {

using zira::WhiteLayerSettings;

// A raster in memory: planes x rowBytes bytes per line.
struct Raster {
    // Bytes hold the lines one after another, each line holding its planes' rows in turn.
    int rowBytes, planes, lines;
    std::vector<BYTE> bytes;
    Raster(int b, int p, int l) : rowBytes(b), planes(p), lines(l), bytes(size_t(b * p * l), 0) {}
    void Set(int plane, int x, int line) {
        bytes[size_t((line * planes + plane) * rowBytes + x / 8)] |= BYTE(0x80 >> (x % 8));
    }
    // A negative plane copies the whole line of all planes, any other plane copies one row, and
    // every read succeeds; the lambda captures this, so the Raster must outlive the reader.
    zira::WhiteLineReader Reader() const {
        return [this](int line, int plane, BYTE *out) {
            const BYTE *at = bytes.data() + size_t(line * planes * rowBytes);
            if (plane < 0) {
                std::copy(at, at + planes * rowBytes, out);
            } else {
                at += plane * rowBytes;
                std::copy(at, at + rowBytes, out);
            }
            return true;
        };
    }
    // With the defaults this is a one-bit image at 720 x 720 dpi.
    zira::WhiteLayerImage Image(int xDpi = 720, int yDpi = 720, int bits = 1) const {
        return {rowBytes, planes, lines, bits, xDpi, yDpi};
    }
};

// Collects the generator's layer rows and preview rows in memory and counts the preview rows, so
// tests can check single bits.
struct MemoryOutput : zira::WhiteLayerOutput {
    std::vector<BYTE> rows, preview;
    int previewRows = 0;
    bool WriteRows(const BYTE *r, size_t n) override {
        rows.insert(rows.end(), r, r + n);
        return true;
    }
    bool WritePreviewRow(const BYTE *r, size_t n) override {
        preview.insert(preview.end(), r, r + n);
        ++previewRows;
        return true;
    }
    // Each line holds kWhiteRows level rows of rowBytes bytes; At reads bit x of one level of one
    // line, most significant bit first.
    bool At(int rowBytes, int line, int level, int x) const {
        const size_t at = size_t((line * zira::kWhiteRows + level) * rowBytes + x / 8);
        return (rows[at] & (0x80 >> (x % 8))) != 0;
    }
};

// A repeatable random source; the engine is shared, so copies of the returned function keep
// advancing one sequence.
zira::WhiteRandom Fixed(UINT32 seed) {
    auto engine = std::make_shared<std::minstd_rand>(seed);
    return [engine] { return UINT32((*engine)()); };
}

// Runs the core on an in-memory raster with seed 7, no stop flag and no progress callback, and
// expects it to finish.
MemoryOutput Generate(const Raster &r, const WhiteLayerSettings &s, int xDpi = 720,
                      int yDpi = 720) {
    MemoryOutput out;
    EXPECT_EQ(zira::GenerateWhiteLayer(r.Image(xDpi, yDpi), s, r.Reader(), out, Fixed(7), nullptr,
                                       nullptr),
              zira::WhiteResult::Done);
    return out;
}

// The levels at position 9 of line 1 of a one-plane raster whose 3 x 3 around it holds 5 dots.
TEST(WhiteCore, DensityLevelsFollowThresholdAndGain) {
    Raster r(4, 1, 3);
    for (auto [x, y] : {std::pair{8, 0}, {9, 0}, {9, 1}, {10, 1}, {10, 2}})
        r.Set(0, x, y);
    struct Case {
        float gain;
        int threshold, mode, expected;
    };
    // Traced: gain 1 with threshold 2 keeps the count 5; threshold 6 is above the count, giving 0;
    // gain 2 makes 10, held at 9; mode 1 gives 9 - 5 = 4; gain 0.5 makes 2.5, cut to 2.
    for (const Case c : {Case{1.0f, 2, 0, 5}, Case{1.0f, 6, 0, 0}, Case{2.0f, 2, 0, 9},
                         Case{1.0f, 2, 1, 4}, Case{0.5f, 2, 0, 2}}) {
        WhiteLayerSettings s;
        s.gain = c.gain;
        s.threshold = c.threshold;
        s.mode = c.mode;
        const MemoryOutput out = Generate(r, s);
        // Three lines, each of nine level rows of four bytes.
        ASSERT_EQ(out.rows.size(), size_t(3 * 9 * 4));
        // A level of n sets the first n level rows at that position and leaves the rest clear.
        for (int level = 0; level < 9; ++level)
            EXPECT_EQ(out.At(4, 1, level, 9), level < c.expected)
                << "gain " << c.gain << " threshold " << c.threshold << " mode " << c.mode
                << " level " << level;
    }
}

TEST(WhiteCore, DensityOfEmptyInvertedAndFullCmykAndSixPlanes) {
    // One result per position: 2 bytes give 16 positions.
    BYTE density[16];
    // Mode 1 turns an empty neighbourhood into 9 on every row.
    Raster empty(2, 1, 2);
    WhiteLayerSettings inverted;
    inverted.mode = 1;
    const MemoryOutput out = Generate(empty, inverted);
    EXPECT_EQ(out.rows, std::vector<BYTE>(out.rows.size(), 0xFF));
    // Four planes all set: 0.3 x 9 + 0.59 x 9 + 0.11 x 9 + 9 = 18, limited to 9.
    std::vector<BYTE> full(2 * 4, 0xFF);
    // The same row stands for the lines above, at and below, so every neighbourhood is three
    // copies of one row.
    zira::ComputeDensityRow(full.data(), full.data(), full.data(), 2, 4, 1.0f, 2, false, density);
    EXPECT_EQ(density[5], 9);
    // Only the first plane set: 0.3 x 9 = 2.7 -> 2; at the line's edge 0.3 x 6 = 1.8 < 2 -> 0.
    std::vector<BYTE> cyan(2 * 4, 0);
    cyan[0] = cyan[1] = 0xFF;
    zira::ComputeDensityRow(cyan.data(), cyan.data(), cyan.data(), 2, 4, 1.0f, 2, false, density);
    EXPECT_EQ(density[5], 2);
    EXPECT_EQ(density[0], 0);
    // Six planes: half of plane 4's count joins plane 0 (9 + 4 = 13 -> 0.3 x 13 = 3.9 -> 3).
    std::vector<BYTE> six(2 * 6, 0);
    // With 2 bytes a plane, bytes 0-1 are plane 0 and bytes 8-9 are plane 4.
    six[0] = six[1] = six[8] = six[9] = 0xFF;
    zira::ComputeDensityRow(six.data(), six.data(), six.data(), 2, 6, 1.0f, 2, false, density);
    EXPECT_EQ(density[5], 3);
    // Solid: 9 or 0.
    zira::ComputeDensityRow(cyan.data(), cyan.data(), cyan.data(), 2, 4, 1.0f, 2, true, density);
    EXPECT_EQ(density[5], 9);
    EXPECT_EQ(density[0], 0);
}

// A layer of rows of 4 bytes drawn with '#' (set) and '.'.
std::vector<BYTE> Layer(const std::vector<std::string> &rows) {
    std::vector<BYTE> layer(rows.size() * 4, 0);
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == '#') layer[y * 4 + x / 8] |= BYTE(0x80 >> (x % 8));
    return layer;
}

TEST(WhiteCore, ErosionRemovesDotsAndSpursButKeepsTwoDotLines) {
    // Positions 8..23 are inside; a dot, a one-dot spur off a two-dot-wide line, a lone pair.
    std::vector<BYTE> layer = Layer({
        "................................",
        "..........#.....................",
        "................................",
        ".........#############..........",
        ".........#############..........",
        "....................#...........",
        "....................#...........",
        "................................",
    });
    const std::vector<BYTE> expected = Layer({
        "................................",
        "................................",
        "................................",
        ".........#############..........",
        ".........#############..........",
        "....................#...........",
        "................................",
        "................................",
    });
    // Row bytes 4, 8 lines, threshold 2: the lone dot has no set neighbour and the spur's last dot
    // has one, so both go; the spur dot beside the thick line has four and stays.
    zira::ErodeMask(layer.data(), 4, 8, 2, nullptr);
    EXPECT_EQ(layer, expected);
    // Too small to erode: nothing changes.
    std::vector<BYTE> small = {0x10, 0x00};
    // With one byte per row and two lines there is no inside position, so nothing can be eroded.
    zira::ErodeMask(small.data(), 1, 2, 2, nullptr);
    EXPECT_EQ(small[0], 0x10);
}

// The erosion rule written out position by position, over a copy of the layer.
std::vector<BYTE> ErodedOneByOne(const std::vector<BYTE> &layer, int rowBytes, int lines,
                                 int threshold) {
    auto bit = [&](int x, int y) {
        return (layer[size_t(y * rowBytes + x / 8)] >> (7 - x % 8)) & 1;
    };
    std::vector<BYTE> out = layer;
    for (int y = 1; y < lines - 1; ++y)
        for (int x = 8; x < (rowBytes - 1) * 8; ++x) {
            if (!bit(x, y)) continue;
            // Starting at -1 discounts the centre dot, which is known to be set, leaving the count
            // of its eight neighbours.
            int set = -1;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    set += bit(x + dx, y + dy);
            // Counts are read from the unchanged layer and clearings written to out, so removing
            // one dot never changes a later count: erosion is a single simultaneous step.
            if (set < threshold) out[size_t(y * rowBytes + x / 8)] &= BYTE(~(0x80 >> (x % 8)));
        }
    return out;
}

// Threshold -1 can clear nothing and 10 clears every inside dot, since at most 8 neighbours are
// set; each fill sets a bit with probability fill / 10.
TEST(WhiteCore, ErosionOfEveryThresholdOverRandomLayers) {
    std::minstd_rand random(3);
    for (int threshold = -1; threshold <= 10; ++threshold)
        for (int fill : {2, 5, 8}) {
            // 7 bytes by 9 lines.
            std::vector<BYTE> layer(size_t(7 * 9));
            for (BYTE &b : layer)
                for (int j = 0; j < 8; ++j)
                    if (int(random() % 10) < fill) b = BYTE(b | (1 << j));
            const std::vector<BYTE> expected = ErodedOneByOne(layer, 7, 9, threshold);
            zira::ErodeMask(layer.data(), 7, 9, threshold, nullptr);
            EXPECT_EQ(layer, expected) << "threshold " << threshold << " fill " << fill;
        }
}

TEST(WhiteCore, SolidLayerIsErodedAndWrittenNineTimes) {
    Raster r(4, 1, 8);
    r.Set(0, 12, 4); // a single dot: its neighbourhood becomes a 3 x 3 block, which stays
    WhiteLayerSettings s;
    s.solid = 1;
    s.threshold = 1;
    s.fillDensity = 0; // no thinning
    const MemoryOutput out = Generate(r, s);
    // (12,4) and (11,3) lie in the kept block around the dot, (14,4) lies outside it, and solid
    // writes the same layer at all nine levels.
    for (int level = 0; level < 9; ++level) {
        EXPECT_TRUE(out.At(4, 4, level, 12));
        EXPECT_TRUE(out.At(4, 3, level, 11));
        EXPECT_FALSE(out.At(4, 4, level, 14));
    }
}

TEST(WhiteCore, MaskKeepsAboutTheFillDensityAndIsAbsentOutsideItsRange) {
    const int B = 512;
    for (float density : {0.8f, 0.5f, 0.7f}) {
        // The second argument is the bits per pixel; each mask is B + 4096 bytes.
        const std::vector<BYTE> mask = zira::MakeWhiteMask(B, 1, density, Fixed(11));
        ASSERT_EQ(mask.size(), size_t(B + 4096));
        int set = 0;
        for (int i = 0; i < B + 1024; ++i)
            set += __builtin_popcount(mask[size_t(i)]);
        // Within 0.03 of the asked density over (512 + 1024) x 8 = 12,288 bits.
        EXPECT_NEAR(double(set) / ((B + 1024) * 8), density, 0.03) << density;
        EXPECT_EQ(mask[size_t(B + 2048)], 0); // beyond the set part
    }
    // Bits count from the low bit of byte 0; with two bits a pixel the group's higher bit goes.
    const std::vector<BYTE> pairs = zira::MakeWhiteMask(8, 2, 0.5f, [] { return 0u; });
    // 0xDD is 1101 1101: only bits 1 and 5 are clear.
    EXPECT_EQ(pairs[0], 0xDD); // bits 1 and 5 (steps of 4 bits)
    for (float none : {0.0f, 0.99f, 1.0f, -0.5f})
        EXPECT_TRUE(zira::MakeWhiteMask(B, 1, none, Fixed(1)).empty()) << none;
    // Fill with no mask: nothing is added and no random number is asked for.
    Raster r(4, 1, 4);
    WhiteLayerSettings plain, fill;
    fill.fill = 1;
    fill.fillDensity = 1.0f;
    MemoryOutput out;
    // Counts every call to the random source, to show that none is made without a mask.
    int asked = 0;
    ASSERT_EQ(
        zira::GenerateWhiteLayer(
            r.Image(), fill, r.Reader(), out, [&] { return UINT32(++asked); }, nullptr, nullptr),
        zira::WhiteResult::Done);
    EXPECT_EQ(asked, 0);
    // The same rows as a run with fill switched off.
    EXPECT_EQ(out.rows, Generate(r, plain).rows);
    // A mask that exists fills row 0 only.
    fill.fillDensity = 0.8f;
    const MemoryOutput filled = Generate(r, fill);
    int row0 = 0, row1 = 0;
    for (int b = 0; b < 4; ++b) {
        row0 += __builtin_popcount(filled.rows[size_t(b)]);
        row1 += __builtin_popcount(filled.rows[size_t(4 + b)]);
    }
    // Over half of row 0's 32 bits, near the 0.8 density; row 1 stays empty because the raster
    // holds no dots.
    EXPECT_GT(row0, 16);
    EXPECT_EQ(row1, 0);
}

TEST(WhiteCore, WhitePlaneAndMergeInModeTwo) {
    // Five planes, one colour group: k = 4 > 2, so the white plane is 3 and the merge plane 2.
    Raster r(2, 5, 3);
    r.Set(3, 4, 1);
    r.Set(2, 12, 1); // merge plane: row 0 only, as it is
    WhiteLayerSettings s;
    s.mode = 2;
    s.threshold = 1;
    s.merge = 1;
    const MemoryOutput out = Generate(r, s);
    EXPECT_TRUE(out.At(2, 1, 0, 4));
    EXPECT_FALSE(out.At(2, 1, 1, 4));
    EXPECT_TRUE(out.At(2, 1, 0, 12));
    EXPECT_FALSE(out.At(2, 1, 1, 12));
    EXPECT_FALSE(out.At(2, 0, 0, 12));
    // Solid clears merge, as it clears fill.
    s.solid = 1;
    // Normalise settles conflicting settings; with solid set it must clear merge.
    s.Normalise();
    EXPECT_EQ(s.merge, 0);
}

TEST(WhiteCore, PreviewStepRowsAndProgress) {
    // The expected steps follow 28 x second / first, at least 1, and 0 when the first is 0: 28 x
    // 360 / 720 = 14 and 28 x 10 / 7200 rounds up to 1.
    EXPECT_EQ(zira::WhitePreviewStep(720, 720), 28);
    EXPECT_EQ(zira::WhitePreviewStep(720, 360), 14);
    EXPECT_EQ(zira::WhitePreviewStep(360, 720), 56);
    EXPECT_EQ(zira::WhitePreviewStep(0, 720), 0);
    EXPECT_EQ(zira::WhitePreviewStep(7200, 10), 1);
    // 60 lines at s = 28: rows of lines 0, 28 and 56 (one after the announced two).
    Raster r(7, 1, 60); // 56 positions: 2 columns, stride 4
    for (int x = 0; x < 28; ++x)
        r.Set(0, x, 0);
    std::vector<int> seen;
    MemoryOutput out;
    WhiteLayerSettings s;
    ASSERT_EQ(zira::GenerateWhiteLayer(r.Image(), s, r.Reader(), out, Fixed(1), nullptr,
                                       [&](int v) { seen.push_back(v); }),
              zira::WhiteResult::Done);
    EXPECT_EQ(out.previewRows, 3);
    // Three rows of the 4-byte stride.
    ASSERT_EQ(out.preview.size(), 12u);
    // Line 0 holds 28 dots in a row: densities 3, and 2 at both ends.
    EXPECT_EQ(out.preview[0], 26 * 3 + 2 * 2);
    EXPECT_EQ(out.preview[2], 0);
    EXPECT_EQ(seen.front(), 0);
    // The progress values start at 0, end at 88 here and never go down.
    EXPECT_EQ(seen.back(), 88);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

    BYTE header[zira::kWhitePreviewHeaderBytes];
    ASSERT_TRUE(zira::MakeWhitePreviewHeader(header, 7, 60, 720, 720));
    // The header follows the BMP layout: a file size of 2 rows x stride 4 + 1078 at 2, where 1078
    // = 14 + 40 + 256 palette entries of 4 bytes. The pixel offset is at 10, width and height at
    // 18 and 22, 8 bits per pixel at 28, the horizontal pixels per metre at 38 and the palette
    // from 54.
    EXPECT_EQ(plat::ReadLe32(header + 2), 4u * 2 + 1078);
    EXPECT_EQ(plat::ReadLe32(header + 10), 1078u);
    EXPECT_EQ(plat::ReadLe32(header + 18), 2u);
    EXPECT_EQ(plat::ReadLe32(header + 22), 2u);
    EXPECT_EQ(plat::ReadLe16(header + 28), 8u);
    EXPECT_EQ(plat::ReadLe32(header + 38), 7085u);
    // Palette entry 0 has blue 255 and entry 255 has red 0.
    EXPECT_EQ(header[54], 255);
    EXPECT_EQ(header[54 + 4 * 255 + 2], 0);
    // A zero first resolution gives no header.
    EXPECT_FALSE(zira::MakeWhitePreviewHeader(header, 7, 60, 0, 720));
}

TEST(WhiteCore, StopAndReadFailureEndWithoutSuccess) {
    Raster r(2, 1, 10);
    // A stop flag already set ends the run as stopped.
    std::atomic<int> stop{1};
    MemoryOutput out;
    EXPECT_EQ(zira::GenerateWhiteLayer(r.Image(), {}, r.Reader(), out, Fixed(1), &stop, nullptr),
              zira::WhiteResult::Stopped);
    auto failing = [](int line, int, BYTE *) { return line < 4; };
    EXPECT_EQ(zira::GenerateWhiteLayer(r.Image(), {}, failing, out, Fixed(1), nullptr, nullptr),
              zira::WhiteResult::ReadFailed);
    // Bits per pixel 0 in the first image and X resolution 0 in the second are refused before any
    // reading.
    for (auto image :
         {zira::WhiteLayerImage{2, 1, 10, 0, 720, 720}, zira::WhiteLayerImage{2, 1, 10, 1, 0, 720}})
        EXPECT_EQ(zira::GenerateWhiteLayer(image, {}, r.Reader(), out, Fixed(1), nullptr, nullptr),
                  zira::WhiteResult::BadImage);
}

// ---- Files ----

class WhiteFiles : public ::testing::Test {
protected:
    // Writes a 1-bit, 720 dpi raster whose bytes are 0xF0 where line x 7 + byte x 3 + plane is a
    // multiple of 5, a pattern that differs by line, byte and plane.
    std::string Raster(const std::string &name, int width, int lines, int planes = 4) {
        const std::string path = folder / name;
        EXPECT_TRUE(wstest::WriteRaster(
            path, width, lines, planes, 1, 720, 720,
            [](int line, int plane, unsigned char *row, int bytes) {
                for (int i = 0; i < bytes; ++i)
                    row[i] = BYTE((line * 7 + i * 3 + plane) % 5 == 0 ? 0xF0 : 0x00);
            }));
        return path;
    }
    // Both files, seed 3, no stop and no progress.
    zira::WhiteResult Make(const std::string &image, WhiteLayerSettings s = {}) {
        return zira::GenerateWhiteLayerFiles(image.c_str(), s, &images.lease, Fixed(3), nullptr,
                                             nullptr);
    }
    // Reads the image header through the leased source and expects it accepted.
    tag_PRT_IMAGE_INFO Info(const std::string &image) {
        tag_PRT_IMAGE_INFO info{};
        EXPECT_EQ(zira::ReadWhiteLayerImage(&images.lease, image.c_str(), info, 1000),
                  zira::WhiteRefusal::None);
        return info;
    }

    plat::test::TempFolder folder;
    wstest::LeasedSource images;
};

TEST_F(WhiteFiles, TheLayerIsReadByTheDataProcessingAndMatchesTheCore) {
    const std::string image = Raster("a.prt", 100, 40);
    WhiteLayerSettings s;
    s.mode = 1;
    ASSERT_EQ(Make(image, s), zira::WhiteResult::Done);
    const tag_PRT_IMAGE_INFO info = Info(image);
    EXPECT_TRUE(zira::IsWhiteLayerFileValid(image + ".wbg", image, info));
    CWhiteDataSrc reader;
    // Opened with the image's line size; 1 means success.
    ASSERT_EQ(reader.Open((image + ".wbg").c_str(), info.bytesPerLine, 0), 1);
    EXPECT_EQ(reader.Lines(), 40);
    EXPECT_EQ(reader.HeaderWord(), 1u);
    // The same rows as the core makes from the lines in memory.
    const int B = info.bytesPerLine;
    ::Raster r(B, 4, 40);
    CImgDataSrc &source = images.source;
    ASSERT_TRUE(source.OpenImg(image.c_str(), IMGSRC_MODE_FILE));
    for (int y = 0; y < 40; ++y)
        ASSERT_TRUE(source.GetLineData(r.bytes.data() + size_t(y * 4 * B), y, -1, 0));
    source.Close();
    const MemoryOutput expected = Generate(r, s);
    // One record is the nine level rows of a line.
    std::vector<BYTE> record(size_t(9 * B));
    for (int y = 0; y < 40; ++y) {
        ASSERT_EQ(reader.ReadLine(record.data(), y), 1);
        ASSERT_TRUE(std::equal(record.begin(), record.end(),
                               expected.rows.begin() + std::ptrdiff_t(y) * 9 * B))
            << y;
    }
    // The preview: its announced rows and one more (40 lines, s = 28).
    std::ifstream wpv(image + ".wpv", std::ios::binary);
    std::vector<BYTE> bytes((std::istreambuf_iterator<char>(wpv)), {});
    EXPECT_TRUE(zira::IsWhitePreviewValid(bytes.data(), bytes.size()));
    const size_t stride = size_t(zira::WhitePreviewStride(B));
    EXPECT_EQ(bytes.size(), 1078 + 2 * stride);
    EXPECT_EQ(plat::ReadLe32(bytes.data() + 22), 1u);
    EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 1078, bytes.end()), expected.preview);
    // The caller owns the bitmap and must delete it.
    HBITMAP picture = zira::LoadWhitePreview(image + ".wpv");
    EXPECT_NE(picture, nullptr);
    if (picture) DeleteObject(picture);
}

TEST_F(WhiteFiles, OnlyALayerOfTheImageAsItIsNowIsValid) {
    const std::string image = Raster("b.prt", 64, 20);
    ASSERT_EQ(Make(image), zira::WhiteResult::Done);
    const tag_PRT_IMAGE_INFO info = Info(image);
    const std::string wbg = image + ".wbg";
    EXPECT_TRUE(zira::IsWhiteLayerFileValid(wbg, image, info));
    // Older than the image.
    namespace fs = std::filesystem;
    // An hour before the image the layer is stale, and an hour after it is valid again, so
    // validity follows the two write times.
    fs::last_write_time(wbg, fs::last_write_time(image) - std::chrono::hours(1));
    EXPECT_FALSE(zira::IsWhiteLayerFileValid(wbg, image, info));
    fs::last_write_time(wbg, fs::last_write_time(image) + std::chrono::hours(1));
    EXPECT_TRUE(zira::IsWhiteLayerFileValid(wbg, image, info));
    // Another image's line size, a cut-off file, a missing file.
    tag_PRT_IMAGE_INFO other = info;
    // A fifth plane changes the expected line size.
    other.planes = 5;
    EXPECT_FALSE(zira::IsWhiteLayerFileValid(wbg, image, other));
    // One byte short.
    fs::resize_file(wbg, fs::file_size(wbg) - 1);
    EXPECT_FALSE(zira::IsWhiteLayerFileValid(wbg, image, info));
    EXPECT_FALSE(zira::IsWhiteLayerFileValid(folder / "none.wbg", image, info));
}

TEST_F(WhiteFiles, ImagesThatWouldDivideByZeroAreRefusedAndLeaveNoFiles) {
    // The bits per pixel come from the line size over a width so large that they are 0; the X
    // resolution 0 stands in the header.
    struct Case {
        long offset;
        int value;
        zira::WhiteRefusal expected;
    };
    // The existing header layout puts the width at offset 20 and the X resolution at offset 4.
    for (const Case c : {Case{20, 1 << 30, zira::WhiteRefusal::NoBits},
                         Case{4, 0, zira::WhiteRefusal::NoResolution}}) {
        const std::string image = Raster("zero" + std::to_string(c.offset) + ".prt", 64, 20);
        ASSERT_TRUE(wstest::PatchWord(image, c.offset, c.value));
        tag_PRT_IMAGE_INFO info{};
        const zira::WhiteRefusal refusal =
            zira::ReadWhiteLayerImage(&images.lease, image.c_str(), info, 1000);
        // Either the named refusal or a failure to open the patched file is accepted.
        EXPECT_TRUE(refusal == c.expected || refusal == zira::WhiteRefusal::NotOpened) << c.offset;
        // A refused image is turned away before either file is made.
        EXPECT_EQ(Make(image), zira::WhiteResult::BadImage);
        EXPECT_FALSE(std::filesystem::exists(image + ".wbg"));
        EXPECT_FALSE(std::filesystem::exists(image + ".wpv"));
    }
    tag_PRT_IMAGE_INFO info{};
    info.xDpi = info.yDpi = 720;
    info.bytesPerLine = info.lines = info.planes = info.width = 1;
    // bitsPerPixel is still 0 here.
    EXPECT_EQ(zira::CheckWhiteLayerImage(info, 1), zira::WhiteRefusal::NoBits);
    info.bitsPerPixel = 1;
    info.xDpi = 0;
    EXPECT_EQ(zira::CheckWhiteLayerImage(info, 1), zira::WhiteRefusal::NoResolution);
    info.xDpi = 720;
    EXPECT_EQ(zira::CheckWhiteLayerImage(info, 1), zira::WhiteRefusal::None);
    // With a second argument of 0, an image that passes every other check is NotSound.
    EXPECT_EQ(zira::CheckWhiteLayerImage(info, 0), zira::WhiteRefusal::NotSound);
}

TEST_F(WhiteFiles, AStoppedGenerationKeepsWhatWasThere) {
    const std::string image = Raster("c.prt", 64, 20);
    std::atomic<int> stop{0};
    int calls = 0;
    // Stopped from the progress of the tenth line.
    auto progress = [&](int) {
        if (++calls == 5) stop = 1;
    };
    EXPECT_EQ(
        zira::GenerateWhiteLayerFiles(image.c_str(), {}, &images.lease, Fixed(1), &stop, progress),
        zira::WhiteResult::Stopped);
    EXPECT_FALSE(std::filesystem::exists(image + ".wbg"));
    EXPECT_FALSE(std::filesystem::exists(image + ".wpv"));
    // Nothing of the temporary files stays either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

// A process killed while it generates leaves no layer file: only a complete one is published.
TEST_F(WhiteFiles, AKilledGenerationLeavesNoLayer) {
    const std::string image = Raster("killed.prt", 800, 400);
    int pipeEnds[2];
    // The pipe lets the child report reaching the middle, so the kill lands during generation, not
    // before or after it.
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        int calls = 0;
        zira::GenerateWhiteLayerFiles(image.c_str(), {}, &images.lease,
                                      zira::TickSeededWhiteRandom(), nullptr, [&](int) {
                                          // Halfway: tell the test, then wait to be killed.
                                          if (++calls == 40) {
                                              const char mark = 1;
                                              (void)!write(pipeEnds[1], &mark, 1);
                                              // Waits for the parent's signal without returning,
                                              // so generation never finishes.
                                              pause();
                                          }
                                      });
        // _exit skips the child's exit handlers and stdio flushes, leaving the parent's test state
        // untouched.
        _exit(0);
    }
    close(pipeEnds[1]);
    char mark = 0;
    // Blocks until the child is halfway.
    EXPECT_EQ(read(pipeEnds[0], &mark, 1), 1);
    close(pipeEnds[0]);
    // SIGKILL cannot be caught, so no clean-up in the child runs.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Confirms the child died from the signal and did not exit.
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_FALSE(std::filesystem::exists(image + ".wbg"));
    EXPECT_FALSE(std::filesystem::exists(image + ".wpv"));
    // The layer made afterwards is whole.
    ASSERT_EQ(zira::GenerateWhiteLayerFiles(image.c_str(), {}, &images.lease,
                                            zira::TickSeededWhiteRandom(), nullptr, nullptr),
              zira::WhiteResult::Done);
    tag_PRT_IMAGE_INFO info{};
    ASSERT_EQ(zira::ReadWhiteLayerImage(&images.lease, image.c_str(), info, 1000),
              zira::WhiteRefusal::None);
    EXPECT_TRUE(zira::IsWhiteLayerFileValid(image + ".wbg", image, info));
}

} // namespace
