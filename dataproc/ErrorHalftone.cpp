#include "dataproc/ErrorHalftone.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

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
    // Levels are v x 257: the reciprocal 0xFFFF / level of a grey byte is 255 / v.
    for (int v = 1; v < 256; ++v) {
        const int level = v * 257;
        m_baseThreshold[v] = (kThreshold[level >> 12] - 4096) * 256;
        m_distanceTerm[v] = level < kDistanceLimit ? (0xFFFF / level) * kDistanceGain : 0;
    }
    for (int p = 0; p < l->planes; ++p) {
        m_error[p].assign(static_cast<size_t>(l->width), 0);
        m_state[p].assign(static_cast<size_t>(l->width), DotState{16, 16, 256, 0});
    }
    // Room for the leading zeros and whole 8-byte groups past the row's end.
    m_fired.assign(static_cast<size_t>(l->width) + 24, 0);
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
        auto row = [&](const BYTE *from) {
            m_forward[p] = !m_forward[p];
            const bool packed = l.srcBitsPerPixel == 8;
            if (m_forward[p])
                packed ? HalftoneRow<true, true>(from, p) : HalftoneRow<true, false>(from, p);
            else
                packed ? HalftoneRow<false, true>(from, p) : HalftoneRow<false, false>(from, p);
        };
        // The warm-up rows' output would be overwritten by the first real row: not written.
        if (m_rowsDone == l.startRow)
            for (int i = 0; i < kWarmUpRows; ++i)
                row(src);
        for (int r = 0; r < rows; ++r) {
            row(src);
            EmitRow(out);
            src += l.srcStride;
            out += nOutStride;
        }
    }
    m_rowsDone += rows;
    return true;
}

// A pixel fires when its level plus the errors it received passes the threshold: the level's
// base threshold with a little noise, raised near the last dot and lowered far from it (for light
// levels), the distance kept incrementally from the pixel before and the one above.
template <bool Forward, bool Packed>
void CErrorHalftone::HalftoneRow(const BYTE *src, int plane) {
    const tag_HALFTONE_LAYOUT &l = *m_pLayout;
    const int width = l.width;
    constexpr int kDir = Forward ? 1 : -1;
    const ptrdiff_t step = Packed ? kDir : kDir * static_cast<ptrdiff_t>(l.srcBitsPerPixel / 8);
    // The neighbour term (the weight x the fired pixels left and above) is left out: its weight is 0.
    static_assert(kNeighbourWeight == 0);
    // Grey bytes below this use distance modulation (their level v x 257 is below the limit).
    constexpr int kNear = (kDistanceLimit + 256) / 257;
    static_assert((kNear - 1) * 257 < kDistanceLimit && kNear * 257 >= kDistanceLimit);

    // Pointers at the row's first pixel in the direction of travel.
    const int first = Forward ? 0 : width - 1;
    const BYTE *s = src + static_cast<ptrdiff_t>(first) * (l.srcBitsPerPixel / 8);
    INT32 *error = m_error[plane].data() + first;
    DotState *state = m_state[plane].data() + first;
    BYTE *fired = m_fired.data() + l.startBit % 8 + first;
    BYTE *const end = fired + static_cast<ptrdiff_t>(width) * kDir;

    INT32 sq = kFarSquare, inc = 1, vinc = 1;
    UINT32 random = m_random;
    INT32 previous = 0; // the previous pixel's error; 7/16 of it goes to this pixel

    // One pixel: whether it fires, its distance state and its error.
    auto pixel = [&]() -> INT32 {
        const int v = *s;
        const DotState above = *state;
        INT32 t;
        if (v == 0) {
            t = 0x7FFFFFFF; // never fires; the distance state stands still
        } else {
            // xorshift32: cheap, and the object's own, so halftoners on other threads neither
            // share nor disturb its sequence.
            random ^= random << 13;
            random ^= random >> 17;
            random ^= random << 5;
            t = m_baseThreshold[v] + static_cast<INT32>(random >> 19) * 256;
            if (v < kNear) {
                const INT32 a = std::min(above.sq + above.vinc, kFarSquare);
                const INT32 along = Forward ? sq + inc : sq - inc + 2;
                const INT32 nearer = -static_cast<INT32>(along < a); // all ones or zero
                sq = (along & nearer) | (a & ~nearer);
                vinc = (vinc & nearer) | (std::min(above.vinc + 2, kFarIncrement) & ~nearer);
                inc = ((Forward ? inc + 2 : inc - 2) & nearer) | (above.inc & ~nearer);
                t += m_distanceTerm[v] - sq * kDistanceGain;
            } else {
                sq = 0;
                inc = 1;
                vinc = 1;
            }
        }
        INT32 e = ((7 * previous) >> 4) + v * 65792 + *error;
        // A dot resets the distance state: masks rather than branches, as dots come at random.
        const INT32 dot = -static_cast<INT32>(e > t);
        e -= dot & kDot;
        sq &= ~dot;
        inc = (inc & ~dot) | (dot & 1);
        vinc = (vinc & ~dot) | (dot & 1);
        *state = DotState{inc, vinc, sq, dot & 1};
        *fired = static_cast<BYTE>(dot & 1);
        s += step;
        error += kDir;
        state += kDir;
        fired += kDir;
        return e;
    };

    // 7/16 ahead, 3/16 behind-below, 5/16 below, 1/16 ahead-below; the first pixel of the row
    // keeps half of its error below. The error below the previous pixel waits in `pending` for
    // its 3/16 share.
    previous = pixel();
    INT32 pending = (previous * 8) >> 4;
    while (fired != end) {
        const INT32 e = pixel();
        error[-2 * kDir] = pending + ((3 * e) >> 4);
        pending = (previous + 5 * e) >> 4;
        previous = e;
    }
    error[-kDir] = pending;
    m_random = random;
}

