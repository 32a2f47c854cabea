// The heads of a test machine's record: colours x heads x rows on consecutive channels, a colour's
// heads in turn and a head's rows in turn, as the print cards number them.
#pragma once

#include "records/PrintParam.h"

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
