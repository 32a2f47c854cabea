// The error-diffusion halftoner's loop over light stretches with the processor's vectors: what each
// pixel takes from the row above (its level with the error left to it, the square via the pixel
// above and the increments that pixel passes on) is made eight pixels a step, and the loop from
// pixel to pixel keeps only the chain. Its dots, errors and states are those of the plain loop.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

namespace tarnix {

// One full dot in error units (a level of 0xFFFF in 1/256).
inline constexpr INT32 kHalftoneDot = 0xFFFF00;
// The threshold falls by this for each unit of the squared distance to the nearest earlier dot.
inline constexpr INT32 kHalftoneDistanceGain = 419424;
// Beyond this squared distance the distance term is already strong enough to fire any pixel;
// holding the square (and the vertical increment) there keeps the arithmetic inside 32 bits over
// long empty stretches. A vertical increment at or above the far square gives the far square
// whatever the square above, so holding it anywhere from there on changes nothing.
inline constexpr INT32 kHalftoneFarSquare = 0x7FFFFFFF / kHalftoneDistanceGain;
inline constexpr INT32 kHalftoneFarIncrement = 0x4000;
static_assert(kHalftoneFarIncrement >= kHalftoneFarSquare && kHalftoneFarIncrement + 2 <= 0x7FFF);
// Light stretches shorter than this gain nothing from the vectors.
inline constexpr int kHalftoneLightShortest = 16;

// A pixel's distance to its nearest earlier dot, kept incrementally: horizontal and vertical
// increments are 2 dx + 1 and 2 dy + 1, so a step adds the increment to the square. 8 bytes, so
// that the state every dark pixel leaves is one store.
struct HalftoneDotState {
    INT16 inc;
    INT16 vinc;
    INT32 sq;
};
static_assert(sizeof(HalftoneDotState) == 8);
static_assert(offsetof(HalftoneDotState, sq) == 4);

// What a light stretch reads and writes of the row, by pixel.
struct HalftoneLightRow {
    const BYTE *src; // the row's grey bytes, a pixel every pixelBytes
    ptrdiff_t pixelBytes;
    const INT32 *error;      // what the row above left each pixel
    HalftoneDotState *state; // the row above's states in, this row's out
    INT32 *settled;          // each pixel's error after its dot
    BYTE *fired;             // 1 where a dot fires, else 0
    const INT32 *threshold;  // by grey byte: the base threshold plus the distance term's gain
    int nearGrey;            // grey bytes from 1 up to this one less are light
};

// The values the loop carries from pixel to pixel.
struct HalftoneLightCarry {
    INT32 aheadNet; // the error passed ahead, its dot's share taken off
    INT32 sq;
    INT32 inc;
    INT32 vinc;
};

// True when the processor has the vectors the light loop needs (AVX2).
bool HalftoneLightVectors();

// Halftones the light pixels (grey 1 up to the near grey) from pixel c on in the row's direction,
// at most `room` of them, taking a noise value each from `noise` on, and stops at the first other
// pixel. Returns how many pixels it did: 0 when the stretch is shorter than kHalftoneLightShortest
// (the caller's plain loop does it). Only where HalftoneLightVectors() is true.
template <bool Forward>
ptrdiff_t HalftoneLightStretch(const HalftoneLightRow &row, ptrdiff_t c, ptrdiff_t room,
                               const INT32 *noise, HalftoneLightCarry &carry);

} // namespace tarnix
