// The error-diffusion halftoner's threshold noise: xorshift32, its top 13 bits in threshold units
// (x 256). The values are made ahead in blocks, sixteen stretches of the sequence at once, each
// started where the sequence reaches it by a precomputed jump, so that the halftoner's loop only
// reads them in order.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <vector>

namespace tarnix {

class HalftoneNoise {
public:
    // How the blocks are made: with the widest vectors the processor has, or as on a processor
    // without AVX2 (the same values; tests check both ways on any machine).
    enum class Vectors { Widest, NoAvx2 };

    // The first value is the one after the seed.
    explicit HalftoneNoise(UINT32 seed, Vectors vectors = Vectors::Widest)
        : m_state(seed), m_vectors(vectors) {}

    // The next n values, in sequence order; Take then says how many were used.
    const INT32 *Ahead(size_t n);
    void Take(size_t n) { m_next += n; }

    // The next value of the sequence from x, as the blocks make it.
    static constexpr INT32 Next(UINT32 &x) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return static_cast<INT32>(x >> 19) * 256;
    }

    static constexpr int kLanes = 16;
    static constexpr int kLaneLength = 512; // a power of two
    static constexpr int kBlock = kLanes * kLaneLength;

private:
    void MakeBlock(INT32 *out);

    UINT32 m_state; // after the last value made
    Vectors m_vectors;
    std::vector<INT32> m_values; // values made, up to m_end
    size_t m_next = 0;
    size_t m_end = 0;
};

} // namespace tarnix
