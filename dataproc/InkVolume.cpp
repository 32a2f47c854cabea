/*
 * Builds the ink byte tables at compile time and implements InkVolCtl. InitInkVolCtl turns each
 * head's ink factors into signed levels. BuildPatterns fills the density patterns once.
 * MaskInkDecData and FeatherInkMaskData then apply the row of a level's pattern to a line. Each
 * InitInkVolCtl resets the levels, ranges and saved buffer, but the patterns survive it. While no
 * patterns exist (m_rows 0), Pattern returns null and every line stays unchanged.
 */
#include "dataproc/InkVolume.h"

#include "dataproc/ToneGen.h"
#include "editors/common/QzTempBinding.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tarnix {

namespace {

// Each byte holds four 2-bit pixels; each pixel is mapped on its own. For example, 0x1B (pixels
// 3,2,1,0 from the low end) raises to 0x2F and lowers to 0x16.
constexpr InkByteTables MakeTables() {
    InkByteTables t{};
    constexpr BYTE kRaise[4] = {0, 2, 3, 3};
    constexpr BYTE kLower[4] = {0, 1, 1, 2};
    for (int v = 0; v < 256; ++v) {
        BYTE up = 0, down = 0;
        for (int px = 0; px < 4; ++px) {
            const int level = (v >> (2 * px)) & 3;
            up = BYTE(up | (kRaise[level] << (2 * px)));
            down = BYTE(down | (kLower[level] << (2 * px)));
        }
        // For example, 0x10 grows to 0x38. Bits shifted out at the byte's ends are lost here;
        // MaskItem adds the neighbours across byte borders.
        t.grow[v] = BYTE(v | ((v << 1) & 0xFF) | (v >> 1));
        t.lower[v] = down;
        t.raise[v] = up;
    }
    return t;
}

constexpr InkByteTables kTables = MakeTables();

} // namespace

const InkByteTables &InkTables() {
    return kTables;
}

int InkVolCtl::LevelOf(float factor) {
    // For example, factor 0.9 gives d 25.6 and level -25; factor 1.3 gives 76.8, capped to 63.
    const double d = std::fabs(double(factor) - 1.0) * 256;
    // A comparison with NaN is false, so the negated test sends NaN to 0 as well.
    if (!(d >= 1)) return 0; // also NaN
    const int level = d >= kMaxLevel ? kMaxLevel : int(d);
    return factor < 1 ? -level : level;
}

bool InkVolCtl::BuildPatterns(int nozzlesPerRow) {
    // Once built, a later call returns true without looking at nozzlesPerRow.
    if (m_rows > 0) return true;
    if (nozzlesPerRow <= 0) return false;
    const size_t patternSize = size_t(kPatternBytes) * size_t(nozzlesPerRow);
    std::vector<BYTE> patterns(patternSize * kPatterns);
    for (int k = 1; k <= kPatterns; ++k) {
        // 256 pixels of grey 255 - k, every dot doubled: rows of 64 bytes.
        BYTE *tone = WidenedTone(kPatternBytes, 2, nozzlesPerRow, BYTE(255 - k));
        // On failure m_rows stays 0, so no pattern is visible and a later call tries again.
        if (!tone) return false;
        std::memcpy(patterns.data() + patternSize * size_t(k - 1), tone, patternSize);
        editcommon::QzTempFree(tone);
    }
    // m_rows is set only after the data is in place, so HasPattern never reports rows without
    // data.
    m_patterns = std::move(patterns);
    m_rows = nozzlesPerRow;
    return true;
}

bool InkVolCtl::HasPattern(int k) const {
    return m_rows > 0 && k >= 1 && k <= kPatterns;
}

const BYTE *InkVolCtl::PatternRow(int k, int row) const {
    if (!HasPattern(k) || row < 0 || row >= m_rows) return nullptr;
    // Patterns lie one after another, m_rows rows each. For example, k 2, 320 rows and row 5 start
    // at byte (320 + 5) x 64 = 20800.
    return m_patterns.data() + (size_t(k - 1) * size_t(m_rows) + size_t(row)) * kPatternBytes;
}

