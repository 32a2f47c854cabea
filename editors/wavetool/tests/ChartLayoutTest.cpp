// The chart's geometry as computed values, and one picture of the chart for a person to look at.
#include "editors/wavetool/ChartClass.h"

#include "editors/common/WaveConfig.h"
#include "editors/wavetool/tests/VamuTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace {

using wavetool::ChartLayout;
using wavetool::ChartLine;
using wavetool::ChartPen;

std::vector<ChartLine> LinesOf(const ChartLayout &c, ChartPen pen) {
    std::vector<ChartLine> out;
    std::copy_if(c.lines.begin(), c.lines.end(), std::back_inserter(out),
                 [pen](const ChartLine &l) { return l.pen == pen; });
    return out;
}

bool HasText(const ChartLayout &c, const std::string &text, int x, int y) {
    return std::any_of(c.texts.begin(), c.texts.end(), [&](const wavetool::ChartText &t) {
        return t.text == text && t.at.x == x && t.at.y == y;
    });
}

std::vector<std::string> TimeLabels(const ChartLayout &c) {
    std::vector<std::string> out;
    for (const auto &t : c.texts)
        if (t.at.y == c.timeAxis + 10) out.push_back(t.text);
    return out;
}

struct Defaults {
    Defaults() { FillWaveConfigDefaults(cfg); }
    tag_GHWAVECFG cfg;
};

TEST(WaveChart, AxesGridsAndScaleOfTheDefaults) {
    Defaults d;
    const ChartLayout c = wavetool::LayoutWaveChart(725, 736, &d.cfg.gray[0], 0, 0);
    EXPECT_EQ(c.right, 720);
    EXPECT_EQ(c.bottom, 730);
    EXPECT_EQ(c.gridRight, 700);
    EXPECT_EQ(c.timeAxis, 310);
    EXPECT_DOUBLE_EQ(c.scale, 1.0); // 20 + 10 x 32 us = 340 <= 700
    // The polyline starts at the base voltage: 200 pixels above the time axis.
    const auto channel = LinesOf(c, ChartPen::Channel);
    ASSERT_FALSE(channel.empty());
    EXPECT_EQ(channel[0].from.x, 20);
    EXPECT_EQ(channel[0].from.y, 110);
    EXPECT_EQ(channel[0].to.x, 30);
    // Pulse 0 is highlighted: 8 green steps of 20 pixels, then pulse 1 in the channel's pen.
    const auto lit = LinesOf(c, ChartPen::Highlight);
    ASSERT_EQ(lit.size(), 8u);
    EXPECT_EQ(lit[0].from.x, 30);
    EXPECT_EQ(lit[0].to.x, 50);
    EXPECT_EQ(lit[0].to.y, 310 - 130); // 20 V x 0.65
    EXPECT_EQ(channel.size(), 1u + 8u);
    EXPECT_EQ(channel.back().to.x, 30 + 16 * 20);
    // Step numbers of the highlighted pulse, "③" moved further left.
    EXPECT_TRUE(HasText(c, "\u2460", 50 - 10 - 6, 180 + (110 - 180) / 2));
    EXPECT_TRUE(HasText(c, "\u2462", 90 - 10 - 10, 150 + (180 - 150) / 2));
    // Voltage grid: (730 - 430) / 10 = 30 lines from y = 300 up; majors every 100 pixels from
    // the time axis, labelled 10, 20, 30 from the bottom.
    EXPECT_TRUE(HasText(c, "10", 0, 210));
    EXPECT_TRUE(HasText(c, "20", 0, 110));
    EXPECT_TRUE(HasText(c, "30", 0, 10));
    // Time grid labels every 100 pixels at scale 1.0; 67 lines from x = 30.
    const auto labels = TimeLabels(c);
    ASSERT_GE(labels.size(), 3u);
    EXPECT_EQ(labels[0], "10");
    EXPECT_EQ(labels[1], "20");
    EXPECT_TRUE(HasText(c, "电压/V", 30, 0));
    EXPECT_TRUE(HasText(c, "时间/us", 680, 290));
}

TEST(WaveChart, ScaleShrinksTimeWhenThePulsesDoNotFit) {
    Defaults d;
    // W = 320: F = 300 < 340, so the scale is trunc((340 / 300 + 0.5) x 10) / 10 = 1.6.
    const ChartLayout c = wavetool::LayoutWaveChart(320, 736, &d.cfg.gray[0], 0, 1);
    EXPECT_DOUBLE_EQ(c.scale, 1.6);
    EXPECT_EQ(TimeLabels(c), (std::vector<std::string>{"16", "32"}));
    // A 2 us step is trunc(20 / 1.6) = 12 pixels wide.
    const auto channel = LinesOf(c, ChartPen::Channel);
    EXPECT_EQ(channel[1].to.x - channel[1].from.x, 12);
    // Wider controls fit the same pulses at 1.0.
    EXPECT_DOUBLE_EQ(wavetool::LayoutWaveChart(360, 736, &d.cfg.gray[0], 0, 1).scale, 1.0);
}

