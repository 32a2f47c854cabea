#include "dataproc/ErrorHalftone.h"

#include <algorithm>

namespace {

// Base threshold by level >> 12; entries i and 15 - i add up to 0x10100, so light and dark tones
// behave as mirror images.
constexpr INT32 kThreshold[16] = {0x1010, 0x2020, 0x3030, 0x4040, 0x5050, 0x6060, 0x7070, 0x8080,
                                  0x8080, 0x9090, 0xA0A0, 0xB0B0, 0xC0C0, 0xD0D0, 0xE0E0, 0xF0F0};

// One full dot in error units (a level of 0xFFFF in 1/256).
constexpr INT32 kDot = 0xFFFF00;
// Beyond this squared distance the distance term is already strong enough to fire any pixel;
// holding the square (and the vertical increment) there keeps the arithmetic inside 32 bits over
// long empty stretches.
constexpr INT32 kFarSquare = 0x7FFFFFFF / 419424;
constexpr INT32 kFarIncrement = 1 << 20;
constexpr int kWarmUpRows = 512;

} // namespace

CErrorHalftone::CErrorHalftone(const tag_HALFTONE_LAYOUT *pLayout) : m_pLayout(pLayout) {
    const tag_HALFTONE_LAYOUT *l = pLayout;
    m_valid = l != nullptr && l->width > 0 && l->rows >= 0 && l->planes >= 1 &&
              l->planes <= kMaxPlanes && l->srcBitsPerPixel >= 8 && l->srcBitsPerPixel % 8 == 0 &&
              l->planeBitOffset >= 0 && l->planeBitOffset % 8 == 0 &&
              (l->planes - 1) * (l->planeBitOffset / 8) < l->srcBitsPerPixel / 8 &&
              l->srcStride >= 0 && l->startBit >= 0 &&
              (l->outBitsPerPixel == 1 || l->outBitsPerPixel == 2 || l->outBitsPerPixel == 4 ||
               l->outBitsPerPixel == 8);
    if (!m_valid) return;
    m_rowsDone = l->startRow;
    m_reciprocal.resize(0xFFFF);
    m_reciprocal[0] = kFarSquare;
    for (INT32 i = 1; i < 0xFFFF; ++i)
        m_reciprocal[i] = 0xFFFF / i;
    for (int p = 0; p < l->planes; ++p) {
        m_error[p].assign(static_cast<size_t>(l->width), 0);
        m_state[p].assign(static_cast<size_t>(l->width), DotState{16, 16, 256, 0});
    }
}

bool CErrorHalftone::Run(const BYTE *pSource, BYTE *const *ppOut, unsigned nOutStride, int nRows) {
    if (!m_valid || pSource == nullptr || ppOut == nullptr || nRows <= 0) return false;
    const tag_HALFTONE_LAYOUT &l = *m_pLayout;
    const INT64 end = static_cast<INT64>(l.startRow) + l.rows;
    const int rows = static_cast<int>(std::min<INT64>(nRows, end - m_rowsDone));
    if (rows <= 0) return false;

    for (int p = 0; p < l.planes; ++p) {
        BYTE *out = ppOut[p];
        if (out == nullptr) continue;
        const BYTE *src = pSource + p * (l.planeBitOffset / 8);
        if (m_rowsDone == l.startRow) {
            for (int i = 0; i < kWarmUpRows; ++i) {
                m_forward[p] = !m_forward[p];
                HalftoneRow(src, out, p);
            }
        }
        for (int r = 0; r < rows; ++r) {
            m_forward[p] = !m_forward[p];
            HalftoneRow(src, out, p);
            src += l.srcStride;
            out += nOutStride;
        }
    }
    m_rowsDone += rows;
    return true;
}

UINT32 CErrorHalftone::NextRandom() {
    // xorshift32: cheap, and the object's own, so halftoners on other threads neither share nor
    // disturb its sequence.
    m_random ^= m_random << 13;
    m_random ^= m_random >> 17;
    m_random ^= m_random << 5;
    return m_random;
}

INT32 CErrorHalftone::Threshold(int level, bool forward, DotState &run, const DotState &above) {
    if (level == 0) return 0x7FFFFFFF;
    INT32 t = (kThreshold[level >> 12] + static_cast<INT32>(NextRandom() >> 19) - 4096) * 256;
    if (level < m_distanceLimit) {
        const INT32 a = std::min(above.sq + above.vinc, kFarSquare);
        if (forward && run.sq + run.inc < a) {
            run.sq += run.inc;
            run.inc += 2;
        } else if (!forward && run.sq - run.inc + 2 < a) {
            run.sq = run.sq - run.inc + 2;
            run.inc -= 2;
        } else {
            run.sq = a;
            run.inc = above.inc;
            run.vinc = std::min(above.vinc + 2, kFarIncrement);
        }
        t += (m_reciprocal[level] - run.sq) * m_distanceGain;
    } else {
        run = DotState{1, 1, 0, run.fired};
    }
    return t - (above.fired + run.fired) * m_neighbourWeight;
}

void CErrorHalftone::HalftoneRow(const BYTE *src, BYTE *out, int plane) {
    const tag_HALFTONE_LAYOUT &l = *m_pLayout;
    const int width = l.width;
    const int step = l.srcBitsPerPixel / 8;
    const int bits = l.outBitsPerPixel;
    const BYTE dotBits = static_cast<BYTE>((1u << bits) - 1);
    const bool forward = m_forward[plane];
    INT32 *error = m_error[plane].data();
    DotState *state = m_state[plane].data();

    DotState run{1, 1, kFarSquare, 0};
    INT32 carry = 0;    // 7/16 of the previous pixel's error
    INT32 previous = 0; // the previous pixel's error, 1/16 of which goes ahead-below
    int before = -1;    // the previous pixel's column

    // Output bits are gathered per byte and merged, so bits of the row's first and last bytes
    // outside the row keep their value.
    INT64 byteIndex = -1;
    BYTE value = 0, mask = 0;
    auto flush = [&]() {
        if (byteIndex >= 0) out[byteIndex] = static_cast<BYTE>((out[byteIndex] & ~mask) | value);
    };

    for (int k = 0; k < width; ++k) {
        const int i = forward ? k : width - 1 - k;
        const int v = src[static_cast<size_t>(i) * step];
        const int level = v * 257;
        const INT32 t = Threshold(level, forward, run, state[i]);
        INT32 e = carry + v * 65792 + error[i];
        const bool fired = e > t;
        if (fired) {
            e -= kDot;
            run.inc = 1;
            run.vinc = 1;
            run.sq = 0;
        }
        run.fired = fired ? 1 : 0;
        state[i] = run;

        if (before < 0) {
            error[i] = (e * 8) >> 4;
        } else {
            error[before] += (3 * e) >> 4;
            error[i] = (previous + 5 * e) >> 4;
        }
        carry = (7 * e) >> 4;
        previous = e;
        before = i;

        const INT64 bit = static_cast<INT64>(l.startBit + i) * bits;
        if (bit / 8 != byteIndex) {
            flush();
            byteIndex = bit / 8;
            value = 0;
            mask = 0;
        }
        const int shift = static_cast<int>(8 - bits - bit % 8);
        mask = static_cast<BYTE>(mask | (dotBits << shift));
        if (fired) value = static_cast<BYTE>(value | (dotBits << shift));
    }
    flush();
}
