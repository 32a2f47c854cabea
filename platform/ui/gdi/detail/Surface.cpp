#include "platform/ui/gdi/detail/Surface.h"

namespace plat::gdi {

Surface::Surface(int width, int height, int bpp, int rowAlign, bool bottomUp)
    : m_width(width), m_height(height), m_bpp(bpp), m_bottomUp(bottomUp) {
    int bitsPerRow = width * bpp;
    int alignBits = rowAlign * 8;
    m_stride = (bitsPerRow + alignBits - 1) / alignBits * rowAlign;
    m_bits.assign(static_cast<size_t>(m_stride) * static_cast<size_t>(height), 0);
}

uint32_t Surface::FromColor(COLORREF color) const {
    if (m_bpp != 1) return SwapRB(color & 0x00FFFFFFu);
    auto dist = [&](const RGBQUAD &p) {
        int dr = int(GetRValue(color)) - p.rgbRed;
        int dg = int(GetGValue(color)) - p.rgbGreen;
        int db = int(GetBValue(color)) - p.rgbBlue;
        return dr * dr + dg * dg + db * db;
    };
    return dist(palette[1]) < dist(palette[0]) ? 0xFFFFFFFFu : 0u;
}

COLORREF Surface::ToColor(uint32_t value) const {
    if (m_bpp != 1) return SwapRB(value & 0x00FFFFFFu);
    const RGBQUAD &p = palette[value & 1];
    return RGB(p.rgbRed, p.rgbGreen, p.rgbBlue);
}

} // namespace plat::gdi
