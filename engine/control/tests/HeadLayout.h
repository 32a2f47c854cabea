// The heads of the device controller's test machines in the parameter record.
#pragma once

#include "records/PrintParam.h"

// Colours x heads x rows on consecutive channels, a colour's heads in turn and a head's rows in
// turn, as the print cards number them.
inline void HeadLayout(tag_PRINT_PARAM &p, int colours, int heads, int rows) {
    p.colourCount = colours;
    p.headsPerColour = heads;
    p.rowsPerHead = rows;
    for (int c = 0; c < colours; ++c)
        for (int h = 0; h < heads; ++h)
            for (int r = 0; r < rows; ++r)
                p.channelMap[c][h][r] = (c * heads + h) * rows + r;
    p.channelCount = colours * heads * rows;
}

// The reference Ricoh machine's heads on print card type 6: two colours of two heads, four rows
// each, 64 bits per channel column, firing at 20 kHz, 720 dpi. The caller names the head-driver
// board type (and the main card's type where it matters).
inline void RicohOnCard6Heads(tag_PRINT_PARAM &p, UINT16 driverType) {
    p.mainFpgaVersion = 0x20190101;
    p.cardType = 6;
    p.driverType = driverType;
    p.headType = 10;
    HeadLayout(p, 2, 2, 4);
    p.channelColumnBits = 64;
    p.fireFrequency = 20000;
    p.pulseWidthArg1 = 5;
    p.pulseWidthArg2 = 6;
    p.xDpi = 720;
}
