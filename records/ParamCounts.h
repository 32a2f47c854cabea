// The counts of the printer parameters that size a job's buffers and loops (the rows of a pass
// buffer and of a slot, the image ring's planes, the cards' part of a stored pass, the columns of
// a pass), with the most each may have: a parameter file whose count lies outside 0..most is
// refused where it is read, as the head configuration's reader holds the figures it gives them.
// Header only, so that the print data processing's tests run jobs at the same limits.
//
// The channel count is not among them: every reader holds it to the 256 channels itself, and a
// head configuration's header gives it unchecked.
#pragma once

#include "records/Figures.h"
#include "records/PrintParam.h"

namespace ktx {

struct ParamCount {
    const char *name;
    INT32 tag_PRINT_PARAM::*field;
    INT32 most;
};

// A margin of more columns than this is none a head asks for.
inline constexpr INT32 kMaxMarginColumns = 65536;

inline constexpr ParamCount kParamCounts[] = {
    {"colourCount", &tag_PRINT_PARAM::colourCount, kMaxColours},
    {"headsPerColour", &tag_PRINT_PARAM::headsPerColour, kMaxHeadsPerColour},
    {"nozzlesPerRow", &tag_PRINT_PARAM::nozzlesPerRow, kMaxFigureJets},
    {"rowsPerHead", &tag_PRINT_PARAM::rowsPerHead, 64},
    {"channelColumnBits", &tag_PRINT_PARAM::channelColumnBits, kMaxFigureDataLines},
    {"dataLineOffset", &tag_PRINT_PARAM::dataLineOffset, kMaxFigureDataLines},
    {"spotGroupCount", &tag_PRINT_PARAM::spotGroupCount, kMaxColours},
    {"headRepeatCount", &tag_PRINT_PARAM::headRepeatCount, 64},
    {"printCardCount", &tag_PRINT_PARAM::printCardCount, kMaxChannels},
    {"wideColumnMargin", &tag_PRINT_PARAM::wideColumnMargin, kMaxMarginColumns},
};

// The name of the first count outside 0..most, or null.
inline const char *ParamCountOutOfRange(const tag_PRINT_PARAM &p) {
    for (const ParamCount &c : kParamCounts)
        if (p.*c.field < 0 || p.*c.field > c.most) return c.name;
    return nullptr;
}

} // namespace ktx
