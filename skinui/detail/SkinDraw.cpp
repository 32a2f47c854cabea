#include "skinui/detail/SkinDraw.h"

#include <algorithm>

namespace zov {

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || !::GetObject(bitmap, sizeof(info), &info)) return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight};
}

namespace {

// A memory DC holding the bitmap for the time of one copy.
class BitmapDC {
public:
    BitmapDC(HDC like, HBITMAP bitmap) : m_dc(::CreateCompatibleDC(like)) {
        m_old = ::SelectObject(m_dc, bitmap);
    }
    ~BitmapDC() {
        ::SelectObject(m_dc, m_old);
        ::DeleteDC(m_dc);
    }
    BitmapDC(const BitmapDC &) = delete;
    BitmapDC &operator=(const BitmapDC &) = delete;
    operator HDC() const { return m_dc; }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

} // namespace

void TileBitmap(HDC dc, HBITMAP bitmap, const RECT &rect) {
    const SIZE size = BitmapSize(bitmap);
    if (size.cx <= 0 || size.cy <= 0) return;
    BitmapDC src(dc, bitmap);
    for (int y = rect.top; y < rect.bottom; y += size.cy)
        for (int x = rect.left; x < rect.right; x += size.cx)
            ::BitBlt(dc, x, y, size.cx, size.cy, src, 0, 0, SRCCOPY);
}

void DrawTransparent(HDC dc, HBITMAP bitmap, int x, int y, int width, int height, COLORREF key) {
    const SIZE size = BitmapSize(bitmap);
    width = std::min<int>(width, size.cx);
    height = std::min<int>(height, size.cy);
    if (width <= 0 || height <= 0) return;
    BitmapDC src(dc, bitmap);
    ::TransparentBlt(dc, x, y, width, height, src, 0, 0, width, height, key);
}

void DrawOpaque(HDC dc, HBITMAP bitmap, int x, int y) {
    const SIZE size = BitmapSize(bitmap);
    if (size.cx <= 0 || size.cy <= 0) return;
    BitmapDC src(dc, bitmap);
    ::BitBlt(dc, x, y, size.cx, size.cy, src, 0, 0, SRCCOPY);
}

void FillPattern(HDC dc, HBITMAP bitmap, const RECT &rect) {
    if (!bitmap) return;
    HBRUSH brush = ::CreatePatternBrush(bitmap);
    if (!brush) return;
    ::FillRect(dc, &rect, brush);
    ::DeleteObject(brush);
}

int HitRegion(const RECT &client, POINT p, int border) {
    const int column = p.x < border ? 0 : p.x >= client.right - border ? 2 : 1;
    const int row = p.y < border ? 0 : p.y >= client.bottom - border ? 2 : 1;
    return row * 3 + column + 1;
}

HRGN CornerRegion(HDC picture, int width, int height, COLORREF key) {
    HRGN region = ::CreateRectRgn(0, 0, width, height);
    const int xs[2] = {0, width - 8};
    const int ys[2] = {0, height - 8};
    HRGN pixel = ::CreateRectRgn(0, 0, 0, 0);
    for (int cy : ys)
        for (int cx : xs)
            for (int y = std::max(cy, 0); y < cy + 8 && y < height; ++y)
                for (int x = std::max(cx, 0); x < cx + 8 && x < width; ++x) {
                    if (::GetPixel(picture, x, y) != key) continue;
                    ::SetRectRgn(pixel, x, y, x + 1, y + 1);
                    ::CombineRgn(region, region, pixel, RGN_DIFF);
                }
    ::DeleteObject(pixel);
    return region;
}

} // namespace zov

namespace zov {
int SizeCursorId(int region, bool disabled) {
    switch (region) {
    case 1:
    case 9:
        return 32642; // north-west / south-east
    case 3:
    case 7:
        return 32643; // north-east / south-west
    case 4:
    case 6:
        return 32644; // west / east
    case 2:
    case 8:
        return 32645; // north / south
    default:
        return disabled ? 32514 : 32512; // wait, arrow
    }
}
} // namespace zov
