// Text drawn into 1-bit bitmaps (most significant bit first) with a small built-in face of 5 x 7
// cells, scaled to the asked letter size. Letters are drawn as capitals; characters the face does
// not have are drawn as an empty box.
#pragma once

#include "platform/WinTypes.h"

namespace tarnix {

// Draws text with its top-left corner at pixel (x, y) of a bitmap of `rows` rows of `stride`
// bytes; letters are `height` rows high and `width` pixels wide (a letter's advance is its width
// plus a fifth of it). Pixels outside the bitmap are not drawn. Returns the advance in pixels.
int DrawText1Bit(BYTE *bitmap, int stride, int rows, int x, int y, const char *text, int height,
                 int width);

} // namespace tarnix
