#include "dataproc/HalftoneDense.h"
#include "dataproc/detail/HalftoneLanes.h"

#include <algorithm>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

namespace tarnix {

namespace {

constexpr int kChunk = kHalftoneDenseMost;
// (7 x a dot) / 16: what a dot takes from the share passed ahead.
constexpr INT32 kDotAhead = 7 * (kHalftoneDot / 16);

// Each pixel of a step, by its place in memory (the row's direction does not matter here). The
// squares and horizontal increments the chain carries are kept times the distance gain, so that no
// multiply is on the chain from pixel to pixel; 64 bits wide, so that they never overflow where the
// plain loop's do not. The arrays the chain reads for the pixel after the current one have a spare
// entry each side.
struct Step {
    // Grey x 257 x 256 + the error the row above left.
    alignas(32) INT32 level[kChunk + 2];
    alignas(32) INT32 limit[kChunk]; // the threshold of the pixel's grey + its noise
    // The state via the pixel above (square held at the far square) and the state right after a
    // dot on the pixel before; squares and increments x the gain.
    alignas(32) INT64 aboveSquare[kChunk + 2];
    alignas(32) INT64 aboveInc[kChunk + 2];
    alignas(32) INT32 aboveVinc[kChunk + 2];
    alignas(32) INT64 afterDotSquare[kChunk + 2];
    alignas(32) INT64 afterDotInc[kChunk + 2];
    alignas(32) INT32 afterDotVinc[kChunk + 2];
    // What the chain leaves each pixel before its dot: its error, its square and increment x the
    // gain (the low 32 bits) and its vertical increment.
    alignas(32) INT32 error[kChunk];
    alignas(32) INT32 square[kChunk];
    alignas(32) INT32 inc[kChunk];
    alignas(32) INT32 vinc[kChunk];
};

// The gain is 32 x an odd number, whose inverse modulo 2^32 turns the low 32 bits of a value x the
// gain back into the value (of magnitude below 2^26).
constexpr INT64 kGain = kHalftoneDistanceGain;
constexpr UINT32 kGainOdd = kHalftoneDistanceGain >> 5;
static_assert(kGainOdd * 32 == kHalftoneDistanceGain && kGainOdd % 2 == 1);
constexpr UINT32 Inverse(UINT32 a) {
    UINT32 x = a; // right in 3 bits; each step doubles them
    for (int i = 0; i < 5; ++i)
        x *= 2 - a * x;
    return x;
}
constexpr UINT32 kGainOddInverse = Inverse(kGainOdd);
static_assert(kGainOdd * kGainOddInverse == 1);

INT32 Unscale(INT32 scaled) {
    const UINT32 odd = (static_cast<UINT32>(scaled) >> 5) * kGainOddInverse;
    return static_cast<INT32>(odd << 5) >> 5;
}

__attribute__((target("avx2"))) __m256i Unscale(__m256i scaled) {
    const __m256i odd = _mm256_mullo_epi32(_mm256_srli_epi32(scaled, 5),
                                           _mm256_set1_epi32(static_cast<int>(kGainOddInverse)));
    return _mm256_srai_epi32(_mm256_slli_epi32(odd, 5), 5);
}

__attribute__((target("avx2"))) __m256i Load(const INT32 *p) {
    return _mm256_load_si256(reinterpret_cast<const __m256i *>(p));
}

// Whether a pixel fires, from its error, limit and square x the gain, as the chain decides it.
inline bool Fires(INT32 error, INT32 limit, INT32 square) {
    return error > static_cast<INT32>(static_cast<UINT32>(limit) - static_cast<UINT32>(square));
}

// Eight values x the gain, as 64-bit values in memory order.
__attribute__((target("avx2"))) void StoreScaled(INT64 *to, __m256i values) {
    const __m256i gain = _mm256_set1_epi64x(kGain);
    _mm256_storeu_si256(
        reinterpret_cast<__m256i *>(to),
        _mm256_mul_epi32(_mm256_cvtepi32_epi64(_mm256_castsi256_si128(values)), gain));
    _mm256_storeu_si256(
        reinterpret_cast<__m256i *>(to + 4),
        _mm256_mul_epi32(_mm256_cvtepi32_epi64(_mm256_extracti128_si256(values, 1)), gain));
}

// What each pixel takes from the row above, eight pixels a step: its level with the error left to
// it, its limit (threshold and noise: the noise runs in the row's direction), and the states the
// chain chooses from: via the pixel above, and, right after a dot on the pixel before, the square 1
// along the row unless the one via the pixel above is not larger.
template <bool Forward>
__attribute__((target("avx2"))) void Prepare(const HalftoneLightRow &row, ptrdiff_t low, int n,
                                             const BYTE *grey, const INT32 *noise, Step &step) {
    const INT32 *error = row.error + low;
    const HalftoneDotState *state = row.state + low;
    const __m256i far = _mm256_set1_epi32(kHalftoneFarSquare);
    const __m256i farIncrement = _mm256_set1_epi32(kHalftoneFarIncrement);
    const __m256i one = _mm256_set1_epi32(1), two = _mm256_set1_epi32(2);
    const __m256i afterDotAlong = _mm256_set1_epi32(Forward ? 3 : -1); // the increment
    const __m256i reverse = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i v = detail::GreyLanes(grey + i);
        const __m256i level = detail::LevelLanes(v, error + i);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(step.level + 1 + i), level);
        const __m256i noiseHere =
            Forward ? _mm256_loadu_si256(reinterpret_cast<const __m256i *>(noise + i))
                    : _mm256_permutevar8x32_epi32(
                          _mm256_loadu_si256(reinterpret_cast<const __m256i *>(noise + n - 8 - i)),
                          reverse);
        _mm256_store_si256(
            reinterpret_cast<__m256i *>(step.limit + i),
            _mm256_add_epi32(_mm256_i32gather_epi32(row.threshold, v, 4), noiseHere));
        __m256i inc, vinc, squares;
        detail::LoadStateLanes(state + i, inc, vinc, squares);
        const __m256i aboveSquare = _mm256_min_epi32(_mm256_add_epi32(squares, vinc), far);
        const __m256i aboveVinc = _mm256_min_epi32(_mm256_add_epi32(vinc, two), farIncrement);
        StoreScaled(step.aboveSquare + 1 + i, aboveSquare);
        StoreScaled(step.aboveInc + 1 + i, inc);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(step.aboveVinc + 1 + i), aboveVinc);
        const __m256i along = _mm256_cmpgt_epi32(aboveSquare, one);
        StoreScaled(step.afterDotSquare + 1 + i, _mm256_blendv_epi8(aboveSquare, one, along));
        StoreScaled(step.afterDotInc + 1 + i, _mm256_blendv_epi8(inc, afterDotAlong, along));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(step.afterDotVinc + 1 + i),
                            _mm256_blendv_epi8(aboveVinc, one, along));
    }
    for (; i < n; ++i) {
        const INT32 v = grey[i];
        const HalftoneDotState above = state[i];
        step.level[1 + i] = v * 65792 + error[i];
        step.limit[i] = row.threshold[v] + noise[Forward ? i : n - 1 - i];
        const INT32 aboveSquare = std::min(above.sq + above.vinc, kHalftoneFarSquare);
        const INT32 aboveVinc = std::min(above.vinc + 2, kHalftoneFarIncrement);
        const bool along = aboveSquare > 1;
        step.aboveSquare[1 + i] = aboveSquare * kGain;
        step.aboveInc[1 + i] = above.inc * kGain;
        step.aboveVinc[1 + i] = aboveVinc;
        step.afterDotSquare[1 + i] = (along ? 1 : aboveSquare) * kGain;
        step.afterDotInc[1 + i] = (along ? (Forward ? 3 : -1) : above.inc) * kGain;
        step.afterDotVinc[1 + i] = along ? 1 : aboveVinc;
    }
    // The spare entries the chain reads after its last pixel: any values will do but the level,
    // which leaves the error passed on.
    for (const int spare : {0, n + 1}) {
        step.level[spare] = 0;
        step.aboveSquare[spare] = step.aboveInc[spare] = 0;
        step.afterDotSquare[spare] = step.afterDotInc[spare] = 0;
        step.aboveVinc[spare] = step.afterDotVinc[spare] = 0;
    }
}

