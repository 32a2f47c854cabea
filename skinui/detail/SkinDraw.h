// Drawing and geometry shared by the skinned classes: bitmap sizes, whole-tile filling,
// transparent copies, and the dialog frame's grid, caption places and cut corners.
#pragma once

#include "platform/ui/gdi/WinGdi.h"

namespace zov {

constexpr COLORREF kMagenta = RGB(255, 0, 255);

SIZE BitmapSize(HBITMAP bitmap);

// Copies whole tiles of the bitmap from the rectangle's top-left corner, row by row, as long as a
// tile's start lies inside the rectangle (the last tiles may reach past it). Opaque.
void TileBitmap(HDC dc, HBITMAP bitmap, const RECT &rect);
// Copies the bitmap's top-left width x height pixels to (x, y), leaving key-coloured ones out.
void DrawTransparent(HDC dc, HBITMAP bitmap, int x, int y, int width, int height, COLORREF key);
// Copies the bitmap opaquely at its own size.
void DrawOpaque(HDC dc, HBITMAP bitmap, int x, int y);
// Fills the rectangle with the bitmap as a pattern aligned on the DC's origin.
void FillPattern(HDC dc, HBITMAP bitmap, const RECT &rect);

// The 3 x 3 grid of the frame: 1 top-left ... 9 bottom-right, by the border width.
int HitRegion(const RECT &client, POINT point, int border);

// Left edge of caption place n (0 = rightmost) in a client area w pixels wide.
inline int CaptionPlaceX(int w, int place) {
    return w - 21 - 20 * place;
}

// The right end of the title band: left of the close and maximise buttons that exist.
inline int TitleEnd(int w, bool close, bool maximise) {
    return w - 21 - (close ? 20 : 0) - (maximise ? 20 : 0);
}

// The window region of a composed picture: the full rectangle minus the key-coloured pixels of
// its four 8 x 8 corner squares. The caller owns the region.
HRGN CornerRegion(HDC picture, int width, int height, COLORREF key);

} // namespace zov

namespace zov {
// The system cursor id for a hit region of a resizable frame: the size cursors on the border, the
// arrow inside, the wait cursor inside while the dialog is disabled.
int SizeCursorId(int region, bool disabled);
} // namespace zov
