// Drawing into 1-bit raster buffers held in memory: bit runs, dotted lines, straight lines,
// rectangle and circle outlines, and text. A buffer is the caller's memory of height rows of
// width / 8 bytes without padding; pixel x of a row is bit 7 - (x mod 8) of byte x / 8, and a set
// bit is a dot to print. Every primitive only sets pixels (text in clearing mode clears them) and
// every primitive is clipped: nothing is written outside the width x height pixels it is given,
// whatever the coordinates. Widths are multiples of 8 (for text, multiples of 32 keep a text row
// in whole 32-bit words; other widths are padded for the drawing and clipped back).
#pragma once

#include "platform/WinTypes.h"

class ZIRA_EXPORT CRipDrawTool {
public:
    CRipDrawTool() = default;
    virtual ~CRipDrawTool();

    // Sets count bits from bit start of the row (bit b is bit 7 - (b mod 8) of byte b / 8), kept
    // inside the row's rowBits bits. Nothing when start < 0 or count < 1.
    void SetBitRun(BYTE *row, int rowBits, int start, int count) const;
    // For offset = 0, period, 2 period, ... below extent, sets runLength bits from start + offset,
    // kept inside the row's rowBits bits. Nothing when start < 0 or period < 1.
    void SetBitRuns(BYTE *row, int rowBits, int start, int extent, int period,
                    int runLength) const;

    // Sets (x, y) for x = x0, x0 + step, ... below x1; nothing when x0 >= x1 or step < 1.
    void DrawDotHLine(BYTE *buffer, int width, int height, int x0, int y, int x1, int step) const;
    // Sets (x, y) for y = y0, y0 + step, ... below y1; nothing when y0 >= y1 or step < 1.
    void DrawDotVLine(BYTE *buffer, int width, int height, int x, int y0, int y1, int step) const;

    // A straight line. Closer to horizontal (slope between -1 and 1) it steps x from x0 toward x1,
    // x1 excluded, with y = trunc((x - x0) k + y0); otherwise (and when x0 = x1) it steps y from y0
    // to y1 included, with x = trunc((y - y0) / k + x0); slope and positions in float32. A line
    // whose two points coincide sets nothing.
    void DrawLine(BYTE *buffer, int width, int height, int x0, int y0, int x1, int y1) const;
    // Lines (left, top)-(right, top), (left, top)-(left, bottom), (right, top)-(right, bottom)
    // and (left, bottom)-(right, bottom): all four corners set.
    void DrawRect(BYTE *buffer, int width, int height, int left, int top, int right,
                  int bottom) const;
    // A one-pixel circle outline in the box (cx - r, cy - r)-(cx + r, cy + r), right and bottom
    // edges excluded; the inside keeps its pixels.
    void DrawCircle(BYTE *buffer, int width, int height, int cx, int cy, int radius) const;

    // Text in Arial with its reference point (the top-left corner of its cell, turned with the
    // text) at (x, y): cell height fontHeight; glyph width the font's own up to height 16, else
    // fontHeight x widthRatio; escapement in tenths of a degree (1800 and -1800 turn the text
    // upside down, extending left of and above the point). The text's pixels are set, or cleared
    // when clearing is non-zero; other pixels keep their value.
    void DrawString(BYTE *buffer, int width, int height, int x, int y, const char *text,
                    int fontHeight, float widthRatio, int clearing, int escapement) const;
    // DrawString with the font's own glyph width up to height 10 only.
    void DrawString2(BYTE *buffer, int width, int height, int x, int y, const char *text,
                     int fontHeight, float widthRatio, int clearing, int escapement) const;

private:
    void DrawText(BYTE *buffer, int width, int height, int x, int y, const char *text,
                  int fontHeight, int glyphWidth, int clearing, int escapement) const;
};
