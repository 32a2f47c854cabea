#include "dataproc/HalftoneLight.h"

#include "dataproc/HalftoneDense.h"
#include "dataproc/detail/HalftoneLanes.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZIRA_HALFTONE_LIGHT_AVX2 1
#endif

namespace tarnix {

#if ZIRA_HALFTONE_LIGHT_AVX2

namespace {

// Pixels a step: the step's buffers stay in the first-level cache.
constexpr int kChunk = 256;
static_assert(kChunk <= kHalftoneDenseMost);
// (7 x a dot) / 16: what a dot takes from the share passed ahead.
constexpr INT32 kDotAhead = 7 * (kHalftoneDot / 16);

// Each pixel of a step, by its place in memory (the row's direction does not matter here).
struct Step {
    alignas(32) INT32 level[kChunk]; // grey x 257 x 256 + the error the row above left
    alignas(32) INT32 above[kChunk]; // the square via the pixel above, held at the far square
    alignas(32) INT32 inc[kChunk];   // the increments the pixel above passes on
    alignas(32) INT32 vinc[kChunk];
    alignas(32) BYTE grey[kChunk]; // for sources of several planes: the plane's bytes
};

// How many pixels from c on in the row's direction, at most `most`, are light and not 0. A source
// of several planes has its bytes gathered into the step's, in memory order.
template <bool Forward>
__attribute__((target("avx2"))) int Measure(const HalftoneLightRow &row, ptrdiff_t c, int most,
                                            Step &step) {
    int n = 0;
    const unsigned lightest = static_cast<unsigned>(row.nearGrey - 2); // grey - 1 at most this
    if (row.pixelBytes == 1) {
        const __m256i one = _mm256_set1_epi8(1);
        const __m256i top = _mm256_set1_epi8(static_cast<char>(lightest));
        for (; n + 32 <= most; n += 32) {
            const BYTE *p = Forward ? row.src + c + n : row.src + c - n - 31;
            const __m256i less = _mm256_sub_epi8(
                _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)), one); // 0 wraps round
            const unsigned light = static_cast<unsigned>(
                _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(less, top), less)));
            if (light != 0xFFFFFFFFu)
                return n + (Forward ? __builtin_ctz(~light) : __builtin_clz(~light));
        }
        while (n < most && static_cast<unsigned>(row.src[Forward ? c + n : c - n]) - 1 <= lightest)
            ++n;
        return n;
    }
    for (; n < most; ++n) {
        const BYTE grey = row.src[(Forward ? c + n : c - n) * row.pixelBytes];
        if (static_cast<unsigned>(grey) - 1 > lightest) break;
        step.grey[Forward ? n : kChunk - 1 - n] = grey;
    }
    return n;
}

// What each pixel takes from the row above, eight pixels a step: its level with the error left to
// it, the square via the pixel above (held at the far square) and the increments that pixel
// passes on.
template <bool Forward>
__attribute__((target("avx2"))) void Prepare(const HalftoneLightRow &row, ptrdiff_t low, int n,
                                             const BYTE *grey, Step &step) {
    const INT32 *error = row.error + low;
    const HalftoneDotState *state = row.state + low;
    const __m256i far = _mm256_set1_epi32(kHalftoneFarSquare);
    const __m256i farIncrement = _mm256_set1_epi32(kHalftoneFarIncrement);
    const __m256i two = _mm256_set1_epi32(2);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i v = detail::GreyLanes(grey + i);
        const __m256i level = detail::LevelLanes(v, error + i);
        _mm256_store_si256(reinterpret_cast<__m256i *>(step.level + i), level);
        __m256i inc, vinc, squares;
        detail::LoadStateLanes(state + i, inc, vinc, squares);
        _mm256_store_si256(reinterpret_cast<__m256i *>(step.above + i),
                           _mm256_min_epi32(_mm256_add_epi32(squares, vinc), far));
        _mm256_store_si256(reinterpret_cast<__m256i *>(step.inc + i), inc);
        _mm256_store_si256(reinterpret_cast<__m256i *>(step.vinc + i),
                           _mm256_min_epi32(_mm256_add_epi32(vinc, two), farIncrement));
    }
    for (; i < n; ++i) {
        const INT32 v = grey[i];
        const HalftoneDotState above = state[i];
        step.level[i] = v * 65792 + error[i];
        step.above[i] = std::min(above.sq + above.vinc, kHalftoneFarSquare);
        step.inc[i] = above.inc;
        step.vinc[i] = std::min(above.vinc + 2, kHalftoneFarIncrement);
    }
}

