// Whether a raster image's description can be shown: outside files may carry any header, and the
// list and the previews divide by the resolutions and size buffers by the planes and lines.
#pragma once

#include "imgsrc/PrtImageInfo.h"
#include "platform/WinTypes.h"

namespace zira {

// The most planes a listed or previewed image may have.
inline constexpr int kMaxRasterPlanes = 16;

// True when both resolutions, the width, lines, bytes per line and planes (1..16) are positive
// and dataSize holds every announced line.
ZIRA_EXPORT bool IsSoundRasterImage(const tag_PRT_IMAGE_INFO &info, INT64 dataSize);

// True when the cache file exists and was written no earlier than the file it was made from.
ZIRA_EXPORT bool IsFreshCache(const char *cachePath, const char *sourcePath);

} // namespace zira
