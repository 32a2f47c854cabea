/*
 * Draws into one-bit buffers of packed rows, with the leftmost pixel in the top bit of each byte.
 * Runs, dotted lines and straight lines set bits directly through Raster, which drops any pixel
 * outside the buffer. Circles and text go through a GDI monochrome bitmap and are merged back.
 * MonoCanvas owns that bitmap and its memory DC for a single call and puts back the DC's original
 * object before deleting both. Drawing only sets bits, except text drawn with clearing, which can
 * also clear them.
 */
#include "editors/common/RipDrawTool.h"

#include "platform/ui/gdi/WinGdi.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A buffer seen as width x height pixels, every write checked against them.
struct Raster {
    BYTE *bits;
    int width;
    int height;

    // Requiring width >= 8 keeps Stride at least one byte.
    bool Usable() const { return bits != nullptr && width >= 8 && height > 0; }
    int Stride() const { return width / 8; }
    void Set(int x, int y) const {
        // Columns are bounded by whole bytes. For width 20 the stride is 2, so x 16 to 19 are
        // dropped.
        if (x < 0 || y < 0 || x >= Stride() * 8 || y >= height) return;
        bits[static_cast<size_t>(y) * Stride() + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    }
};

void SetRun(BYTE *row, int rowBits, int start, int count) {
    // The INT64 sum keeps start + count from overflowing, and the end is clipped to rowBits. A
    // start at or past rowBits sets nothing.
    const int end = static_cast<int>(std::min<INT64>(INT64{start} + count, rowBits));
    for (int b = start; b < end; ++b) row[b / 8] |= static_cast<BYTE>(0x80 >> (b % 8));
}

// A 1-bit bitmap selected into a memory DC: black is bit 0, white bit 1.
class MonoCanvas {
public:
    // GDI monochrome bitmap rows are word aligned, so the stride is rounded up to 16 bits. Width
    // 20 gives 4 bytes.
    MonoCanvas(int width, int height) : m_height(height), m_stride((width + 15) / 16 * 2) {
        m_bitmap = CreateBitmap(width, height, 1, 1, nullptr);
        m_dc = CreateCompatibleDC(nullptr);
        if (m_bitmap != nullptr && m_dc != nullptr) {
            // m_old is set only when both objects exist and the bitmap was selected, which is what
            // Ok tests.
            m_old = SelectObject(m_dc, m_bitmap);
            SetMapMode(m_dc, MM_TEXT);
        }
    }
    ~MonoCanvas() {
        if (m_dc != nullptr) {
            // The DC's original bitmap goes back before the DC is deleted, so the canvas bitmap is
            // no longer selected when it is deleted.
            if (m_old != nullptr) SelectObject(m_dc, m_old);
            DeleteDC(m_dc);
        }
        if (m_bitmap != nullptr) DeleteObject(m_bitmap);
    }
    MonoCanvas(const MonoCanvas &) = delete;
    MonoCanvas &operator=(const MonoCanvas &) = delete;

    bool Ok() const { return m_old != nullptr; }
    HDC Dc() const { return m_dc; }
    int Stride() const { return m_stride; }
    // Rows of Stride() bytes, row 0 first.
    std::vector<BYTE> Bits() const {
        std::vector<BYTE> bits(static_cast<size_t>(m_stride) * m_height);
        GetBitmapBits(m_bitmap, static_cast<LONG>(bits.size()), bits.data());
        return bits;
    }
    void SetBits(const std::vector<BYTE> &bits) const {
        SetBitmapBits(m_bitmap, static_cast<DWORD>(bits.size()), bits.data());
    }

private:
    int m_height;
    int m_stride;
    HBITMAP m_bitmap = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
};

} // namespace

CRipDrawTool::~CRipDrawTool() = default;

void CRipDrawTool::SetBitRun(BYTE *row, int rowBits, int start, int count) const {
    if (row == nullptr || start < 0 || count < 1) return;
    SetRun(row, rowBits, start, count);
}

void CRipDrawTool::SetBitRuns(BYTE *row, int rowBits, int start, int extent, int period,
                              int runLength) const {
    if (row == nullptr || start < 0 || period < 1 || runLength < 1) return;
    // A run begins every period from start while the offset is inside extent and the row. With
    // start 4, extent 20, period 8 and runLength 3, runs start at bits 4, 12 and 20.
    for (INT64 offset = 0; offset < extent && start + offset < rowBits; offset += period)
        SetRun(row, rowBits, static_cast<int>(start + offset), runLength);
}

