/*
 * Tests drive CLayerImgSrc through its job cycle. Init takes the program folder and a memory
 * source, SetLayerSetup and Open take a processing record, StartReader starts the reader from a
 * line, WaitLines waits for a window, and GetLine hands out one line per plane and kind, with
 * Close before the next Open. The fixture writes raster files byte by byte with StoredByte, so
 * each handed-out line is compared with Stored for the source line it should be, or with zeros for
 * gaps, margins and lines outside the ring. Other tests check the geometry Open derives, the
 * refusals of bad input and of memory shortage, and the codes WaitLines returns.
 */
#include "dataproc/LayerImgSrc.h"

#include "dataproc/tests/LayerFixture.h"
#include "records/PrintParam.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

using namespace tarnix;
using namespace tarnix::test;

namespace {

// 64 GiB (64 << 30 bytes), far above the 2^29 bytes that the memory tests install when they want
// the layer refused.
constexpr UINT64 kPlentyOfMemory = UINT64(64) << 30;

// Each test gets a fresh temporary folder with ".prt" registered as a raster print file, and a
// layer initialised on that folder.
class LayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder member is declared before the layer, so it is built and its raster type is
        // registered before Init reads its path.
        layer.Init(folder.Path().c_str());
        layer.SetMemorySource([] { return kPlentyOfMemory; });
    }

    tag_PRT_IMAGE_INFO *Open(tag_IMGPROCMODE &R, LayerSetup setup = {}, int k = 0) {
        // The setup is stored before Open because Open reads it; the pass count comes from the
        // record itself.
        layer.SetLayerSetup(setup);
        return layer.Open(&R, k, int(R.nPassCount));
    }

    // Bytes of a ring line of a plane as the pass preparation takes it.
    std::vector<BYTE> Line(int line, int plane, int bytes, int kind = LAYER_KIND_COLOUR) {
        // A null line gives an empty vector, so a missing line fails the comparison with Stored
        // instead of being read through a null pointer.
        const BYTE *p = layer.GetLine(line, plane, kind, 0, 1, -1);
        return p ? std::vector<BYTE>(p, p + bytes) : std::vector<BYTE>{};
    }

    static std::vector<BYTE> Stored(int line, int plane, int bytes) {
        // The first `bytes` bytes of a plane's row, exactly as Raster wrote them through
        // StoredByte.
        std::vector<BYTE> row(static_cast<size_t>(bytes));
        for (int i = 0; i < bytes; ++i)
            row[size_t(i)] = StoredByte(line, plane, i);
        return row;
    }

    LayerFolder folder;
    CLayerImgSrc layer;
};

