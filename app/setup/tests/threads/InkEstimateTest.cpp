// The ink estimate on raster files: the counts and levels by pixel depth, coverage and volume, the
// cache and its damage, cancelling, and the images it refuses; the dialog's worker runs beside the
// user-interface thread (ThreadSanitizer stage).
#include "app/core/ImageSourceLease.h"
#include "app/core/tests/CoreTestSupport.h"
#include "app/setup/InkChartCtl.h"
#include "app/setup/InkEstimate.h"
#include "app/setup/InkVolDialog.h"
#include "editors/common/tests/EditorTestKit.h"
#include "imgsrc/ImgDataSrc.h"
#include "imgsrc/RasterFileWriter.h"
#include "platform/MessageBox.h"
#include "platform/ui/TestKit.h"
#include "dataproc/tests/LayerFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using coretest::WithDialog;

class InkEstimateTest : public ::testing::Test {
protected:
    void SetUp() override {
        source.Init(folder.Path().c_str());
        lease.SetSource(&source);
    }
    // A raster whose plane p's bytes are all byteOf(p).
    std::string Raster(const char *name, int width, int lines, int planes, int bits,
                       const std::function<BYTE(int)> &byteOf) {
        const std::string path = folder.Path() + "/" + name;
        qelt::RasterFileWriter w;
        EXPECT_TRUE(w.Create(path.c_str(), width, lines, planes, bits, 360, 360));
        std::vector<BYTE> line(size_t(w.BytesPerRow()) * size_t(planes));
        for (int p = 0; p < planes; ++p)
            std::fill_n(line.begin() + p * w.BytesPerRow(), w.BytesPerRow(), byteOf(p));
        for (int l = 0; l < lines; ++l)
            w.WriteLine(line.data());
        EXPECT_TRUE(w.Close());
        return path;
    }
    // The dialog run until its count ended (or at once when it has nothing to count), then OK.
    void RunDialog(CInkVolDialog &dialog, bool cancelAtOnce = false) {
        WithDialog({[&](HWND d) {
                       if (!cancelAtOnce)
                           editortest::PumpUntil([&] { return !dialog.IsRunning(); },
                                                 std::chrono::steady_clock::now() +
                                                     std::chrono::seconds(60));
                       plat::ui::test::PumpUntilIdle();
                       coretest::Picture(d, picture);
                       PostMessage(d, WM_COMMAND, cancelAtOnce ? IDCANCEL : IDOK, 0);
                   }},
                   [&] { dialog.DoModal(); });
    }
    tarnix::test::LayerFolder folder;
    CImgDataSrc source;
    zira::ImageSourceLease lease;
    std::atomic<int> cancel{0};
    std::string picture = "setup_ink_estimate";
};

