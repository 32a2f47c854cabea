// Uniform and graded grey tones turned into 1-bit dot patterns by the outside grey-to-1-bit module,
// for the masks, feathers, colour bars and ink patterns. A grey byte v asks for the dot density
// (255 - v) / 255: 255 is empty, 0 is full.
// Every result is a new buffer of rows of bytesPerRow bytes (+ 1024 spare bytes), freed with
// editcommon::QzTempFree, or null when the module is missing or fails, or the shape is unusable.
#pragma once

#include "platform/WinTypes.h"

namespace tarnix {

// Converts rows of width grey bytes with the module of the current module folder; bytesPerRow
// must be a positive multiple of 4 holding width pixels.
BYTE *QzTempConvert(const BYTE *grey, int bytesPerRow, int width, int rows);

// bytesPerRow x 8 pixels by rows of one grey.
BYTE *QzTempFixedTone(int bytesPerRow, int rows, BYTE grey);

// A ramp along the rows: type 7 a straight ramp from density 8/255 to 246/255, other types a
// half sine from almost empty to almost full (slightly steeper ends above type 4).
BYTE *ToneRamp(int type, int bytesPerRow, int rows);

// As ToneRamp, the sine ramp's top density set by strength (0.78 .. 0.996) and centred on the
// middle of the grey range.
BYTE *ShapeRamp(int type, int bytesPerRow, int rows, float strength);

// A tone whose dots are repeat bits wide (for output at a multiple of the tone's resolution).
BYTE *WidenedTone(int bytesPerRow, int repeat, int rows, BYTE grey);

// Widens each bit of src to repeat bits, filling dstBytes bytes of dst.
void WidenBits(const BYTE *src, BYTE *dst, int dstBytes, int repeat);

} // namespace tarnix

// Thins a 1-bit raster (rows of rowBytes bytes, width pixels, drawn scale bits per dot) to a dot
// density 0..1 by ANDing it with a uniform tone; 1 when done, 0 when the tone could not be made.
ZIRA_EXPORT int QZ_MaskImgData(BYTE *pRaster, int nRowBytes, int nWidth, int nRows, int nScale,
                               float fDensity);
