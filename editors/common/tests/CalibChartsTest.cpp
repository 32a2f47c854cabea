// The calibration charts written as raster print files and read back through the image source:
// headers and pattern geometry at the example widths, slots that stay apart at every width the
// editor offers, the label factor and the generator's run over all charts.
#include "editors/common/CalibCharts.h"
#include "editors/common/tests/ChartReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace editcommon::test {
namespace {

ChartSettings Settings(int jets, int colours = 4, int groups = 1) {
    ChartSettings s;
    s.jets = jets;
    s.colours = colours;
    s.groups = groups;
    s.calibrationDpi = 360;
    s.headDpi = 600.0f;
    return s;
}

class CalibChartsTest : public ::testing::Test {
protected:
    Chart Read(const char *name) {
        Chart chart;
        EXPECT_TRUE(ReadChart(folder / name, chart)) << name;
        return chart;
    }
    void ExpectHeader(const Chart &c, int xDpi, int yDpi, int rowBytes, int lines, int planes,
                      int bpp) {
        EXPECT_EQ(c.header[0], PRT_FILE_SIGNATURE);
        EXPECT_EQ(c.header[1], UINT32(xDpi));
        EXPECT_EQ(c.header[2], UINT32(yDpi));
        EXPECT_EQ(c.header[3], UINT32(rowBytes));
        EXPECT_EQ(c.header[4], UINT32(lines));
        EXPECT_EQ(c.header[5], UINT32(rowBytes * 8 / bpp));
        EXPECT_EQ(c.header[7], UINT32(planes));
        EXPECT_EQ(c.header[9], UINT32(bpp));
        for (int zero : {6, 8, 10, 11}) EXPECT_EQ(c.header[zero], 0u) << zero;
        EXPECT_EQ(c.info.lines, lines);
        EXPECT_EQ(c.info.planes, planes);
    }