// Each case opens an 800-pixel, one-plane image under a record changed by `arrange` and checks the
// LayerGeometry that Open derived from it.
TEST_F(LayerTest, GeometryFollowsTheRecord) {
    struct Case {
        const char *name;
        int lines, xDpi, yDpi;
        std::function<void(tag_IMGPROCMODE &)> arrange;
        std::function<void(const LayerGeometry &, const tag_IMGPROCMODE &)> check;
    };
    const Case cases[] = {
        {"an image at half the job's X resolution is printed by the interleave", 100, 360, 360,
         [](tag_IMGPROCMODE &r) { r.fXRes = 720; },
         [](const LayerGeometry &g, auto &) {
             // The job asks for 720 dpi across, but the image keeps its own 360 dpi and is not
             // stretched: the ratio stays 1.
             EXPECT_EQ(g.xDpi, 360);
             EXPECT_FLOAT_EQ(g.xRatio, 1.0f);
         }},
        {"an image at half the job's Y resolution reads each line twice",
         100,
         360,
         180,
         {},
         [](const LayerGeometry &g, auto &) { EXPECT_DOUBLE_EQ(g.step, 0.5); }},
        {"Y scale 1.1 lengthens 1000 lines to 1100", 1000, 360, 360,
         [](tag_IMGPROCMODE &r) { r.fYScale = 1.1f; },
         [](const LayerGeometry &g, auto &) { EXPECT_EQ(g.totalLines, 1100); }},
        {"Y scale 0.9 shortens 1000 lines to 900", 1000, 360, 360,
         [](tag_IMGPROCMODE &r) { r.fYScale = 0.9f; },
         [](const LayerGeometry &g, auto &) { EXPECT_EQ(g.totalLines, 900); }},
        {"Y scale 1.3 is ignored", 1000, 360, 360, [](tag_IMGPROCMODE &r) { r.fYScale = 1.3f; },
         [](const LayerGeometry &g, auto &) { EXPECT_EQ(g.totalLines, 1000); }},
        {"two copies 10 mm apart at 300 dpi have 118 gap lines", 1000, 300, 300,
         [](tag_IMGPROCMODE &r) {
             // 75 dpi per pass times the record's 4 passes gives a 300 dpi job, matching the
             // image; 10 mm at 300 dpi is 118.1 lines, so 118 gap lines and 2 x 1000 + 118 = 2118
             // lines in all.
             r.fPassYRes = 75;
             r.dwProcFlags = IPM_PROC_COPIES;
             r.fYCopies = 2;
             r.fYGap = 10;
         },
         [](const LayerGeometry &g, auto &) {
             EXPECT_EQ(g.gapLines, 118);
             EXPECT_EQ(g.totalLines, 2118);
         }},
        {"one and a half copies end half way through the second", 1000, 360, 360,
         [](tag_IMGPROCMODE &r) {
             // No gap is set, so 1.5 copies of 1000 lines give 1000 + 500 = 1500 lines.
             r.dwProcFlags = IPM_PROC_COPIES;
             r.fYCopies = 1.5f;
         },
         [](const LayerGeometry &g, auto &) { EXPECT_EQ(g.totalLines, 1500); }},
        {"a frame of 20 mm is raised to 38 mm", 100, 360, 360,
         [](tag_IMGPROCMODE &r) {
             r.bFrameMarks = 1;
             r.fFrame[0] = 20;
         },
         [](const LayerGeometry &g, const tag_IMGPROCMODE &r) {
             // Open writes the raised frame back into the record. The frame is added once before
             // and once after the 100 image lines, and its width in bytes is a multiple of 4.
             EXPECT_FLOAT_EQ(r.fFrame[0], 38.0f);
             EXPECT_FLOAT_EQ(r.fFrame[1], 1.0f);
             EXPECT_EQ(g.frameLines, 539); // trunc(360 x 38 / 25.4 + 0.45)
             EXPECT_EQ(g.totalLines, 100 + 2 * 539);
             EXPECT_EQ(g.frameBytes % 4, 0);
         }},
        {"a crop keeps the rectangle between its edges", 720, 360, 360,
         [](tag_IMGPROCMODE &r) {
             r.dwProcFlags = IPM_PROC_CROP;
             r.fCropLeft = 25.4f;   // 360 dots: byte 45
             r.fCropRight = 50.8f;  // 720 dots: byte 90
             r.fCropTop = 2.54f;    // line 36
             r.fCropBottom = 25.4f; // line 360
         },
         [](const LayerGeometry &g, auto &) {
             // 360 dots from the left edge is byte 45 at one bit per dot, and 90 - 45 = 45 bytes
             // remain per row.
             EXPECT_EQ(g.cropByteOffset, 45);
             EXPECT_EQ(g.rowBytes, 45);
             EXPECT_EQ(g.cropStartLine, 36);
             EXPECT_EQ(g.totalLines, 324);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // geo.prt is written again for each case with that case's line count and resolution, and
        // the layer is closed before the next case opens it.
        std::string path = folder.Raster("geo.prt", 800, c.lines, 1, 1, c.xDpi, c.yDpi);
        tag_IMGPROCMODE r = LayerRecord(path);
        if (c.arrange) c.arrange(r);
        ASSERT_NE(Open(r), nullptr);
        c.check(layer.Geometry(), r);
        layer.Close();
    }
}

// One reader thread against the taking side: thousands of lines through a ring of 200 lines,
// taken in overlapping windows as the passes take them. Every line must arrive whole, once and
// in its place.
// A ring made small by its inches or by its bound in bytes (which holds it to fewer lines than
// its inches ask for) hands every line over whole.
TEST_F(LayerTest, ThousandsOfLinesPassASmallRingWhole) {
    // 64 pixels at one bit give 8 bytes per plane row. A 100 dpi record with 25 dpi per pass and 4
    // passes matches the 100 dpi image.
    const int lines = 6000, planes = 2, rowBytes = 8;
    std::string path = folder.Raster("stress.prt", 64, lines, planes, 1, 100, 100);
    tag_IMGPROCMODE r = LayerRecord(path, 100, 25, 4);
    // Both rounds use the same record and the same layer, closed between them, so the second round
    // also shows that a reopened layer takes the new ring settings.
    for (const bool byBytes : {false, true}) {
        SCOPED_TRACE(byBytes ? "bound in bytes" : "inches");
        if (byBytes) {
            layer.SetRingLength(50);                         // 51 inches: 5100 lines
            layer.SetRingByteLimit(150 * planes * rowBytes); // 150 lines
        } else {
            layer.SetRingLength(1); // (1 + 1) inches of 100 lines
        }
        ASSERT_NE(Open(r), nullptr);
        // The byte bound of 150 lines x 2 planes x 8 bytes caps the first ring, and 2 inches x 100
        // lines caps the second.
        EXPECT_LE(layer.RingLines(), byBytes ? 150 : 200);
        layer.StartReader(0);
        int checked = 0;
        // Windows start every 23 lines and span 40, so each overlaps the one before by 17 lines,
        // as pass windows do. The last starts at 5980 and is cut to 20 lines, so checked ends at
        // 6000.
        for (int first = 0; first < lines; first += 23) {
            const int count = std::min(40, lines - first);
            ASSERT_GT(layer.WaitLines(first, count, nullptr, 0), 0) << first;
            // Let the reader run ahead as far as it may before the window is read (bounded: a
            // stalled reader fails the comparison below instead of hanging the test).
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            // Filling the ring before reading makes the reader overwrite every slot it is allowed
            // to, so a ring that let a line of the current window go would show a wrong line
            // below.
            while (layer.HeldLines() < layer.RingLines() && !layer.Finished() &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            for (int l = first; l < first + count; ++l)
                for (int p = 0; p < planes; ++p)
                    ASSERT_EQ(Line(l, p, rowBytes), Stored(l, p, rowBytes)) << l << " " << p;
            checked = first + count;
        }
        EXPECT_EQ(checked, lines);
        // A status of 0 means the reader ended without a read error; the source-failure test
        // expects -1 instead.
        EXPECT_EQ(layer.Status(), 0);
        layer.Close();
    }
}

// The ring taken outside a job is the one the job then reads through: its planes, a white plane
// made from them among them, lie in that memory and hold their own lines.
TEST_F(LayerTest, ARingTakenBeforeTheJobIsTheOneTheJobUses) {
    const int lines = 300, planes = 4, rowBytes = 8;
    std::string path = folder.Raster("ready.prt", 64, lines, planes, 1, 100, 100);
    // A 1 MiB bound; the first PrepareRing is expected to take exactly this much in one block.
    layer.SetRingByteLimit(UINT64(1) << 20);
    std::vector<std::pair<BYTE *, size_t>> taken;
    // PrepareRing appends (address, size) pairs to `taken` and does not clear it, so the second
    // call grows the vector to two entries.
    ASSERT_TRUE(layer.PrepareRing(taken));
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].second, size_t(1) << 20);
    ASSERT_TRUE(layer.PrepareRing(taken)) << "the ring is held already";
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[1], taken[0]) << "the same memory";
    tag_IMGPROCMODE r = LayerRecord(path, 100, 25, 4);
    LayerSetup setup;
    setup.nWhiteMode = 2;
    ASSERT_NE(Open(r, setup), nullptr);
    std::vector<std::pair<BYTE *, size_t>> fresh;
    // FreshRing reports no blocks because the open job reuses the block prepared above rather than
    // taking new memory.
    layer.FreshRing(fresh);
    EXPECT_TRUE(fresh.empty()) << "the job's ring is not new memory";
    EXPECT_FALSE(layer.PrepareRing(taken)) << "not while a job has the ring";
    layer.StartReader(0);
    ASSERT_GT(layer.WaitLines(0, lines, nullptr, 0), 0);
    for (int l = 0; l < lines; l += 37)
        for (int p = 0; p < planes; ++p)
            ASSERT_EQ(Line(l, p, rowBytes), Stored(l, p, rowBytes)) << l << " " << p;
    // White mode 2 derives a white plane from the colour planes, and it lies in the same ring: the
    // last line still has all 8 of its white bytes.
    EXPECT_EQ(Line(lines - 1, 0, rowBytes, LAYER_KIND_WHITE).size(), size_t(rowBytes));
    layer.Close();

    // Without room beside the system's reserve nothing is taken before the job.
    CLayerImgSrc other;
    other.Init(folder.Path().c_str());
    // 2^29 bytes, 512 MiB, leaves no room beside the reserve, so PrepareRing refuses and appends
    // nothing.
    other.SetMemorySource([] { return UINT64(1) << 29; });
    std::vector<std::pair<BYTE *, size_t>> none;
    EXPECT_FALSE(other.PrepareRing(none));
    EXPECT_TRUE(none.empty());
}

