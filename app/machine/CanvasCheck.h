// The media canvas of the simulated printer compared with the raster print file that was sent,
// dot for dot: each plane's pixels must have landed as drops of its ink at the image's place on
// the media (found from the drops), each line in as many copies as the job prints a raster line,
// and no other drop of the ink over the image (the colour bars the print mode adds beside it are
// left out).
#pragma once

#include "app/machine/CanvasPicture.h"

#include <string>
#include <vector>

namespace zira::machine {

// True when the canvas shows the raster; verdict says what was compared or the first differences.
bool CanvasShowsRaster(const TracedCanvas &canvas, const std::string &raster, std::string &verdict);

} // namespace zira::machine
