// Text on a coloured cell (an ink's colour in the editors' grids and swatches): black on a light
// fill and white on a dark one, by the fill's brightness as the eye weighs it (green brightest,
// blue least), so that a value reads on every ink.
#pragma once

#include "platform/ui/gdi/WinGdi.h"

namespace editctrl {

inline COLORREF TextColourOn(COLORREF fill) {
    const unsigned brightness =
        (299u * GetRValue(fill) + 587u * GetGValue(fill) + 114u * GetBValue(fill)) / 1000u;
    return brightness >= 128u ? RGB(0, 0, 0) : RGB(255, 255, 255);
}

} // namespace editctrl
