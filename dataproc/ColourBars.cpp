/*
 * Builds a colour bar's firing pattern: a checkerboard of two neighbouring grey levels is
 * halftoned, and each dot is packed into a row of bitsPerPixel-bit pixels. Row hands out one of
 * the width + 32 rows, and Release empties the pattern. BarNozzleMask is independent of the
 * pattern; it builds the column mask of the lines in use.
 */
#include "dataproc/ColourBars.h"

#include "dataproc/GreyDots.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tarnix {

void ColourBars::Release() {
    m_pattern.clear();
    m_width = m_rowBytes = 0;
}

const BYTE *ColourBars::Row(int i) const {
    if (m_pattern.empty() || i < 0 || i >= m_width + 32) return nullptr;
    return m_pattern.data() + size_t(i) * size_t(m_rowBytes);
}

void ColourBars::InitCLrBarData(float density, int width, int columnBytes, int bitsPerPixel) {
    Release();
    if (width <= 0 || columnBytes <= 0) return;
    const int F = std::clamp(bitsPerPixel, 1, 8);
    // Row bytes round up to 4, so 10 become 12.
    const int rowBytes = (columnBytes + 3) / 4 * 4;
    const int rows = width + 32;
    // For 12 row bytes at 2 bits, that is 48 pixels, rounded up to 64.
    const int pixels = ((rowBytes * 8 / F + 31) / 32) * 32;
    // A checkerboard of the greys just above and below the density's, halftoned.
    const float d = std::isfinite(density) ? std::clamp(density, 0.0f, 100.0f) : 0.0f;
    const int g = std::min(int(std::trunc(d * 255 / 100)), 255);
    // A density of 50 gives g = 127, which alternates 126 and 128 to average g. At the ends of the
    // range the two levels stay equal.
    const int up = g > 254 ? g : g + 1, down = g <= 1 ? g : g - 1;
    std::vector<BYTE> grey(size_t(pixels) * rows);
    for (int i = 0; i < rows; ++i)
        for (int n = 0; n < pixels; ++n)
            grey[size_t(i) * pixels + n] = BYTE((n % 2) == (i % 2) ? down : up);
    const int dotBytes = pixels / 8;
    const std::vector<BYTE> dots = HalftoneGrey(grey, pixels, rows, dotBytes);

    m_width = width;
    m_rowBytes = rowBytes;
    m_pattern.assign(size_t(rowBytes) * rows, 0);
    for (int i = 0; i < rows; ++i) {
        const BYTE *from = dots.data() + size_t(i) * dotBytes;
        BYTE *to = m_pattern.data() + size_t(i) * rowBytes;
        // One-bit pixels are copied directly; the halftone may be wider than the row and is cut.
        if (F < 2) {
            std::memcpy(to, from, size_t(std::min(rowBytes, dotBytes)));
            continue;
        }
        // Each dot fires the smallest drop: the lowest bit of its pixel.
        for (int j = 0; j < dotBytes; ++j)
            for (int k = 0; k < 8; ++k) {
                if (!((from[j] >> k) & 1)) continue;
                // Dot bit k of byte j goes to pixel 8j+k. For F = 2 and k = 5 that is byte 2j+1,
                // bit 2.
                const INT64 at = INT64(j) * F + INT64(k) * F / 8;
                if (at < rowBytes) to[at] |= BYTE(1u << ((k * F) % 8));
            }
    }
}

int ColourBars::BarNozzleMask(BYTE *column, const BYTE *lineUse, int reverse, int lines,
                              int bitsPerPixel) {
    if (!column || lines <= 0) return 1;
    const int F = std::clamp(bitsPerPixel, 1, 8);
    // Only the first (lines x F + 7) / 8 bytes are cleared, so the caller's buffer must hold at
    // least that many.
    std::memset(column, 0, size_t((INT64(lines) * F + 7) / 8));
    for (int i = 0; i < lines; ++i) {
        // Without a lineUse array the mask stays all clear.
        if (!lineUse || !lineUse[reverse ? lines - 1 - i : i]) continue;
        for (INT64 b = INT64(i) * F; b < INT64(i + 1) * F; ++b)
            column[b / 8] |= BYTE(1u << (b % 8));
    }
    return 1;
}

} // namespace tarnix
