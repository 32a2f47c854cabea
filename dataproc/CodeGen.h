// Bar codes (Code 128 code set B and Code 39) with their human-readable text, drawn into a 1-bit
// bitmap and ORed into a caller's 1-bit raster. Rows run top to bottom; pixel x of a row is bit
// 0x80 >> (x mod 8) of byte x / 8; a set bit is a bar or a text pixel. A vertical code runs from
// the bitmap's bottom to its top, its text turned by 90 degrees.
//
// The text uses the processing's built-in 5 x 7 face scaled to the font size. Code 128 keeps the
// text in its bits; Code 39 keeps the bars alone in its bits and the text in its bitmap only.
#pragma once

#include "platform/WinTypes.h"

#include <vector>

class ZIRA_EXPORT CCodeGen {
public:
    CCodeGen() = default;
    virtual ~CCodeGen() = default;

    void SetLinePixelUnits(int n); // module width, kept when n <= 0
    void SetBarHight(int n);       // bar height in rows, kept when n <= 0
    void SetBarFontSize(int width, int height);

    // Generates into the object's bits and bitmap; 1, or 0 without a text.
    int GenBarCode128(const char *text);
    int GenBarCode39(const char *text);
    // Sets the vertical flag, the left offset and the font, generates and ORs the bits into the
    // raster (when given): min(rows, bitmap height) rows of min(row bytes, bitmap row bytes).
    // 0 when the generation failed, else 1.
    int GenBarCode128(const char *text, BYTE *raster, int rowBytes, int rows, int left,
                      int fontWidth, int fontHeight, int vertical);
    int GenBarCode39(const char *text, BYTE *raster, int rowBytes, int rows, int left,
                     int fontWidth, int fontHeight, int vertical);

    int Width() const { return m_width; }   // pixels, a multiple of 32
    int Height() const { return m_height; } // rows
    const BYTE *Bits() const { return m_bits.data(); }
    // The whole drawing, text included (Code 39 keeps its text here only).
    const BYTE *Bitmap() const { return m_bitmap.data(); }

private:
    // A new zeroed drawing of the code's length in pixels along it and its depth across it.
    void Start(int length, int depth);
    // A run of pixels along the code (from `at`, `count` long) over the bars' depth.
    void Bar(int at, int count);
    // One character centred in its cell (along: from, to; across: from the bars on).
    void Text(char c, int from, int to);
    int Generate(const char *text, bool code39);
    int ToRaster(int result, BYTE *raster, int rowBytes, int rows);

    int m_width = 0, m_height = 0;
    int m_module = 2;
    int m_barHeight = 200;
    int m_fontHeight = 16;
    int m_fontWidth = 0;
    int m_left = 0;
    int m_vertical = 1;
    std::vector<BYTE> m_bits;
    std::vector<BYTE> m_bitmap;
};

namespace tarnix {
// A horizontal Code 128 of the text at the top-left of a 1-bit bitmap (its bars only), for the job
// label; the width drawn in pixels.
int DrawLabelCode128(BYTE *bitmap, int stride, int rows, const char *text, int module,
                     int barHeight);
} // namespace tarnix