    ChartFolder folder;
};

TEST_F(CalibChartsTest, NozzleStatusChartsOfRicohG5AtWidth200) {
    const ChartSettings s = Settings(1280);
    ASSERT_TRUE(WriteNozzleStatusChart(s, folder.Path(), 2));
    ASSERT_TRUE(WriteNozzleStatusChart(s, folder.Path(), 1));
    const Chart two = Read("APStatus-G.adj"), one = Read("APStatus.adj");
    ExpectHeader(two, 360, 600, 800, 1280, 4, 2);
    ExpectHeader(one, 360, 600, 800, 1280, 4, 1);
    EXPECT_EQ(one.info.width, 6400);
    EXPECT_EQ(two.info.width, 3200);
    EXPECT_EQ(one.lines, two.lines); // the same bytes, read at two depths

    for (int r : {1, 5, 8, 639, 1279})
        for (int p = 0; p < 4; ++p) {
            const int slot = 200 * p;
            EXPECT_TRUE(one.All(r, p, slot + 1, slot + 2, 0xFF));
            EXPECT_TRUE(one.All(r, p, slot + 26, slot + 50, 0x55)) << r;
            EXPECT_TRUE(one.All(r, p, slot + 51, slot + 75, 0xAA)) << r;
            // The staircase: 9 bytes from byte 115 + 9 (r mod 8).
            const int step = slot + 115 + 9 * (r % 8);
            EXPECT_TRUE(one.All(r, p, step, step + 8, 0xFF)) << r;
            EXPECT_EQ(one.At(r, p, slot + 195), 0xFF);
            EXPECT_EQ(one.At(r, p, slot + 101), 1);
            EXPECT_EQ(one.At(r, p, slot + 102 + r % 2), 1);
            EXPECT_EQ(one.At(r, p, 4 + 2 * (r % 3) + slot), (r / 213) % 3 + 1);
            // Other slots are empty but for the row's last bit.
            for (int b = 0; b < 800; ++b)
                if (b < slot || b >= slot + 200) {
                    ASSERT_EQ(one.At(r, p, b), b == 799 ? 1 : 0) << r << " " << p << " " << b;
                }
        }
    EXPECT_TRUE(one.All(0, 0, 8, 70, 0xF0));
    // The colour's name is cleared out of the solid band, upside down left of (790, 640).
    int cleared = 0;
    for (int r = 600; r < 640; ++r)
        for (int x = 608; x < 790; ++x) cleared += !one.Pixel(r, 0, x);
    EXPECT_GT(cleared, 50);
    SaveChartPng(two, "APStatus-G");
    SaveChartPng(one, "APStatus");
}

TEST_F(CalibChartsTest, FancyStatusChart) {
    ASSERT_TRUE(WriteFancyStatusChart(Settings(1280), folder.Path()));
    const Chart c = Read("APStatus-F.adj");
    ExpectHeader(c, 360, 600, 1060, 1280, 4, 2);
    // The first 440 rows are solid on the left with the text rows cleared out of them.
    EXPECT_TRUE(c.All(100, 1, 220, 220 + 163, 0xFF));
    EXPECT_FALSE(c.All(140, 1, 220, 220 + 163, 0xFF));
    EXPECT_TRUE(c.All(500, 0, 0, 163, 0));
    EXPECT_EQ(c.At(304, 2, 440 + 108), 0xFF);
    EXPECT_TRUE(c.All(304, 0, 220 + 125, 220 + 139, 0x1F));
    EXPECT_TRUE(c.All(304, 0, 220 + 105, 220 + 124, 0xFF));
    EXPECT_TRUE(c.All(0, 0, 880, 899, 0xFF)); // zone 1 at byte 220 C
    EXPECT_EQ(c.At(1, 0, 880), 0x80);
    EXPECT_TRUE(c.All(32, 3, 880 + 120 + 15, 880 + 120 + 44, 0xFF));
    for (int p = 0; p < 4; ++p) EXPECT_EQ(c.At(7, p, 1059) & 1, 1);
    SaveChartPng(c, "APStatus-F");
}

TEST_F(CalibChartsTest, XRegistrationVernierAtWidth200) {
    const ChartSettings s = Settings(1280);
    ASSERT_TRUE(WriteXRegistrationChart(s, folder.Path(), 1));
    ASSERT_TRUE(WriteXRegistrationChart(s, folder.Path(), 0));
    const Chart c = Read("APCLROT-1.adj"), c0 = Read("APCLROT-0.adj");
    ExpectHeader(c, 360, 600, 800, 1024, 5, 1);
    // N = 11, m = 5: reference lines every 128 pixels in every slot of plane 0, the vernier's
    // every 127 in its colour's slot, the sixth lines on top of each other.
    for (int band : {0, 512})
        for (int i = 0; i < 11; ++i) {
            for (int slot = 0; slot < 4; ++slot)
                EXPECT_TRUE(c.Pixel(band + 300, 0, 1600 * slot + 40 + 128 * i));
            EXPECT_TRUE(c.Pixel(band + 300, 2, 1600 * 2 + 45 + 127 * i));
            EXPECT_TRUE(c.Pixel(band + 300, 4, 45 + 127 * i));
        }
    EXPECT_EQ(40 + 128 * 5, 45 + 127 * 5);
    EXPECT_TRUE(c.All(100, 0, 16 * 3 + 7, 16 * 3 + 8, 0xFF)); // bars
    EXPECT_FALSE(c.Pixel(300, 1, 40));                         // plane 1 only in slot 1
    // The two variants differ in their numbers and labels only.
    EXPECT_NE(c.lines, c0.lines);
    SaveChartPng(c, "APCLROT-1");
    SaveChartPng(c0, "APCLROT-0");
}

TEST_F(CalibChartsTest, YRegistrationDashesAroundTheBandsInTwoGroups) {
    const ChartSettings s = Settings(1280, 4, 2);
    ASSERT_TRUE(WriteYRegistrationChart(s, folder.Path()));
    const Chart c = Read("APPhYDirOff.adj");
    ExpectHeader(c, 360, 1200, 640, 2400, 5, 1);
    // n = 11, q = 5: dash t of a colour lies t - 5 rows off its band at row 100.
    for (int t = 0; t < 11; ++t) {
        EXPECT_TRUE(c.All(95 + t, 1, 12 * t + 10, 12 * t + 19, 0xFF)) << t;
        EXPECT_TRUE(c.All(95 + t, 3, 320 + 12 * t + 10, 320 + 12 * t + 19, 0xFF)) << t;
        EXPECT_EQ(c.At(100, 0, 12 * t + 20), 0); // the band's gaps
    }
    EXPECT_EQ(c.At(100, 0, 5), 0xFF);
    EXPECT_EQ(c.At(100, 0, 160 + 5), 0xFF); // the band in every slot of plane 0
    EXPECT_TRUE(c.Pixel(300, 0, 40));
    EXPECT_TRUE(c.Pixel(300, 0, 96 * 11 + 111));
    EXPECT_EQ(c.At(7, 2, 160 + 1), 0xFF);
    EXPECT_EQ(c.At(7, 2, 160 + 155), 0xFF);
    // The second group repeats the first but for its number (3 over a cleared 4).
    int differ = 0;
    for (int r = 0; r < 1200; ++r)
        if (c.lines[r] != c.lines[1200 + r]) {
            ++differ;
            EXPECT_GT(r, 600);
            EXPECT_LE(r, 650);
        }
    EXPECT_GT(differ, 0);
    SaveChartPng(c, "APPhYDirOff");
}

TEST_F(CalibChartsTest, BidirectionalChartWithAndWithoutColourPrint) {
    ChartSettings s = Settings(128);
    ASSERT_TRUE(WriteBidirectionalChart(s, folder.Path()));
    const Chart c = Read("APRETDIV.adj");
    ExpectHeader(c, 360, 600, 500, 256, 4, 1);
    // n = 19, m = 9, E = 32.
    for (int i = 0; i < 19; ++i) {
        EXPECT_TRUE(c.Pixel(100, 0, 95 + 192 * i));
        EXPECT_TRUE(c.Pixel(200, 0, 95 + 9 + 191 * i));
        EXPECT_TRUE(c.All(16, 0, 24 * i + 7, 24 * i + 16, 0xFF));
    }
    // The arrow's strokes end on the last row, at its tip.
    EXPECT_TRUE(c.Pixel(255, 0, 192 * 9 + 95));
    for (int r = 0; r < 256; ++r)
        for (int p = 1; p < 4; ++p) ASSERT_TRUE(c.All(r, p, 0, 499, 0));
    SaveChartPng(c, "APRETDIV");

    s.colourPrint = TRUE;
    ASSERT_TRUE(WriteBidirectionalChart(s, folder.Path()));
    const Chart colour = Read("APRETDIV.adj");
    ExpectHeader(colour, 360, 600, 2000, 256, 4, 1);
    for (int r = 0; r < 256; ++r)
        for (int b = 0; b < 4; ++b)
            ASSERT_EQ(0, std::memcmp(colour.Row(r, b) + 500 * b, c.Row(r, 0), 500));
}

TEST_F(CalibChartsTest, StepChartAtWidth1000) {
    const ChartSettings s = Settings(128);
    ASSERT_TRUE(WriteStepChart(s, folder.Path()));
    const Chart c = Read("APStpLine.adj");
    ExpectHeader(c, 360, 600, 1000, 256, 4, 1);
    // Hw = 500, k = 9: nineteen dashes in the mark rows from 72 on; the second half's dash t
    // stands t - 9 rows off.
    for (int t = 0; t < 19; ++t) {
        EXPECT_TRUE(c.All(72, 0, 25 * t + 10, 25 * t + 23, 0xFF));
        EXPECT_TRUE(c.All(72, 1, 500 + 25 * t + 10, 500 + 25 * t + 23, 0xFF));
        EXPECT_TRUE(c.All(128 + 72 - 9 + t, 0, 25 * t + 16, 25 * t + 29, 0xFF)) << t;
    }
    EXPECT_TRUE(c.All(24, 0, 25 * 9 + 10, 25 * 9 + 23, 0)); // no marks before row 64
    EXPECT_TRUE(c.All(3, 0, 0, 3, 0xFF));
    EXPECT_TRUE(c.All(3, 0, 990, 993, 0xFF));
    EXPECT_TRUE(c.All(3, 1, 4, 7, 0xFF));
    EXPECT_TRUE(c.All(3, 1, 994, 997, 0xFF));
    EXPECT_TRUE(c.All(3, 2, 0, 999, 0));
    SaveChartPng(c, "APStpLine");
}

TEST_F(CalibChartsTest, VerticalChartOfTwoGroupsUsesTwoSlotsPerColour) {
    const ChartSettings s = Settings(128, 4, 2);
    ASSERT_TRUE(WriteVerticalChart(s, folder.Path()));
    const Chart c = Read("VerticalStp.adj");
    ExpectHeader(c, 360, 600, 1280, 512, 4, 1);
    // q = 19, m = 9; group 0 in slot 2c, group 1 in slot 2c + 1.
    EXPECT_TRUE(c.All(5, 1, 320, 320 + 149, 0xFF));  // solid row, plane 1, slot 2
    EXPECT_TRUE(c.All(5, 0, 960, 960 + 149, 0xFF));  // and on plane 0 every colour's slot
    EXPECT_TRUE(c.All(128 + 5, 1, 480, 480 + 149, 0xFF));
    EXPECT_TRUE(c.All(30, 1, 160, 319, 0));
    for (int i = 0; i < 19; ++i) {
        const int y = 40, x0 = 8 + 16 * (y % 2) + 64 * i;
        EXPECT_TRUE(c.Pixel(y, 2, 8 * 640 + x0 + 9 - i));         // vernier, first half
        EXPECT_TRUE(c.Pixel(256 + y, 2, 8 * 640 + x0));           // reference, second half
        EXPECT_TRUE(c.Pixel(256 + 128 + y, 2, 8 * 800 + x0));     // its second group
    }
    EXPECT_TRUE(c.All(256 + 128 - 11, 3, 960, 960 + 149, 0xFF));
    SaveChartPng(c, "VerticalStp");
}

TEST_F(CalibChartsTest, NoChartSpillsOutOfItsSlotAtAnyOfferedWidth) {
    // At 80 to 120 bytes the nozzle status staircase and the Y registration band reach past
    // their rows; they are cut at the slot's end, so the next slot and row stay as they were.
    for (int w : {80, 100, 120, 220}) {
        ChartSettings s = Settings(384, 4, 1);
        s.nozzleWidth = s.yRegistrationWidth = s.xRegistrationWidth = s.verticalWidth = w;
        ASSERT_TRUE(WriteNozzleStatusChart(s, folder.Path(), 1)) << w;
        ASSERT_TRUE(WriteYRegistrationChart(s, folder.Path())) << w;
        ASSERT_TRUE(WriteXRegistrationChart(s, folder.Path(), 1)) << w;
        ASSERT_TRUE(WriteVerticalChart(s, folder.Path())) << w;
        const Chart n = Read("APStatus.adj");
        for (int r = 0; r < n.info.lines; ++r)
            for (int p = 0; p < 4; ++p)
                for (int b = 0; b < 4 * w - 1; ++b)
                    if (b < p * w || b >= (p + 1) * w) {
                        ASSERT_EQ(n.At(r, p, b), 0) << w;
                    }
        const Chart y = Read("APPhYDirOff.adj");
        EXPECT_EQ(y.At(101, 0, 1), 0) << w; // nothing of row 100 ran on into row 101
        for (int r = 0; r < y.info.lines; ++r)
            for (int p = 1; p <= 4; ++p)
                for (int b = 0; b < 4 * w; ++b)
                    if (b < (p - 1) * w || b >= p * w) {
                        ASSERT_EQ(y.At(r, p, b), 0) << w;
                    }
        const Chart x = Read("APCLROT-1.adj");
        for (int r = 0; r < x.info.lines; ++r)
            for (int p = 1; p < 4; ++p)
                for (int b = 0; b < 4 * w; ++b)
                    if (b < p * w || b >= (p + 1) * w) {
                        ASSERT_EQ(x.At(r, p, b), 0) << w;
                    }
    }
    for (int w : {500, 600, 800, 1000}) {
        ChartSettings s = Settings(1024, 8, 4);
        s.bidirectionalWidth = s.stepWidth = w;
        EXPECT_TRUE(WriteBidirectionalChart(s, folder.Path())) << w;
        EXPECT_TRUE(WriteStepChart(s, folder.Path())) << w;
    }
}

TEST_F(CalibChartsTest, TypedWidthsFarFromTheListsStillMakeWholeFiles) {
    // Widths where the mark counts come out zero or negative, odd widths whose text rows are no
    // whole words.
    for (int w : {1, 9, 25, 333}) {
        ChartSettings s = Settings(128, 3, 2);
        s.nozzleWidth = s.verticalWidth = s.bidirectionalWidth = s.yRegistrationWidth =
            s.stepWidth = s.xRegistrationWidth = w;
        EXPECT_TRUE(GenerateCharts(s, folder.Path(), ChartSelection{}).empty()) << w;
        Chart step;
        EXPECT_TRUE(ReadChart(folder / "APStpLine.adj", step)) << w;
        EXPECT_EQ(step.info.bytesPerLine, w);
    }
}

TEST(ChartLabels, FactorOfTheCalibrationDpi) {
    struct Case {
        int dpi, offset, label;
    } cases[] = {{360, 5, 10}, {720, 5, 5}, {360, -5, -10}, {180, 3, 12},
                 // dpis that do not divide 720, and those above it, keep their scale
                 {600, 5, 6}, {1440, 4, 2}, {1440, 5, 3}, {1200, 5, 3}};
    for (const Case &c : cases) EXPECT_EQ(ChartLabel(c.dpi, c.offset), c.label) << c.dpi;

    ChartSettings s = Settings(1280);
    EXPECT_EQ(ChartSettingsProblem(s), "");
    EXPECT_EQ(ChartYDpi(s), 600);
    s.oneHeadTwoColours = TRUE;
    EXPECT_EQ(ChartYDpi(s), 300);
    s.calibrationDpi = 0;
    EXPECT_NE(ChartSettingsProblem(s), "");
    s = Settings(1280, 9);
    EXPECT_NE(ChartSettingsProblem(s), "");
    s = Settings(1280, 4, 5);
    EXPECT_NE(ChartSettingsProblem(s), "");
    s = Settings(0);
    EXPECT_NE(ChartSettingsProblem(s), "");

    EXPECT_EQ(ChartHeadTypeAt(10)->jets, 1280);
    EXPECT_STREQ(ChartHeadTypeAt(16)->name, "R2");
    EXPECT_EQ(ChartHeadTypeAt(17), nullptr);
    EXPECT_EQ(ChartHeadTypeNamed("Konica512-Gray")->jets, 1024);
    EXPECT_EQ(ChartHeadTypeNamed("GMA33"), nullptr);
    EXPECT_EQ(ChartFolderName("Ricoh-G5", "360", "600", "4C", "1Grp", 0, FALSE),
              "Ricoh-G5_360_600_4C_1Grp_0C1");
    // A separator in a text stays inside the one folder's name.
    EXPECT_EQ(ChartFolderName("KyJ4A/B", "180", "300", "8C", "4Grp", 129, TRUE),
              "KyJ4A-B_180_300_8C_4Grp_129C2");
}

TEST_F(CalibChartsTest, GeneratorWritesTheSelectionAndReportsWhatFailed) {
    ChartSettings s = Settings(128);
    ChartSelection none{FALSE, FALSE, FALSE, FALSE, FALSE, FALSE, FALSE};
    EXPECT_TRUE(GenerateCharts(s, folder.Path(), none).empty());
    // The stripe bitmap is written whatever the selection.
    EXPECT_EQ(std::filesystem::file_size(folder / "text.bmp"), 1024062u);
    const std::string bmp = plat::test::TempFolder::Read(folder / "text.bmp");
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(BYTE(bmp[62]), 0);
    EXPECT_EQ(BYTE(bmp[66]), 0xFF);

    EXPECT_TRUE(GenerateCharts(s, folder.Path(), ChartSelection{}).empty());
    for (const char *name : {"APStatus-G.adj", "APStatus.adj", "APStatus-F.adj", "APCLROT-1.adj",
                             "APCLROT-0.adj", "APPhYDirOff.adj", "APRETDIV.adj", "APStpLine.adj",
                             "VerticalStp.adj"})
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;

    // A folder that cannot hold files: every chart is reported, none silently skipped.
    const auto failed = GenerateCharts(s, folder / "missing", ChartSelection{});
    EXPECT_EQ(failed.size(), 10u);
    s.calibrationDpi = 0;
    EXPECT_EQ(GenerateCharts(s, folder.Path(), ChartSelection{}).size(), 9u);
}

} // namespace
} // namespace editcommon::test
