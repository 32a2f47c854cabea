// The error-diffusion halftoner's light loop for stretches where dots come often: the chain from
// pixel to pixel has no branch on the dot (a mispredicted branch on every few pixels costs more
// than the dot's conditional moves) and no multiply (the squared distances are carried times the
// distance gain). The vectors make each pixel's choices ahead and settle its dot, error and state
// after the chain. Its dots, errors and states are those of the plain loop.
#pragma once

#include "dataproc/HalftoneLight.h"

namespace tarnix {

// Pixels a call at most.
inline constexpr int kHalftoneDenseMost = 256;

// Whether n light grey bytes ask for dots often enough for the loop without a branch. Only where
// HalftoneLightVectors() is true.
bool HalftoneDense(const BYTE *grey, int n);

// Halftones the n light pixels from `low` on in memory (1 <= n <= kHalftoneDenseMost), in the
// row's direction, with their grey bytes (in memory order) and one noise value each from `noise`
// on in the row's direction. Only where HalftoneLightVectors() is true.
template <bool Forward>
void HalftoneDenseChunk(const HalftoneLightRow &row, ptrdiff_t low, int n, const BYTE *grey,
                        const INT32 *noise, HalftoneLightCarry &carry);

} // namespace tarnix
