// The preview generator on raster files written by the raster print file writer and read through
// the real image source.
#include "app/core/tests/CoreTestSupport.h"
#include "app/workspace/PreviewFile.h"
#include "app/workspace/tests/RasterFixtures.h"
#include "platform/AtomicFile.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/TestKit.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

namespace {

using Report = std::pair<int, int>;

// A window that keeps the generator's reports.
class ReportWindow : public CDialog {
public:
    // Each WM_PREVIEW_PROGRESS message is kept in arrival order as a (wParam, lParam) pair.
    std::vector<Report> reports;
    // wParam is cast through INT_PTR before narrowing to int so that a negative report such as -1
    // keeps its sign.
    LRESULT OnPreviewProgress(WPARAM wParam, LPARAM lParam) {
        reports.emplace_back(static_cast<int>(static_cast<INT_PTR>(wParam)),
                             static_cast<int>(lParam));
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

// The map routes WM_PREVIEW_PROGRESS to OnPreviewProgress; without this entry the reports vector
// would stay empty.
BEGIN_MESSAGE_MAP(ReportWindow, CDialog)
ON_MESSAGE(WM_PREVIEW_PROGRESS, OnPreviewProgress)
END_MESSAGE_MAP()

std::vector<unsigned char> ReadAll(const std::string &path) {
    // The whole file is read as bytes in binary mode, so no newline translation alters the bitmap.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The four bytes are copied in native byte order, which matches the bitmap's little-endian fields
// on the platform this test runs on.
UINT32 Word(const std::vector<unsigned char> &bytes, size_t at) {
    UINT32 v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// Each test gets a fresh temp folder, image source and report window. TearDown destroys the
// window.
class PreviewFile : public ::testing::Test {
protected:
    void SetUp() override { coretest::MakeHost(window, 40, 40); }
    void TearDown() override { window.DestroyWindow(); }

    int Generate(const std::string &image, const std::string &preview,
                 std::atomic<int> *stop = nullptr) {
        // Generate pumps messages after the call, so progress messages still queued are handled
        // before a test inspects reports.
        const int result =
            GeneratePreviewFile(window.m_hWnd, image.c_str(), preview.c_str(), stop,
                                IMGSRC_MODE_FILE | IMGSRC_MODE_BOTTOM_UP, &images.lease);
        plat::ui::test::PumpUntilIdle();
        return result;
    }

    plat::test::TempFolder folder;
    wstest::LeasedSource images;
    ReportWindow window;
};

// The preview is 3200 x 1600 -> 200 x 100 (a sixteenth of each side) when that fits, and the width
// is capped at 640. With 12800 x 9600 at 720 x 360 the capped width scales the height to 9600 / 20
// * 2 = 960, so both sides are scaled by 640 / 960, giving 426 x 640.
TEST(PreviewGeometry, SidesFollowTheResolutionsAndStayWithin640) {
    const struct {
        int width, lines, x, y, w, h;
    } cases[] = {
        {12800, 3200, 720, 720, 640, 160},
        {12800, 3200, 720, 360, 640, 320},
        {25600, 1600, 720, 720, 640, 40},
        {3200, 1600, 720, 720, 200, 100},
        // A low Y resolution would make 960 rows: both sides shrink until the height fits.
        {12800, 9600, 720, 360, 426, 640},
        // Nothing to show, or resolutions that cannot be divided by.
        {15, 3200, 720, 720, 0, 0},
        {3200, 1600, 0, 720, 0, 0},
        {3200, 1600, 720, 0, 0, 0},
    };
    for (const auto &c : cases) {
        tag_PRT_IMAGE_INFO info{};
        info.width = c.width;
        info.lines = c.lines;
        info.xDpi = c.x;
        info.yDpi = c.y;
        zira::PreviewGeometry g;
        // PreviewSize returns true exactly when it produced a nonzero size; the refused cases
        // leave 0 x 0.
        EXPECT_EQ(zira::PreviewSize(info, g), c.w > 0) << c.width << "x" << c.lines;
        EXPECT_EQ(g.width, c.w) << c.width << "x" << c.lines << " at " << c.x << "x" << c.y;
        EXPECT_EQ(g.height, c.h) << c.width << "x" << c.lines << " at " << c.x << "x" << c.y;
    }
}

// The depth is at least 1 and at most 4 (8 bits give 4). Each level is the sum of the byte's dot
// values. At depth 2, 0x1B holds dots 0+1+2+3 = 6 and 0xFF holds four 3s = 12. At depth 4, 0x21
// gives 2 + 1 = 3. At depth 1 the level is the count of set bits.
TEST(PreviewGeometry, DepthsAndInkLevels) {
    const std::pair<int, int> depths[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {8, 4}};
    for (const auto &[bits, depth] : depths)
        EXPECT_EQ(zira::PreviewDepth(bits), depth) << bits;
    const struct {
        int depth, byte, level;
    } levels[] = {{2, 0xFF, 12}, {2, 0x1B, 6}, {4, 0xFF, 30}, {4, 0x21, 3},
                  {1, 0xF0, 4},  {3, 0x81, 2}, {1, 0x00, 0}};
    for (const auto &l : levels) {
        BYTE table[256];
        zira::PreviewLevels(l.depth, table);
        EXPECT_EQ(table[l.byte], l.level) << l.depth << " " << l.byte;
    }
}

// 32 x 32 pixels, 2 bits, six planes: a 2 x 2 preview. Cyan and light cyan hold one dot per
// byte everywhere; black covers bytes 3 of the first 16 stored lines, which the bottom-up
// reading brings to the preview's first (bottom) row, second column.
TEST_F(PreviewFile, PixelsAndHeaderOfAKnownImage) {
    // 32 x 32 dots at 720 dpi give a 2 x 2 preview.
    const std::string image = folder / "known.prt", preview = image + ".pvw2";
    ASSERT_TRUE(wstest::WriteRaster(image, 32, 32, 6, 2, 720, 720,
                                    [](int line, int plane, unsigned char *row, int bytes) {
                                        if (plane == 0 || plane == 4) std::memset(row, 1, bytes);
                                        if (plane == 3 && line < 16) row[3] = 0xFF;
                                    }));
    EXPECT_EQ(Generate(image, preview), PREVIEW_DONE);
    const std::vector<unsigned char> file = ReadAll(preview);
    // Each 2-pixel row of 24-bit colour takes 6 bytes, padded to the 4-byte bitmap row boundary,
    // so 8 bytes per row follow the 54-byte header.
    ASSERT_EQ(file.size(), 54u + 2 * 8);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(Word(file, 2), 70u);
    EXPECT_EQ(Word(file, 6), 0x2015u);
    EXPECT_EQ(Word(file, 10), 54u);
    EXPECT_EQ(Word(file, 14), 40u);
    EXPECT_EQ(Word(file, 18), 2u);
    EXPECT_EQ(Word(file, 22), 2u);
    EXPECT_EQ(Word(file, 26), 1u | (24u << 16));
    EXPECT_EQ(Word(file, 30), 0u);
    EXPECT_EQ(Word(file, 34), 16u);
    // The pixels-per-metre fields carry the raster's resolution: 720 / 0.0254 = 28346.5, stored as
    // 28347.
    EXPECT_EQ(Word(file, 38), 28347u);
    EXPECT_EQ(Word(file, 42), 28347u);
    const std::vector<unsigned char> rows(file.begin() + 54, file.end());
    // The rows are stored bottom row first with bytes in blue-green-red order, each ended by two
    // zero padding bytes. The second pixel of the first stored row is darker because of the black
    // ink.
    const std::vector<unsigned char> expected = {253, 252, 224, 118, 117, 89,  0, 0,
                                                 253, 252, 224, 253, 252, 224, 0, 0};
    EXPECT_EQ(rows, expected);
    // The reports are a start (0, 0), then (1, percent) before each row (0 then 50 for two rows),
    // then (0, 1) at the end.
    EXPECT_EQ(window.reports, (std::vector<Report>{{0, 0}, {1, 0}, {1, 50}, {0, 1}}));
}

// The stop flag is found set after the third row: the full header, three rows, "ended".
std::atomic<int> *g_stopAt = nullptr;
// The hook's lambda captures nothing, so the stop flag and the write counter it uses are reached
// through these globals.
int g_writes = 0;

// 16 x 160 dots give a 1 x 10 preview whose rows are 3 colour bytes padded to 4.
TEST_F(PreviewFile, AStopKeepsTheHeaderAndTheRowsMade) {
    const std::string image = folder / "long.prt", preview = image + ".pvw2";
    ASSERT_TRUE(wstest::WriteRaster(image, 16, 160, 4, 1, 720, 720));
    std::atomic<int> stop{0};
    g_stopAt = &stop;
    g_writes = 0;
    // The fourth completed write is the header plus three rows. Setting the flag there leaves
    // three rows written.
    plat::detail::g_atomicWriteHook = [](plat::detail::AtomicWriteStep step) {
        // The header is the first write, the rows follow.
        if (step == plat::detail::AtomicWriteStep::Wrote && ++g_writes == 4) *g_stopAt = 1;
    };
    const int result = Generate(image, preview, &stop);
    // The hook is global and is cleared right after the call, so it cannot fire during later
    // tests.
    plat::detail::g_atomicWriteHook = nullptr;
    // A stop still ends with PREVIEW_DONE. The header keeps the full height of 10 while only three
    // rows follow.
    EXPECT_EQ(result, PREVIEW_DONE);
    const std::vector<unsigned char> file = ReadAll(preview);
    ASSERT_EQ(file.size(), 54u + 3 * 4);
    EXPECT_EQ(Word(file, 22), 10u);
    EXPECT_EQ(window.reports, (std::vector<Report>{{0, 0}, {1, 0}, {1, 10}, {1, 20}, {0, 1}}));
}

// Each damaged raster is refused with a single (-1, -1) report and no start report. An unwritable
// preview path reports a start (0, 0) and then (-1, -2). No case leaves a preview file behind.
TEST_F(PreviewFile, DamagedRastersAndUnwritablePreviewsAreRefused) {
    const struct {
        const char *what;
        long offset; // header word patched, -1 none
        int value;
        long cut; // bytes cut from the end
        const char *preview;
        int result;
        Report report;
    } cases[] = {
        {"X resolution 0", 4, 0, 0, nullptr, PREVIEW_NO_IMAGE, {-1, -1}},
        {"Y resolution 0", 8, 0, 0, nullptr, PREVIEW_NO_IMAGE, {-1, -1}},
        {"planes 0", 28, 0, 0, nullptr, PREVIEW_NO_IMAGE, {-1, -1}},
        {"17 planes", 28, 17, 0, nullptr, PREVIEW_NO_IMAGE, {-1, -1}},
        {"negative lines", 16, -5, 0, nullptr, PREVIEW_NO_IMAGE, {-1, -1}},
        {"data cut short", -1, 0, 100, nullptr, PREVIEW_NO_IMAGE, {-1, -1}},
        {"no folder for the preview", -1, 0, 0, "missing/x.pvw2", PREVIEW_NOT_CREATED, {-1, -2}},
    };
    for (const auto &c : cases) {
        const std::string image = folder / (std::string(c.what) + ".prt");
        const std::string preview = c.preview ? folder / c.preview : image + ".pvw2";
        ASSERT_TRUE(wstest::WriteRaster(image, 64, 64, 4, 2, 720, 720));
        if (c.offset >= 0) {
            ASSERT_TRUE(wstest::PatchWord(image, c.offset, c.value));
        }
        // Removing 100 bytes from the end leaves a header that promises more pixel data than the
        // file holds.
        if (c.cut > 0)
            std::filesystem::resize_file(image, std::filesystem::file_size(image) - c.cut);
        window.reports.clear();
        EXPECT_EQ(Generate(image, preview), c.result) << c.what;
        const std::vector<Report> expected = c.result == PREVIEW_NOT_CREATED
                                                 ? std::vector<Report>{{0, 0}, c.report}
                                                 : std::vector<Report>{c.report};
        EXPECT_EQ(window.reports, expected) << c.what;
        EXPECT_FALSE(std::filesystem::exists(preview)) << c.what;
    }
    // No image source at all, and no preview path (nothing to do, nothing said).
    window.reports.clear();
    // With no image source the result is PREVIEW_NO_IMAGE. With an empty preview path the result
    // is PREVIEW_DONE and nothing is reported. The single (-1, -1) therefore comes from the first
    // call.
    EXPECT_EQ(GeneratePreviewFile(window.m_hWnd, "x.prt", "x.prt.pvw2", nullptr, 5, nullptr),
              PREVIEW_NO_IMAGE);
    EXPECT_EQ(GeneratePreviewFile(window.m_hWnd, "x.prt", "", nullptr, 5, &images.lease),
              PREVIEW_DONE);
    plat::ui::test::PumpUntilIdle();
    EXPECT_EQ(window.reports, (std::vector<Report>{{-1, -1}}));
}

} // namespace
