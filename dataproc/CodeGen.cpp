/*
 * Draws a Code 128 (code set B) or Code 39 symbol and its text into a drawing held by the object.
 * Generate sizes the drawing from the character count and the module width, and Bar draws the bars
 * into m_bits. The bars are then merged into m_bitmap, and Text draws each character's glyph
 * there. ToRaster finally ORs m_bits into the caller's raster. The eight-argument overloads set
 * orientation, offset and font before generating, so each call reuses the module width and bar
 * height left by the setters.
 */
#include "dataproc/CodeGen.h"

#include "dataproc/TextBitmap.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Element widths (bar, space, bar, space, bar, space) of the Code 128 symbols 0..105.
const char *const kCode128[106] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232"};
// Stop pattern, drawn after the last symbol.
const char *const kStop128 = "2331112";
// Start symbol for code set B; it is also the checksum's starting value.
constexpr int kStartB = 104;

// Code 39: the wide (1) and narrow (0) elements, bar first, of the patterns 0..43.
const char *const kCode39[44] = {
    "100001001", "001001001", "101001000", "000011001", "100011000", "001011000", "000001101",
    "100001100", "001001100", "000011100", "100000011", "001000011", "101000010", "000010011",
    "100010010", "001010010", "000000111", "100000110", "001000110", "000010110", "110000001",
    "011000001", "111000000", "010010001", "110010000", "011010000", "000110100", "100100001",
    "001100001", "101100000", "000110001", "100110000", "001110000", "000100101", "100100100",
    "001100100", "010001010", "010000101", "010010100", "010100010", "000101010", "010101000",
    "110000100", "011000100"};

// Letters map to 0..25, digits to 26..35 and the seven extra signs to 36..42. Any other character,
// the NUL included, maps to 43.
int Code39Pattern(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= '0' && c <= '9') return 26 + (c - '0');
    const char *const extra = "+-*/%$.";
    // The null check keeps strchr from matching the string's terminator for a zero character.
    if (const char *p = c ? std::strchr(extra, c) : nullptr) return 36 + int(p - extra);
    return 43;
}

} // namespace

void CCodeGen::SetLinePixelUnits(int n) {
    if (n > 0) m_module = n;
}

void CCodeGen::SetBarHight(int n) {
    if (n > 0) m_barHeight = n;
}

void CCodeGen::SetBarFontSize(int width, int height) {
    m_fontHeight = height;
    m_fontWidth = width;
}

void CCodeGen::Start(int length, int depth) {
    length = std::max(length, 1);
    depth = std::max(depth, 1);
    const int width = m_vertical ? depth : length;
    // Rows are padded to a multiple of 32 pixels, so 100 pixels become 128.
    m_width = (width + 31) / 32 * 32;
    m_height = m_vertical ? length : depth;
    m_bits.assign(size_t(m_width / 8) * size_t(m_height), 0);
    // The bitmap starts as a zeroed copy, and the bars are merged into it later in Generate.
    m_bitmap = m_bits;
}

void CCodeGen::Bar(int at, int count) {
    const int stride = m_width / 8;
    auto set = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
        m_bits[size_t(y) * stride + x / 8] |= BYTE(0x80u >> (x % 8));
    };
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < m_barHeight; ++j) {
            // A vertical code grows bars rightwards from m_left and flips y, so position 0 along
            // the code is the bottom row.
            if (m_vertical)
                set(m_left + j, m_height - 1 - (at + i));
            else
                set(m_left + at + i, j);
        }
}

void CCodeGen::Text(char c, int from, int to) {
    const int h = std::max(m_fontHeight, 1);
    // With no font width set, the width is 3/5 of the height: a height of 16 gives 9.
    const int w = m_fontWidth > 0 ? m_fontWidth : std::max(1, h * 3 / 5);
    const char s[2] = {c, 0};
    // The glyph drawn upright into a cell of its own, then placed (turned for a vertical code).
    const int cellW = (w * 6 / 5 + 32) / 32 * 32, stride = cellW / 8;
    std::vector<BYTE> cell(size_t(stride) * h, 0);
    tarnix::DrawText1Bit(cell.data(), stride, h, 0, 0, s, h, w);
    // The glyph is centred in its cell. For from = 23, to = 45 and w = 9, the offset is (22-9)/2 =
    // 6, so the glyph starts at 29.
    const int along = std::max(0, (to - from - w) / 2) + from;
    // The text sits past the bars' depth, centred in a band of the font height plus 8.
    const int across = m_barHeight + std::max(0, (m_fontHeight + 8 - h) / 2);
    const int out = m_width / 8;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!((cell[size_t(y) * stride + x / 8] >> (7 - x % 8)) & 1)) continue;
            int px, py;
            if (m_vertical) {
                px = m_left + across + y;
                py = m_height - 1 - (along + x);
            } else {
                px = along + x;
                py = across + y;
            }
            if (px < 0 || py < 0 || px >= m_width || py >= m_height) continue;
            m_bitmap[size_t(py) * out + px / 8] |= BYTE(0x80u >> (px % 8));
        }
}

