/*
 * Builds feather masks: per-phase blocks of bit rows that FeatherProc ANDs into print lines, so a
 * zone shared by two passes fades from one pass into the other. Start normalises the spec. Each
 * builder makes a set of lead rows, usually followed by their complements so the second pass
 * prints what the first leaves out. Lay then spreads those rows over every phase into m_buf. A
 * builder must run before FeatherProc or Row return anything, and each builder begins by calling
 * Release, so a new build replaces the old one.
 */
#include "dataproc/Feather.h"

#include "dataproc/GreyDots.h"
#include "dataproc/ToneGen.h"
#include "dataproc/detail/BitRows.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>

namespace tarnix {

namespace {

using Bits = std::vector<BYTE>;

// Inverts every byte and keeps the size; an empty row stays empty.
Bits Complement(const Bits &r) {
    Bits c(r.size());
    for (size_t i = 0; i < r.size(); ++i)
        c[i] = BYTE(~r[i]);
    return c;
}

// A grey image halftoned in house into rows of outBytes bytes.
std::vector<Bits> Halftone(const std::vector<BYTE> &grey, int width, int rows, int outBytes) {
    // HalftoneGrey returns the rows back to back, outBytes bytes each, and they are cut into one
    // vector per row here.
    const std::vector<BYTE> dots = HalftoneGrey(grey, width, rows, outBytes);
    std::vector<Bits> out;
    for (int i = 0; i < rows; ++i)
        out.emplace_back(dots.begin() + ptrdiff_t(i) * outBytes,
                         dots.begin() + ptrdiff_t(i + 1) * outBytes);
    return out;
}

using Random = std::minstd_rand;

// A random number below n (0 for n <= 0).
int Below(Random &random, int n) {
    // The draw is taken modulo n, so n of 1 always gives 0.
    return n > 0 ? int(random() % unsigned(n)) : 0;
}

// Types 0..7: a grey per row, laid out as pixels of one value or none by a running sum, the
// pixels then displaced a little, halftoned in house into h rows of m bytes.
std::vector<Bits> GreyRampRows(const FeatherSpec &s, int h, int m, Random &random) {
    // The image is m * 8 one-bit pixels wide, so each halftoned row is exactly m bytes.
    const int type = s.type;
    const int width = m * 8;
    std::vector<int> rowGrey(static_cast<size_t>(h));
    for (int i = 0; i < h; ++i) {
        const double x = h > 1 ? double(i) / (h - 1) : 1.0;
        if (type <= 3) {
            // Types 0..3 run linearly from g to 255 - g. With strength 0.5, g = min(127,
            // trunc(127.5)) = 127, giving 127..128. With full strength on type 0, g is 85, giving
            // 85..170.
            const int g = s.strength < 0.9f ? std::min(127, int(std::trunc((1 - s.strength) * 255)))
                                            : (type == 3 ? 128 : 85);
            rowGrey[size_t(i)] = int(g + (255 - 2 * g) * x);
        } else {
            int low = type == 7 ? 16 : 8, high = type == 7 ? 239 : 245;
            if (type == 6) low = 10;
            if (s.strength < 0.99f) {
                high = int(std::trunc(s.strength * 255));
                low = 255 - high;
            }
            // Goes from low at row 0 towards high at row h, which it never quite reaches since i
            // stops at h - 1. Strength 0.8 gives high 204 and low 51.
            const double sine = (std::sin(i * 3.1415925 / h - 1.570796) + 1) / 2;
            rowGrey[size_t(i)] = std::clamp(int(low + (high - low) * sine), 0, 255);
        }
    }
    std::vector<BYTE> grey(size_t(width) * h, 0);
    for (int i = 0; i < h; ++i) {
        const int rg = rowGrey[size_t(i)];
        // A pixel is either v or 0, and about rg / v of the pixels in a row are set. For example,
        // rg 115 with v 230 sets every other pixel. The random start keeps rows from lining up.
        const int v = type <= 3 ? 230 : (rg >= 128 ? 255 : 220);
        int sum = Below(random, v);
        for (int x = 0; x < width; ++x) {
            sum += rg;
            if (sum > v) {
                grey[size_t(i) * width + x] = BYTE(v);
                sum -= v;
            }
        }
    }
    // Every pixel takes the one d rows and columns further (types 0..3 only for deep zones).
    const int reach = type <= 3 ? h / (((h + 2) / 1) * 3) : std::max(2, h / 10);
    std::vector<BYTE> moved(grey);
    int prev = -1;
    // Displacement runs only when reach exceeds 1. A draw equal to the one before is bumped by
    // one, so d can reach `reach` itself. The source row and column are clamped to the image's
    // last ones.
    for (int i = 0; i < h && reach > 1; ++i)
        for (int x = 0; x < width; ++x) {
            int d = Below(random, reach);
            if (d == prev) ++d;
            prev = d;
            const int si = std::min(i + d, h - 1), sx = std::min(x + d, width - 1);
            moved[size_t(i) * width + x] = grey[size_t(si) * width + sx];
        }
    std::vector<Bits> pattern = Halftone(moved, width, h, m);
    // Type 7 leaves its first lead row without dots.
    if (type == 7) std::fill(pattern[0].begin(), pattern[0].end(), 0);
    return pattern;
}

// Type 8: random vertical runs down to the last row.
void VerticalRuns(std::vector<Bits> &pattern, int h, int m, Random &random) {
    // Only the first band bytes (at most 256) get random runs. Each of their bit columns is set
    // from a random row down to row h - 1, and the bytes past the band repeat the band.
    const int band = std::min(m, 256);
    for (int col = 0; col < 8 * band; ++col)
        for (int r = Below(random, h); r < h; ++r)
            SetBit(pattern[size_t(r)].data(), col);
    for (Bits &r : pattern)
        for (int b = band; b < m; ++b)
            r[size_t(b)] = r[size_t(b % band)];
}

// Type 9: a random boundary walking towards random targets, filled below, softened and turned
// into dots by the grey module (the hard boundary itself without the module).
void SoftBoundary(std::vector<Bits> &pattern, int h, int m, Random &random) {
    constexpr int kCols = 2048;
    std::vector<double> img(size_t(kCols) * h, 0.0);
    // Targets lie in h/2..h. At h the clamp below fills nothing in that column.
    int at = h / 2, target = h / 2 + Below(random, h - h / 2 + 1);
    for (int x = 0; x < kCols; ++x) {
        if (at == target) target = h / 2 + Below(random, h - h / 2 + 1);
        // The boundary moves at most two rows per column towards its target.
        at += at < target ? std::min(2, target - at) : -std::min(2, at - target);
        for (int r = std::clamp(at, 0, h); r < h; ++r)
            img[size_t(r) * kCols + x] = 255;
    }
    // Each pass sets every empty pixel to the mean of its in-bounds neighbours from the previous
    // pass, and filled pixels keep their value. Five passes spread a gradient about five rows
    // above the boundary.
    for (int pass = 0; pass < 5; ++pass) {
        std::vector<double> next = img;
        for (int r = 0; r < h; ++r)
            for (int x = 0; x < kCols; ++x) {
                if (img[size_t(r) * kCols + x] != 0) continue;
                double sum = 0;
                int n = 0;
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dx = -1; dx <= 1; ++dx) {
                        if (!dr && !dx) continue;
                        const int rr = r + dr, xx = x + dx;
                        if (rr < 0 || rr >= h || xx < 0 || xx >= kCols) continue;
                        sum += img[size_t(rr) * kCols + xx];
                        ++n;
                    }
                next[size_t(r) * kCols + x] = n ? sum / n : 0;
            }
        img.swap(next);
    }
    std::vector<BYTE> grey(img.size());
    for (size_t i = 0; i < img.size(); ++i)
        grey[i] = BYTE(255 - std::clamp(int(img[i]), 0, 255));
    // Produces 256-byte rows, 2048 columns. Pattern bytes past them repeat them, since c = b %
    // 256.
    std::unique_ptr<BYTE, FreeTone> dots(QzTempConvert(grey.data(), kCols / 8, kCols, h));
    for (int r = 0; r < h; ++r)
        for (int b = 0; b < m; ++b) {
            const int c = b % (kCols / 8);
            BYTE v = 0;
            if (dots) {
                v = dots.get()[size_t(r) * (kCols / 8) + c];
            } else {
                // With no converted dots, only fully filled pixels are set, the first column in
                // the top bit.
                for (int bit = 0; bit < 8; ++bit)
                    if (img[size_t(r) * kCols + c * 8 + bit] >= 255) v |= BYTE(0x80u >> bit);
            }
            pattern[size_t(r)][size_t(b)] = v;
        }
}

// The first row of a ramp keeps only the dots its neighbour row lacks, spread evenly.
void ThinFirstRow(std::vector<Bits> &pattern, int m, Random &random) {
    Bits &a = pattern[0];
    const Bits &b = pattern[1];
    // Needs at least two pattern rows; BuildGeneric calls this only when h > 4.
    INT64 only = 0, empty = 0;
    const INT64 bits = INT64(m) * 8;
    for (INT64 bit = 0; bit < bits; ++bit) {
        const bool inA = BitAt(a.data(), bit), inB = BitAt(b.data(), bit);
        // Dots row b also has are dropped from row a. `only` counts a's remaining dots and `empty`
        // counts the positions neither row has.
        if (inA && inB) ClearBit(a.data(), bit);
        only += inA && !inB;
        empty += !inA && !inB;
    }
    if (empty == 0) return;
    // The share of b's free positions that a filled. With only 100 and empty 300 the ratio is
    // 0.25, so every fourth free position gets a dot.
    const double ratio = double(only) / double(empty + only);
    double sum = Below(random, 100) * ratio / 100;
    // Re-lays a's dots evenly over the positions b leaves free, using a running sum with a random
    // start. Row a stays disjoint from b.
    for (INT64 bit = 0; bit < bits; ++bit) {
        if (BitAt(b.data(), bit)) continue;
        ClearBit(a.data(), bit);
        sum += ratio;
        if (sum >= 1) {
            SetBit(a.data(), bit);
            sum -= 1;
        }
    }
}

} // namespace

