#include "dataproc/PassMask.h"

#include "dataproc/ToneGen.h"
#include "dataproc/detail/BitRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace tarnix {

namespace {

using Plane = std::vector<BYTE>;

// Deals the set bits of a plane into a planes: in row i, the set bits in scan order go to planes
// i mod a, i mod a + 1, ... in turn.
std::vector<Plane> Deal(const Plane &plane, int rowBytes, int rows, int a) {
    std::vector<Plane> out(size_t(a), Plane(plane.size(), 0));
    for (int i = 0; i < rows; ++i) {
        int next = i % a;
        const size_t at = size_t(i) * size_t(rowBytes);
        for (INT64 bit = 0; bit < INT64(rowBytes) * 8; ++bit) {
            if (!BitAt(plane.data() + at, bit)) continue;
            SetBit(out[size_t(next)].data() + at, bit);
            next = (next + 1) % a;
        }
    }
    return out;
}

// Every plane of the list dealt into a planes, the planes of one source side by side.
std::vector<Plane> DealAll(const std::vector<Plane> &planes, int rowBytes, int rows, int a) {
    if (a <= 1) return planes;
    std::vector<Plane> out;
    for (const Plane &p : planes)
        for (Plane &q : Deal(p, rowBytes, rows, a))
            out.push_back(std::move(q));
    return out;
}

} // namespace

void AndLine(BYTE *line, const BYTE *mask, int bytes) {
    int i = 0;
    for (; i + 4 <= bytes; i += 4) {
        UINT32 a, b;
        std::memcpy(&a, line + i, 4);
        std::memcpy(&b, mask + i, 4);
        a &= b;
        std::memcpy(line + i, &a, 4);
    }
    for (; i < bytes; ++i)
        line[i] &= mask[i];
}

std::vector<Plane> SplitPlanes(const BYTE *pattern, int rowBytes, int rows,
                               const PassMaskSpec &spec) {
    const size_t size = size_t(rowBytes) * size_t(rows);
    const int P = std::max(spec.passes, 1);
    if (P < 2) return {Plane(size, 0xFF)}; // one pass prints everything
    const int G = spec.headGroup ? std::max(spec.heads, 1) : 1;
    const int ways = ((spec.headGroup ? G : P) % 3 == 0) ? 3 : 2;
    std::vector<Plane> planes;
    Plane complement(size);
    for (size_t i = 0; i < size; ++i)
        complement[i] = BYTE(~pattern[i]);
    if (ways == 2) {
        planes.emplace_back(pattern, pattern + size);
    } else {
        // The pattern's dots go alternately to the first two planes, in scan order.
        Plane a(size, 0), b(size, 0);
        bool toA = true;
        for (INT64 bit = 0; bit < INT64(size) * 8; ++bit) {
            if (!BitAt(pattern, bit)) continue;
            SetBit((toA ? a : b).data(), bit);
            toA = !toA;
        }
        planes.push_back(std::move(a));
        planes.push_back(std::move(b));
    }
    planes.push_back(std::move(complement));
    if (!spec.headGroup) {
        planes = DealAll(planes, rowBytes, rows, P / ways);
    } else {
        planes = DealAll(planes, rowBytes, rows, G / ways);
        planes = DealAll(planes, rowBytes, rows, P / G);
    }
    // Pass counts that the ways do not divide leave the last passes without dots of their own;
    // the planes still cover every pixel once.
    while (int(planes.size()) < P)
        planes.emplace_back(size, 0);
    planes.resize(size_t(P));
    return planes;
}

void PassMask::Release() {
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_feather.clear();
    m_feather.shrink_to_fit();
    m_blockRows = 0;
}

