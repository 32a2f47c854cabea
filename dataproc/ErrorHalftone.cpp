#include "dataproc/ErrorHalftone.h"

#include "dataproc/HalftoneLight.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <system_error>
#include <thread>

namespace {

// Base threshold by level >> 12; entries i and 15 - i add up to 0x10100, so light and dark tones
// behave as mirror images.
constexpr INT32 kThreshold[16] = {0x1010, 0x2020, 0x3030, 0x4040, 0x5050, 0x6060, 0x7070, 0x8080,
                                  0x8080, 0x9090, 0xA0A0, 0xB0B0, 0xC0C0, 0xD0D0, 0xE0E0, 0xF0F0};

constexpr INT32 kDot = tarnix::kHalftoneDot;
constexpr INT32 kFarSquare = tarnix::kHalftoneFarSquare;
constexpr INT32 kFarIncrement = tarnix::kHalftoneFarIncrement;
constexpr int kWarmUpRows = 512;
// Planes of at least this many pixels run on threads of their own: below it a thread's start
// costs more than it saves.
constexpr INT64 kThreadedPixels = INT64(1) << 16;

} // namespace

CErrorHalftone::Plane::Plane(int width)
    : error(static_cast<size_t>(width), 0),
      state(static_cast<size_t>(width), DotState{16, 16, 256}),
      // Room for the leading zeros and whole 8-byte groups past the row's end.
      fired(static_cast<size_t>(width) + 24, 0), settled(static_cast<size_t>(width) + 2, 0) {}

bool CErrorHalftone::Usable(const tag_HALFTONE_LAYOUT *l) {
    return l != nullptr && l->width > 0 && l->rows >= 0 && l->planes >= 1 &&
           l->planes <= kMaxPlanes && l->srcBitsPerPixel >= 8 && l->srcBitsPerPixel % 8 == 0 &&
           l->planeBitOffset >= 0 && l->planeBitOffset % 8 == 0 &&
           (l->planes - 1) * (l->planeBitOffset / 8) < l->srcBitsPerPixel / 8 &&
           l->srcStride >= 0 && l->startBit >= 0 &&
           (l->outBitsPerPixel == 1 || l->outBitsPerPixel == 2 || l->outBitsPerPixel == 4 ||
            l->outBitsPerPixel == 8);
}

CErrorHalftone::CErrorHalftone(const tag_HALFTONE_LAYOUT *pLayout, LightLoop lightLoop)
    : m_pLayout(pLayout),
      m_lightVectors(lightLoop == LightLoop::Vectors && tarnix::HalftoneLightVectors()) {
    m_valid = Usable(pLayout);
    if (!m_valid) return;
    const tag_HALFTONE_LAYOUT *l = pLayout;
    m_rowsDone = l->startRow;
    // Levels are v x 257: the reciprocal 0xFFFF / level of a grey byte is 255 / v.
    for (int v = 1; v < 256; ++v) {
        const int level = v * 257;
        m_threshold[v] = (kThreshold[level >> 12] - 4096) * 256 +
                         (level < kDistanceLimit ? (0xFFFF / level) * kDistanceGain : 0);
    }
    for (int p = 0; p < l->planes; ++p)
        m_planes.push_back(std::make_unique<Plane>(l->width));
}

bool CErrorHalftone::NextObject(const tag_HALFTONE_LAYOUT *pLayout) {
    if (!m_valid || !Usable(pLayout) || pLayout->width != m_pLayout->width ||
        pLayout->planes != m_pLayout->planes)
        return false;
    m_pLayout = pLayout;
    m_rowsDone = pLayout->startRow;
    // A halftoner that has not run yet warms up on the first row of this image instead.
    return true;
}