const BYTE *InkVolCtl::Pattern(int level, int row) const {
    return PatternRow(level < 0 ? -level : level, row);
}

void InkVolCtl::InitInkVolCtl(
    const ktx::InkVolHead (&records)[ktx::kMaxColours][ktx::kMaxHeadsPerColour], int colours,
    int heads, int bitsPerPixel, int lineBytes) {
    // Everything is cleared first, so colours and heads beyond the given counts keep level 0.
    std::memset(m_headLevel, 0, sizeof m_headLevel);
    std::memset(m_featherLevel, 0, sizeof m_featherLevel);
    std::memset(m_rangeLevel, 0, sizeof m_rangeLevel);
    std::memset(static_cast<void *>(m_ranges), 0, sizeof m_ranges);
    m_bits = std::max(bitsPerPixel, 1);
    colours = std::clamp(colours, 0, ktx::kMaxColours);
    heads = std::clamp(heads, 0, ktx::kMaxHeadsPerColour);
    for (int c = 0; c < colours; ++c)
        for (int h = 0; h < heads; ++h) {
            const ktx::InkVolHead &r = records[c][h];
            m_ranges[c][h] = r;
            // Clamping keeps the range loops inside range[].
            m_ranges[c][h].rangeCount = std::clamp(r.rangeCount, 0, ktx::kInkVolRanges);
            m_headLevel[c][h] = LevelOf(r.headFactor);
            m_featherLevel[c][h][0] = LevelOf(r.startFeatherFactor);
            m_featherLevel[c][h][1] = LevelOf(r.endFeatherFactor);
            for (int k = 0; k < m_ranges[c][h].rangeCount; ++k)
                m_rangeLevel[c][h][k] = LevelOf(r.range[k].factor);
        }
    // Whole 256-byte blocks and 4096 bytes more, as the line buffers of the distribution.
    const size_t bytes = size_t(std::max(lineBytes, 0)) / 256 * 256 + 4096;
    // Replacing the buffer can move it, so pointers taken earlier from SavedLine must not be
    // reused.
    m_saved.assign(bytes, 0);
}

int InkVolCtl::HeadLevel(int colour, int head) const {
    return InRange(colour, head) ? m_headLevel[colour][head] : 0;
}

int InkVolCtl::FeatherLevel(int colour, int head, int side) const {
    return InRange(colour, head) && (side == 0 || side == 1) ? m_featherLevel[colour][head][side]
                                                              : 0;
}

int InkVolCtl::RangeLevel(int colour, int head, int range) const {
    return InRange(colour, head) && range >= 0 && range < ktx::kInkVolRanges
               ? m_rangeLevel[colour][head][range]
               : 0;
}

void InkVolCtl::MaskItem(BYTE *line, const BYTE *pattern, bool remove, int bytes,
                         int mark) const {
    if (!line || !pattern || bytes <= 0) return;
    const InkByteTables &t = kTables;
    // Adding at one bit per pixel puts new dots only on pattern bits next to dots already set.
    if (m_bits == 1 && !remove) {
        // New dots only beside existing ones: a bit's neighbours across the byte border count.
        BYTE before = 0; // the previous byte as it was
        for (int i = 0; i < bytes; ++i) {
            const BYTE v = line[i];
            BYTE g = t.grow[v];
            // The next byte's top bit is this byte's right neighbour, and the previous byte's low
            // bit is its left one.
            if (i + 1 < bytes && (line[i + 1] & 0x80)) g |= 0x01;
            if (before & 0x01) g |= 0x80;
            line[i] = BYTE(v | (g & pattern[i % kPatternBytes]));
            // The byte's value before the change is kept, so dots added here do not spread into
            // the next byte.
            before = v;
        }
        if (mark) line[0] = 255;
        return;
    }
    for (int i = 0; i < bytes; ++i) {
        const BYTE v = line[i];
        // Under the pattern, one bit per pixel simply drops the dots, and more bits replace each
        // taken pixel by its lowered or raised value. For example, 0x1B under 0xFF being removed
        // becomes 0x16.
        const BYTE taken = BYTE(v & pattern[i % kPatternBytes]);
        BYTE kept = BYTE(v & ~taken);
        // Multi-bit drops change one size instead of disappearing.
        if (m_bits > 1) kept = BYTE(kept | (remove ? t.lower[taken] : t.raise[taken]));
        line[i] = kept;
    }
    // The mark is 255 for a removal and 0xAA for an addition.
    if (mark) line[0] = remove ? 255 : 0xAA;
}