bool PassMask::InitErrorNetDot(const PassMaskSpec &spec) {
    Release();
    PassMaskSpec s = spec;
    s.passes = std::max(s.passes, 1);
    s.heads = std::max(s.heads, 1);
    s.groupPasses = std::max(s.groupPasses, 1);
    s.period = std::max(s.period, 1);
    s.sets = std::max(s.sets, 1);
    s.phases = std::max(s.phases, 1);
    s.phaseDiv = std::max(s.phaseDiv, 1);
    s.bits = std::clamp(s.bits, 1, 8);
    s.lineBytes = (std::max(s.lineBytes, 4) + 3) / 4 * 4;
    s.featherRows = std::max(s.featherRows, 0);
    m_spec = s;

    const int R = s.period, P = s.passes, F = s.bits, E = s.lineBytes;
    const int L = std::clamp((std::max(s.width, 16) + 31) / 32 * 32 * 2, 64, 8192);
    const int lBytes = L / 8;

    // A mid grey: a third-density grey for a three-way split, else a checkerboard about half.
    const bool threeWay = ((s.headGroup ? s.heads : P) % 3) == 0;
    std::vector<BYTE> grey(size_t(L) * size_t(R + 1));
    for (int row = 0; row <= R; ++row)
        for (int col = 0; col < L; ++col)
            grey[size_t(row) * L + col] = threeWay ? 85 : ((row + col) % 2 == 0 ? 127 : 128);
    std::unique_ptr<BYTE, FreeTone> pattern(QzTempConvert(grey.data(), lBytes, L, R + 1));
    if (!pattern) return false;

    if (s.featherRows >= 1) {
        const int h = s.featherRows;
        std::vector<BYTE> ramp(size_t(L) * size_t(h));
        for (int i = 0; i < h; ++i) {
            const double v = (std::sin(i * 3.1415925 / h - 1.570796) + 1) * 0.5 * 253 + 0.01;
            std::memset(ramp.data() + size_t(i) * L, int(std::trunc(v)) + 1, size_t(L));
        }
        std::unique_ptr<BYTE, FreeTone> rows(QzTempConvert(ramp.data(), lBytes, L, h));
        if (!rows) return false;
        const int wide = lBytes * F;
        std::vector<BYTE> widened(static_cast<size_t>(wide));
        m_feather.assign(size_t(E) * size_t(h), 0);
        for (int i = 0; i < h; ++i) {
            WidenBits(rows.get() + size_t(i) * lBytes, widened.data(), wide, F);
            BYTE *to = m_feather.data() + size_t(i) * E;
            for (int b = 0; b < E; ++b)
                to[b] = widened[size_t(b % wide)];
        }
    }

    const std::vector<Plane> planes = SplitPlanes(pattern.get(), lBytes, R + 1, s);
    pattern.reset();

    // Each mask row takes every second pixel of its plane row from pixel 16 on (its X phase
    // further), widened to the bits per pixel and repeated along the line.
    const int T = (R + 1) * P;
    m_blockRows = T;
    const int C = s.phases, S = s.sets;
    const int pixels = (L / 16 - 1) * 8;
    const int produced = (L / 16 - 1) * F;
    m_rows.assign(size_t(S) * C * T * size_t(E), 0);
    std::vector<BYTE> narrow(size_t(lBytes), 0), wide(size_t(produced), 0);
    for (int set = 0; set < S; ++set)
        for (int k = 0; k < C; ++k)
            for (int l = 0; l < T; ++l) {
                const Plane &plane = planes[size_t(((l / (R + 1)) % P + set) % P)];
                const BYTE *src = plane.data() + size_t(l % (R + 1)) * lBytes;
                std::fill(narrow.begin(), narrow.end(), 0);
                for (int t = 0; t < pixels; ++t)
                    if (BitAt(src, (k + 16 + 2 * INT64(t)) % L)) SetBit(narrow.data(), t);
                WidenBits(narrow.data(), wide.data(), produced, F);
                BYTE *to = m_rows.data() + (size_t(set * C + k) * T + l) * size_t(E);
                for (int b = 0; b < E; ++b)
                    to[b] = wide[size_t(b % produced)];
            }
    m_stride = std::max(C / s.phaseDiv, 1);
    const int Q = std::max(P / (s.headGroup ? s.heads : 1), 1);
    m_endOffset = Q * R / s.phaseDiv;
    return true;
}

const BYTE *PassMask::Row(int f) const {
    if (f < 0 || f >= RowCount()) return nullptr;
    return m_rows.data() + size_t(f) * size_t(m_spec.lineBytes);
}

const BYTE *PassMask::FeatherRow(int i) const {
    if (i < 0 || i >= m_spec.featherRows || m_feather.empty()) return nullptr;
    return m_feather.data() + size_t(i) * size_t(m_spec.lineBytes);
}

const BYTE *PassMask::MaskPrintData(BYTE *line, int bytes, int set, int imageLine, int head, int windowRow,
                            int phase) const {
    if (imageLine < 0 || windowRow < 0 || m_rows.empty() || !line) return nullptr;
    const PassMaskSpec &s = m_spec;
    const int R = s.period, C = s.phases, V = s.phaseDiv, T = m_blockRows;
    const int Q = std::max(s.passes / (s.headGroup ? s.heads : 1), 1);
    INT64 f;
    if (s.headGroup) {
        f = INT64((windowRow / R) % s.groupPasses) * (R + 1) + (imageLine / C) % R +
            INT64(std::max(head, 0) % s.heads) * (R + 1) * Q;
    } else if (V < 2) {
        f = (INT64(windowRow % R) + INT64(R + 1) * (windowRow / R)) % (INT64(R + 1) * Q);
    } else {
        phase = (imageLine / V) % std::max(C / V, 1);
        f = INT64(imageLine % V) * (R + 1) + (imageLine / C) % (R + 1);
    }
    if (m_stride > 1) f += INT64(((phase % C) + C) % C) * T;
    if (s.sets > 1) f += INT64(m_stride) * T * (((set % s.sets) + s.sets) % s.sets);
    const BYTE *row = Row(int(f % std::max(RowCount(), 1)));
    // A line longer than the mask rows takes them again from its start: every pass of a line
    // reads the same positions, so the passes stay complementary.
    const int E = s.lineBytes;
    auto along = [&](const BYTE *mask, bool keep) {
        for (int at = 0; at < bytes; at += E) {
            const int n = std::min(E, bytes - at);
            if (keep) {
                AndLine(line + at, mask, n);
            } else {
                for (int i = 0; i < n; ++i)
                    line[at + i] &= BYTE(~mask[i]);
            }
        }
    };
    along(row, true);
    if (s.featherRows > 0 && !m_feather.empty()) {
        const int h = s.featherRows;
        if (windowRow < h) {
            const BYTE *fr = FeatherRow(windowRow);
            along(fr, false);
            return fr;
        }
        const int w = windowRow - m_endOffset;
        if (w >= 0 && w < h) {
            const BYTE *fr = FeatherRow(w);
            along(fr, true);
            return fr;
        }
    }
    return row;
}

} // namespace tarnix