TEST_F(LayerTest, LinesPastTheEndAndBeforeTheRingReadAsZeroLines) {
    std::string path = folder.Raster("end.prt", 64, 30, 1);
    tag_IMGPROCMODE r = LayerRecord(path);
    ASSERT_NE(Open(r), nullptr);
    layer.StartReader(0);
    ASSERT_GT(layer.WaitLines(20, 40, nullptr, 0), 0);
    EXPECT_EQ(Line(25, 0, 8), Stored(25, 0, 8));
    // A line past the end reads as zeros.
    EXPECT_EQ(Line(45, 0, 8), std::vector<BYTE>(8, 0));
    EXPECT_EQ(Line(5, 0, 8), std::vector<BYTE>(8, 0)); // dropped from the ring
    EXPECT_EQ(layer.WaitLines(5, 4, nullptr, 0), -2);  // no longer in the ring
    // A negative first line is refused with -1, unlike a line that has merely left the ring, which
    // gives -2.
    EXPECT_EQ(layer.WaitLines(-10, 4, nullptr, 0), -1);
    EXPECT_EQ(layer.GetLine(-1, 0, LAYER_KIND_COLOUR, 0, 1, -1), nullptr);
}

// The image is asymmetric: every stored line tells its number. A bottom-up job reads every layer
// from its end, the first and the further ones alike.
TEST_F(LayerTest, BottomUpLayersStartWithTheLastStoredLine) {
    std::string path = folder.Raster("asym.prt", 64, 50, 1);
    tag_IMGPROCMODE r = LayerRecord(path);
    r.nLayerCount = 2;
    r.layer[1] = r.layer[0]; // opened without the bottom-up bit, as the job start leaves it
    LayerSetup setup;
    setup.bBottomUp = true;
    for (int k : {0, 1}) {
        SCOPED_TRACE(k);
        ASSERT_NE(Open(r, setup, k), nullptr);
        layer.StartReader(0);
        ASSERT_GT(layer.WaitLines(0, 50, nullptr, 0), 0);
        EXPECT_EQ(Line(0, 0, 8), Stored(49, 0, 8));
        EXPECT_EQ(Line(49, 0, 8), Stored(0, 0, 8));
        layer.Close();
    }
}

