// The X and Y colour registration charts: a reference pattern in plane 0 and, in each colour's
// plane, a vernier of a pitch one pixel different (X) or dashes shifted one row per mark (Y).
#include "editors/common/ChartPicture.h"

#include <algorithm>
#include <cstring>

namespace editcommon {

using chart::ChartFile;
using chart::Picture;

BOOL WriteXRegistrationChart(const ChartSettings &s, const std::string &folder, int variant) {
    if (!ChartSettingsProblem(s).empty()) return FALSE;
    const CRipDrawTool &tool = chart::DrawTool();
    const int w8 = s.xRegistrationWidth, w = 8 * w8, c = s.colours, g = s.groups;
    const int hb = s.jets > 512 ? 512 : 256, h = hb / 256;
    int n = w / 128;
    if (n % 2 == 0) n -= 1;
    const int m = n / 2;
    const int lines = 2 * g * hb;
    const int bar = 90 * h - 20;

    // Reference block: lines every 128 pixels framed top and bottom, bars beside them, and an
    // arrow head over the middle line.
    Picture a(w8, hb);
    for (int i = 0; i < n; ++i)
        tool.DrawDotVLine(a.Data(), w, hb, 40 + 128 * i, 2, hb - 5, 1);
    tool.DrawDotHLine(a.Data(), w, hb, 40, 2, 128 * n - 89, 1);
    tool.DrawDotHLine(a.Data(), w, hb, 40, hb - 4, 128 * n - 89, 1);
    for (int i = 0; i < n; ++i)
        for (int r = 0; r < bar; ++r) {
            a.Fill(60 + r, 16 * i + 7, 16 * i + 8, 0xFF);
            a.Fill(hb - 90 * h + 20 + r, 16 * i + 7, 16 * i + 8, 0xFF);
        }
    tool.DrawLine(a.Data(), w, hb, 128 * m + 20, 30, 128 * m + 40, 2);
    tool.DrawLine(a.Data(), w, hb, 128 * m + 60, 30, 128 * m + 40, 2);

    // Vernier block: lines every 127 pixels, the middle one on the reference's middle line.
    Picture b(w8, hb);
    for (int i = 0; i < n; ++i) {
        tool.DrawDotVLine(b.Data(), w, hb, 40 + m + 127 * i, 2, hb - 5, 1);
        for (int r = 0; r < bar; ++r) b.Run(90 * h + 30 + r, 56 + m + 127 * i, 16);
    }
    const int sign = variant != 0 ? 1 : -1;
    for (int i = 0; i < n; ++i)
        b.Text(100 + 128 * i, 48, chart::Format("%d", sign * ChartLabel(s.calibrationDpi, m - i)),
               32, 1.0f, 0, -1800);

    // Planes 0 .. C: every band of hb rows is the same.
    const int rowBytes = c * w8;
    std::vector<Picture> planes(c + 1, Picture(rowBytes, lines));
    for (int r = 0; r < lines; ++r) {
        const int br = r % hb;
        for (int slot = 0; slot < c; ++slot) planes[0].CopyInto(r, slot * w8, a.Row(br), w8);
        for (int p = 1; p < c; ++p) planes[p].CopyInto(r, p * w8, b.Row(br), w8);
        planes[c].CopyInto(r, 0, b.Row(br), w8);
    }
    const char *left = variant != 0 ? "%dL<" : "%dL>";
    const char *right = variant != 0 ? "%dR<" : "%dR>";
    for (int p = 0; p < c; ++p)
        for (int k = 1; k <= g; ++k) {
            const int y = (4 * g - 1) * hb / 2 - 2 * hb * (k - 1);
            planes[p].Text((p + 1) * w - 15, y - hb, chart::Format(left, k), 64, 0.4f, 0, -1800);
            planes[p].Text((p + 1) * w - 10, y, chart::Format(right, k), 64, 0.4f, 0, -1800);
        }

    ChartFile file;
    if (!file.Create(folder, variant != 0 ? "APCLROT-1.adj" : "APCLROT-0.adj", rowBytes * 8,
                     lines, c + 1, 1, s.calibrationDpi, ChartYDpi(s)))
        return FALSE;
    std::vector<BYTE> line(static_cast<size_t>(rowBytes) * (c + 1));
    for (int r = 0; r < lines; ++r) {
        for (int p = 0; p <= c; ++p)
            std::memcpy(line.data() + static_cast<size_t>(p) * rowBytes, planes[p].Row(r),
                        rowBytes);
        if (!file.WriteLine(line)) return FALSE;
    }
    return file.Close();
}

BOOL WriteYRegistrationChart(const ChartSettings &s, const std::string &folder) {
    if (!ChartSettingsProblem(s).empty()) return FALSE;
    const int w8 = s.yRegistrationWidth, c = s.colours, g = s.groups;
    const int rows = 1200 * g;
    const int n = (w8 / 12) % 2 == 0 ? w8 / 12 - 1 : w8 / 12 - 2;
    const int q = n / 2;

    // Reference bands every 72 rows with gaps where the vernier's dashes fall; the vernier's
    // dash t stands t - q rows off the band. At narrow widths the band's end is cut at the row's
    // end (and rows past the picture are dropped).
    Picture ref(w8, rows), ver(w8, rows);
    for (int y = 100; y < rows; y += 72) {
        ref.Fill(y, 5, 12 * n + 13, 0xFF);
        for (int t = 0; t < n; ++t) {
            ver.Fill(y + t - q, 12 * t + 10, 12 * t + 19, 0xFF);
            ref.Fill(y, 12 * t + 20, 12 * t + 21, 0x00);
        }
    }
    for (int y = 101; y < rows - 71; ++y) {
        ref.Pixel(40, y);
        ref.Pixel(96 * n + 111, y);
    }
    for (int t = 0; t < n; ++t) {
        const std::string text = chart::Format("%d", ChartLabel(s.calibrationDpi, -12 * (t - q)));
        ref.Text(8 * w8, 360, 16 * static_cast<int>(text.size()) + 96 * (t + 1) + 8, 90, text, 80,
                 0.3f, 0, -1800);
    }
    for (int y = 0; y < rows; ++y) ref.Put(y, 0, 0xFF);

    const int rowBytes = c * w8, drawWidth = 8 * rowBytes;
    Picture plane0(rowBytes, rows);
    for (int y = 0; y < rows; ++y)
        for (int slot = 0; slot < c; ++slot) plane0.CopyInto(y, slot * w8, ref.Row(y), w8);
    plane0.Text(drawWidth, w8, 80, 30, "PH-Y-OFF", 16, 1.0f, 0, -1800);
    plane0.Text(drawWidth, w8, 60, 14, "BEXO", 16, 1.0f, 0, -1800);

    ChartFile file;
    // This chart's rows are half the head's row pitch.
    const int yDpi =
        static_cast<int>(s.headDpi / static_cast<float>(1 + (s.oneHeadTwoColours ? 1 : 0)) * 2.0f);
    if (!file.Create(folder, "APPhYDirOff.adj", rowBytes * 8, rows, c + 1, 1, s.calibrationDpi,
                     yDpi))
        return FALSE;
    std::vector<BYTE> line(static_cast<size_t>(rowBytes) * (c + 1));
    for (int grp = 0; grp < g; ++grp) {
        // Each group prints the same 1200 rows, its number (4, 3, ...) written over the last.
        if (g > 1)
            for (int slot = 0; slot < c; ++slot) {
                const int x = 8 * w8 * (slot + 1) - 280;
                if (grp > 0)
                    plane0.Text(drawWidth, 1200, x, 650, chart::Format("%d", 5 - grp), 20, 2.0f,
                                1, -1800);
                plane0.Text(drawWidth, 1200, x, 650, chart::Format("%d", 4 - grp), 20, 2.0f, 0,
                            -1800);
            }
        for (int r = 0; r < 1200; ++r) {
            std::fill(line.begin(), line.end(), 0);
            std::copy_n(plane0.Row(r), rowBytes, line.data());
            for (int j = 1; j <= c; ++j) {
                BYTE *slot = line.data() + static_cast<size_t>(j) * rowBytes + (j - 1) * w8;
                std::copy_n(ver.Row(r), w8, slot);
                for (int at : {1, w8 - 5, w8 - 4})
                    if (at >= 0 && at < w8) slot[at] = 0xFF;
            }
            if (!file.WriteLine(line)) return FALSE;
        }
    }
    return file.Close();
}

} // namespace editcommon