bool CErrorHalftone::Run(const BYTE *pSource, BYTE *const *ppOut, unsigned nOutStride, int nRows) {
    if (!m_valid || pSource == nullptr || ppOut == nullptr || nRows <= 0) return false;
    const tag_HALFTONE_LAYOUT &l = *m_pLayout;
    const INT64 end = static_cast<INT64>(l.startRow) + l.rows;
    const int rows = static_cast<int>(std::min<INT64>(nRows, end - m_rowsDone));
    if (rows <= 0) return false;

    const bool warmUp = !m_warm;
    auto plane = [&](int p) {
        RunPlane(*m_planes[size_t(p)], pSource + p * (l.planeBitOffset / 8), ppOut[p], nOutStride,
                 rows, warmUp);
    };
    std::vector<int> used;
    for (int p = 0; p < l.planes; ++p)
        if (ppOut[p] != nullptr) used.push_back(p);
    const INT64 pixels = static_cast<INT64>(rows + (warmUp ? kWarmUpRows : 0)) * l.width;
    if (used.size() > 1 && pixels >= kThreadedPixels) {
        // Every plane but the first on a thread of its own; a plane whose thread cannot start
        // runs here.
        std::vector<std::thread> threads;
        for (size_t i = 1; i < used.size(); ++i) {
            try {
                threads.emplace_back(plane, used[i]);
            } catch (const std::system_error &) {
                plane(used[i]);
            }
        }
        plane(used[0]);
        for (std::thread &t : threads)
            t.join();
    } else {
        for (int p : used)
            plane(p);
    }
    m_warm = true;
    m_rowsDone += rows;
    return true;
}

void CErrorHalftone::RunPlane(Plane &plane, const BYTE *src, BYTE *out, unsigned outStride,
                              int rows, bool warmUp) {
    const tag_HALFTONE_LAYOUT &l = *m_pLayout;
    auto row = [&](const BYTE *from) {
        plane.forward = !plane.forward;
        const bool packed = l.srcBitsPerPixel == 8;
        if (plane.forward) {
            packed ? HalftoneRow<true, true>(from, plane) : HalftoneRow<true, false>(from, plane);
            SpreadErrors<true>(plane);
        } else {
            packed ? HalftoneRow<false, true>(from, plane) : HalftoneRow<false, false>(from, plane);
            SpreadErrors<false>(plane);
        }
    };
    // The warm-up rows' output would be overwritten by the first real row: not written.
    if (warmUp)
        for (int i = 0; i < kWarmUpRows; ++i)
            row(src);
    for (int r = 0; r < rows; ++r) {
        row(src);
        EmitRow(plane, out);
        src += l.srcStride;
        out += outStride;
    }
}

// A pixel fires when its level plus the errors it received passes the threshold: the level's
// base threshold with a little noise, raised near the last dot and lowered far from it (for light
// levels), the distance kept incrementally from the pixel before and the one above.
//
// The loop is bound by the chain from one pixel's error to the next, so that chain is kept short:
// the share of the error passed ahead is taken from the error before its dot, and the dot's share
// subtracted afterwards (a dot is a multiple of 16, so the shift stays exact). Dark pixels, the
// bulk of most images, have a loop of their own without the distance state; the errors for the
// row below are spread after the row, in a loop without a chain.
namespace {

// Hands the light stretch at c to the vector loop: the pixels it did, with the noise taken and
// the chain's state carried past them, or 0 when the stretch is too short for it.
template <bool Forward>
inline ptrdiff_t LightVectorStretch(const tarnix::HalftoneLightRow &light, ptrdiff_t c,
                                    ptrdiff_t end, const INT32 *&noise, INT32 &aheadNet, INT32 &sq,
                                    INT32 &inc, INT32 &vinc) {
    tarnix::HalftoneLightCarry carry{aheadNet, sq, inc, vinc};
    const ptrdiff_t done =
        tarnix::HalftoneLightStretch<Forward>(light, c, Forward ? end - c : c - end, noise, carry);
    if (done != 0) {
        aheadNet = carry.aheadNet;
        sq = carry.sq;
        inc = carry.inc;
        vinc = carry.vinc;
        noise += done;
    }
    return done;
}

} // namespace

