// The one flat look of the controls: solid fills, one-pixel frames, plain glyphs for check boxes,
// radio buttons and drop arrows, and text in the window's font on a transparent background.
#pragma once

#include "platform/ui/gdi/WinGdi.h"

#include <string>

namespace plat::ctrl::look {

constexpr int kBoxSize = 13;    // check box and radio glyphs
constexpr int kArrowWidth = 16; // drop button of a combo box

void Fill(HDC dc, const RECT &r, COLORREF color);
void Frame(HDC dc, const RECT &r, COLORREF color);
// Text in the given colour (grey text when disabled), transparent background.
void Label(HDC dc, const std::string &text, RECT r, UINT format, bool enabled,
           COLORREF color = GetSysColor(COLOR_BTNTEXT));
// A check box glyph at r (kBoxSize square); check is BST_UNCHECKED, BST_CHECKED or
// BST_INDETERMINATE.
void CheckGlyph(HDC dc, const RECT &r, UINT check, bool pushed, bool enabled);
void RadioGlyph(HDC dc, const RECT &r, bool checked, bool pushed, bool enabled);
// A triangle centred in r pointing the given way.
enum class Pointing { Up, Down, Left, Right };
void Arrow(HDC dc, const RECT &r, Pointing way, bool enabled);
// A downward triangle centred in r.
void DownArrow(HDC dc, const RECT &r, bool enabled);
int TextHeight(HDC dc);

} // namespace plat::ctrl::look
