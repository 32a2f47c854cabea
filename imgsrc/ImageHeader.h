// The raster header layouts the image source understands, and the checks an image description
// must pass before lines are read from it.
#pragma once

#include "imgsrc/PrtImageInfo.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>

namespace qelt {

// Largest header a RIP type may declare.
constexpr UINT32 kMaxHeaderSize = 1024;
// Largest line (all planes of one line) an image may have: far beyond any printer's width, small
// enough that a damaged header cannot make the reader allocate or address gigabytes.
constexpr int64_t kMaxLineBytes = 64 * 1024 * 1024;
// Largest resolution (dots per inch, either axis) an image may declare: far beyond any printer's,
// small enough that the arithmetic of the image's users in int (a resolution times 1.5, a length
// in mm times the resolution) cannot overflow.
constexpr INT32 kMaxResolution = 100000;

// Fills the description from the first h bytes of an image (the header, first word included),
// by the layout the header size selects (for h = 48 also by the first word). Fields a layout does
// not set keep their values. False when h is too small for its layout.
bool FillImageInfo(const BYTE *header, UINT32 h, tag_PRT_IMAGE_INFO &info);

// True when the description can be read safely: positive bytes per row, planes, lines and bits
// per pixel, a width that is not negative, a line (bytes per row x planes) of at most
// kMaxLineBytes, and resolutions from 0 (not given) to kMaxResolution.
bool IsUsableImageInfo(const tag_PRT_IMAGE_INFO &info);

} // namespace qelt