template <bool Forward, bool Packed>
void CErrorHalftone::HalftoneRow(const BYTE *src, Plane &plane) const {
    const tag_HALFTONE_LAYOUT &l = *m_pLayout;
    constexpr ptrdiff_t kDir = Forward ? 1 : -1;
    const ptrdiff_t pixelBytes = Packed ? 1 : l.srcBitsPerPixel / 8;
    // The neighbour term (the weight x the fired pixels left and above) is left out: its weight is 0.
    static_assert(kNeighbourWeight == 0);
    // Grey bytes below this use distance modulation (their level v x 257 is below the limit).
    constexpr int kNear = (kDistanceLimit + 256) / 257;
    static_assert((kNear - 1) * 257 < kDistanceLimit && kNear * 257 >= kDistanceLimit);
    // (7 x a dot) / 16: what a dot takes from the share passed ahead.
    constexpr INT32 kDotAhead = 7 * (kDot / 16);
    static_assert(kDot % 16 == 0);
    // Every dark pixel, and every dot, leaves this distance state (a dark pixel's as one store).
    constexpr DotState kAtDot{1, 1, 0};
    constexpr UINT64 kAtDotBits = std::bit_cast<UINT64>(kAtDot);

    const INT32 *const threshold = m_threshold;
    const INT32 *const error = plane.error.data();
    DotState *const state = plane.state.data();
    INT32 *const settled = plane.settled.data() + 1;
    BYTE *const fired = plane.fired.data() + l.startBit % 8;
    const ptrdiff_t end = Forward ? l.width : -1;
    const tarnix::HalftoneLightRow light{src,     pixelBytes, error,     state,
                                         settled, fired,      threshold, kNear};
    ptrdiff_t c = Forward ? 0 : l.width - 1;

    INT32 sq = kFarSquare, inc = 1, vinc = 1;
    // Each pixel above grey 0 takes the next noise value.
    const INT32 *const noiseFirst = plane.noise.Ahead(static_cast<size_t>(l.width));
    const INT32 *noise = noiseFirst;
    // A pixel's error: 7/16 of the previous pixel's error + its level + what the row above left
    // it. In a run of dark pixels the previous pixel's 7/16 is taken before its dot (ahead), and
    // its dot's share (dotAhead) comes off the rest, so that the compare runs beside the multiply
    // and shift rather than after them; both 0 for the row's first pixel.
    INT32 ahead = 0, dotAhead = 0;
    // A dark pixel's error, its dot (all ones when e > t, else 0) and its settled error. Masks
    // rather than branches: dark dots come at random. The sign of t - e is the compare: both are
    // far from the ends of the range.
    auto settle = [&](size_t v, INT32 t) {
        const INT32 e = ahead + ((static_cast<INT32>(v) * 65792 + error[c]) - dotAhead);
        const INT32 dot = (t - e) >> 31;
        dotAhead = dot & kDotAhead;
        ahead = (7 * e) >> 4;
        fired[c] = static_cast<BYTE>(dot & 1);
        settled[c] = e - (dot & kDot);
        return dot;
    };

    while (c != end) {
        size_t v = src[c * pixelBytes];
        if (v >= kNear) {
            do {
                const INT32 t = threshold[v] + *noise++;
                settle(v, t);
                std::memcpy(&state[c], &kAtDotBits, sizeof kAtDotBits);
                c += kDir;
            } while (c != end && (v = src[c * pixelBytes]) >= kNear);
            sq = 0;
            inc = 1;
            vinc = 1;
            if (c == end) break;
        }
        // A run of light pixels. They fire seldom (a quarter of them at most), so a branch on the
        // dot lets the processor go on with the next pixel before the compare is done, where
        // masks would make every pixel wait for the one before. The error passed ahead carries
        // its dot's share already (aheadNet), which keeps one value fewer in the loop.
        INT32 aheadNet = ahead - dotAhead;
        // Stretches of light pixels go to the vector loop where the processor has it; pixels of
        // grey 0 and stretches too short for it stay here.
        int plain = 0; // pixels left here after a short stretch
        do {
            if (m_lightVectors && v != 0) {
                if (plain > 0) {
                    --plain;
                } else if (const ptrdiff_t done = LightVectorStretch<Forward>(
                               light, c, end, noise, aheadNet, sq, inc, vinc)) {
                    c += done * kDir;
                    continue;
                } else {
                    plain = tarnix::kHalftoneLightShortest - 1;
                }
            }
            const INT32 e = aheadNet + (static_cast<INT32>(v) * 65792 + error[c]);
            aheadNet = (7 * e) >> 4;
            INT32 after = e;
            BYTE fire = 0;
            if (v != 0) { // grey 0 never fires; the distance state stands still
                const DotState above = state[c];
                const INT32 a = std::min(above.sq + above.vinc, kFarSquare);
                const INT32 along = Forward ? sq + inc : sq - inc + 2;
                const INT32 nearer = (along - a) >> 31; // all ones when along < a, else 0
                sq = std::min(along, a);
                inc = above.inc + ((inc + 2 * static_cast<INT32>(kDir) - above.inc) & nearer);
                const INT32 below = std::min(above.vinc + 2, kFarIncrement);
                vinc = below + ((vinc - below) & nearer);
                const INT32 t = threshold[v] + *noise++ - sq * kDistanceGain;
                if (__builtin_expect(e > t, 0)) {
                    aheadNet -= kDotAhead;
                    after = e - kDot;
                    fire = 1;
                    sq = 0;
                    inc = 1;
                    vinc = 1;
                }
            }
            fired[c] = fire;
            settled[c] = after;
            state[c] = DotState{static_cast<INT16>(inc), static_cast<INT16>(vinc), sq};
            c += kDir;
        } while (c != end && (v = src[c * pixelBytes]) < kNear);
        ahead = aheadNet;
        dotAhead = 0;
    }
    plane.noise.Take(static_cast<size_t>(noise - noiseFirst));
}

