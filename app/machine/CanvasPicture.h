// A picture of what the simulated printer put on the media, for a person to look at: every drop
// of the default machine's heads traced from the print card's column record bit that fired it to
// its colour, row and nozzle, and placed where it landed (the row's column on the carriage, the
// nozzle along the media), each ink in a colour of its own multiplied over the white media, a
// line of the picture a nozzle pitch.
#pragma once

#include "sim/MediaCanvas.h"

#include <string>
#include <vector>

namespace zira::machine {

// The table's encoder counts a nozzle pitch (a line of 600 dpi): the print manager steps the
// media in 48ths of a line, the machine moves the table a pulse a unit and counts a pulse.
inline constexpr LONG kMediaCountsPerLine = 48;

// A drop traced to its ink (0 C, 1 M, 2 Y, 3 K, 4 white) and its place: x in columns, y in the
// job's lines (a nozzle pitch, or a part of it where the passes print between the nozzles) from
// the first drop's line.
struct CanvasDrop {
    int colour;
    LONG x, y;
};

struct TracedCanvas {
    std::vector<CanvasDrop> drops;
    // The job's lines a nozzle pitch: the passes of a job at a finer resolution than the heads'
    // land between each other's lines (two passes half a pitch apart at 1200 dpi).
    int linesPerPitch = 1;
};

// Every drop of the default machine's heads, traced; dots of other channels are left out.
TracedCanvas TraceCanvas(const std::vector<boardsim::Dot> &dots);

// The picture: a pixel a column and a nozzle pitch over the drops' extent, white where nothing
// landed, each ink multiplied over it in the share of the pitch's printed lines it landed on
// (0xRRGGBB, rows from the top). Empty without a drop or for a canvas too large to picture.
struct CanvasImage {
    int width = 0, height = 0;
    std::vector<UINT32> pixels;
};
CanvasImage PictureOf(const TracedCanvas &canvas);

// Writes the PNG; false without a drop or when the file cannot be written.
bool SaveCanvasPicture(const std::vector<boardsim::Dot> &dots, const std::string &path);

} // namespace zira::machine