// The chain from pixel to pixel, in the row's direction: each pixel's error before its dot and its
// state, which it leaves in the step. A pixel fires when its error is above its limit less its
// square x the gain; the next pixel's state is the one along the row or, when that is not smaller,
// the one via the pixel above, or, after a dot, the after-dot state. All three choices are
// conditional moves on the two compares, written out so that the compiler cannot make them
// branches: the chain is adds, compares and moves, with no multiply and no mispredicted branch.
template <bool Forward>
__attribute__((target("avx2"))) void Chain(int n, Step &step, HalftoneLightCarry &carry) {
    const INT64 *const aboveSquare = step.aboveSquare + 1;
    const INT64 *const aboveInc = step.aboveInc + 1;
    const INT32 *const aboveVinc = step.aboveVinc + 1;
    const INT64 *const afterDotSquare = step.afterDotSquare + 1;
    const INT64 *const afterDotInc = step.afterDotInc + 1;
    const INT32 *const afterDotVinc = step.afterDotVinc + 1;
    constexpr INT64 kStep = (Forward ? 2 : -2) * kGain;
    const INT32 *const level = step.level + 1;
    INT32 vinc = carry.vinc;
    // The first pixel's state, from the one carried in.
    const int first = Forward ? 0 : n - 1;
    INT64 sq = (Forward ? INT64(carry.sq) + carry.inc : INT64(carry.sq) - carry.inc + 2) * kGain;
    INT64 inc = INT64(carry.inc) * kGain + kStep;
    if (sq >= aboveSquare[first]) {
        sq = aboveSquare[first];
        inc = aboveInc[first];
        vinc = aboveVinc[first];
    }
    // The error of each pixel: 7/16 of the one before, less its dot's share, + its level; the
    // level after the last pixel is 0, which leaves the error passed on.
    INT32 e = carry.aheadNet + level[first];
    for (int k = 0; k < n; ++k) {
        const int i = Forward ? k : n - 1 - k;
        const int next = Forward ? i + 1 : i - 1;
        const INT32 limit =
            static_cast<INT32>(static_cast<UINT32>(step.limit[i]) - static_cast<UINT32>(sq));
        step.error[i] = e;
        step.square[i] = static_cast<INT32>(sq);
        step.inc[i] = static_cast<INT32>(inc);
        step.vinc[i] = vinc;
        INT64 nextSq = Forward ? sq + inc : sq - inc + 2 * kGain;
        INT64 nextInc = inc + kStep;
        INT32 nextLevel = level[next];
        const INT32 nextLevelAfterDot = nextLevel - kDotAhead;
        asm("cmpq %[aboveSq], %[sq]\n\t"
            "cmovgeq %[aboveSq], %[sq]\n\t"
            "cmovgeq %[aboveInc], %[inc]\n\t"
            "cmovgel %[aboveVinc], %[vinc]\n\t"
            "cmpl %[limit], %[e]\n\t"
            "cmovgq %[dotSq], %[sq]\n\t"
            "cmovgq %[dotInc], %[inc]\n\t"
            "cmovgl %[dotVinc], %[vinc]\n\t"
            "cmovgl %[afterDot], %[level]"
            : [sq] "+&r"(nextSq), [inc] "+&r"(nextInc), [vinc] "+&r"(vinc), [level] "+&r"(nextLevel)
            : [aboveSq] "m"(aboveSquare[next]), [aboveInc] "m"(aboveInc[next]),
              [aboveVinc] "m"(aboveVinc[next]), [limit] "r"(limit), [e] "r"(e),
              [dotSq] "m"(afterDotSquare[next]), [dotInc] "m"(afterDotInc[next]),
              [dotVinc] "m"(afterDotVinc[next]), [afterDot] "r"(nextLevelAfterDot)
            : "cc");
        // (7 e) >> 4, 7 e as 8 e - e by a shift.
        INT32 ahead = e;
        asm("shll $3, %[a]\n\t"
            "subl %[e], %[a]\n\t"
            "sarl $4, %[a]"
            : [a] "+&r"(ahead)
            : [e] "r"(e)
            : "cc");
        e = ahead + nextLevel;
        sq = nextSq;
        inc = nextInc;
    }
    const INT32 aheadNet = e;
    const int last = Forward ? n - 1 : 0;
    if (Fires(step.error[last], step.limit[last], step.square[last]))
        carry = HalftoneLightCarry{aheadNet, 0, 1, 1};
    else
        carry = HalftoneLightCarry{aheadNet, Unscale(step.square[last]), Unscale(step.inc[last]),
                                   step.vinc[last]};
}

