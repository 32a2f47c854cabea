/*
 * Makes the halftoner's threshold noise in blocks of kLanes x kLaneLength values. The xorshift32
 * step is written as a 32 x 32 bit matrix and raised at compile time to jumps that start lane k at
 * k lane lengths into the block, so the sixteen lanes can run side by side in vector registers.
 * Ahead keeps a buffer of made values: it moves the unread ones to the front and appends whole
 * blocks until n values follow the read position, and Take moves that position on. MakeBlock uses
 * AVX2, SSE2 or the plain step, and each path writes lane k's values at k x kLaneLength, so a
 * block reads as the plain sequence.
 */
#include "dataproc/HalftoneNoise.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarnix {

namespace {

// xorshift32 is linear over bits: a step, and any number of steps, is a 32 x 32 bit matrix, kept
// as the images of the 32 single bits.
using BitMatrix = std::array<UINT32, 32>;

constexpr UINT32 Apply(const BitMatrix &m, UINT32 x) {
    UINT32 y = 0;
    for (int b = 0; b < 32; ++b)
        y ^= m[b] & (0u - ((x >> b) & 1u));
    return y;
}

constexpr BitMatrix Times(const BitMatrix &a, const BitMatrix &b) {
    BitMatrix c{};
    for (int i = 0; i < 32; ++i)
        c[i] = Apply(a, b[i]);
    return c;
}

// Lane k starts k lane lengths into the block: jump k is the step matrix to that power.
constexpr std::array<BitMatrix, HalftoneNoise::kLanes> MakeJumps() {
    BitMatrix lane{};
    for (int b = 0; b < 32; ++b) {
        UINT32 x = 1u << b;
        // Only the new state is used: column b is where a single step takes the single bit b.
        HalftoneNoise::Next(x);
        lane[b] = x;
    }
    static_assert((HalftoneNoise::kLaneLength & (HalftoneNoise::kLaneLength - 1)) == 0);
    // Nine squarings for a lane length of 512 give the step to the powers 2, 4, ... 512; squaring
    // reaches only powers of two, hence the assert.
    for (int n = 1; n < HalftoneNoise::kLaneLength; n *= 2)
        lane = Times(lane, lane);
    std::array<BitMatrix, HalftoneNoise::kLanes> jumps{};
    // Jump 0 is the identity, so lane 0 starts at the state itself.
    for (int b = 0; b < 32; ++b)
        jumps[0][b] = 1u << b;
    // Jump k is the lane matrix to the k-th power, so lane 15 starts 15 x 512 = 7680 steps in.
    for (int k = 1; k < HalftoneNoise::kLanes; ++k)
        jumps[k] = Times(lane, jumps[k - 1]);
    return jumps;
}

constexpr std::array<BitMatrix, HalftoneNoise::kLanes> kJumps = MakeJumps();

} // namespace

const INT32 *HalftoneNoise::Ahead(size_t n) {
    const size_t left = m_end - m_next;
    if (left < n) {
        // Only whole blocks, rounded up: with 100 values left, n = 10000 and a block of 8192,
        // (9900 + 8191) / 8192 = 2 blocks, and m_end becomes 16484.
        const size_t blocks = (n - left + kBlock - 1) / kBlock;
        // The unread values move to the front, so the n values returned lie in one run.
        if (left > 0) std::memmove(m_values.data(), m_values.data() + m_next, left * sizeof(INT32));
        m_end = left + blocks * kBlock;
        // The vector only grows, so its memory stays from one refill to the next.
        if (m_values.size() < m_end) m_values.resize(m_end);
        for (size_t b = 0; b < blocks; ++b)
            MakeBlock(m_values.data() + left + b * kBlock);
        m_next = 0;
    }
    return m_values.data() + m_next;
}