TEST_F(InkEstimateTest, CountsByDepthWithLevelsAndVolume) {
    // 2 bits: 0xAA puts every pixel at level 2; 0x1B the values 0, 1, 2, 3 in order.
    const std::string two = Raster("two.prt", 400, 2500, 4, 2, [](int p) -> BYTE {
        return p == 0 ? 0xAA : p == 1 ? 0x1B : 0x00;
    });
    zira::InkCounts counts;
    std::vector<int> progress;
    ASSERT_EQ(zira::InkCountEnd::kCounted,
              zira::CountInk(
                  source, two.c_str(), cancel, [&](int pc) { progress.push_back(pc); }, counts));
    EXPECT_EQ(4, counts.planes);
    EXPECT_EQ(1000000u, counts.pixels);
    EXPECT_EQ(1000000u, counts.count[0][2]);
    EXPECT_EQ(250000u, counts.count[1][3]);
    EXPECT_EQ(1000000u, counts.count[2][0]);
    ASSERT_EQ(2500u, progress.size());
    EXPECT_EQ(0, progress.front());
    EXPECT_EQ(99, progress.back());
    tag_INK_ESTIMATE e;
    zira::InkEstimateFromCounts(counts, e);
    EXPECT_FLOAT_EQ(1.0f, e.coverage[0][2]);
    EXPECT_FLOAT_EQ(14.0f, e.volume[0]); // 14 pl x 1e6 pixels
    EXPECT_FLOAT_EQ(0.25f, e.coverage[1][1]);
    EXPECT_FLOAT_EQ((7 + 14 + 21) * 250000 / 1000000, e.volume[1]);
    EXPECT_EQ(0.0f, e.coverage[1][0]);
    EXPECT_EQ(0.0f, e.coverage[1][4]);

    // A cancel is looked at after each plane: set after line 0, line 1 has only its first plane.
    std::atomic<int> stop{0};
    EXPECT_EQ(zira::InkCountEnd::kCancelled,
              zira::CountInk(
                  source, two.c_str(), stop, [&](int) { stop = 1; }, counts));
    EXPECT_EQ(800u, counts.count[0][2]);
    EXPECT_EQ(100u, counts.count[1][3]);

    // 1 bit, width 10: the padding bits of the last byte are not counted.
    const std::string one = Raster("one.prt", 10, 3, 4, 1, [](int) -> BYTE { return 0xFF; });
    ASSERT_EQ(zira::InkCountEnd::kCounted, zira::CountInk(source, one.c_str(), cancel, {}, counts));
    EXPECT_EQ(30u, counts.count[0][1]);
    EXPECT_EQ(0u, counts.count[0][0]);

    // Levels of the chart by depth: 4 planes give 4 bars of one level, or 12 of three.
    const struct { int bits, levels; } depths[] = {{1, 1}, {2, 3}, {4, 7}, {8, 0}, {3, 0}};
    for (const auto &d : depths) {
        EXPECT_EQ(d.levels, zira::InkChartLevels(d.bits)) << d.bits;
        CInkChartCtl chart;
        chart.SetLayout(4, d.bits, nullptr);
        EXPECT_EQ(d.levels != 0, chart.IsValid()) << d.bits;
        if (d.levels) {
            EXPECT_EQ(4 * d.levels, chart.GetBars()) << d.bits;
        }
    }

    // 8 bits and a missing file are refused; nothing counted.
    const std::string eight = Raster("eight.prt", 10, 3, 4, 8, [](int) -> BYTE { return 9; });
    EXPECT_EQ(zira::InkCountEnd::kBadDepth,
              zira::CountInk(source, eight.c_str(), cancel, {}, counts));
    EXPECT_EQ(zira::InkCountEnd::kNotOpened,
              zira::CountInk(source, (folder.Path() + "/none.prt").c_str(), cancel, {}, counts));
    // Counts without pixels give an empty estimate, not a division by zero.
    zira::InkCounts empty;
    empty.planes = 4;
    empty.bitsPerPixel = 2;
    zira::InkEstimateFromCounts(empty, e);
    EXPECT_EQ(0.0f, e.volume[0]);
}

// A bar's coverage figure fits its slot, shortened as the slot narrows, so that neighbouring
// figures never run together ("0.0%100.0%0.0%"); it keeps its percent sign (a slot too narrow
// for it makes the chart draw it smaller).
TEST(InkChart, CoverageFiguresFitTheirBars) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CFont font;
    font.CreateFont(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                    "Arial");
    CFont *old = dc.SelectObject(&font);
    const int wide = dc.GetTextExtent(CString("100.0%")).cx;
    const int whole = dc.GetTextExtent(CString("100%")).cx;
    const struct {
        float coverage;
        int width;
        const char *shown;
    } cases[] = {{1.0f, wide, "100.0%"},    {1.0f, wide - 1, "100%"}, {0.126f, whole, "13%"},
                 {1.0f, whole - 1, "100%"}, {1.0f, 2, "100%"},        {0.0f, wide, "0.0%"}};
    for (const auto &c : cases) {
        const CString text = InkCoverageText(dc, c.coverage, c.width);
        EXPECT_EQ(text, CString(c.shown)) << c.width;
        if (c.width >= whole) {
            EXPECT_LE(dc.GetTextExtent(text).cx, c.width) << c.shown;
        }
    }
    dc.SelectObject(old);
}

