// A pixel surface: the memory behind a bitmap. Rows of 32-bit BGRA or 24-bit BGR pixels, or of
// 1-bit pixels (most significant bit first), top-down or bottom-up, with the stride the bitmap kind
// asks for. Drawing works on "device values": a colour pixel is 0x00RRGGBB; a 1-bit pixel is 0 or
// all ones, so that the raster operations are plain bitwise functions on either kind.
#pragma once

#include "platform/ui/gdi/WinGdi.h"

#include <cstdint>
#include <vector>

namespace plat::gdi {

class Surface {
public:
    // A surface with its own zeroed memory; bpp is 1, 24 or 32. rowAlign is 2 for device bitmaps
    // and 4 for DIB sections; bottomUp stores the last row first, as DIBs of positive height do.
    Surface(int width, int height, int bpp, int rowAlign, bool bottomUp);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Bpp() const { return m_bpp; }
    int Stride() const { return m_stride; }
    bool BottomUp() const { return m_bottomUp; }
    uint8_t *Bits() { return m_bits.data(); }
    const uint8_t *Bits() const { return m_bits.data(); }
    size_t ByteSize() const { return m_bits.size(); }

    uint8_t *Row(int y) { return m_bits.data() + RowOffset(y); }
    const uint8_t *Row(int y) const { return m_bits.data() + RowOffset(y); }

    // The colour table of a 1-bit surface: entry 0 and entry 1 (black and white by default).
    RGBQUAD palette[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};

    uint32_t Get(int x, int y) const {
        const uint8_t *row = Row(y);
        if (m_bpp == 32) return reinterpret_cast<const uint32_t *>(row)[x] & 0x00FFFFFFu;
        if (m_bpp == 24) {
            const uint8_t *p = row + 3 * x;
            return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
        }
        return (row[x >> 3] & (0x80 >> (x & 7))) ? 0xFFFFFFFFu : 0u;
    }
    void Set(int x, int y, uint32_t value) {
        uint8_t *row = Row(y);
        if (m_bpp == 32) {
            reinterpret_cast<uint32_t *>(row)[x] = value & 0x00FFFFFFu;
        } else if (m_bpp == 24) {
            uint8_t *p = row + 3 * x;
            p[0] = static_cast<uint8_t>(value);
            p[1] = static_cast<uint8_t>(value >> 8);
            p[2] = static_cast<uint8_t>(value >> 16);
        } else if (value & 1) {
            row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
        } else {
            row[x >> 3] &= static_cast<uint8_t>(~(0x80 >> (x & 7)));
        }
    }
    bool Mono() const { return m_bpp == 1; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    // Device value of a colour on this surface: the nearest palette entry on a 1-bit surface.
    uint32_t FromColor(COLORREF color) const;
    // The colour a device value shows.
    COLORREF ToColor(uint32_t value) const;

private:
    size_t RowOffset(int y) const {
        return static_cast<size_t>(m_bottomUp ? m_height - 1 - y : y) *
               static_cast<size_t>(m_stride);
    }

    int m_width;
    int m_height;
    int m_bpp;
    int m_stride;
    bool m_bottomUp;
    std::vector<uint8_t> m_bits;
};

// 0x00BBGGRR <-> 0x00RRGGBB.
inline uint32_t SwapRB(uint32_t v) {
    return ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
}

// Largest side accepted for a bitmap, and largest pixel count: bounds what a file or a caller can
// make the layer allocate.
constexpr int kMaxSide = 65536;
constexpr int64_t kMaxPixels = 256LL * 1024 * 1024;

} // namespace plat::gdi
