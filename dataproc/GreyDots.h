// A grey image turned into 1-bit rows by the in-house halftoner, for the patterns that must not
// depend on the outside grey module.
#pragma once

#include "platform/WinTypes.h"

#include <vector>

namespace tarnix {

// grey: rows of `width` bytes (a grey v gives the dot density v / 255); the result: rows of
// outBytes bytes, bits from the top, one after the other.
std::vector<BYTE> HalftoneGrey(const std::vector<BYTE> &grey, int width, int rows, int outBytes);

} // namespace tarnix