TEST_F(LayerTest, CopiesRepeatTheImageWithBlankGaps) {
    std::string path = folder.Raster("copies.prt", 64, 40, 1, 1, 360, 254);
    tag_IMGPROCMODE r = LayerRecord(path, 360, 63.5f);
    r.dwProcFlags = IPM_PROC_COPIES;
    r.fYCopies = 2;
    r.fYGap = 1; // 10 lines at 254 dpi
    ASSERT_NE(Open(r), nullptr);
    ASSERT_EQ(layer.Geometry().gapLines, 10);
    layer.StartReader(0);
    ASSERT_GT(layer.WaitLines(0, 90, nullptr, 0), 0);
    EXPECT_EQ(Line(39, 0, 8), Stored(39, 0, 8));
    EXPECT_EQ(Line(40, 0, 8), std::vector<BYTE>(8, 0));
    EXPECT_EQ(Line(49, 0, 8), std::vector<BYTE>(8, 0));
    EXPECT_EQ(Line(50, 0, 8), Stored(0, 0, 8));
    EXPECT_EQ(Line(89, 0, 8), Stored(39, 0, 8));
}

// The ring's memory is kept for the next image: what the image before left in it never shows.
TEST_F(LayerTest, AnImageAfterAnInkedOneReadsItsBlankGapsAsZero) {
    // Every byte of this first image is 0xFF, so ring slots that are later reused hold inked bytes
    // unless the layer writes the second image's gap lines as zeros.
    std::string inked = folder.Raster("inked.prt", 64, 200, 1, 1, 360, 254,
                                      [](int, int, int) { return BYTE(0xFF); });
    tag_IMGPROCMODE before = LayerRecord(inked, 360, 63.5f);
    ASSERT_NE(Open(before), nullptr);
    layer.StartReader(0);
    ASSERT_GT(layer.WaitLines(0, 200, nullptr, 0), 0);
    ASSERT_EQ(Line(120, 0, 8), std::vector<BYTE>(8, 0xFF));
    layer.Close();

    std::string path = folder.Raster("copies.prt", 64, 40, 1, 1, 360, 254);
    tag_IMGPROCMODE r = LayerRecord(path, 360, 63.5f);
    r.dwProcFlags = IPM_PROC_COPIES;
    r.fYCopies = 2;
    r.fYGap = 1;
    ASSERT_NE(Open(r), nullptr);
    layer.StartReader(0);
    ASSERT_GT(layer.WaitLines(0, 90, nullptr, 0), 0);
    for (int line = 40; line < 50; ++line)
        EXPECT_EQ(Line(line, 0, 8), std::vector<BYTE>(8, 0)) << "line " << line;
    EXPECT_EQ(Line(50, 0, 8), Stored(0, 0, 8));
}

TEST_F(LayerTest, AResumedReaderSkipsTheLinesBeforeTheResumedWindow) {
    struct Case {
        int startLine;
        int firstHeld;
    };
    for (const Case c : {Case{50, 0}, Case{1100, 1000}}) {
        SCOPED_TRACE(c.startLine);
        std::string path = folder.Raster("resume.prt", 64, 1500, 1);
        tag_IMGPROCMODE r = LayerRecord(path);
        ASSERT_NE(Open(r), nullptr);
        layer.StartReader(c.startLine);
        if (c.firstHeld > 0) {
            EXPECT_EQ(layer.WaitLines(c.firstHeld - 1, 2, nullptr, 0), -2);
        }
        ASSERT_GT(layer.WaitLines(c.firstHeld, 10, nullptr, 0), 0);
        EXPECT_EQ(Line(c.firstHeld, 0, 8), Stored(c.firstHeld, 0, 8));
        layer.Close();
    }
}

