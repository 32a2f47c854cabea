// How well the text drawn in an area reads: the contrast with the area's background of the pixel
// that stands out most. Text is smoothed, but the inside of a stroke has the text's own colour, so
// the highest contrast found is the text colour's; an area without text gives 1.
#pragma once

#include "platform/ui/gdi/TextContrast.h"

#include <algorithm>

namespace plat::test {

template <class PixelAt> double TextContrastIn(PixelAt &&pixel, RECT area, COLORREF background) {
    double best = 1.0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const COLORREF c = pixel(x, y);
            if (c != CLR_INVALID) best = std::max(best, plat::ContrastRatio(c, background));
        }
    return best;
}

} // namespace plat::test