TEST_F(InkEstimateTest, TheDialogCountsOnceThenShowsTheCacheUntilItIsDamaged) {
    const std::string image =
        Raster("job.prt", 200, 300, 5, 2, [](int p) -> BYTE { return p == 4 ? 0x55 : 0xAA; });
    const std::string cache = zira::InkEstimateCachePath(image);
    ASSERT_EQ(image + "ivl", cache);
    COLORREF colours[16] = {RGB(0, 255, 255), RGB(255, 0, 255), RGB(255, 255, 0), RGB(0, 0, 0),
                            RGB(255, 255, 255)};
    {
        CInkVolDialog dialog(lease);
        dialog.SetImage(image, colours);
        RunDialog(dialog);
        EXPECT_FALSE(dialog.FromCache());
        EXPECT_EQ(100, dialog.GetProgress());
        EXPECT_EQ(15, dialog.Chart().GetBars());
        EXPECT_FLOAT_EQ(1.0f, dialog.Chart().GetEstimate().coverage[0][2]);
        EXPECT_FLOAT_EQ(1.0f, dialog.Chart().GetEstimate().coverage[4][1]);
    }
    ASSERT_EQ(1092u, std::filesystem::file_size(cache));
    {
        CInkVolDialog dialog(lease);
        dialog.SetImage(image, colours);
        RunDialog(dialog);
        EXPECT_TRUE(dialog.FromCache());
    }
    // One changed byte: counted again, and the cache written anew.
    {
        std::fstream f(cache, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(20);
        f.put('\x7F');
    }
    {
        CInkVolDialog dialog(lease);
        dialog.SetImage(image, colours);
        RunDialog(dialog);
        EXPECT_FALSE(dialog.FromCache());
        EXPECT_FLOAT_EQ(1.0f, dialog.Chart().GetEstimate().coverage[0][2]);
    }
    tag_INK_ESTIMATE back;
    EXPECT_TRUE(zira::ReadInkEstimateCache(cache, back));
}

TEST_F(InkEstimateTest, ACancelledOrRefusedEstimateWritesNoCache) {
    const std::string big = Raster("big.prt", 2000, 3000, 4, 2, [](int) -> BYTE { return 0xAA; });
    {
        // The source is taken for the dialog's life (as another worker may hold it for a whole
        // run), so the cancel always finds the estimate unfinished.
        ASSERT_TRUE(lease.Acquire(nullptr, 0));
        CInkVolDialog dialog(lease);
        dialog.SetImage(big, nullptr);
        picture = "setup_ink_estimate_cancelled";
        RunDialog(dialog, true);
        lease.Release();
        EXPECT_FALSE(dialog.IsRunning());
        EXPECT_EQ(zira::InkCountEnd::kCancelled, dialog.LastEnd());
    }
    EXPECT_FALSE(std::filesystem::exists(zira::InkEstimateCachePath(big)));

    const std::string eight = Raster("eight.prt", 10, 3, 4, 8, [](int) -> BYTE { return 9; });
    {
        CInkVolDialog dialog(lease);
        dialog.SetImage(eight, nullptr);
        picture = "setup_ink_estimate_refused";
        RunDialog(dialog);
        EXPECT_EQ(zira::InkCountEnd::kBadDepth, dialog.LastEnd());
        EXPECT_FALSE(dialog.Chart().IsValid());
    }
    EXPECT_FALSE(std::filesystem::exists(zira::InkEstimateCachePath(eight)));
    // The image source was given back each time.
    EXPECT_TRUE(lease.Acquire(nullptr, 0));
    lease.Release();
}

} // namespace
