// Clean-up of a 1-bit pattern made from a checkerboard grey: the dots off the checkerboard are
// moved next to the checkerboard's own dots along the rows' column, so that where the grey module
// left holes in the checkerboard the stray dots fill them.
#pragma once

#include "platform/WinTypes.h"

namespace tarnix {

// Even rows keep their bits 0xAA, odd rows 0x55 (phase A); every other dot (phase B) is put back
// into its own row when the rows above and below hold a dot at its position (a missing row counts
// as holding one), else into the row below when only that one lacks it, else into the row above.
void ReseatCheckerboard(BYTE *pattern, int rowBytes, int rows);

} // namespace tarnix