void CErrorHalftone::EmitRow(BYTE *out) const {
    const tag_HALFTONE_LAYOUT &l = *m_pLayout;
    const int width = l.width;
    const BYTE *fired = m_fired.data();
    if (l.outBitsPerPixel == 1) {
        // Eight pixels' bytes (0 or 1) become one output byte, the first pixel in the top bit.
        const int lead = l.startBit % 8;
        BYTE *to = out + l.startBit / 8;
        const int bytes = (lead + width + 7) / 8;
        const int tail = (lead + width) % 8;
        for (int b = 0; b < bytes; ++b) {
            UINT64 group;
            std::memcpy(&group, fired + 8 * static_cast<size_t>(b), 8);
            const BYTE packed = static_cast<BYTE>((group * 0x8040201008040201ull) >> 56);
            BYTE mask = 0xFF;
            if (b == 0) mask = static_cast<BYTE>(mask >> lead);
            if (b == bytes - 1 && tail) mask = static_cast<BYTE>(mask & (0xFF00u >> tail));
            to[b] = static_cast<BYTE>((to[b] & ~mask) | (packed & mask));
        }
        return;
    }
    // Wider output pixels: a dot sets all the pixel's bits.
    const int bits = l.outBitsPerPixel;
    const BYTE dotBits = static_cast<BYTE>((1u << bits) - 1);
    const int lead = l.startBit % 8;
    INT64 byteIndex = -1;
    BYTE value = 0, mask = 0;
    for (int i = 0; i < width; ++i) {
        const INT64 bit = static_cast<INT64>(l.startBit + i) * bits;
        if (bit / 8 != byteIndex) {
            if (byteIndex >= 0) out[byteIndex] = static_cast<BYTE>((out[byteIndex] & ~mask) | value);
            byteIndex = bit / 8;
            value = 0;
            mask = 0;
        }
        const int shift = static_cast<int>(8 - bits - bit % 8);
        mask = static_cast<BYTE>(mask | (dotBits << shift));
        if (fired[lead + i]) value = static_cast<BYTE>(value | (dotBits << shift));
    }
    if (byteIndex >= 0) out[byteIndex] = static_cast<BYTE>((out[byteIndex] & ~mask) | value);
}