namespace {

#if defined(__x86_64__) && defined(__GNUC__)
// Eight lanes a vector where the processor has them: eight steps of a vector are transposed into
// eight values of each lane.
__attribute__((target("avx2"))) void MakeBlockAvx2(const UINT32 (&start)[HalftoneNoise::kLanes],
                                                   INT32 *out, UINT32 &last) {
    constexpr int kLength = HalftoneNoise::kLaneLength;
    __m256i x[2];
    for (int g = 0; g < 2; ++g)
        x[g] = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(start + 8 * g));
    for (int m = 0; m < kLength; m += 8)
        for (int g = 0; g < 2; ++g) {
            __m256i r[8];
            for (int i = 0; i < 8; ++i) {
                __m256i v = x[g];
                v = _mm256_xor_si256(v, _mm256_slli_epi32(v, 13));
                v = _mm256_xor_si256(v, _mm256_srli_epi32(v, 17));
                v = _mm256_xor_si256(v, _mm256_slli_epi32(v, 5));
                x[g] = v;
                // (x >> 19) << 8 equals Next's (x >> 19) x 256, because the top 13 bits times 256
                // stay below 2^21.
                r[i] = _mm256_slli_epi32(_mm256_srli_epi32(v, 19), 8);
            }
            __m256i t[8], u[8];
            for (int i = 0; i < 4; ++i) {
                t[2 * i] = _mm256_unpacklo_epi32(r[2 * i], r[2 * i + 1]);
                t[2 * i + 1] = _mm256_unpackhi_epi32(r[2 * i], r[2 * i + 1]);
            }
            for (int h = 0; h < 2; ++h) { // steps 4h .. 4h + 3
                u[4 * h] = _mm256_unpacklo_epi64(t[4 * h], t[4 * h + 2]);
                u[4 * h + 1] = _mm256_unpackhi_epi64(t[4 * h], t[4 * h + 2]);
                u[4 * h + 2] = _mm256_unpacklo_epi64(t[4 * h + 1], t[4 * h + 3]);
                u[4 * h + 3] = _mm256_unpackhi_epi64(t[4 * h + 1], t[4 * h + 3]);
            }
            INT32 *lane = out + static_cast<size_t>(8 * g) * kLength + m;
            // Permute 0x20 joins the low halves, which are lane j's steps 0-3 and 4-7; permute
            // 0x31 joins the high halves, which are lane 4 + j's steps.
            for (int j = 0; j < 4; ++j) {
                _mm256_storeu_si256(reinterpret_cast<__m256i *>(lane + j * kLength),
                                    _mm256_permute2x128_si256(u[j], u[4 + j], 0x20));
                _mm256_storeu_si256(reinterpret_cast<__m256i *>(lane + (4 + j) * kLength),
                                    _mm256_permute2x128_si256(u[j], u[4 + j], 0x31));
            }
        }
    // Lane 15's state after its 512 steps is the sequence's state after the block's last value.
    last = static_cast<UINT32>(_mm256_extract_epi32(x[1], 7));
}
#endif

} // namespace

void HalftoneNoise::MakeBlock(INT32 *out) {
    UINT32 start[kLanes];
    // Every start is taken from m_state before a path overwrites it.
    for (int k = 0; k < kLanes; ++k)
        start[k] = Apply(kJumps[k], m_state);
    const bool widest = m_vectors == Vectors::Widest;
#if defined(__x86_64__) && defined(__GNUC__)
    // NoAvx2 takes the SSE2 path, which gives the same values.
    if (widest && __builtin_cpu_supports("avx2")) {
        MakeBlockAvx2(start, out, m_state);
        return;
    }
#else
    (void)widest;
#endif
#if defined(__SSE2__)
    // Four lanes a vector; four steps of a vector are transposed into four values of each lane.
    constexpr int kVectors = kLanes / 4;
    __m128i x[kVectors];
    for (int g = 0; g < kVectors; ++g)
        x[g] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(start + 4 * g));
    for (int m = 0; m < kLaneLength; m += 4)
        for (int g = 0; g < kVectors; ++g) {
            __m128i r[4];
            for (int i = 0; i < 4; ++i) {
                __m128i v = x[g];
                v = _mm_xor_si128(v, _mm_slli_epi32(v, 13));
                v = _mm_xor_si128(v, _mm_srli_epi32(v, 17));
                v = _mm_xor_si128(v, _mm_slli_epi32(v, 5));
                x[g] = v;
                r[i] = _mm_slli_epi32(_mm_srli_epi32(v, 19), 8);
            }
            const __m128i t0 = _mm_unpacklo_epi32(r[0], r[1]);
            const __m128i t1 = _mm_unpackhi_epi32(r[0], r[1]);
            const __m128i t2 = _mm_unpacklo_epi32(r[2], r[3]);
            const __m128i t3 = _mm_unpackhi_epi32(r[2], r[3]);
            INT32 *lane = out + static_cast<size_t>(4 * g) * kLaneLength + m;
            _mm_storeu_si128(reinterpret_cast<__m128i *>(lane), _mm_unpacklo_epi64(t0, t2));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(lane + kLaneLength),
                             _mm_unpackhi_epi64(t0, t2));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(lane + 2 * kLaneLength),
                             _mm_unpacklo_epi64(t1, t3));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(lane + 3 * kLaneLength),
                             _mm_unpackhi_epi64(t1, t3));
        }
    // Shuffle 0xFF brings element 3 of the last vector (lane 15) to the bottom: the state after
    // the block.
    m_state = static_cast<UINT32>(_mm_cvtsi128_si32(_mm_shuffle_epi32(x[kVectors - 1], 0xFF)));
#else
    (void)start;
    // Without vectors the sequence runs in order, and the lane starts go unused.
    for (int i = 0; i < kBlock; ++i)
        out[i] = Next(m_state);
#endif
}

} // namespace tarnix