TEST_F(LayerTest, WhiteAndVarnishPlanesComeFromTheColourPlanes) {
    // Plane 0 holds the left nibble, plane 1 two bits of the right one; 60 of 64 pixels are used.
    auto byteOf = [](int, int plane, int) { return BYTE(plane == 0 ? 0xF0 : 0x0C); };
    std::string path = folder.Raster("white.prt", 60, 20, 2, 1, 360, 360, byteOf);
    struct Case {
        const char *name;
        int whiteMode, varnishLevel, kind;
        BYTE first, last; // bytes 0 and 7 of the line
    };
    // Mode 2 gives 0xFC at byte 0 and 0xFC & 0xF0 = 0xF0 at byte 7. Mode 3 inverts the union to
    // 0x03, which becomes 0x00 at byte 7 once pixels 60-63 are masked off. Solid white fills only
    // the used pixels.
    const Case cases[] = {
        {"white under every coloured pixel", 2, 0, LAYER_KIND_WHITE, 0xFC, 0xF0},
        {"white where there is no colour, inside the width", 3, 0, LAYER_KIND_WHITE, 0x03, 0x00},
        {"solid white", 1, 0, LAYER_KIND_WHITE, 0xFF, 0xF0},
        {"varnish under every coloured pixel", 0, 3, LAYER_KIND_VARNISH, 0xFC, 0xF0},
        {"solid varnish", 0, 1, LAYER_KIND_VARNISH, 0xFF, 0xF0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tag_IMGPROCMODE r = LayerRecord(path);
        LayerSetup setup;
        setup.nWhiteMode = c.whiteMode;
        setup.nVarnishLevel = c.varnishLevel;
        ASSERT_NE(Open(r, setup), nullptr);
        layer.StartReader(0);
        ASSERT_GT(layer.WaitLines(0, 20, nullptr, 0), 0);
        std::vector<BYTE> line = Line(5, 0, 8, c.kind);
        ASSERT_EQ(line.size(), 8u);
        EXPECT_EQ(line[0], c.first);
        EXPECT_EQ(line[7], c.last);
        EXPECT_EQ(layer.UseCount(5), 1);
        EXPECT_EQ(layer.GetLine(1, 0, c.kind, 0, 1, -1), nullptr); // the first lines carry none
        layer.Close();
    }
}

TEST_F(LayerTest, WhiteRowsComeFromTheWhiteFileOfTheImage) {
    std::string path = folder.Raster("wbg.prt", 64, 12, 1);
    // A white file of 12 lines whose row r of line l has bytes l x 16 + r; white mode 4 reads rows
    // from it instead of deriving them from the colour planes.
    folder.WhiteFile(path, 8, 12, [](int line, int row, int) { return BYTE(line * 16 + row); });
    tag_IMGPROCMODE r = LayerRecord(path);
    LayerSetup setup;
    setup.nWhiteMode = 4;
    ASSERT_NE(Open(r, setup), nullptr);
    layer.StartReader(0);
    ASSERT_GT(layer.WaitLines(0, 12, nullptr, 0), 0);
    const BYTE *white = layer.GetLine(7, 0, LAYER_KIND_WHITE, 0, 1, -1);
    ASSERT_NE(white, nullptr);
    const int lineBytes = layer.Geometry().lineBytes;
    for (int row = 0; row < CWhiteDataSrc::kRowsPerLine; ++row)
        EXPECT_EQ(white[row * lineBytes], BYTE(7 * 16 + row)) << row;
    // Reading white rows from the file leaves the colour plane of the same line as stored.
    EXPECT_EQ(Line(7, 0, 8), Stored(7, 0, 8));
}

TEST_F(LayerTest, TheWhiteEdgeShrinksFromTheEmptySide) {
    // A white run from pixel 24 to the end, behind 24 empty pixels: 1 mm at 360 dpi clears 14.
    std::string path = folder.Raster("shrink.prt", 64, 40, 1);
    // Bytes 0-2 are empty and bytes 3-7 are inked, so the run starts at pixel 24; 1 mm at 360 dpi
    // is 14.17 dots, taken as 14.
    folder.WhiteFile(path, 8, 40, [](int, int, int i) { return BYTE(i < 3 ? 0x00 : 0xFF); });
    tag_IMGPROCMODE r = LayerRecord(path);
    LayerSetup setup;
    setup.nWhiteMode = 4;
    setup.fWhiteEdgeShrink = 1;
    ASSERT_NE(Open(r, setup), nullptr);
    ASSERT_EQ(layer.Geometry().shrinkDots, 14);
    layer.StartReader(0);
    ASSERT_GT(layer.WaitLines(0, 40, nullptr, 0), 0);
    std::vector<BYTE> edge = Line(3, 0, 8, LAYER_KIND_WHITE);
    EXPECT_EQ(edge, std::vector<BYTE>(8, 0)); // within the shrink lines of the copy's start
    std::vector<BYTE> line = Line(20, 0, 8, LAYER_KIND_WHITE);
    // The run's start moves from pixel 24 to 38. Byte 3 (pixels 24-31) is cleared, and byte 4
    // (pixels 32-39) keeps only pixels 38 and 39, which is 0x03.
    const std::vector<BYTE> expected = {0x00, 0x00, 0x00, 0x00, 0x03, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(line, expected);
}

TEST_F(LayerTest, TheX15ModeLaysEveryDotOfTwoLinesOnceIntoThree) {
    // 8 lines at 240 dpi in a 360 dpi job give 8 x 1.5 = 12 output lines. Every byte differs by
    // line and index, so each pair of source lines can be told apart in its three output lines.
    std::string path = folder.Raster("x15.prt", 64, 8, 1, 1, 360, 240,
                                     [](int line, int, int i) { return BYTE(0xFF - line - i); });
    tag_IMGPROCMODE r = LayerRecord(path);
    LayerSetup setup;
    setup.bX15 = true;
    ASSERT_NE(Open(r, setup), nullptr);
    ASSERT_EQ(layer.Geometry().totalLines, 12);
    // The ratio of 1.5 is carried by the x1.5 mode itself, so the layer's own Y scale stays 1.
    ASSERT_DOUBLE_EQ(layer.YScale(), 1.0);
    layer.StartReader(0);
    ASSERT_GT(layer.WaitLines(0, 12, nullptr, 0), 0);
    for (int m = 0; m < 4; ++m) {
        std::vector<BYTE> out[3];
        for (int k = 0; k < 3; ++k)
            out[k] = Line(3 * m + k, 0, 8);
        for (int i = 0; i < 8; ++i) {
            const BYTE a = BYTE(0xFF - 2 * m - i), b = BYTE(0xFF - (2 * m + 1) - i);
            // Lines 3m and 3m + 2 take parts of a and b, line 3m + 1 the rest of both: every
            // dot of the two source lines lands on exactly one of the three.
            EXPECT_EQ(out[0][i] & ~a, 0);
            EXPECT_EQ(out[2][i] & ~b, 0);
            EXPECT_EQ(a & ~(out[0][i] | out[1][i]), 0);
            EXPECT_EQ(b & ~(out[1][i] | out[2][i]), 0);
            // The count check rules out doubled or stray dots, which the subset checks above would
            // let through.
            EXPECT_EQ(__builtin_popcount(out[0][i]) + __builtin_popcount(out[1][i]) +
                          __builtin_popcount(out[2][i]),
                      __builtin_popcount(a) + __builtin_popcount(b))
                << m << " " << i;
        }
    }
}

TEST_F(LayerTest, FrameMarksAndALabelSurroundTheImage) {
    // An 800-pixel, 200-line, four-plane image. The label, the bar code and the frame marks all
    // lie outside the image lines.
    std::string path = folder.Raster("frame.prt", 800, 200, 4);
    tag_IMGPROCMODE r = LayerRecord(path);
    r.bFrameMarks = 1;
    r.bLabel = 1;
    r.nLabelHeight = 3;
    r.nLabelGap = 1;
    r.bBarCode = 1;
    std::strcpy(r.szLabel, "JOB 12");
    std::strcpy(r.szBarCode, "A1");
    std::string drawnCode;
    // The drawer only records the code it was given and sets the first byte of every row it is
    // given, returning 8.
    layer.SetBarCodeDrawer([&](BYTE *bits, int stride, int rows, const char *code, int, int) {
        drawnCode = code;
        for (int y = 0; y < rows; ++y)
            bits[y * stride] = 0xFF; // eight pixels of "bars"
        return 8;
    });
    ASSERT_NE(Open(r), nullptr);
    const LayerGeometry &g = layer.Geometry();
    EXPECT_EQ(drawnCode, "A1");
    ASSERT_GT(g.labelRows, 0);
    layer.SetRingLength(50);
    layer.StartReader(0);
    const int total = g.totalLines;
    auto any = [&](int line, int plane, int from, int to) {
        const BYTE *p = layer.GetLine(line, plane, LAYER_KIND_COLOUR, 0, 1, -1);
        for (int i = from; p && i < to; ++i)
            if (p[i]) return true;
        return false;
    };
    // The whole output, lead lines, image, label and all, is waited for in one window.
    ASSERT_GT(layer.WaitLines(0, total, nullptr, 0), 0);
    const int frame = g.frameBytes;
    // The ruler's millimetre tick beside the first image line, in the black plane only.
    EXPECT_TRUE(any(g.leadLines, 3, 0, frame));
    EXPECT_FALSE(any(g.leadLines, 0, 0, frame));
    // The corner marks before the image, the label after it.
    EXPECT_TRUE(any(g.leadLines - 1, 3, 0, frame));
    // The label starts after the lead lines, the 200 image lines and the label gap; the line just
    // before it must be empty in the content columns.
    const int labelStart = g.leadLines + 200 + g.labelGapLines;
    bool label = false;
    for (int l = labelStart; l < labelStart + g.labelRows; ++l)
        label = label || any(l, 3, g.contentOffset, g.contentOffset + g.rowBytes);
    EXPECT_TRUE(label);
    EXPECT_FALSE(any(labelStart - 1, 3, g.contentOffset, g.contentOffset + g.rowBytes));
}

TEST_F(LayerTest, BadInputIsRefusedAndLeavesTheLayerClosed) {
    std::string good = folder.Raster("good.prt", 64, 20, 1);
    // The white file has 19 lines for a 20-line image, which is what the line-count case relies
    // on.
    folder.WhiteFile(good, 8, 19, [](int, int, int) { return BYTE(0xFF); });
    // The x1.5 mode multiplies the header's Y resolution: near the int limit it overflowed, and
    // the layer was refused with a warning about memory.
    const std::string huge = folder.Raster("huge.prt", 64, 20, 1, 1, 720, INT32_MAX - 1);
    struct Case {
        const char *name;
        std::function<void(tag_IMGPROCMODE &, LayerSetup &, int &)> arrange;
    };
    const Case cases[] = {
        {"a file that is not there",
         [&](tag_IMGPROCMODE &r, auto &, auto &) {
             // A path in the folder with no file written there.
             std::strcpy(r.layer[0].szPath, (folder / "missing.prt").c_str());
         }},
        {"a white file that has another line count",
         [](auto &, LayerSetup &s, auto &) { s.nWhiteMode = 4; }},
        {"no pass", [](auto &, auto &, int &passes) { passes = 0; }},
        {"a crop that leaves nothing",
         [](tag_IMGPROCMODE &r, auto &, auto &) {
             r.dwProcFlags = IPM_PROC_CROP;
             r.fCropLeft = 5;
             r.fCropRight = 2;
             r.fCropBottom = 1;
         }},
        {"an X resolution that is not a number",
         [](tag_IMGPROCMODE &r, auto &, auto &) { r.fXRes = std::nanf(""); }},
        {"more lines than any media holds",
         [](tag_IMGPROCMODE &r, auto &, auto &) {
             r.dwProcFlags = IPM_PROC_COPIES;
             r.fYCopies = 100000;
             r.fYGap = 10000;
         }},
        {"frame marks metres wide (their tiles would take gigabytes)",
         [](tag_IMGPROCMODE &r, auto &, auto &) {
             r.bFrameMarks = 1;
             r.fFrame[0] = 5000;
         }},
        {"a header's Y resolution near the int limit",
         [&](tag_IMGPROCMODE &r, LayerSetup &s, auto &) {
             std::strcpy(r.layer[0].szPath, huge.c_str());
             s.bX15 = 1;
         }},
        {"a path that fills its field",
         [](tag_IMGPROCMODE &r, auto &, auto &) {
             // No terminating zero is left in the path field.
             std::memset(r.layer[0].szPath, 'a', sizeof r.layer[0].szPath);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tag_IMGPROCMODE r = LayerRecord(good);
        LayerSetup setup;
        // Four passes unless a case sets them to 0. Open is called directly here because the pass
        // count is not taken from the record.
        int passes = 4;
        c.arrange(r, setup, passes);
        layer.SetLayerSetup(setup);
        // The queue is cleared before each Open, so an empty queue afterwards shows this case
        // showed no message.
        plat::MessageBoxQueue::Clear();
        EXPECT_EQ(layer.Open(&r, 0, passes), nullptr);
        EXPECT_FALSE(layer.IsOpen());
        // Refused as bad input, not taken for a shortage of memory.
        EXPECT_TRUE(plat::MessageBoxQueue::Shown().empty());
    }
}

TEST_F(LayerTest, TooLittleMemoryWarnsTheOperatorAndRefusesTheLayer) {
    plat::MessageBoxQueue::Clear();
    // Four planes of 200 lines against a 512 MiB memory source.
    std::string path = folder.Raster("memory.prt", 64, 200, 4);
    tag_IMGPROCMODE r = LayerRecord(path);
    layer.SetMemorySource([] { return UINT64(1) << 29; }); // half of the reserve
    EXPECT_EQ(Open(r), nullptr);
    auto shown = plat::MessageBoxQueue::Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Warning");
    // The operator gets exactly one warning, with this caption and this exact text.
    EXPECT_EQ(shown[0].text, "Memory size is too small! Recommend to replace the larger memory. "
                             "Also need 0Inch  Image Data Size Memory");
}

TEST_F(LayerTest, AFailingSourceReadEndsTheReaderAndTheWaitReportsIt) {
    // The header announces 3000 lines of which only 1000 are there: line 1000 cannot be read
    // and lies outside the image's last inch.
    std::string path = folder.Raster("short.prt", 64, 1000, 1);
    BYTE header[48];
    // A 48-byte header announcing 3000 lines replaces the real one, so the header no longer
    // matches the 1000 lines of data.
    qelt::RasterFileWriter::MakeHeader(header, 64, 3000, 1, 1, 360, 360);
    std::string bytes = plat::test::TempFolder::Read(path);
    bytes.replace(0, 48, reinterpret_cast<const char *>(header), 48);
    folder.Write("short.prt", bytes);
    tag_IMGPROCMODE r = LayerRecord(path);
    ASSERT_NE(Open(r), nullptr);
    layer.StartReader(0);
    int result = 1;
    // Windows of 100 lines are waited for in turn until one does not succeed. The last result must
    // be -2 with a reader status of -1, not a hang and not a plain end of image.
    for (int first = 0; first < 3000 && result > 0; first += 100)
        result = layer.WaitLines(first, 100, nullptr, 0);
    EXPECT_EQ(result, -2);
    EXPECT_EQ(layer.Status(), -1);
}

TEST_F(LayerTest, AnAbortedWaitReturnsAtItsNextCheck) {
    std::string path = folder.Raster("abort.prt", 64, 100, 1);
    tag_IMGPROCMODE r = LayerRecord(path);
    ASSERT_NE(Open(r), nullptr);
    // No reader runs, so the lines never come; the wait gives up once it sees the abort flag.
    const double scale = plat::Clock::Scale();
    plat::SetTimeScale(1000);
    // The abort flag is already set when the wait starts, so the wait must return 0 without any
    // line having arrived.
    const std::atomic<int> abort{1};
    EXPECT_EQ(layer.WaitLines(0, 10, &abort, 0), 0);
    plat::SetTimeScale(scale);
}

TEST_F(LayerTest, WithFrameMarksTheLayerLaysOutTheXCopiesAndColourBars) {
    // 64 pixels give 8 content bytes per copy. A 16-dot gap is 2 bytes, so each copy repeats every
    // 8 + 2 = 10 bytes.
    std::string path = folder.Raster("xcopies.prt", 64, 30, 2);
    tag_IMGPROCMODE r = LayerRecord(path);
    r.bFrameMarks = 1;
    r.dwProcFlags = IPM_PROC_COPIES | IPM_PROC_BARS; // bars on the left
    r.fXCopies = 2;
    r.fXGap = 16 * 25.4f / 360;    // 16 dots: 2 bytes
    // Two planes with 8-dot bars and an 8-dot gap make 24 dots, which is the 3 bar bytes checked
    // below.
    r.fBarWidth = 8 * 25.4f / 360; // 8 dots
    r.fBarGap = 8 * 25.4f / 360;
    ASSERT_NE(Open(r), nullptr);
    EXPECT_EQ(r.dwProcFlags, 0u); // the pass geometry repeats and draws nothing again
    const LayerGeometry &g = layer.Geometry();
    ASSERT_EQ(g.barBytes, 3);
    ASSERT_EQ(g.xPeriodBytes, 10);
    layer.StartReader(0);
    const int line = g.leadLines + 7;
    ASSERT_GT(layer.WaitLines(line, 1, nullptr, 0), 0);
    for (int plane : {0, 1}) {
        SCOPED_TRACE(plane);
        std::vector<BYTE> bytes = Line(line, plane, g.lineBytes);
        ASSERT_EQ(bytes.size(), size_t(g.lineBytes));
        const auto at = [&](int offset, int n) {
            return std::vector<BYTE>(bytes.begin() + offset, bytes.begin() + offset + n);
        };
        EXPECT_EQ(at(g.contentOffset, 8), Stored(7, plane, 8));
        EXPECT_EQ(at(g.contentOffset + 8, 2), std::vector<BYTE>(2, 0));
        EXPECT_EQ(at(g.contentOffset + 10, 8), Stored(7, plane, 8));
        // Plane 0's bar is the first 8 dots of the bar margin, plane 1's 8 dots further on.
        const std::vector<BYTE> bar0 = {0xFF, 0x00, 0x00}, bar1 = {0x00, 0x00, 0xFF};
        EXPECT_EQ(at(g.frameBytes, 3), plane == 0 ? bar0 : bar1);
    }
}

} // namespace
