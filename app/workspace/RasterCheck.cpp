/*
 * Checks a raster image's header values and data size before the image is used, and whether a
 * cache file is at least as new as its source; bad input gives false rather than an error.
 */
#include "app/workspace/RasterCheck.h"

#include <filesystem>
#include <system_error>

namespace zira {

bool IsSoundRasterImage(const tag_PRT_IMAGE_INFO &info, INT64 dataSize) {
    if (info.xDpi <= 0 || info.yDpi <= 0 || info.width <= 0 || info.lines <= 0 ||
        info.bytesPerLine <= 0 || info.planes <= 0 || info.planes > kMaxRasterPlanes ||
        info.bitsPerPixel < 0)
        return false;
    // Widened to 64 bits before multiplying: 4000 bytes × 16 planes × 40000 lines is 2.56e9,
    // beyond int.
    return dataSize >= INT64{info.bytesPerLine} * info.planes * info.lines;
}

bool IsFreshCache(const char *cachePath, const char *sourcePath) {
    if (cachePath == nullptr || sourcePath == nullptr) return false;
    // The error_code overloads do not throw; a missing or unreadable file gives false.
    std::error_code error;
    const auto cache = std::filesystem::last_write_time(cachePath, error);
    if (error) return false;
    const auto source = std::filesystem::last_write_time(sourcePath, error);
    return !error && cache >= source;
}

} // namespace zira
