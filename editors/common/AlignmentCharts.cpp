// The bidirectional adjustment chart, the step (media feed) chart and the vertical head
// alignment chart.
#include "editors/common/ChartPicture.h"

#include <algorithm>
#include <cstring>

namespace editcommon {

using chart::ChartFile;
using chart::Picture;

BOOL WriteBidirectionalChart(const ChartSettings &s, const std::string &folder) {
    if (!ChartSettingsProblem(s).empty()) return FALSE;
    const CRipDrawTool &tool = chart::DrawTool();
    const int w8 = s.bidirectionalWidth, w = 8 * w8;
    const int lines = 2 * s.jets;
    int n = w8 / 24;
    if (n % 2 == 0) n -= 1;
    const int m = n / 2, e = lines / 8, threeQuarters = 6 * s.jets / 4;

    // The upper half (one direction) has lines every 192 pixels with bars, the lower half (the
    // other direction) lines every 191 pixels with runs around three quarters of the height.
    Picture p(w8, lines);
    for (int i = 0; i < n; ++i) {
        tool.DrawDotVLine(p.Data(), w, lines, 95 + 192 * i, 0, lines / 2, 1);
        tool.DrawDotVLine(p.Data(), w, lines, 95 + m + 191 * i, lines / 2 + 4, lines, 1);
        for (int r = 0; r < e; ++r) {
            p.Fill(e / 2 + r, 24 * i + 7, 24 * i + 16, 0xFF);
            p.Fill(lines / 2 - e / 2 - e + r, 24 * i + 7, 24 * i + 16, 0xFF);
        }
        for (int r = threeQuarters - e; r < threeQuarters + e; ++r) p.Run(r, 56 + m + 191 * i, 80);
    }
    for (int y : {0, lines / 4, 2 * (lines / 4)})
        tool.DrawDotHLine(p.Data(), w, lines, 95, y, 192 * n - 98, 1);
    // The arrow's tip lies on the row below the pattern: its strokes end on the last row.
    tool.DrawLine(p.Data(), w, lines, 192 * m + 65, lines - 60, 192 * m + 95, lines);
    tool.DrawLine(p.Data(), w, lines, 192 * m + 125, lines - 60, 192 * m + 95, lines);
    for (int i = 0; i < n; ++i) {
        p.Text(135 + 192 * i, threeQuarters,
               chart::Format("%d", ChartLabel(s.calibrationDpi, m - i)), 26, 1.0f, 1, -1800);
        if (i > m) p.Text(145 + 192 * i, threeQuarters, "-", 26, 1.0f, 1, -1800);
    }

    const int rowBytes = s.colourPrint ? 4 * w8 : w8;
    ChartFile file;
    if (!file.Create(folder, "APRETDIV.adj", rowBytes * 8, lines, 4, 1, s.calibrationDpi,
                     ChartYDpi(s)))
        return FALSE;
    std::vector<BYTE> line(static_cast<size_t>(rowBytes) * 4);
    for (int r = 0; r < lines; ++r) {
        std::fill(line.begin(), line.end(), 0);
        for (int b = 0; b < (s.colourPrint ? 4 : 1); ++b)
            std::memcpy(line.data() + static_cast<size_t>(b) * rowBytes + b * w8, p.Row(r), w8);
        if (!file.WriteLine(line)) return FALSE;
    }
    return file.Close();
}

BOOL WriteStepChart(const ChartSettings &s, const std::string &folder) {
    if (!ChartSettingsProblem(s).empty()) return FALSE;
    const int w8 = s.stepWidth, hw = w8 / 2;
    const int k0 = s.jets * s.groups;
    const int k = (hw / 25) % 2 == 0 ? (hw / 25 - 1) / 2 : (hw / 25 - 2) / 2;

    // Marks every 24 rows: 2k + 1 dashes in the first picture, and in the second the same dashes
    // shifted one row per dash, so that the feed error shows as the dash that lines up.
    Picture upper(hw, 2 * k0), lower(hw, 2 * k0);
    for (int r0 = 0; r0 < k0; r0 += 24)
        for (int t = 0; t <= 2 * k; ++t) {
            if (r0 >= 64) upper.Fill(r0, 25 * t + 10, 25 * t + 23, 0xFF);
            if (r0 - k + t >= 0) lower.Fill(r0 - k + t, 25 * t + 16, 25 * t + 29, 0xFF);
        }
    // Drawn at twice the picture's width, each text row lands on every second row.
    for (int i = -k; i <= k; ++i) {
        const std::string text = chart::Format("%d", i);
        upper.Text(8 * w8, 128, 20 * (static_cast<int>(text.size()) + 10 * (i + k)) + 130, 48,
                   text, 32, 1.0f, 0, -1800);
    }

    ChartFile file;
    if (!file.Create(folder, "APStpLine.adj", 8 * w8, 2 * k0, 4, 1, s.calibrationDpi,
                     ChartYDpi(s)))
        return FALSE;
    std::vector<BYTE> line(static_cast<size_t>(w8) * 4);
    for (int r = 0; r < 2 * k0; ++r) {
        std::fill(line.begin(), line.end(), 0);
        const Picture &source = r < k0 ? upper : lower;
        for (int j = 0; j < 2; ++j) {
            BYTE *row = line.data() + static_cast<size_t>(j) * w8;
            std::memcpy(row + j * hw, source.Row(r % k0), hw);
            for (int at = 4 * j; at < 4 * j + 4; ++at) {
                if (at < w8) row[at] = 0xFF;
                if (w8 - 10 + at >= 0 && w8 - 10 + at < w8) row[w8 - 10 + at] = 0xFF;
            }
        }
        if (!file.WriteLine(line)) return FALSE;
    }
    return file.Close();
}

BOOL WriteVerticalChart(const ChartSettings &s, const std::string &folder) {
    if (!ChartSettingsProblem(s).empty()) return FALSE;
    const int w8 = s.verticalWidth, j = s.jets, c = s.colours, g = s.groups;
    const int d = g > 1 ? 2 : 1;
    const int q = (w8 / 8) % 2 == 0 ? w8 / 8 - 1 : w8 / 8 - 2;
    const int m = q / 2;

    // Vernier U and reference V: columns of dashes every 64 pixels in V and 63 in U, the middle
    // column marked by a bar in both.
    Picture u(w8, j), v(w8, j);
    for (int i = 0; i < q; ++i) {
        for (int y = 5; y < j - 11; ++y) {
            const int x0 = 8 + 16 * (y % 2) + 64 * i;
            u.Pixel(x0 + m - i, y);
            u.Run(y, 44 + m + 63 * i, 8);
            v.Pixel(x0, y);
            v.Run(y, 44 + 64 * i, 8);
            if (i == m && j / 2 - 20 < y && y < j / 2) {
                u.Fill(y, 8 * m + 1, 8 * m + 2, 0xFF);
                v.Fill(y, 8 * m + 1, 8 * m + 2, 0xFF);
            }
        }
        v.Text(8 * w8, j, (i >= m ? 39 : 46) + 64 * i, j / 2,
               chart::Format("%d", ChartLabel(s.calibrationDpi, i - m)), 48, 0.3f, 0, -1800);
    }

    const int rowBytes = c * w8 * d;
    ChartFile file;
    if (!file.Create(folder, "VerticalStp.adj", rowBytes * 8, 2 * j * g, c, 1, s.calibrationDpi,
                     ChartYDpi(s)))
        return FALSE;
    std::vector<BYTE> line(static_cast<size_t>(rowBytes) * c);
    const int solid = std::max(w8 - 10, 0);
    for (int half = 0; half < 2; ++half) {
        const Picture &source = half == 0 ? u : v;
        const int solidA = half == 0 ? 5 : j - 11, solidB = half == 0 ? 21 : j - 21;
        for (int grp = 0; grp < g; ++grp)
            for (int y = 0; y < j; ++y) {
                std::fill(line.begin(), line.end(), 0);
                const bool solidRow = y == solidA || y == solidB;
                for (int p = 0; p < c; ++p) {
                    BYTE *row = line.data() + static_cast<size_t>(p) * rowBytes;
                    BYTE *slot = row + (p * d + grp % 2) * w8;
                    std::memcpy(slot, source.Row(y), w8);
                    if (solidRow) std::memset(slot, 0xFF, solid);
                }
                if (solidRow)
                    for (int other = 0; other < c; ++other)
                        std::memset(line.data() + (other * d + grp % 2) * w8, 0xFF, solid);
                if (!file.WriteLine(line)) return FALSE;
            }
    }
    return file.Close();
}

} // namespace editcommon
