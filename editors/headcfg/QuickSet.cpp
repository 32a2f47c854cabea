/*
 * Builds a quick layout. For each group, and for each head of up to colorsPerHead colours,
 * ApplyQuickSet finds the head's first channel. Then, for each colour and split, it picks a nozzle
 * row with RowOf and writes channel base + row, an X offset from the row position plus the head's
 * place, and a Y offset per group. The head type's editor row order decides how rows are numbered
 * and placed.
 */
#include "editors/headcfg/QuickSet.h"

#include "editors/headcfg/HeadGrid.h"
#include "editors/headcfg/HeadTypes.h"
#include "records/heads/HeadTypes.h"

#include <algorithm>

namespace headcfg {

int ProposedColorsPerHead(int headType, int splits) {
    // With splits given, 8 rows and 2 splits propose 4 colours per head; with none, the head-type
    // table's proposal is used.
    if (splits > 0) return RowsPerHead(headType) / splits;
    return heads::Of(headType).proposedColoursPerHead;
}

namespace {

// Row of split i (colour k of the head, split s) for the head type.
int RowOf(int h, int rows, int cph, int k, int s, int splits, bool reversed) {
    const int i = splits * k + s;
    const heads::EditorRowOrder order = heads::Of(h).editorRowOrder;
    if (order == heads::EditorRowOrder::kSplits)
        return reversed ? 31 - SambaOrder(s) : SambaOrder(s);
    if (order == heads::EditorRowOrder::kSgColours && cph >= 2) return SgOrder(i, reversed);
    if (order == heads::EditorRowOrder::kFixed) return RowOrder(h, i);
    return RowOrder(h, reversed ? rows - 1 - i : i);
}

double RowX(int h, int r, double widest, bool reversed, int s) {
    if (heads::Of(h).editorRowOrder == heads::EditorRowOrder::kSplits) {
        const int t = 31 - SambaOrder(s);
        // Rows 0..15 lie 14/1200 inch apart, about 0.2963 mm; rows from 16 on start at 7.0903 mm
        // with the same pitch.
        return t < 16 ? t * 14 * 25.4 / 1200 : (t - 16) * 0.2963 + 7.0903;
    }
    return reversed ? widest - RowPosition(h, r) : RowPosition(h, r);
}

} // namespace

int ApplyQuickSet(tag_PrintHeadOpt &record, int headType, int colors, int groups, int jetsPerGroup,
                  bool homeRight, const QuickSetChoice &choice) {
    const GridCounts counts = BoundCounts(colors, groups, 0);
    const int h = headType;
    const int rows = RowsPerHead(h);
    const int cph = std::clamp(choice.colorsPerHead, 1, 4);
    // With 8 rows and 2 colours per head there are 4 splits; the record holds at most kSplits.
    const int splits = std::min(rows / cph, static_cast<int>(kSplits));
    const int positions = std::min(rows, static_cast<int>(kSplits));
    double widest = 0;
    for (int j = 0; j < positions; ++j) {
        record.rowXPos[j] = static_cast<float>(RowPosition(h, j));
        widest = std::max(widest, RowPosition(h, j));
    }
    const int word = ShownWord(homeRight);
    // A head type with no rows still divides by 1.
    const unsigned R = static_cast<unsigned>(std::max(rows, 1));
    const unsigned S = static_cast<unsigned>(splits);
    const unsigned C = static_cast<unsigned>(counts.colors);
    const unsigned G = static_cast<unsigned>(counts.groups);
    for (unsigned g = 0; g < G; ++g) {
        const unsigned q = choice.descending ? G - 1 - g : g;
        for (unsigned c0 = 0; c0 < C; c0 += static_cast<unsigned>(cph)) {
            // This is the channel index of the head's first colour and split, rounded up to a
            // whole head of R rows. With 4 colours, 2 per head, 4 splits and 8 rows, group 0's
            // second head has slot 8, head 1 and base channel 8.
            const unsigned slot = choice.interleaved ? (G * c0 + q * static_cast<unsigned>(cph)) * S
                                                     : (q * C + c0) * S;
            const unsigned head = (slot + R - 1) / R;
            const long long base = static_cast<long long>(head) * R;
            double x = static_cast<double>(c0 / static_cast<unsigned>(cph)) * choice.headSpacingMm;
            const double d = choice.groupDistanceMm;
            if (d > 0 && g % 2 == 1) x += d;
            // A positive distance shifts odd groups by its value; a zero or negative one shifts
            // even groups by its size.
            if (d <= 0 && g % 2 == 0) x -= d;
            for (int k = 0; k < cph && c0 + static_cast<unsigned>(k) < C; ++k) {
                const int place = static_cast<int>(c0) + k;
                const int c = place < kQuickSetOrderLists
                                  ? std::clamp(choice.order[place], 0, kColors - 1)
                                  : place;
                record.groupXPos[c][g] = static_cast<float>(x);
                for (int s = 0; s < splits; ++s) {
                    const int r = RowOf(h, rows, cph, k, s, splits, choice.reversed);
                    record.channel[c][g][s] = static_cast<UINT32>(BoundChannel(base + r));
                    const double xr = RowX(h, r, widest, choice.reversed, s);
                    // Millimetres are stored as thousandths; the added 0.1 keeps a product just
                    // under a whole number from truncating one short.
                    record.xOffset[c][g][s][word] = static_cast<INT32>((xr + x) * 1000 + 0.1);
                }
                long long y =
                    g == 0 ? 0 : static_cast<long long>(jetsPerGroup - choice.overlapNozzles) * g;
                y *= 48;
                const heads::EditorRowOrder order = heads::Of(h).editorRowOrder;
                if (cph > 1 && order != heads::EditorRowOrder::kSgColours &&
                    order != heads::EditorRowOrder::kFixed)
                    y += (48 * k) / cph;
                record.yOffset[c][g] = static_cast<INT32>(y);
            }
        }
    }
    return splits;
}

} // namespace headcfg
