// The colour offset charts: a reference of lines every 160 pixels printed by the first colour
// against a vernier of lines every 159 pixels printed by every other colour, block by block for
// each of its heads and channels (and, for the group chart, once per group).
#include "engine/print/AdjChartWriter.h"
#include "records/heads/HeadTypes.h"

#include <cstring>

namespace ktx::adj {

namespace {

using editcommon::chart::DrawTool;

// Each block is 2048 pixels (256 bytes) wide; a chart line gives every colour one such segment.
constexpr int kWidth = 2048, kBytes = 256;

// Eleven lines at x = 40 + 160i (40 to 1640), each with a 16-pixel bar to its right on every
// second line of the middle three fifths, framed top and bottom, with marks at 820 and 860 on
// either side of the middle line at 840.
Picture ReferenceBlock(int g) {
    const CRipDrawTool &tool = DrawTool();
    Picture a(kBytes, g);
    for (int i = 0; i <= 10; ++i) {
        const int x = 40 + 160 * i;
        tool.DrawDotVLine(a.Data(), kWidth, g, x, 0, g, 1);
        for (int y = g / 5; y < g - g / 5; y += 2) a.Run(y, x + 4, 16);
    }
    tool.DrawDotHLine(a.Data(), kWidth, g, 40, 0, 1641, 1);
    tool.DrawDotHLine(a.Data(), kWidth, g, 40, g - 1, 1641, 1);
    tool.DrawLine(a.Data(), kWidth, g, 820, 30, 840, 2);
    tool.DrawLine(a.Data(), kWidth, g, 860, 30, 840, 2);
    return a;
}

Picture VernierBlock(int g, bool reversed) {
    const CRipDrawTool &tool = DrawTool();
    Picture b(kBytes, g);
    for (int i = 0; i <= 10; ++i) {
        // The pitch is one pixel shorter than the reference's, so line i lies 5 - i pixels from
        // reference line i: at i = 5 both sit at 840, and at i = 6 the vernier's 999 is one left
        // of 1000, labelled 1.
        const int x = 45 + 159 * i;
        tool.DrawDotVLine(b.Data(), kWidth, g, x, 0, g, 1);
        for (int y = g / 5; y < g - g / 5; ++y)
            tool.SetBitRuns(b.Row(y), kWidth, x + 4, 16, 4, 2);
        // The reversed variant labels the same lines with the opposite sign.
        const int offset = reversed ? 5 - i : i - 5;
        Text(b, x + 60, 40, Printf("%d", offset), 32, 1.3f);
    }
    return b;
}

} // namespace

std::string ColourOffset(const Machine &m, int variant, bool perHead, int groupCount,
                         const std::string &folder) {
    const bool groupChart = groupCount > 0;
    const int groups = groupChart ? groupCount : 1;
    const int r = perHead ? 1 : m.channels;
    const int usable = m.UsableRows(true);
    // g is the number of lines per block (one block per channel, or per head with perHead); e.g.
    // 1280 usable rows and 4 channels give 320, and below 8 no chart is made.
    const int g = usable / r;
    if (g < 8) return std::string();
    // When the head type keeps rows per channel, a group spans the full nozzle rows of every head,
    // which is more than its blocks fill.
    const int groupLines =
        (heads::Of(m.headType).chartRowsPerChannelKept != 0 ? m.rows : usable) * m.heads;
    const int lines = groupLines * groups;
    const int rowBytes = kBytes * m.colours;
    // Plane 0 and the last plane carry the reference in every colour's segment; plane j carries
    // colour j's vernier in its own segment only.
    const int planes = m.colours + 1;
    const bool reversed = variant != 0;
    const char *arrow = m.xReversed ? "<" : ">";

    const Picture reference = ReferenceBlock(g);
    const Picture vernier = VernierBlock(g, reversed);

    const char *name = groupChart ? (reversed ? "APCLROT-1.adj" : "APCLROT-0.adj")
                                  : (reversed ? "APCLROT-C1.adj" : "APCLROT-C0.adj");
    const std::string path = ChartFilePath(folder, name);
    ChartFile file;
    if (!file.Create(path, rowBytes, lines, planes, m.encoderDpi, m.yDpi / m.interleave))
        return std::string();
    // Block n of a colour's head k and channel l (n = l + k x K, or k with one channel per head)
    // carries the vernier with the head's labels.
    const int blocks = perHead ? m.heads : m.heads * m.channels;
    for (int gi = 0; gi < groups; ++gi)
        for (int n = 0; n < blocks; ++n) {
            // E.g. with K = 2, block 3 is head 1, channel 1, both counted from 0.
            const int k = perHead ? n : n / m.channels, l = perHead ? 0 : n % m.channels;
            // Copy 0 stays unused because the first colour prints the reference.
            std::vector<Picture> copies(m.colours, vernier);
            for (int j = 1; j < m.colours; ++j) {
                Picture &copy = copies[j];
                for (int x = 100; x < kWidth; x += 160)
                    Text(copy, x, g - 2, Printf("%d", k + 1), 20, 1.0f);
                const std::string head = m.heads > 1 ? Printf("%d-%d%s", k + 1, l + 1, arrow)
                                                     : Printf("%d%s", l + 1, arrow);
                Text(copy, 2040, g / 2 + 24, head, 48, 0.5f);
                Text(copy, 1980, g / 2 - 24, m.ColourName(j), 32, 0.5f);
                if (groupChart) Text(copy, 1960, g - 24, Printf("G%d-%d", gi + 1, k + 1), 72, 0.4f);
            }
            for (int y = 0; y < g; ++y) {
                file.Next();
                for (int s = 0; s < m.colours; ++s) {
                    std::memcpy(file.Row(0) + kBytes * s, reference.Row(y), kBytes);
                    std::memcpy(file.Row(m.colours) + kBytes * s, reference.Row(y), kBytes);
                }
                for (int j = 1; j < m.colours; ++j)
                    std::memcpy(file.Row(j) + kBytes * j, copies[j].Row(y), kBytes);
                if (!file.Write()) return std::string();
            }
        }
    // Lines of a group below its blocks (head type 28 keeps the hidden rows' lines) stay blank.
    for (int y = groups * blocks * g; y < lines; ++y) {
        file.Next();
        if (!file.Write()) return std::string();
    }
    if (!file.Close()) return std::string();

    const int N = lines;
    // Direction 0 covers before to N and direction 1 covers N to N + 1000; the reversed variant
    // swaps them.
    const int before = groupChart ? -4000 : -8000;
    Companion ini;
    ini << "[PDIR]\r\n";
    if (reversed)
        ini << Printf("{0}=<%d~%d>\r\n", N, N + 1000) << Printf("{1}=<%d~%d>\r\n", before, N);
    else
        ini << Printf("{0}=<%d~%d>\r\n", before, N) << Printf("{1}=<%d~%d>\r\n", N, N + 1000);
    if (groupChart) ini << "[PSTPRATE]\r\n" << "{RATE}=0 \r\n";
    ini.Combination(m);
    ini << "[PIMGUNIT]\r\n" << Printf("{RE_LINES}=%d\r\n", m.interleave * usable);
    ini << "[PHLMASK]\r\n";
    // Each channel of the first colour's first head is allowed over all N lines.
    for (int k = 0; k < m.channels; ++k) ini << Printf("{0,0,0,%d}=<0~%d>\r\n", k, N);
    for (int j = 1; j < m.colours; ++j)
        for (int n = 0; n < blocks; ++n) {
            const int k = perHead ? n : n / m.channels, l = perHead ? 0 : n % m.channels;
            if (!groupChart) {
                // Colour j's head k, channel l prints only on its block's lines: g = 320 and n = 3
                // give <960~1280>.
                ini << Printf("{0,%d,%d,%d}=<%d~%d>\r\n", j, k, l, g * n, g * (n + 1));
                continue;
            }
            ini << Printf("{0,%d,%d,%d}=<%d~%d>", j, k, l, g * n, g * (n + 1));
            for (int gi = 1; gi < groups; ++gi)
                ini << Printf("<%d~%d>", gi * groupLines + g * n, gi * groupLines + g * (n + 1));
            ini << "\r\n";
        }
    // If the companion cannot be written, the result is empty even though the raster file stays
    // written.
    return ini.WriteFor(path) ? path : std::string();
}

} // namespace ktx::adj