// Each pixel's dot, its error after it and its state (a pixel that fires leaves the state at its
// dot), eight pixels a step.
__attribute__((target("avx2"))) void Settle(const HalftoneLightRow &row, ptrdiff_t low, int n,
                                            const Step &step) {
    INT32 *const settled = row.settled + low;
    BYTE *const fired = row.fired + low;
    HalftoneDotState *const state = row.state + low;
    const __m256i dotValue = _mm256_set1_epi32(kHalftoneDot);
    const __m256i one = _mm256_set1_epi32(1), lowHalf = _mm256_set1_epi32(0xFFFF);
    const __m256i firstBytes =
        _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8, 12,
                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i e = Load(step.error + i), square = Load(step.square + i);
        const __m256i dot = _mm256_cmpgt_epi32(e, _mm256_sub_epi32(Load(step.limit + i), square));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(settled + i),
                            _mm256_sub_epi32(e, _mm256_and_si256(dot, dotValue)));
        const __m256i sq = _mm256_andnot_si256(dot, Unscale(square));
        const __m256i inc = _mm256_blendv_epi8(Unscale(Load(step.inc + i)), one, dot);
        const __m256i vinc = _mm256_blendv_epi8(Load(step.vinc + i), one, dot);
        const __m256i pair =
            _mm256_or_si256(_mm256_and_si256(inc, lowHalf), _mm256_slli_epi32(vinc, 16));
        const __m256i lo = _mm256_unpacklo_epi32(pair, sq), hi = _mm256_unpackhi_epi32(pair, sq);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(state + i),
                            _mm256_permute2x128_si256(lo, hi, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(state + i + 4),
                            _mm256_permute2x128_si256(lo, hi, 0x31));
        const __m256i bytes = _mm256_shuffle_epi8(_mm256_and_si256(dot, one), firstBytes);
        _mm_storel_epi64(
            reinterpret_cast<__m128i *>(fired + i),
            _mm_unpacklo_epi32(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1)));
    }
    for (; i < n; ++i) {
        const bool dot = Fires(step.error[i], step.limit[i], step.square[i]);
        settled[i] = step.error[i] - (dot ? kHalftoneDot : 0);
        fired[i] = dot ? 1 : 0;
        state[i] =
            dot ? HalftoneDotState{1, 1, 0}
                : HalftoneDotState{static_cast<INT16>(Unscale(step.inc[i])),
                                   static_cast<INT16>(step.vinc[i]), Unscale(step.square[i])};
    }
}

} // namespace

