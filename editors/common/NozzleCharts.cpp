// The nozzle status charts (2-bit and 1-bit from one template, and the fancy one) and the stripe
// bitmap.
#include "editors/common/ChartPicture.h"

#include "platform/Path.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace editcommon {

using chart::ChartFile;
using chart::Picture;

namespace {

const char *const kColourNames[kChartMaxColours] = {"C", "M", "Y", "K", "W1", "W2", "W1", "W2"};

// The template row pattern: grey bands of the three pixel values, an eight-step staircase, and
// single values that mark the row's parity and third.
Picture NozzleTemplate(int w, int lines) {
    Picture t(w, lines);
    const int b8 = w / 8;
    const int s = (w + 10 - 4 * b8 - (4 * b8) / 3) / 8;
    const int sixth = std::max(lines / 6, 1);
    for (int r = 0; r < lines; ++r) {
        t.Fill(r, 1, 2, 0xFF);
        t.Fill(r, b8 + 1, 2 * b8, 0x55);
        t.Fill(r, 2 * b8 + 1, 3 * b8, 0xAA);
        t.Fill(r, 3 * b8 + 1, 4 * b8, 0xFF);
        // At narrow widths the last steps run past the row: they are cut at its end.
        const INT64 step = INT64{r % 8} * s + 4 * b8 + 15;
        t.Fill(r, step, step + s - 1, 0xFF);
        t.Put(r, w - 5, 0xFF);
        for (int v = 1; v <= 3; ++v) t.Put(r, 4 * b8 + 4 * v - 2 + r % 2, static_cast<BYTE>(v));
        t.Put(r, 4 + 2 * (r % 3), static_cast<BYTE>((r / sixth) % 3 + 1));
        for (int v = 1; v <= 3; ++v) t.Put(r, 4 * b8 + 4 * v - 3, static_cast<BYTE>(v));
    }
    t.Text(3000, 16, "1", 16, 1.0f, 0, -1800);
    t.Text(3000, lines - 60, "1280", 16, 1.0f, 0, -1800);
    t.Fill(0, 8, 70, 0xF0);
    return t;
}

} // namespace

BOOL WriteNozzleStatusChart(const ChartSettings &s, const std::string &folder, int bitsPerPixel) {
    if (!ChartSettingsProblem(s).empty() || (bitsPerPixel != 1 && bitsPerPixel != 2))
        return FALSE;
    const int w = s.nozzleWidth, c = s.colours, lines = s.jets * s.groups;
    const Picture t = NozzleTemplate(w, lines);
    std::vector<Picture> planes;
    for (int p = 0; p < c; ++p) {
        planes.push_back(t);
        planes.back().Text(4 * w - 10, lines / 2, kColourNames[p], 36, 2.0f, 1, 1800);
    }
    ChartFile file;
    const int rowBytes = c * w;
    if (!file.Create(folder, bitsPerPixel == 2 ? "APStatus-G.adj" : "APStatus.adj",
                     rowBytes * 8 / bitsPerPixel, lines, c, bitsPerPixel, s.calibrationDpi,
                     ChartYDpi(s)))
        return FALSE;
    std::vector<BYTE> line(static_cast<size_t>(rowBytes) * c);
    for (int r = 0; r < lines; ++r) {
        std::fill(line.begin(), line.end(), 0);
        for (int p = 0; p < c; ++p) {
            BYTE *row = line.data() + static_cast<size_t>(p) * rowBytes;
            std::memcpy(row + p * w, planes[p].Row(r), w);
            row[rowBytes - 1] |= 1;
        }
        if (!file.WriteLine(line)) return FALSE;
    }
    return file.Close();
}