void CRipDrawTool::DrawDotHLine(BYTE *buffer, int width, int height, int x0, int y, int x1,
                                int step) const {
    const Raster r{buffer, width, height};
    if (!r.Usable() || step < 1 || y < 0 || y >= height) return;
    // Columns left of the buffer are skipped along the step, those right of it end the line.
    INT64 x = x0;
    // A negative start jumps to the first dot at or after column 0, keeping the dot phase. With x0
    // = -5 and step 3, x becomes 1.
    if (x < 0) x += (-x + step - 1) / step * step;
    // The end column is excluded.
    for (const INT64 end = std::min<INT64>(x1, width); x < end; x += step)
        r.Set(static_cast<int>(x), y);
}

void CRipDrawTool::DrawDotVLine(BYTE *buffer, int width, int height, int x, int y0, int y1,
                                int step) const {
    const Raster r{buffer, width, height};
    if (!r.Usable() || step < 1 || x < 0 || x >= width) return;
    INT64 y = y0;
    // Rows above the buffer are skipped in whole steps, as for the horizontal line.
    if (y < 0) y += (-y + step - 1) / step * step;
    for (const INT64 end = std::min<INT64>(y1, height); y < end; y += step)
        r.Set(x, static_cast<int>(y));
}

void CRipDrawTool::DrawLine(BYTE *buffer, int width, int height, int x0, int y0, int x1,
                            int y1) const {
    const Raster r{buffer, width, height};
    if (!r.Usable() || (x0 == x1 && y0 == y1)) return;
    const float k = static_cast<float>(y1 - y0) / static_cast<float>(x1 - x0);
    // Lines with a slope magnitude of at most 1 step one column at a time, and steeper ones one
    // row at a time. Either way, each step sets one pixel without gaps.
    if (x1 != x0 && k >= -1.0f && k <= 1.0f) {
        const int step = x1 > x0 ? 1 : -1;
        // Only the columns of the buffer can show; the rest of the walk is skipped.
        int from = x0, to = x1; // to excluded
        if (step > 0) {
            from = std::max(from, 0);
            to = std::min(to, width);
        } else {
            from = std::min(from, width - 1);
            to = std::max(to, -1);
        }
        for (int x = from; step > 0 ? x < to : x > to; x += step) {
            const float y = static_cast<float>(x - x0) * k + static_cast<float>(y0);
            // The float is truncated toward zero, so a y between -1 and 0 lands on row 0.
            if (y > -1.0f && y < static_cast<float>(height)) r.Set(x, static_cast<int>(y));
        }
        return;
    }
    const float inverse = x1 == x0 ? 0.0f : 1.0f / k;
    const int step = y1 > y0 ? 1 : -1;
    // Adding step makes the end row y1 part of the walk.
    int from = y0, to = y1 + step; // to excluded
    if (step > 0) {
        from = std::max(from, 0);
        to = std::min(to, height);
    } else {
        from = std::min(from, height - 1);
        to = std::max(to, -1);
    }
    for (int y = from; step > 0 ? y < to : y > to; y += step) {
        const float x = static_cast<float>(y - y0) * inverse + static_cast<float>(x0);
        if (x > -1.0f && x < static_cast<float>(width)) r.Set(static_cast<int>(x), y);
    }
}

void CRipDrawTool::DrawRect(BYTE *buffer, int width, int height, int left, int top, int right,
                            int bottom) const {
    // The horizontal edges stop before the right column, so the vertical edges supply the right
    // column and the bottom row.
    DrawLine(buffer, width, height, left, top, right, top);
    DrawLine(buffer, width, height, left, top, left, bottom);
    DrawLine(buffer, width, height, right, top, right, bottom);
    DrawLine(buffer, width, height, left, bottom, right, bottom);
}

void CRipDrawTool::DrawCircle(BYTE *buffer, int width, int height, int cx, int cy,
                              int radius) const {
    const Raster r{buffer, width, height};
    if (!r.Usable() || radius < 1) return;
    // The outline is drawn on a white canvas of the part of its box that lies in the buffer.
    const INT64 boxLeft = INT64{cx} - radius, boxTop = INT64{cy} - radius;
    const INT64 boxRight = INT64{cx} + radius, boxBottom = INT64{cy} + radius;
    const int left = static_cast<int>(std::max<INT64>(boxLeft, 0));
    const int top = static_cast<int>(std::max<INT64>(boxTop, 0));
    const int right = static_cast<int>(std::min<INT64>(boxRight, width));
    const int bottom = static_cast<int>(std::min<INT64>(boxBottom, height));
    // A circle whose box lies wholly outside the buffer draws nothing.
    if (left >= right || top >= bottom) return;
    MonoCanvas canvas(right - left, bottom - top);
    if (!canvas.Ok()) return;
    HDC dc = canvas.Dc();
    // The canvas starts white and the brush is white, so only the pen's outline turns bits to 0
    // and the inside stays unfilled.
    PatBlt(dc, 0, 0, right - left, bottom - top, WHITENESS);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    // Coordinates are relative to the clipped canvas and may be negative; GDI clips them. For cx 5
    // and radius 10, the ellipse starts at -5.
    Ellipse(dc, static_cast<int>(boxLeft - left), static_cast<int>(boxTop - top),
            static_cast<int>(boxRight - left), static_cast<int>(boxBottom - top));
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    const std::vector<BYTE> bits = canvas.Bits();
    for (int y = top; y < bottom; ++y) {
        const BYTE *row = bits.data() + static_cast<size_t>(y - top) * canvas.Stride();
        for (int x = left; x < right; ++x)
            if ((row[(x - left) / 8] & (0x80 >> ((x - left) % 8))) == 0) r.Set(x, y);
    }
}

