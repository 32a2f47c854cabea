// The step charts: the step line chart (marks of one pass against the complementary marks of the
// next, one line apart from -9 to 9) and the vertical step chart (ticks of the upper and lower
// nozzles of every head row, one pixel apart from -6 to 6).
#include "engine/print/AdjChartWriter.h"

#include "platform/File.h"
#include "platform/Path.h"
#include "records/heads/HeadTypes.h"

#include <algorithm>
#include <cstring>

namespace ktx::adj {

namespace {

using editcommon::chart::DrawTool;

} // namespace

std::string StepLine(const Machine &m, int passes, const std::string &folder) {
    int b = m.UsableRows(false);
    if (passes < m.heads && passes != 1) b *= m.heads;
    const int d = m.yDpi < 360 ? 24 : 48;
    if (b < 2 * d) return std::string();
    const int rows = m.colours <= 3 ? m.colours : 4;
    const int segments = m.colours > 3 && m.transportMode != 1 ? 2 : 1;
    const int rowBytes = 500 * segments;

    // Upper image: rows of 19 marks every d lines from g on; lower image: the complementary
    // marks, mark m one line further for every step from the middle, on its first half.
    Picture upper(rowBytes, b), lower(rowBytes, b);
    const int g = d * ((passes == 1 ? b - 2 * d : b / 2) / d);
    for (int y = g; y < b; y += d)
        for (int mark = 0; mark < 19; ++mark)
            for (int at : {10, 18, 22}) {
                upper.Put(y, 25 * mark + at, 0xFF);
                if (d > 30) upper.Put(y, 500 + 25 * mark + at, 0xFF);
            }
    for (int y = d; y < b / 2; y += d)
        for (int mark = 0; mark < 19; ++mark) {
            const int row = y + mark - 9;
            lower.Fill(row, 25 * mark + 12, 25 * mark + 16, 0xFF);
            lower.Put(row, 25 * mark + 20, 0xFF);
        }
    for (int mark = 0; mark < 19; ++mark)
        Text(upper, 8 * (25 * mark + 24), std::max(g - 8, 48), Printf("%d", mark - 9), 48, 0.5f);
    Text(lower, 1000, b / 2 + 2 * d + 8, Printf("%d Pass", passes), d, 0.5f);

    const std::string path = ChartFilePath(folder, "APStpLine.adj");
    ChartFile file;
    if (!file.Create(path, rowBytes, 2 * b, rows, m.encoderDpi / 2, m.yDpi / m.interleave))
        return std::string();
    for (int y = 0; y < 2 * b; ++y) {
        file.Next();
        const BYTE *source = y < b ? upper.Row(y) : lower.Row(y - b);
        for (int k = 0; k < rows; ++k) {
            BYTE *row = file.Row(k);
            std::memcpy(row, source, rowBytes);
            std::memset(row + 4 * k, 0xFF, 4);
            std::memset(row + rowBytes - 16, 0xFF, 4);
        }
        if (!file.Write()) return std::string();
    }
    if (!file.Close()) return std::string();

    // Only a chart of all passes (or of one) is printed with its own directions and masks; the
    // others go by the defaults, so an older companion file must not stay behind.
    if (passes < m.heads && passes != 1) {
        DeleteFile((path + ".ini").c_str());
        return path;
    }
    Companion ini;
    ini << "[PDIR]\r\n"
        << Printf("{0}=<%d~%d>\r\n", -5000, 2 * b) << Printf("{1}=<%d~%d>\r\n", 2 * b, 2 * b + 1000);
    ini.Combination(m);
    ini << "[PHLMASK]\r\n";
    for (int i = 0; i < std::min(2, m.colours); ++i)
        for (int j = 0; j < m.heads; ++j)
            for (int k = 0; k < m.channels; ++k)
                ini << Printf("{0,%d,%d,%d}=<0~%d>\r\n", i, j, k, 2 * b);
    return ini.WriteFor(path) ? path : std::string();
}

std::string VerticalStep(const Machine &m, int passes, bool masks, const std::string &folder) {
    const int w = m.heads;
    const int t = m.UsableRows(true);
    if (t < 16) return std::string();
    const int band = 2 * m.rows;
    const int repeats = passes < 0 ? 4 : 1;
    const int lines = w * band * repeats;
    constexpr int kWidth = 1024, kBytes = 128;
    const CRipDrawTool &tool = DrawTool();

    // Thirteen groups 63 or 64 pixels apart: a solid tick over the upper nozzles, and a dashed
    // tick over the lower 3/8 one pixel further right for every group right of the middle.
    Picture ticks(kBytes, band);
    const int lowerStart = t - 3 * t / 8;
    for (int i = 0; i < 13; ++i) {
        const int x = 16 + (127 * i) / 2;
        for (int y = 0; y < lowerStart - 4; ++y) ticks.Run(y, x, 2);
        tool.DrawDotVLine(ticks.Data(), kWidth, band, x + i - 6, lowerStart, t, 2);
        tool.DrawDotVLine(ticks.Data(), kWidth, band, x + i - 5, lowerStart, t, 2);
        Text(ticks, 64 * i + (i < 6 ? 46 : 39), t + 24, Printf("%d", i - 6), 18, 0.8f);
    }
    Text(ticks, 416, t / 2, "<", 32, 0.8f);
    const char *direction = m.xReversed ? "<" : ">";

    const std::string path = ChartFilePath(folder, "VerticalStp.adj");
    ChartFile file;
    if (!file.Create(path, kBytes * m.colours, lines, m.colours, m.encoderDpi,
                     m.yDpi / m.interleave))
        return std::string();
    for (int rep = 0; rep < repeats; ++rep)
        for (int h = 0; h < w; ++h) {
            Picture head = ticks;
            tool.DrawString2(head.Data(), kWidth, band, 988, t / 2, Printf("%d", h + 1).c_str(),
                             16, 0.8f, 0, -1800);
            tool.DrawString2(head.Data(), kWidth, band, 1014, t / 2, direction, 16, 0.8f, 0,
                             -1800);
            for (int y = 0; y < band; ++y) {
                file.Next();
                for (int c = 0; c < m.colours; ++c)
                    std::memcpy(file.Row(c) + kBytes * c, head.Row(y), kBytes);
                if (!file.Write()) return std::string();
            }
        }
    if (!file.Close()) return std::string();

    const int end = 2 * t - (heads::Of(m.headType).slanted ? 138 : 10);
    Companion ini;
    ini << "[PDIR]\r\n" << Printf("{%d}=<%d~%d>\r\n", m.xReversed ? 1 : 0, -5000, end);
    ini.Combination(m);
    ini << "[PSTPRATE]\r\n" << Printf("{RATE}=%0.2f\r\n", 1.0 / w * passes);
    ini << "[PIMGUNIT]\r\n" << Printf("{RE_LINES}=%d\r\n", m.interleave * w * m.rows);
    ini << "[PHLMASK]\r\n";
    for (int k = 0; k < m.colours; ++k)
        for (int l = 0; l < w; ++l) {
            ini << Printf("{0,%d,%d,0}=<0~%d>\r\n", k, l, lines);
            if (masks)
                for (int c = 2; c < m.channels; c += 2)
                    ini << Printf("{0,%d,%d,%d}=<0~%d>\r\n", k, l, c, lines);
        }
    return ini.WriteFor(path) ? path : std::string();
}

} // namespace ktx::adj