namespace {

template <int kDir>
inline void Spread(INT32 *__restrict error, const INT32 *__restrict settled, int width) {
    for (int c = 0; c < width; ++c)
        error[c] = ((settled[c - kDir] + 5 * settled[c]) >> 4) + ((3 * settled[c + kDir]) >> 4);
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same loop, eight errors a step, where the processor has AVX2.
template <int kDir>
__attribute__((target("avx2"))) void SpreadAvx2(INT32 *__restrict error,
                                                const INT32 *__restrict settled, int width) {
    Spread<kDir>(error, settled, width);
}
#endif

} // namespace

// 7/16 ahead, 3/16 behind-below, 5/16 below, 1/16 ahead-below: a pixel gets 5/16 of the error
// above it, 1/16 of the one before that and 3/16 of the one after. The row's first pixel keeps half
// of its error below (3/16 + 5/16: the spare entry before it holds 3 x its error) and its last
// nothing from beyond.
template <bool Forward> void CErrorHalftone::SpreadErrors(Plane &plane) const {
    const int width = m_pLayout->width;
    INT32 *const error = plane.error.data();
    INT32 *const settled = plane.settled.data() + 1;
    constexpr int kDir = Forward ? 1 : -1;
    const int first = Forward ? 0 : width - 1;
    settled[first - kDir] = 3 * settled[first];
    settled[Forward ? width : -1] = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    if (__builtin_cpu_supports("avx2")) return SpreadAvx2<kDir>(error, settled, width);
#endif
    Spread<kDir>(error, settled, width);
}

void CErrorHalftone::EmitRow(const Plane &plane, BYTE *out) const {
    const tag_HALFTONE_LAYOUT &l = *m_pLayout;
    const int width = l.width;
    const BYTE *fired = plane.fired.data();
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