void CRipDrawTool::DrawString(BYTE *buffer, int width, int height, int x, int y,
                              const char *text, int fontHeight, float widthRatio, int clearing,
                              int escapement) const {
    // At fontHeight 16 or less, a width of 0 lets GDI choose the glyph width. Above that, the
    // width is height times ratio, so 64 * 0.4 gives 25.
    const int glyphWidth = fontHeight <= 16 ? 0 : static_cast<int>(fontHeight * widthRatio);
    DrawText(buffer, width, height, x, y, text, fontHeight, glyphWidth, clearing, escapement);
}

void CRipDrawTool::DrawString2(BYTE *buffer, int width, int height, int x, int y,
                               const char *text, int fontHeight, float widthRatio, int clearing,
                               int escapement) const {
    // The same as DrawString, except that GDI chooses the width only up to height 10.
    const int glyphWidth = fontHeight <= 10 ? 0 : static_cast<int>(fontHeight * widthRatio);
    DrawText(buffer, width, height, x, y, text, fontHeight, glyphWidth, clearing, escapement);
}

void CRipDrawTool::DrawText(BYTE *buffer, int width, int height, int x, int y, const char *text,
                            int fontHeight, int glyphWidth, int clearing, int escapement) const {
    const Raster r{buffer, width, height};
    if (!r.Usable() || text == nullptr || *text == '\0' || fontHeight == 0) return;
    // The buffer's bits become a monochrome bitmap of whole 32-bit words per row; the text is
    // drawn in white (bit 1) or black (bit 0) on a transparent background, and the buffer's own
    // bytes are copied back: padding pixels never reach the buffer. Level text (upright or upside
    // down) cannot leave the rows within two cell heights of its point, so only those are taken.
    int top = 0, rows = height;
    // The escapement is brought into 0 to 3599 tenths of a degree, so -1800 becomes 1800.
    const LONG turn = ((escapement % 3600) + 3600) % 3600;
    if (turn == 0 || turn == 1800) {
        // With y 100 and fontHeight 64, the reach is 130, so rows 0 to 229 are taken (-30 is
        // clamped to 0).
        const INT64 reach = 2 * (INT64{fontHeight < 0 ? -fontHeight : fontHeight} + 1);
        top = static_cast<int>(std::clamp<INT64>(INT64{y} - reach, 0, height));
        rows = static_cast<int>(std::clamp<INT64>(INT64{y} + reach, 0, height)) - top;
        if (rows <= 0) return;
    }
    // The canvas width is padded to a multiple of 32 pixels. Each canvas row has padding bytes
    // after the buffer's own bytes, and those stay zero.
    const int padded = (width + 31) / 32 * 32;
    MonoCanvas canvas(padded, rows);
    if (!canvas.Ok()) return;
    const size_t stride = static_cast<size_t>(canvas.Stride());
    const size_t own = static_cast<size_t>(r.Stride());
    BYTE *first = buffer + static_cast<size_t>(top) * own;
    std::vector<BYTE> bits(stride * rows, 0);
    for (int row = 0; row < rows; ++row)
        std::memcpy(bits.data() + row * stride, first + row * own, own);
    canvas.SetBits(bits);

    HDC dc = canvas.Dc();
    HFONT font = CreateFont(fontHeight, glyphWidth, escapement, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                            ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                            32, "Arial");
    // If the font cannot be made, the function returns before the copy back, leaving the buffer
    // unchanged.
    if (font == nullptr) return;
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    // Clearing draws black, which turns buffer bits off; otherwise white turns them on.
    SetTextColor(dc, clearing != 0 ? RGB(0, 0, 0) : RGB(255, 255, 255));
    // The y is shifted by top because canvas row 0 is buffer row top.
    TextOut(dc, x, y - top, text, static_cast<int>(std::strlen(text)));
    SelectObject(dc, oldFont);
    DeleteObject(font);

    // Whole buffer rows are copied back. Pixels the text did not touch come back exactly as they
    // were copied in.
    bits = canvas.Bits();
    for (int row = 0; row < rows; ++row)
        std::memcpy(first + row * own, bits.data() + row * stride, own);
}
