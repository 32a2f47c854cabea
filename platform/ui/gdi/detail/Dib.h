// Device-independent pixel rows: reading rows of 1, 4, 8, 16, 24 or 32 bits into a surface and
// writing a surface as rows of 1, 4, 8, 24 or 32 bits. Every read is bounded by the size given.
#pragma once

#include "platform/ui/gdi/detail/Surface.h"

#include <memory>
#include <vector>

namespace plat::gdi {

// Bytes of one DIB row (DWORD-aligned); 0 when the values make no sense.
size_t DibStride(LONG width, int bpp);

// Checks a DIB header for what the layer reads: positive width, non-zero height, one plane,
// a supported depth and compression, and sizes inside the layer's bounds.
bool DibHeaderUsable(const BITMAPINFOHEADER &h);

// Number of colour table entries that follow the header.
int DibPaletteCount(const BITMAPINFOHEADER &h);

// Reads `lines` DIB rows starting at DIB row `firstScan` (counted from the bottom for bottom-up
// DIBs, from the top for top-down ones) from bits (size bytes) into out, whose width and height
// are the DIB's. masks: the three BI_BITFIELDS masks or null. Returns the rows read.
int ReadDibRows(const BITMAPINFOHEADER &h, const RGBQUAD *palette, int paletteCount,
                const DWORD *masks, const uint8_t *bits, size_t size, int firstScan, int lines,
                Surface &out);

// A new surface of the DIB's size (32-bit, or 1-bit with the DIB's two colours when the DIB has
// one bit per pixel) holding the DIB's pixels; null when the data does not suffice.
std::shared_ptr<Surface> DecodeDib(const BITMAPINFOHEADER &h, const RGBQUAD *palette,
                                   int paletteCount, const DWORD *masks, const uint8_t *bits,
                                   size_t size);

// Writes rows [firstScan, firstScan + lines) of a surface as DIB rows of bpp bits in the order of
// the header's sign of height. palette (2, 16 or 256 entries) is used for bpp <= 8: each pixel
// takes the nearest entry. Returns the rows written.
int WriteDibRows(const Surface &in, int bpp, bool bottomUp, const std::vector<RGBQUAD> &palette,
                 int firstScan, int lines, uint8_t *bits);

// The colour table used when a surface is written with bpp <= 8: the surface's own two colours
// for 1 bit, else the distinct colours of the picture when they fit, else null.
bool PaletteFor(const Surface &in, int bpp, std::vector<RGBQUAD> &palette);

} // namespace plat::gdi
