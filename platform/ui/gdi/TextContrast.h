// Text that reads on its background: the contrast of two colours as the eye weighs them
// (relative luminance, ratio from 1 to 21) and a text colour chosen to reach at least 4.5:1, the
// least that small text needs to be read by everyone. Where a text's colour means something (an
// ink's name in its own colour), the colour is kept and only darkened or lightened as far as the
// background needs.
#pragma once

#include "platform/ui/gdi/WinGdi.h"

namespace plat {

// The least contrast ratio a text colour is chosen for.
inline constexpr double kLegibleContrast = 4.5;

// The relative luminance of a colour, 0 (black) to 1 (white).
double RelativeLuminance(COLORREF colour);
// The contrast ratio of two colours, 1 (the same) to 21 (black and white); symmetric.
double ContrastRatio(COLORREF a, COLORREF b);

// wanted when it reads on background; otherwise wanted mixed toward black or white (whichever
// reads better there) just far enough to reach kLegibleContrast with a little to spare.
COLORREF LegibleTextColour(COLORREF background, COLORREF wanted);
// Plain text on a coloured fill: black, or white where black would not read.
COLORREF TextColourOn(COLORREF background);

} // namespace plat
