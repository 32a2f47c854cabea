// The media canvas of the simulated printer compared with the raster print file that was sent:
// each plane's pixels must have landed as drops of its ink, at the image's place on the media
// (found from the drops), each line of the plane where it lies or a few lines from there, as many
// drops as pixels or a few more (the colour bars the print mode adds beside the image are left
// out). What is allowed, and why, is said in CanvasCheck.cpp.
#pragma once

#include "app/machine/CanvasPicture.h"

#include <string>
#include <vector>

namespace zira::machine {

// True when the canvas shows the raster; verdict says what was compared or the first differences.
bool CanvasShowsRaster(const std::vector<CanvasDrop> &drops, const std::string &raster,
                       std::string &verdict);

} // namespace zira::machine