// The chain from pixel to pixel, in the row's direction: each pixel's error, dot and state. The
// choice between the square along the row and the one via the pixel above (on a tie the pixel
// above, as in the plain loop) goes either way about as often, so it is made by conditional moves,
// written out because the compiler makes it a branch that would be mispredicted half the time.
template <bool Forward>
__attribute__((target("avx2"))) void Chain(const HalftoneLightRow &row, ptrdiff_t low, int n,
                                           const BYTE *grey, const INT32 *noise, const Step &step,
                                           HalftoneLightCarry &carry) {
    INT32 *const settled = row.settled + low;
    BYTE *const fired = row.fired + low;
    HalftoneDotState *const state = row.state + low;
    const INT32 *const threshold = row.threshold;
    std::memset(fired, 0, static_cast<size_t>(n));
    INT32 aheadNet = carry.aheadNet, sq = carry.sq, inc = carry.inc, vinc = carry.vinc;
    for (int k = 0; k < n; ++k) {
        const int i = Forward ? k : n - 1 - k;
        const INT32 e = aheadNet + step.level[i];
        aheadNet = (7 * e) >> 4;
        sq = Forward ? sq + inc : sq - inc + 2;
        inc += Forward ? 2 : -2;
        asm("cmpl %[above], %[sq]\n\t"
            "cmovge %[above], %[sq]\n\t"
            "cmovge %[from], %[inc]\n\t"
            "cmovge %[below], %[vinc]"
            : [sq] "+&r"(sq), [inc] "+&r"(inc), [vinc] "+&r"(vinc)
            : [above] "r"(step.above[i]), [from] "rm"(step.inc[i]), [below] "rm"(step.vinc[i])
            : "cc");
        settled[i] = e;
        // Light pixels fire seldom: a branch lets the processor go on with the next pixel.
        const INT32 t = threshold[grey[i]] + noise[k] - sq * kHalftoneDistanceGain;
        if (__builtin_expect(e > t, 0)) {
            aheadNet -= kDotAhead;
            settled[i] = e - kHalftoneDot;
            fired[i] = 1;
            sq = 0;
            inc = 1;
            vinc = 1;
        }
        state[i].inc = static_cast<INT16>(inc);
        state[i].vinc = static_cast<INT16>(vinc);
        state[i].sq = sq;
    }
    carry = HalftoneLightCarry{aheadNet, sq, inc, vinc};
}

} // namespace

bool HalftoneLightVectors() {
    return __builtin_cpu_supports("avx2");
}

template <bool Forward>
ptrdiff_t HalftoneLightStretch(const HalftoneLightRow &row, ptrdiff_t c, ptrdiff_t room,
                               const INT32 *noise, HalftoneLightCarry &carry) {
    Step step;
    ptrdiff_t done = 0;
    while (room > 0) {
        const int most = static_cast<int>(std::min<ptrdiff_t>(room, kChunk));
        const int n = Measure<Forward>(row, c, most, step);
        if (done == 0 && n < kHalftoneLightShortest) return 0;
        if (n == 0) break;
        const ptrdiff_t low = Forward ? c : c - n + 1;
        const BYTE *grey =
            row.pixelBytes == 1 ? row.src + low : step.grey + (Forward ? 0 : kChunk - n);
        if (HalftoneDense(grey, n)) {
            HalftoneDenseChunk<Forward>(row, low, n, grey, noise, carry);
        } else {
            Prepare<Forward>(row, low, n, grey, step);
            Chain<Forward>(row, low, n, grey, noise, step, carry);
        }
        noise += n;
        done += n;
        c += Forward ? n : -n;
        room -= n;
        if (n < most) break;
    }
    return done;
}

#else

bool HalftoneLightVectors() {
    return false;
}

template <bool Forward>
ptrdiff_t HalftoneLightStretch(const HalftoneLightRow &, ptrdiff_t, ptrdiff_t, const INT32 *,
                               HalftoneLightCarry &) {
    return 0;
}

#endif

template ptrdiff_t HalftoneLightStretch<true>(const HalftoneLightRow &, ptrdiff_t, ptrdiff_t,
                                              const INT32 *, HalftoneLightCarry &);
template ptrdiff_t HalftoneLightStretch<false>(const HalftoneLightRow &, ptrdiff_t, ptrdiff_t,
                                               const INT32 *, HalftoneLightCarry &);

} // namespace tarnix