void Feather::Release() {
    m_buf.clear();
    m_buf.shrink_to_fit();
    m_rowLen = 0;
    m_blockRows = 0;
    m_colourStep = 0;
}

// Block layout is phase-major: each phase holds m_blockRows rows of m_rowLen bytes. Out-of-range
// requests and an empty buffer give null.
const BYTE *Feather::Row(int phase, int r) const {
    if (m_buf.empty() || r < 0 || r >= m_blockRows || phase < 0 || phase >= m_spec.phases)
        return nullptr;
    return m_buf.data() + (size_t(phase) * m_blockRows + r) * size_t(m_rowLen);
}

// Source row r goes to block row r * q and is copied into the next q - 1 rows. Output bit b reads
// source bit b / widen, wrapped modulo the row's bits. Interleaved, phase i takes every C-th bit
// from bit i; with C = 2, phase 0 reads 0, 2, 4 and phase 1 reads 1, 3, 5. Otherwise phase i
// starts at bit firstBit * i. Empty source rows leave their block rows zero.
void Feather::Lay(const std::vector<std::vector<BYTE>> &rows, int widen, int q, INT64 firstBit,
                  bool interleaved) {
    const int C = m_spec.phases;
    m_buf.assign(size_t(C) * m_blockRows * size_t(m_rowLen), 0);
    const INT64 outBits = INT64(m_rowLen) * 8;
    for (int i = 0; i < C; ++i)
        for (size_t r = 0; r < rows.size(); ++r) {
            const Bits &src = rows[r];
            if (src.empty()) continue;
            const INT64 srcBits = INT64(src.size()) * 8;
            const int out = int(r) * q;
            if (out >= m_blockRows) break;
            BYTE *to = m_buf.data() + (size_t(i) * m_blockRows + out) * size_t(m_rowLen);
            for (INT64 b = 0; b < outBits; ++b) {
                const INT64 n = b / widen;
                const INT64 bit = interleaved ? i + n * C : firstBit * i + n;
                if (BitAt(src.data(), bit % srcBits)) SetBit(to, b);
            }
            for (int j = 1; j < q && out + j < m_blockRows; ++j)
                std::memcpy(to + size_t(j) * m_rowLen, to, size_t(m_rowLen));
        }
}