TEST(WaveChart, TimingRowsShowWhichPulsesAGrayLevelUses) {
    Defaults d;
    const ChartLayout c = wavetool::LayoutWaveChart(720, 736, &d.cfg.gray[0], 0, 0);
    const int u = 730;
    const auto active = LinesOf(c, ChartPen::Active);
    auto usedOnRow = [&](int level) {
        std::vector<std::pair<int, int>> spans;
        for (const auto &l : active)
            if (l.from.y == u - 380 + 50 * level + 19) spans.push_back({l.from.x, l.to.x});
        return spans;
    };
    // Pulse 0 has mask 1, pulse 1 mask 3: level 0 uses both, level 1 pulse 1 only.
    EXPECT_EQ(usedOnRow(0), (std::vector<std::pair<int, int>>{{30, 190}, {190, 350}}));
    EXPECT_EQ(usedOnRow(1), (std::vector<std::pair<int, int>>{{190, 350}}));
    EXPECT_TRUE(usedOnRow(2).empty());
    EXPECT_TRUE(HasText(c, "MN0", 20, u - 400));
    EXPECT_TRUE(HasText(c, "MN7", 20, u - 400 + 350));
    // Level 1 drops to its used line where pulse 1 starts.
    const auto changes = LinesOf(c, ChartPen::Level);
    EXPECT_TRUE(std::any_of(changes.begin(), changes.end(), [&](const ChartLine &l) {
        return l.from.x == 190 && l.from.y == u - 330 && l.to.y == u - 330 + 19;
    }));
}

TEST(WaveChart, EdgeCasesOfSizeAndData) {
    Defaults d;
    // Under 440 pixels high there is no voltage grid; the time axis lies above the top under 420.
    const ChartLayout low = wavetool::LayoutWaveChart(720, 435, &d.cfg.gray[0], 0, 0);
    EXPECT_FALSE(std::any_of(low.lines.begin(), low.lines.end(), [](const ChartLine &l) {
        return l.pen == ChartPen::MajorGrid && l.from.x == 20 && l.from.y == l.to.y;
    }));
    EXPECT_LT(wavetool::LayoutWaveChart(720, 415, &d.cfg.gray[0], 0, 0).timeAxis, 0);
    // No table: axes, grids and captions only.
    const ChartLayout none = wavetool::LayoutWaveChart(720, 736, nullptr, 0, 0);
    EXPECT_TRUE(LinesOf(none, ChartPen::Channel).empty());
    EXPECT_DOUBLE_EQ(none.scale, 1.0);
    // A negative pulse count draws no pulses; one above 7 draws eight.
    tag_GHWAVETIMESEG table = d.cfg.gray[2];
    table.pulseCount = -1;
    const ChartLayout empty = wavetool::LayoutWaveChart(720, 736, &table, 0, 0);
    EXPECT_EQ(LinesOf(empty, ChartPen::Channel).size(), 1u);
    EXPECT_TRUE(LinesOf(empty, ChartPen::Active).empty());
    table.pulseCount = 12;
    const ChartLayout all = wavetool::LayoutWaveChart(1400, 736, &table, 0, 9);
    EXPECT_EQ(LinesOf(all, ChartPen::Channel).size(), 1u + 64u);
    // Channel pens.
    EXPECT_EQ(wavetool::ChannelColour(0), RGB(0, 174, 239));
    EXPECT_EQ(wavetool::ChannelColour(6), RGB(255, 255, 255));
}

// The axis captions sit where the grid runs (the top line at y = 10 crosses "电压/V"): no grid
// dot shows inside their text boxes.
TEST(WaveChart, NoGridLineCrossesTheAxisCaptions) {
    const ChartLayout c = wavetool::LayoutWaveChart(720, 736, nullptr, 0, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    HBITMAP bitmap = CreateBitmap(c.width, c.height, 1, 32, nullptr);
    ASSERT_NE(bitmap, nullptr);
    const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    wavetool::RenderWaveChart(dc, c);
    LOGFONT small{};
    small.lfHeight = -11;
    std::snprintf(small.lfFaceName, sizeof small.lfFaceName, "%s", "Arial");
    HFONT font = CreateFontIndirect(&small);
    const HGDIOBJ oldFont = SelectObject(dc, font);
    int captions = 0;
    for (const auto &t : c.texts) {
        if (t.text != "电压/V" && t.text != "时间/us") continue;
        ++captions;
        SIZE size{};
        GetTextExtentPoint32(dc, t.text.c_str(), static_cast<int>(t.text.size()), &size);
        int grid = 0;
        for (int y = t.at.y; y < t.at.y + size.cy; ++y)
            for (int x = t.at.x; x < t.at.x + size.cx; ++x)
                grid += GetPixel(dc, x, y) == RGB(85, 153, 170);
        EXPECT_EQ(grid, 0) << t.text;
    }
    EXPECT_EQ(captions, 2);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(font);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

} // namespace
