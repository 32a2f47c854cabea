// What the skin tests share: a canvas that receives every window's painting (device contexts at
// the window's place in its top-level window), pixel reads of a DC, solid test bitmaps, and a
// dialog template builder.
#pragma once

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/gdi/WinGdi.h"

namespace skintest {

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;
    // In the top-level window's client coordinates.
    COLORREF Pixel(int x, int y) const;
    HBITMAP Bitmap() const { return m_bitmap; }

private:
    HBITMAP m_bitmap = nullptr;
    DWORD *m_bits = nullptr;
    int m_width, m_height;
};

// A 32-bit picture filled with one colour; the caller owns it.
HBITMAP SolidBitmap(int width, int height, COLORREF colour);

// A memory DC over a fresh 32-bit picture, white.
class MemoryPicture {
public:
    MemoryPicture(int width, int height);
    ~MemoryPicture();
    MemoryPicture(const MemoryPicture &) = delete;
    MemoryPicture &operator=(const MemoryPicture &) = delete;
    HDC dc() const { return m_dc; }
    COLORREF Pixel(int x, int y) const { return ::GetPixel(m_dc, x, y); }

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
};

// A captioned popup dialog whose window, once skinned, is the given pixel-like size (dialog units
// at base units 4 x 8).
plat::ui::DialogTemplate Template(short cx, short cy);
void AddItem(plat::ui::DialogTemplate &t, const char *cls, const char *text, int id, DWORD style,
             short x, short y, short cx, short cy, DWORD exStyle = 0);

} // namespace skintest