BOOL WriteFancyStatusChart(const ChartSettings &s, const std::string &folder) {
    if (!ChartSettingsProblem(s).empty()) return FALSE;
    constexpr int kRows = 1280, kBytes = 220, kBits = kBytes * 8;
    const int c = s.colours;
    Picture t(kBytes, kRows);
    for (int i = 0; i < 440; ++i) {
        if ((i / 3) % 2 == 0)
            chart::DrawTool().DrawRect(t.Data(), kBits, kRows, 1319 + i, i, 1759 - i, 440 - i);
        t.Fill(i, 0, 163, 0xFF);
    }
    static constexpr int kText[7][2] = {{3, 438},  {9, 365},  {15, 292}, {21, 219},
                                        {27, 146}, {33, 73}, {39, 0}};
    for (const auto &[height, y] : kText) {
        const std::string unit = chart::Format(" %dpt _ ", height) + s.logoText;
        std::string text;
        for (int n = 0; n < 30; ++n) text += unit;
        t.Text(1310, y, text, height, 1.0f, 1, -1800);
    }
    chart::DrawTool().DrawCircle(t.Data(), kBits, kRows, 217, 220, 217);
    Picture marked = t;
    for (int r : {304, 312, 320}) marked.Fill(r, 108, 109, 0xFF);

    const int rowBytes = 280 * c - 60;
    ChartFile file;
    if (!file.Create(folder, "APStatus-F.adj", rowBytes * 8 / 2, kRows, c, 2, s.calibrationDpi,
                     ChartYDpi(s)))
        return FALSE;
    std::vector<BYTE> line(static_cast<size_t>(rowBytes) * c);
    for (int r = 0; r < kRows; ++r) {
        std::fill(line.begin(), line.end(), 0);
        for (int p = 0; p < c; ++p) {
            BYTE *row = line.data() + static_cast<size_t>(p) * rowBytes;
            std::memcpy(row + kBytes * p, (p == 0 ? t : marked).Row(r), kBytes);
            if (p >= 1 && r % 32 == 0)
                std::memset(row + kBytes * c + 60 * (p - 1) + 15, 0xFF, 30);
            if (p == 0 && (r == 304 || r == 312 || r == 320))
                for (int k = 1; k < c; ++k) {
                    std::memset(row + kBytes * k + 105, 0xFF, 20);
                    std::memset(row + kBytes * k + 125, 0x1F, 15);
                }
            if (p == 0)
                for (int j = 1; j < c; ++j) {
                    BYTE *zone = row + kBytes * c + 60 * (j - 1);
                    if (r % 32 == 0) {
                        std::memset(zone, 0xFF, 20);
                        std::memset(zone + 38, 0xFF, 20);
                    } else if (r < 1248) {
                        zone[0] |= 0x80;
                        zone[58] |= 0x80;
                    }
                }
            row[rowBytes - 1] |= 1;
        }
        if (!file.WriteLine(line)) return FALSE;
    }
    return file.Close();
}

BOOL WriteStripeBitmap(const std::string &folder) {
    constexpr int kWidth = 6400, kHeight = 1280, kRowBytes = kWidth / 8;
    constexpr DWORD kImage = kRowBytes * kHeight, kOffset = 62;
    BYTE header[kOffset] = {};
    auto put32 = [&](int at, DWORD v) {
        for (int i = 0; i < 4; ++i) header[at + i] = static_cast<BYTE>(v >> (8 * i));
    };
    header[0] = 'B';
    header[1] = 'M';
    put32(2, kOffset + kImage);
    put32(10, kOffset);
    put32(14, 40);
    put32(18, kWidth);
    put32(22, kHeight);
    header[26] = 1;  // planes
    header[28] = 1;  // bits per pixel
    put32(34, kImage);
    // Palette: white, then black.
    header[54] = header[55] = header[56] = 0xFF;

    FILE *f = std::fopen(plat::ResolvePath(chart::ChartPath(folder, "text.bmp").c_str()).c_str(),
                         "wb");
    if (f == nullptr) return FALSE;
    std::vector<BYTE> row(kRowBytes, 0);
    for (int word = 1; word < kRowBytes / 4; word += 2) std::memset(&row[word * 4], 0xFF, 4);
    bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header;
    for (int y = 0; ok && y < kHeight; ++y) ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
    return std::fclose(f) == 0 && ok ? TRUE : FALSE;
}

} // namespace editcommon