// Measured on grey flat tones: from a mean grey of about 36 on (a dot in seven pixels), the
// conditional moves cost less than the mispredicted dots; below it the branch is faster.
__attribute__((target("avx2"))) bool HalftoneDense(const BYTE *grey, int n) {
    constexpr int kDenseGrey = 36;
    __m256i sums = _mm256_setzero_si256();
    int i = 0;
    for (; i + 32 <= n; i += 32)
        sums = _mm256_add_epi64(
            sums, _mm256_sad_epu8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(grey + i)),
                                  _mm256_setzero_si256()));
    alignas(32) UINT64 lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i *>(lanes), sums);
    UINT64 sum = lanes[0] + lanes[1] + lanes[2] + lanes[3];
    for (; i < n; ++i)
        sum += grey[i];
    return sum >= static_cast<UINT64>(kDenseGrey) * static_cast<UINT64>(n);
}

template <bool Forward>
void HalftoneDenseChunk(const HalftoneLightRow &row, ptrdiff_t low, int n, const BYTE *grey,
                        const INT32 *noise, HalftoneLightCarry &carry) {
    Step step;
    Prepare<Forward>(row, low, n, grey, noise, step);
    Chain<Forward>(n, step, carry);
    Settle(row, low, n, step);
}

template void HalftoneDenseChunk<true>(const HalftoneLightRow &, ptrdiff_t, int, const BYTE *,
                                       const INT32 *, HalftoneLightCarry &);
template void HalftoneDenseChunk<false>(const HalftoneLightRow &, ptrdiff_t, int, const BYTE *,
                                        const INT32 *, HalftoneLightCarry &);

} // namespace tarnix

#endif
