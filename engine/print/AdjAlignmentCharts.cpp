// The bidirectional offset chart (forward lines every 200 pixels against return lines every 199)
// and the head Y-direction offset chart (a reference bar against eleven marks a line apart).
#include "engine/print/AdjChartWriter.h"
#include "records/heads/HeadTypes.h"

#include <algorithm>
#include <cstring>

namespace ktx::adj {

namespace {

using editcommon::chart::DrawTool;

// A label in clearing text on a solid patch of its own size, so that it reads white on black.
void ClearedLabel(Picture &p, int x, int y, const std::string &text, int height) {
    const int width = height * static_cast<int>(text.size());
    for (int row = y - height; row < y; ++row) p.Run(row, std::max(x - width, 0), width);
    Text(p, x, y, text, height, 1.0f, 1);
}

} // namespace

std::string Bidirectional(const Machine &m, int speedLevel, bool masks,
                          const std::string &folder) {
    const int L = m.interleave * m.UsableRows(false);
    if (L < 64) return std::string();
    constexpr int kWidth = 2400, kBytes = 300, kRows = 4;
    const CRipDrawTool &tool = DrawTool();
    const char *forwardArrow = m.xReversed ? "<" : ">";
    const char *returnArrow = m.xReversed ? ">" : "<";

    // Forward image: a frame, lines every 200 pixels with bars on the outer thirds, the wedge at
    // the top, a dotted middle line and the direction.
    Picture fwd(kBytes, L);
    tool.DrawRect(fwd.Data(), kWidth, L, 50, 4, 2250, L - 4);
    for (int x = 50; x <= 2250; x += 200) {
        tool.DrawDotVLine(fwd.Data(), kWidth, L, x, 0, L, 1);
        for (int y = 0; y < L / 3; ++y) fwd.Run(y, x + 2, 32);
        for (int y = L - L / 3; y < L; ++y) fwd.Run(y, x + 2, 32);
    }
    for (int k = 0; k < 23; ++k) fwd.Run(k, 1049 - k, 2 * k + 1);
    tool.DrawDotHLine(fwd.Data(), kWidth, L, 50, L / 2, 2250, 2);
    Text(fwd, 2250, L / 4, forwardArrow, 48, 1.0f);

    // Return image: lines every 199 pixels from 1050 both ways, numbered by their step from the
    // middle, the wedge mirrored at the bottom and the opposite direction.
    Picture ret(kBytes, L);
    const int labelY = L - L / 4;
    for (int k = 0; 1050 - 199 * k >= 50; ++k) {
        const int x = 1050 - 199 * k;
        tool.DrawDotVLine(ret.Data(), kWidth, L, x, 0, L, 1);
        const std::string label = k == 0 ? "0" : Printf("-%d", k);
        ClearedLabel(ret, x + 16 * static_cast<int>(label.size()) + 95, labelY, label, 48);
    }
    for (int k = 1; 1050 + 199 * k <= 2250; ++k) {
        const int x = 1050 + 199 * k;
        tool.DrawDotVLine(ret.Data(), kWidth, L, x, 0, L, 1);
        const std::string label = Printf("%d", k);
        ClearedLabel(ret, x + 16 * static_cast<int>(label.size()) + 90, labelY, label, 48);
    }
    for (int k = 0; k < 23; ++k) ret.Run(L - 1 - k, 1049 - k, 2 * k + 1);
    Text(ret, 2250, L / 2 + 24, returnArrow, 48, 1.0f);

    const std::string path = ChartFilePath(folder, Printf("APRETDIV-%d.adj", speedLevel));
    ChartFile file;
    if (!file.Create(path, kRows * kBytes, 2 * L, kRows, m.encoderDpi, m.yDpi))
        return std::string();
    for (int r = 0; r < 2 * L; ++r) {
        file.Next();
        const BYTE *source = r < L ? fwd.Row(r) : ret.Row(r - L);
        const bool marked = r < L / 2 + 100 || r > 2 * L - L / 2 - 100;
        for (int k = 0; k < kRows; ++k) {
            BYTE *row = file.Row(k);
            std::memcpy(row + kBytes * k, source, kBytes);
            for (int q = 0; q < kRows; ++q) {
                if (marked) row[kBytes * q + 296 - 2 * k] = 0xFF;
                if (r < 2 * L / 3) row[kBytes * q + 285] |= 0x01;
            }
        }
        if (!file.Write()) return std::string();
    }
    if (!file.Close()) return std::string();

    const int split = L - (heads::Of(m.headType).slanted ? 138 : 10);
    const int whole = 2 * L;
    Companion ini;
    ini << "[PDIR]\r\n";
    if (m.xReversed)
        ini << Printf("{0}=<%d~%d>\r\n", split, whole) << Printf("{1}=<%d~%d>\r\n", -5000, split);
    else
        ini << Printf("{0}=<%d~%d>\r\n", -5000, split) << Printf("{1}=<%d~%d>\r\n", split, whole);
    ini.Combination(m);
    ini << "[PSTPRATE]\r\n" << "{RATE}=0 \r\n";
    ini << "[PIMGUNIT]\r\n" << Printf("{RE_LINES}=%d\r\n", L);
    ini << "[PHLMASK]\r\n";
    for (int c = 0; c < m.colours; ++c) {
        ini << Printf("{0,%d,0,0}=<0~%d>\r\n", c, whole);
        if (masks)
            for (int k = 2; k < m.channels; k += 2)
                ini << Printf("{0,%d,0,%d}=<0~%d>\r\n", c, k, whole);
    }
    return ini.WriteFor(path) ? path : std::string();
}

std::string HeadYOffset(const Machine &m, bool oneRow, const std::string &folder) {
    // Slot j compares colour j + 1 with colour 0, the reference (a machine of one colour gets the
    // reference alone).
    const int slots = std::max(m.colours - 1, 1);
    const int heads = oneRow ? 1 : m.heads;
    const int planes = m.colours + 1;
    const int rowBytes = 168 * slots;
    const int xDpi = m.encoderDpi > 400 ? m.encoderDpi / 2 : m.encoderDpi;
    const int f = 2 * m.yDpi < 500 ? 4 : 2;
    const int band = 2 * m.yDpi * f; // lines of one head row
    const int lines = band * heads;
    if (band < 200) return std::string();

    // One band: the reference bars every 72 lines from line 100, and beside them eleven marks one
    // line apart from 5 above to 5 below, labelled with the offset they show.
    Picture reference(168, band), marks(168, band);
    for (int y = 100; y + 6 < band; y += 72) {
        reference.Fill(y, 0, 140, 0xFF);
        for (int i = -5; i <= 5; ++i) {
            const int first = 12 * (i + 5) + 2;
            marks.Fill(y + i, first, first + 9, 0xFF);
        }
    }
    for (int i = -5; i <= 5; ++i) {
        const std::string label =
            i == 0 ? std::string("0") : Printf("%0.2f", -static_cast<double>(i) / f);
        Text(marks, 96 * (i + 5) + 90, 90, label, 48, 0.25f);
    }

    const std::string path = ChartFilePath(folder, "APPhYDirOff.adj");
    ChartFile file;
    if (!file.Create(path, rowBytes, lines, planes, xDpi, m.yDpi * f)) return std::string();
    for (int h = 0; h < heads; ++h) {
        Picture head = marks;
        Text(head, 1336, band / 2, Printf("%d", h + 1), 48, 0.5f);
        for (int y = 0; y < band; ++y) {
            file.Next();
            for (int s = 0; s < slots; ++s) {
                std::memcpy(file.Row(0) + 168 * s, reference.Row(y), 168);
                std::memcpy(file.Row(m.colours) + 168 * s, reference.Row(y), 168);
                if (s + 1 < m.colours) std::memcpy(file.Row(s + 1) + 168 * s, head.Row(y), 168);
            }
            if (!file.Write()) return std::string();
        }
    }
    if (!file.Close()) return std::string();

    Companion ini;
    ini << "[PDIR]\r\n"
        << Printf("{0}=<%d~%d>\r\n", -5000, lines) << Printf("{1}=<%d~%d>\r\n", lines, lines + 1000);
    ini.Combination(m);
    ini << "[PHLMASK]\r\n";
    for (int c = 0; c < m.colours; ++c)
        for (int h = 0; h < m.heads; ++h)
            for (int k = 0; k < m.channels; ++k) {
                if (h < heads && k == 0)
                    ini << Printf("{0,%d,%d,%d}=<%d~%d>\r\n", c, h, k, band * h, band * (h + 1));
                else
                    ini << Printf("{0,%d,%d,%d}=<0~0>\r\n", c, h, k);
            }
    return ini.WriteFor(path) ? path : std::string();
}

} // namespace ktx::adj