bool Feather::InitShapeFearther(const FeatherSpec &spec) {
    Release();
    // Types below 7 try the tone or shape ramps first. If that fails, a warning box is shown and
    // the generic builder runs instead.
    if (spec.type < 7 && !spec.useGeneric) {
        if (InitShapeFearther2(spec)) return true;
        MessageBox(nullptr, "Default Dither", "Warning", MB_OK);
    }
    return BuildGeneric(spec);
}

FeatherSpec Feather::Start(const FeatherSpec &spec) {
    Release();
    FeatherSpec s = spec;
    // Phases, expansion and xStep are at least 1, and bits lie in 1..8. Later divisions and modulo
    // by these rely on that.
    s.phases = std::max(s.phases, 1);
    s.expansion = std::max(s.expansion, 1);
    s.bits = std::clamp(s.bits, 1, 8);
    s.xStep = std::max(s.xStep, 1);
    m_spec = s;
    return s;
}

bool Feather::InitShapeFearther2(const FeatherSpec &spec) {
    const FeatherSpec s = Start(spec);
    const int q = s.expansion, C = s.phases, h = std::max(s.lead, 0), o = std::max(s.total, 0);
    // Output bits per source bit.
    const int widen = s.bits * s.xStep * q;
    const int rowBytes =
        ((std::max(s.passes, 1) * std::max(s.colours, 1) * 16 + 1028) / widen + 3) / 4 * 4;
    const int srcBytes = (rowBytes + 128) * C;
    const int srcRows = std::max(o / q, 1);
    std::unique_ptr<BYTE, FreeTone> src(
        (s.strength > 0.98f || s.type < 4) ? ToneRamp(s.type, srcBytes, srcRows)
                                           : ShapeRamp(s.type, srcBytes, srcRows, s.strength));
    if (!src) return false;
    auto srcRow = [&](int i) {
        const BYTE *p = src.get() + size_t(i) * srcBytes;
        return Bits(p, p + srcBytes);
    };
    // t is the number of source rows covering the lead zone, lead / expansion rounded up and at
    // most srcRows. count covers the whole block at source resolution.
    const int t = std::min((h + q - 1) / q, srcRows);
    const int count = (o + h + q - 1) / q;
    std::vector<Bits> rows(static_cast<size_t>(count));
    for (int i = 0; i < t && i < count; ++i)
        rows[size_t(i)] = srcRow(i);
    // Types 4 and up follow the t lead rows with their complements, in the same order.
    if (s.type >= 4) {
        for (int i = 0; i < t && t + i < count; ++i)
            rows[size_t(t + i)] = Complement(srcRow(i));
    } else {
        // The line of start-zone row t + i (i counted back from the zone's last row) meets the
        // other pass over it d block rows further on: in its end zone (row i) when i < t, past
        // that zone, printing the line in full, when t <= i < d (the row prints nothing), and
        // in its start zone (row t + i - d) beyond, with which the row shares the line.
        const int d = s.passHeight > 0 ? std::max((s.passHeight + q - 1) / q, t) : t;
        for (int i = 0; i < srcRows && t + i < count; ++i)
            rows[size_t(t + i)] =
                i < t || i >= d ? Complement(srcRow(i)) : Bits(size_t(srcBytes), 0);
        // A later start-zone row shares no dot with the row d before it; dots it loses that way
        // come back from the earlier row's own dots.
        for (int later = t + d; d > 0 && later < t + srcRows && later < count; ++later) {
            Bits &b = rows[size_t(later)];
            Bits &a = rows[size_t(later - d)];
            INT64 counted = 0;
            const INT64 bits = INT64(b.size()) * 8;
            for (INT64 bit = 0; bit < bits; ++bit) {
                const bool inA = BitAt(a.data(), bit), inB = BitAt(b.data(), bit);
                if (inA && inB) {
                    ClearBit(a.data(), bit);
                } else if (inB) {
                    ClearBit(b.data(), bit);
                    ++counted;
                }
            }
            for (INT64 bit = 0; bit < bits && counted > 0; ++bit)
                if (BitAt(a.data(), bit) && !BitAt(b.data(), bit)) {
                    ClearBit(a.data(), bit);
                    SetBit(b.data(), bit);
                    --counted;
                }
        }
    }
    // m_colourStep 16 makes FeatherProc read each colour 16 bytes further into the row.
    m_rowLen = rowBytes * widen;
    m_blockRows = o + h;
    m_colourStep = 16;
    if (m_blockRows < 1) return false;
    Lay(rows, widen, q, INT64(C) * 128, false);
    return true;
}