void InkVolCtl::MaskInkDecData(BYTE *line, int bytes, int colour, int head, int nozzle,
                               int mark) const {
    if (!line || bytes <= 0 || !InRange(colour, head)) return;
    const int L = m_headLevel[colour][head];
    if (L != 0) {
        // The head level uses the nozzle as its pattern row; a row outside the pattern gives null
        // and is skipped.
        if (const BYTE *p = Pattern(L, nozzle)) MaskItem(line, p, L < 0, bytes, 0);
    }
    const ktx::InkVolHead &r = m_ranges[colour][head];
    for (int k = 0; k < r.rangeCount; ++k) {
        if (nozzle < r.range[k].firstNozzle || nozzle > r.range[k].lastNozzle) continue;
        const int R = m_rangeLevel[colour][head][k];
        if (R != 0) {
            // Range patterns are read mirrored: with 320 rows, nozzle 0 uses row 319. Only this
            // step writes the mark.
            if (const BYTE *p = Pattern(R, m_rows - nozzle - 1)) MaskItem(line, p, R < 0, bytes, mark);
        }
        // Even a range of level 0 ends the search.
        return; // only the first range holding the nozzle
    }
}

// Follows the same first-range rule as MaskInkDecData. It does not check whether patterns exist.
bool InkVolCtl::ChangesLine(int colour, int head, int nozzle) const {
    if (!InRange(colour, head)) return false;
    if (m_headLevel[colour][head] != 0) return true;
    const ktx::InkVolHead &r = m_ranges[colour][head];
    for (int k = 0; k < r.rangeCount; ++k)
        if (nozzle >= r.range[k].firstNozzle && nozzle <= r.range[k].lastNozzle)
            return m_rangeLevel[colour][head][k] != 0;
    return false;
}

void InkVolCtl::FeatherInkMaskData(BYTE *line, int bytes, int colour, int head, int featherLine,
                                   int side) const {
    // Uses the object's single saved buffer, shared by every caller of this form.
    FeatherInkMaskData(line, bytes, colour, head, featherLine, side, m_saved.data(),
                       SavedLineBytes());
}

void InkVolCtl::FeatherInkMaskData(BYTE *line, int bytes, int colour, int head, int featherLine,
                                   int side, const BYTE *saved, int savedBytes) const {
    const int L = FeatherLevel(colour, head, side);
    if (!line || bytes <= 0 || L == 0 || m_rows <= 0) return;
    // Wraps negative lines as well: with 320 rows, line -1 uses row 319.
    const int row = ((featherLine % m_rows) + m_rows) % m_rows;
    const BYTE *p = Pattern(L, row);
    if (!p) return;
    if (L < 0) {
        // Removal clears the pattern bits at any bit depth, without the lower table.
        for (int i = 0; i < bytes; ++i)
            line[i] = BYTE(line[i] & ~p[i % kPatternBytes]);
        return;
    }
    // Only as far as the saved copy reaches.
    const int n = saved ? std::min(bytes, savedBytes) : 0;
    for (int i = 0; i < n; ++i)
        line[i] = BYTE(line[i] | (p[i % kPatternBytes] & saved[size_t(i)]));
}

} // namespace tarnix
