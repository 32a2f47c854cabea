// What the window layer builds on: device contexts over a surface it owns, PNG pictures of a
// surface, and the hook through which images are found by resource id.
#pragma once

#include "platform/ui/gdi/WinGdi.h"

#include <cstddef>
#include <functional>

namespace plat {

// A device context that draws into the given bitmap (a 32-bit DIB section, usually the composed
// picture of a top-level window): device (0, 0) lies at origin on the bitmap, and drawing is kept
// inside visible (a region in device coordinates; null = the whole bitmap). The region is copied.
// The DC has the default state; DeleteDC (or ReleaseDC in the window layer) frees it.
HDC CreateSurfaceDC(HBITMAP surface, POINT origin, HRGN visible);

// Moves a surface DC's origin and replaces its visible region, keeping the rest of its state.
BOOL SetSurfaceDCOrigin(HDC dc, POINT origin, HRGN visible);

// Writes the bitmap as an 8-bit RGB PNG file (a 1-bit bitmap through its colour table).
BOOL SaveBitmapAsPng(HBITMAP bitmap, const char *path);

// Turns the bytes of a .bmp file, or of an .ico/.cur file, into a bitmap or an icon. Malformed data
// gives null. width and height pick the icon image nearest that size (0: the first image).
HBITMAP CreateBitmapFromBmpData(const void *data, size_t size);
HICON CreateIconFromIcoData(const void *data, size_t size, BOOL icon, int width, int height);

// Writes a bitmap as a .bmp file of its own depth (1, 24 or 32 bits) or of bitsPerPixel 1, 4, 8,
// 24 or 32 when that is given. A 4- or 8-bit file's colour table holds the picture's own colours;
// a picture with more colours than fit is refused (FALSE), never written with wrong colours.
BOOL SaveBitmapAsBmp(HBITMAP bitmap, const char *path, int bitsPerPixel = 0);

// LoadImage without LR_LOADFROMFILE asks this loader (the resource chain). Without one, it fails.
using ImageResourceLoader = std::function<HANDLE(HINSTANCE instance, LPCTSTR name, UINT type,
                                                 int width, int height, UINT flags)>;
void SetImageResourceLoader(ImageResourceLoader loader);

} // namespace plat