bool Feather::BuildGeneric(const FeatherSpec &spec) {
    const FeatherSpec s = Start(spec);
    const int F = s.bits, C = s.phases, q = s.expansion;
    const int h = std::max(s.lead, 0), o = std::max(s.total, 0);
    // Bytes per phase, rounded up to a multiple of 4; F = 2 gives 514, which becomes 516.
    const int f = (1028 / F + 3) / 4 * 4;
    const int m = (f + 128) * C;
    m_colourStep = 0;
    m_rowLen = f * F;
    m_blockRows = o + h;
    if (m_blockRows < 1) return false;
    // The seed depends only on the type, so a type always yields the same pattern.
    Random random(0x5EED + unsigned(s.type));

    std::vector<Bits> pattern(size_t(h), Bits(size_t(m), 0));
    const int type = s.type;
    if (h > 0 && type <= 7) {
        pattern = GreyRampRows(s, h, m, random);
    } else if (h > 0 && type == 8) {
        VerticalRuns(pattern, h, m, random);
    } else if (h > 0 && type == 9) {
        SoftBoundary(pattern, h, m, random);
    } else if (h > 0) {
        std::unique_ptr<BYTE, FreeTone> ramp(ShapeRamp(type, m, h, s.strength));
        // An unknown type whose ramp fails is rebuilt as type 8, which never fails once
        // m_blockRows is positive.
        if (!ramp) {
            FeatherSpec runs = s;
            runs.type = 8;
            return BuildGeneric(runs);
        }
        for (int r = 0; r < h; ++r)
            std::memcpy(pattern[size_t(r)].data(), ramp.get() + size_t(r) * m, size_t(m));
    }
    if (type > 6 && q > 1)
        for (Bits &r : pattern) {
            Bits wide(r.size(), 0);
            // The widened row keeps the row's byte size.
            WidenBits(r.data(), wide.data(), int(wide.size()), q);
            r.swap(wide);
        }
    if (type < 4 && h > 4) ThinFirstRow(pattern, m, random);
    // The lead rows, then their complements: the other pass over the zone prints what they leave.
    std::vector<Bits> rows(static_cast<size_t>(o + h));
    // Complements that fall beyond o + h are dropped. Rows from 2h on stay empty, which Lay leaves
    // as zero.
    for (int i = 0; i < h; ++i) {
        rows[size_t(i)] = pattern[size_t(i)];
        if (h + i < o + h) rows[size_t(h + i)] = Complement(pattern[size_t(i)]);
    }
    Lay(rows, F, 1, 0, true);
    return true;
}