int CCodeGen::Generate(const char *text, bool code39) {
    if (!text) return 0;
    const int mw = m_module;
    std::string chars;
    if (code39) {
        chars = "*";
        for (const char *p = text; *p; ++p)
            chars += char(std::toupper(static_cast<unsigned char>(*p & 0x7F)));
        chars += "*";
    } else {
        chars = text;
    }
    const int n = int(chars.size());
    // A Code 39 character is 12 modules of pattern plus a 2-module gap, and the last gap is
    // dropped. Code 128 uses 11 modules for each of the n data, start and check symbols, plus 13
    // for the stop: 11n + 35. So "AB" takes 57 modules.
    const INT64 modules = code39 ? 14 * INT64(n) - 2 : 11 * INT64(n) + 35;
    const INT64 length = m_left + modules * mw;
    const INT64 depth =
        code39 ? INT64(m_barHeight) + 12 * mw + 8 : INT64(m_barHeight) + m_fontHeight + 10;
    // Oversized codes are refused before any memory is allocated, and the result is 0.
    if (length > (1 << 24) || depth > (1 << 24)) return 0;
    Start(int(length), int(depth));

    if (code39) {
        for (int k = 0; k < n; ++k) {
            const char *pattern = kCode39[Code39Pattern(chars[size_t(k)])];
            int m = 0;
            for (int e = 0; e < 9; ++e) {
                const int width = pattern[e] == '1' ? 2 : 1;
                // Only even elements are bars; odd ones are spaces that just advance m.
                if (e % 2 == 0) Bar((14 * k + m) * mw, width * mw);
                m += width;
            }
        }
    } else {
        std::vector<int> symbols{kStartB};
        int sum = kStartB;
        for (int i = 0; i < n; ++i) {
            const int c = chars[size_t(i)] & 0x7F;
            // Characters below space take value 0 and add nothing to the checksum.
            const int value = c >= 32 ? c - 32 : 0;
            symbols.push_back(value);
            // Weights start at 1 after the start symbol. For "A", 65 gives value 33, so the sum is
            // 104 + 33 = 137, and 137 % 103 = 34 is the check symbol.
            if (c >= 32) sum += (i + 1) * value;
        }
        symbols.push_back(sum % 103);
        // One pass past the last symbol draws the stop pattern.
        for (size_t k = 0; k <= symbols.size(); ++k) {
            const char *pattern = k < symbols.size() ? kCode128[symbols[k]] : kStop128;
            int m = 0;
            for (int e = 0; pattern[e]; ++e) {
                const int width = pattern[e] - '0';
                if (e % 2 == 0) Bar((11 * int(k) + m) * mw, width * mw);
                m += width;
            }
        }
    }
    // The text under the bars, a character a cell; the cells do not count the left offset.
    for (size_t i = 0; i < m_bitmap.size(); ++i)
        m_bitmap[i] |= m_bits[i];
    // Code 39 text spans the 12 pattern modules of each 14-module cell, and Code 128 text spans
    // the full 11.
    const int cell = code39 ? 14 : 11, inner = code39 ? 12 : 11;
    for (int i = 0; i < n; ++i) {
        // Code 128 text cells skip the start symbol's cell.
        const int k = code39 ? i : i + 1;
        const int from = cell * k * mw + 1;
        Text(chars[size_t(i)], from, from + inner * mw);
    }
    // ToRaster copies only m_bits, so the caller's raster receives Code 128 text but no Code 39
    // text.
    if (!code39) m_bits = m_bitmap;
    return 1;
}

int CCodeGen::GenBarCode128(const char *text) {
    return Generate(text, false);
}

int CCodeGen::GenBarCode39(const char *text) {
    return Generate(text, true);
}

// A failed generation passes 0 through. A missing raster still reports success, leaving the
// drawing in the object.
int CCodeGen::ToRaster(int result, BYTE *raster, int rowBytes, int rows) {
    if (!result) return 0;
    if (!raster || rowBytes <= 0 || rows <= 0) return 1;
    const int stride = m_width / 8;
    const int n = std::min(rowBytes, stride);
    for (int y = 0; y < std::min(rows, m_height); ++y)
        for (int b = 0; b < n; ++b)
            raster[size_t(y) * rowBytes + b] |= m_bits[size_t(y) * stride + b];
    return 1;
}

int CCodeGen::GenBarCode128(const char *text, BYTE *raster, int rowBytes, int rows, int left,
                            int fontWidth, int fontHeight, int vertical) {
    m_vertical = vertical;
    m_left = left;
    SetBarFontSize(fontWidth, fontHeight);
    return ToRaster(GenBarCode128(text), raster, rowBytes, rows);
}

int CCodeGen::GenBarCode39(const char *text, BYTE *raster, int rowBytes, int rows, int left,
                           int fontWidth, int fontHeight, int vertical) {
    m_vertical = vertical;
    m_left = left;
    SetBarFontSize(fontWidth, fontHeight);
    return ToRaster(GenBarCode39(text), raster, rowBytes, rows);
}

namespace tarnix {

int DrawLabelCode128(BYTE *bitmap, int stride, int rows, const char *text, int module,
                     int barHeight) {
    // A null text makes GenBarCode128 return 0 before strlen is reached.
    CCodeGen code;
    code.SetLinePixelUnits(module);
    code.SetBarHight(barHeight);
    // The label draws its own text beside the code: the code's text stays small.
    if (!code.GenBarCode128(text, bitmap, stride, rows, 0, 0, std::max(8, barHeight / 8), 0))
        return 0;
    // This matches the module count used by Generate, times the module width clamped to at least
    // 1.
    return (11 * int(std::strlen(text)) + 35) * std::max(module, 1);
}

} // namespace tarnix
