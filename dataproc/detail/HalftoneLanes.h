// Eight pixels of a light row read into vectors at once, for the light loops' vector steps (AVX2
// only): their grey values, their levels, and their dot states.
#pragma once

#include "dataproc/HalftoneLight.h"

#include <immintrin.h>

namespace tarnix::detail {

// Eight grey bytes as 32-bit values.
__attribute__((target("avx2"))) inline __m256i GreyLanes(const BYTE *grey) {
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(grey)));
}

// Their levels: the grey scaled to the error's units (grey x 257 x 256) plus the error carried in.
__attribute__((target("avx2"))) inline __m256i LevelLanes(__m256i grey, const INT32 *error) {
    return _mm256_add_epi32(
        _mm256_add_epi32(_mm256_slli_epi32(grey, 16), _mm256_slli_epi32(grey, 8)),
        _mm256_loadu_si256(reinterpret_cast<const __m256i *>(error)));
}

// Each state's increment along the row, its increment across it and its square.

__attribute__((target("avx2"))) inline void
LoadStateLanes(const HalftoneDotState *state, __m256i &inc, __m256i &vinc, __m256i &squares) {
    // Four states a load: their increments (low half) and squares (high half) apart.
    const __m256 s0 =
        _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(state)));
    const __m256 s1 =
        _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(state + 4)));
    const __m256i incs = _mm256_permute4x64_epi64(
        _mm256_castps_si256(_mm256_shuffle_ps(s0, s1, _MM_SHUFFLE(2, 0, 2, 0))),
        _MM_SHUFFLE(3, 1, 2, 0));
    squares = _mm256_permute4x64_epi64(
        _mm256_castps_si256(_mm256_shuffle_ps(s0, s1, _MM_SHUFFLE(3, 1, 3, 1))),
        _MM_SHUFFLE(3, 1, 2, 0));
    inc = _mm256_srai_epi32(_mm256_slli_epi32(incs, 16), 16);
    vinc = _mm256_srai_epi32(incs, 16);
}

} // namespace tarnix::detail