bool Feather::StartBoundary(const FeatherSpec &spec) {
    Release();
    m_spec = spec;
    // Boundary masks have one phase of 1024-byte rows, which Lay copies bit for bit.
    m_spec.phases = 1;
    m_rowLen = 1024;
    m_blockRows = std::max(spec.lead, 0) + std::max(spec.total, 0);
    return m_blockRows >= 1;
}

void Feather::InitStpFearther(const FeatherSpec &spec, int groups) {
    if (!StartBoundary(spec)) return;
    const int h = std::max(spec.lead, 0), o = std::max(spec.total, 0);
    groups = std::max(groups, 1);
    // Each head group's band of the row joins from its own row on.
    std::vector<Bits> rows(size_t(o + h), Bits(size_t(m_rowLen), 0));
    // The last group's band takes the bytes the division leaves over.
    const int band = m_rowLen / groups;
    for (int r = 0; r < h; ++r) {
        for (int g = 0; g < groups; ++g)
            if (r >= g * (h / groups))
                std::fill(rows[size_t(r)].begin() + g * band,
                          g == groups - 1 ? rows[size_t(r)].end()
                                          : rows[size_t(r)].begin() + (g + 1) * band,
                          0xFF);
        if (h + r < o + h) rows[size_t(h + r)] = Complement(rows[size_t(r)]);
    }
    Lay(rows, 1, 1, 0, true);
}

