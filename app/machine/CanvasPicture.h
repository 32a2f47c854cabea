// A picture of what the simulated printer put on the media, for a person to look at: every drop
// of the default machine's heads traced from the print card's column record bit that fired it to
// its colour, row and nozzle, and placed where it landed (the row's column on the carriage, the
// nozzle along the media), each ink in a colour of its own multiplied over the white media.
#pragma once

#include "sim/MediaCanvas.h"

#include <string>
#include <vector>

namespace zira::machine {

// The table's encoder: 1125 counts a millimetre, 381 counts every 8 lines of 600 dpi (the
// nozzle pitch).
inline constexpr LONG kMediaCountsPer8Lines = 381;

// A drop traced to its ink (0 C, 1 M, 2 Y, 3 K, 4 white) and its place: x in columns, y in lines
// of 600 dpi from the first pass's media position.
struct CanvasDrop {
    int colour;
    LONG x, y;
};

// Every drop of the default machine's heads, traced; dots of other channels are left out.
std::vector<CanvasDrop> TraceCanvas(const std::vector<boardsim::Dot> &dots);

// Writes the PNG; false without a drop or when the file cannot be written.
bool SaveCanvasPicture(const std::vector<boardsim::Dot> &dots, const std::string &path);

} // namespace zira::machine
