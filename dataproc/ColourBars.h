// Colour bars: beside the image every print channel fires a narrow stripe of its own ink in every
// pass (or every n-th pass), so that its nozzles stay open. A bar is a run of firing columns, each
// one row of a halftoned pattern of the bar density.
#pragma once

#include "platform/WinTypes.h"

#include <vector>

namespace tarnix {

class ColourBars {
public:
    // The pattern of a bar of `width` columns, each `columnBytes` bytes (rounded up to 4) of
    // bitsPerPixel-bit pixels, at the density in percent. Nothing for an empty bar.
    void InitCLrBarData(float density, int width, int columnBytes, int bitsPerPixel);
    void Release();
    bool Built() const { return !m_pattern.empty(); }
    int Width() const { return m_width; }
    int RowBytes() const { return m_rowBytes; }
    // Bar column i (0 .. width - 1).
    const BYTE *Row(int i) const;

    // A column mask whose nozzle bits are set for the lines that carry image data: the flag of
    // line i (taken from the end when reverse) sets the bitsPerPixel bits at bit i x bitsPerPixel,
    // the lowest bit first. Clears the (lines x bitsPerPixel + 7) / 8 bytes of the lines first.
    static int BarNozzleMask(BYTE *column, const BYTE *lineUse, int reverse, int lines,
                             int bitsPerPixel);

private:
    std::vector<BYTE> m_pattern; // (width + 32) rows of m_rowBytes
    int m_width = 0;
    int m_rowBytes = 0;
};

} // namespace tarnix
