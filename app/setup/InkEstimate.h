// The ink estimate of a raster image: per plane how many pixels carry each drop level, turned into
// the coverage of each level and the plane's ink volume (7, 14, 21, 28 pl for levels 1..4), and
// its cache beside the image ("<image path>ivl", tag_INK_ESTIMATE) so that the next estimate of
// the same image shows at once.
#pragma once

#include "platform/WinTypes.h"

#include <atomic>
#include <functional>
#include <string>

class CImgDataSrc;

namespace zira {
inline constexpr int kInkPlanes = 16;
inline constexpr int kInkValues = 16;
} // namespace zira

// The cache file, 1092 bytes: the coverage per plane and level (column 0 and the columns from the
// level count on are 0), the volume per plane in microlitres, and the byte sum of the 1088 bytes
// before it.
struct tag_INK_ESTIMATE {
    FLOAT coverage[zira::kInkPlanes][zira::kInkValues];
    FLOAT volume[zira::kInkPlanes];
    UINT32 sum;
};
ZIRA_RECORD_SIZE(tag_INK_ESTIMATE, 1092);
ZIRA_RECORD_OFFSET(tag_INK_ESTIMATE, volume, 1024);
ZIRA_RECORD_OFFSET(tag_INK_ESTIMATE, sum, 1088);

namespace zira {

// The chart's levels per plane for a pixel depth: 1, 3 or 7 for 1, 2 or 4 bits; 0 for a depth the
// estimate cannot count.
ZIRA_EXPORT int InkChartLevels(int bitsPerPixel);

ZIRA_EXPORT std::string InkEstimateCachePath(const std::string &imagePath);
// True when the file holds all 1092 bytes with their sum.
ZIRA_EXPORT bool ReadInkEstimateCache(const std::string &path, tag_INK_ESTIMATE &estimate);
// Sets the sum and writes the file atomically.
ZIRA_EXPORT bool WriteInkEstimateCache(const std::string &path, tag_INK_ESTIMATE &estimate);

// The counters of one run: per counted plane the pixels of each value.
struct InkCounts {
    UINT64 count[kInkPlanes][kInkValues] = {};
    int planes = 0;
    int bitsPerPixel = 0;
    UINT64 pixels = 0; // lines x width
};

enum class InkCountEnd {
    kCounted,   // every line of every counted plane
    kCancelled, // stopped by the cancel flag
    kNotOpened, // the image could not be opened or a line could not be read
    kEmpty,     // no pixels (width or lines 0): nothing to count
    kBadDepth,  // a pixel depth other than 1, 2 or 4 bits
};

// Opens the image with the source (a raster file, read top-down), counts it line by line and
// closes it. progress(percent) after each line; the cancel flag is looked at after each plane.
ZIRA_EXPORT InkCountEnd CountInk(CImgDataSrc &source, const char *imagePath,
                                 const std::atomic<int> &cancel,
                                 const std::function<void(int)> &progress, InkCounts &counts);

// The value of pixel x of a row: pixels are packed from the most significant bits of each byte.
inline unsigned PixelValue(const BYTE *row, int bitsPerPixel, int x) {
    const int bit = bitsPerPixel * x;
    const unsigned shift = static_cast<unsigned>(8 - bitsPerPixel - bit % 8);
    return (row[bit / 8] >> shift) & ((1u << bitsPerPixel) - 1);
}

// Coverage and volume of complete counts (sum not set).
ZIRA_EXPORT void InkEstimateFromCounts(const InkCounts &counts, tag_INK_ESTIMATE &estimate);

} // namespace zira
