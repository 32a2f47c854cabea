// A memory DC over a fresh surface, for tests that draw directly rather than through windows (the
// drawing layer's own and those of the layers above): a 32-bit DIB section (filled white) or a
// 1-bit bitmap (all zero), with direct access to its pixels.
#pragma once

#include "platform/ui/gdi/WinGdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace plat::test {

class MemoryCanvas {
public:
    MemoryCanvas(int width, int height, int bpp = 32) : m_width(width), m_height(height) {
        if (bpp == 32) {
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            info.bmiHeader.biWidth = width;
            info.bmiHeader.biHeight = -height; // top-down
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
        } else {
            m_bitmap = CreateBitmap(width, height, 1, 1, nullptr);
        }
        m_dc = CreateCompatibleDC(nullptr);
        m_old = SelectObject(m_dc, m_bitmap);
        if (bpp == 32) Fill(RGB(255, 255, 255));
    }
    ~MemoryCanvas() {
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
    }
    MemoryCanvas(const MemoryCanvas &) = delete;
    MemoryCanvas &operator=(const MemoryCanvas &) = delete;

    HDC dc() const { return m_dc; }
    HBITMAP bitmap() const { return m_bitmap; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    void Fill(COLORREF color) const {
        HBRUSH b = CreateSolidBrush(color);
        RECT r{0, 0, m_width, m_height};
        FillRect(m_dc, &r, b);
        DeleteObject(b);
    }
    // The colour at (x, y), read through the bitmap itself (not through the DC's clipping).
    COLORREF At(int x, int y) const {
        HDC probe = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(probe, m_bitmap);
        COLORREF c = GetPixel(probe, x, y);
        SelectObject(probe, old);
        DeleteDC(probe);
        return c;
    }
    // Number of pixels of a colour inside an area (the whole canvas by default), and their
    // bounding box.
    int Count(COLORREF color, RECT *box = nullptr, RECT area = {0, 0, 0, 0}) const {
        return CountWhere([&](COLORREF c) { return c == color; }, box, area);
    }
    // Pixels that differ from a colour (text ink on a plain background).
    int CountNot(COLORREF color, RECT *box = nullptr) const {
        return CountWhere([&](COLORREF c) { return c != color; }, box, RECT{0, 0, 0, 0});
    }

private:
    template <class Pred> int CountWhere(Pred &&match, RECT *box, RECT area) const {
        if (area.right == 0 && area.bottom == 0) area = RECT{0, 0, m_width, m_height};
        int n = 0;
        RECT b{m_width, m_height, -1, -1};
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                if (!match(GetPixel(m_dc, x, y))) continue;
                ++n;
                b.left = std::min<LONG>(b.left, x);
                b.top = std::min<LONG>(b.top, y);
                b.right = std::max<LONG>(b.right, x + 1);
                b.bottom = std::max<LONG>(b.bottom, y + 1);
            }
        if (box) *box = b;
        return n;
    }

    int m_width;
    int m_height;
    HBITMAP m_bitmap = nullptr;
    void *m_bits = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
};

} // namespace plat::test