void Feather::InitWaveFearther(const FeatherSpec &spec, int period) {
    if (!StartBoundary(spec)) return;
    const int h = std::max(spec.lead, 0), o = std::max(spec.total, 0);
    period = std::max(period, 2);
    std::vector<Bits> rows(size_t(o + h), Bits(size_t(m_rowLen), 0));
    for (INT64 x = 0; x < INT64(m_rowLen) * 8; ++x) {
        // A bit column starts at row 0 where x % period is 0, and fills nothing at half a period,
        // where the cosine is -1 and `from` is h.
        const int from = int(std::trunc(h / 2.0 - std::cos(2 * 3.14159265358979 * double(x % period) /
                                                            period) * h / 2.0));
        for (int r = std::max(from, 0); r < h; ++r)
            SetBit(rows[size_t(r)].data(), x);
    }
    for (int r = 0; r < h && h + r < o + h; ++r)
        rows[size_t(h + r)] = Complement(rows[size_t(r)]);
    Lay(rows, 1, 1, 0, true);
}

int Feather::FeatherProc(BYTE *line, int windowRow, int bytes, unsigned colour, int phase,
                   int *featherLine, int *side) const {
    if (m_buf.empty() || !line || windowRow < 0) return 0;
    const int h = std::max(m_spec.lead, 0), o = std::max(m_spec.total, 0);
    const int window = m_spec.windowRows;
    // Below o, the start zone reads block rows from the last one backwards: with o 4 and h 2,
    // window row 0 reads row 5 and row 3 reads row 2. Later rows count e back from the window's
    // end, so the last window row reads row 0. Rows with e outside 0..h-1, and every such row when
    // windowRows is not positive, are left unmasked and give 0.
    if (window > 0) windowRow %= window;
    int r, at, zone;
    if (windowRow < o) {
        r = o + h - windowRow - 1;
        at = windowRow;
        zone = 0;
    } else {
        const int e = window - windowRow - 1;
        if (e < 0 || e >= h) return 0;
        r = at = e;
        zone = 1;
    }
    if (featherLine) *featherLine = at;
    if (side) *side = zone;
    const int colours = std::max(m_spec.colours, 1);
    const int offset = m_colourStep > 0 ? m_colourStep * int(colour % unsigned(colours)) : 0;
    // The phase is reduced to 0..phases - 1, negative phases included.
    const BYTE *row = Row(((phase % m_spec.phases) + m_spec.phases) % m_spec.phases, r);
    if (!row) return 0;
    // Each byte is ANDed with the mask byte at the colour's offset, wrapping modulo the row
    // length. A return of 1 means the line was masked.
    for (int i = 0; i < bytes; ++i)
        line[i] &= row[size_t(offset + i) % size_t(m_rowLen)];
    return 1;
}

} // namespace tarnix
