// Raster files for the workspace's tests, written by the raster print file writer into a
// temporary folder and read back through the real image source, whose RIP folder (with the
// raster print file's type) is made once for the whole test program.
#pragma once

#include "app/core/ImageSourceLease.h"
#include "imgsrc/ImgDataSrc.h"

#include <functional>
#include <string>

namespace wstest {

// The folder of this test program's RIP types (the image source's program folder).
const std::string &ProgramFolder();

// An image source initialised on that folder, with its lease.
struct LeasedSource {
    LeasedSource();
    CImgDataSrc source;
    zira::ImageSourceLease lease;
};

// Writes a raster print file of lines lines; fill(line, plane, row) fills each plane's row of a
// line (zero when none). False when it could not be written.
bool WriteRaster(
    const std::string &path, int width, int lines, int planes, int bitsPerPixel, int xDpi, int yDpi,
    const std::function<void(int line, int plane, unsigned char *row, int bytes)> &fill = nullptr);

// Overwrites the 4-byte header word at offset of a raster file.
bool PatchWord(const std::string &path, long offset, int value);

} // namespace wstest
