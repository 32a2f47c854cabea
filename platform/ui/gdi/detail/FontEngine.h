// Text through FreeType and fontconfig. A LOGFONT resolves to a font file: the usual Windows faces
// ("Arial", "Tahoma", "MS Shell Dlg"...) to Liberation Sans, the serif and fixed ones to Liberation
// Serif and Mono, Chinese faces to WenQuanYi Micro Hei, any other name through fontconfig; a
// character the font lacks is taken from the Chinese font. Sizes follow the LOGFONT rules: a
// negative height is the character (em) height, a positive one the cell height (ascent plus
// descent), a non-zero width the average character width. Rendering gives a coverage mask of the
// text's cell: anti-aliased grey levels, or crisp 0/255 for monochrome targets.
#pragma once

#include "platform/ui/gdi/WinGdi.h"

#include <string>
#include <vector>

namespace plat::gdi {

struct FontMetrics {
    int height = 0; // ascent + descent
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    int underlinePos = 0; // below the baseline, in pixels
    int lineThickness = 1;
    bool fixedPitch = false;
    std::string family;
};

struct TextMask {
    int width = 0;                 // of the mask
    int height = 0;                // of the mask
    int originX = 0;               // where the cell's left edge lies in the mask
    int originY = 0;               // where the cell's top edge lies in the mask
    int advance = 0;               // the cell's width (the text's extent)
    std::vector<uint8_t> coverage; // width * height, 0..255
};

// False when no font at all can be found (no fontconfig or no font files).
bool GetFontMetrics(const LOGFONT &font, FontMetrics &out);
// Advance of each character (UTF-8 decoded) of text; the extent is their sum.
bool MeasureText(const LOGFONT &font, const std::string &text, std::vector<int> &advances);
bool RenderText(const LOGFONT &font, const std::string &text, bool mono, TextMask &out);

// The characters of a UTF-8 string (invalid bytes become U+FFFD) with their byte offsets.
void DecodeUtf8(const std::string &text, std::vector<char32_t> &chars,
                std::vector<size_t> &offsets);

} // namespace plat::gdi
