#include "platform/ui/ctrl/detail/Look.h"

#include "platform/ui/StandardControls.h"

namespace plat::ctrl::look {

void Fill(HDC dc, const RECT &r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void Frame(HDC dc, const RECT &r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FrameRect(dc, &r, brush);
    DeleteObject(brush);
}

void Label(HDC dc, const std::string &text, RECT r, UINT format, bool enabled, COLORREF color) {
    if (text.empty()) return;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, enabled ? color : GetSysColor(COLOR_GRAYTEXT));
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
}

void CheckGlyph(HDC dc, const RECT &r, UINT check, bool pushed, bool enabled) {
    Fill(dc, r, GetSysColor(pushed || !enabled ? COLOR_BTNFACE : COLOR_WINDOW));
    Frame(dc, r, GetSysColor(COLOR_BTNSHADOW));
    const COLORREF ink = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    if (check == BST_INDETERMINATE) {
        Fill(dc, RECT{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3},
             GetSysColor(COLOR_BTNSHADOW));
    } else if (check == BST_CHECKED) {
        // A tick, two pixels thick: down from the left, then up to the right.
        HPEN pen = CreatePen(PS_SOLID, 1, ink);
        HGDIOBJ old = SelectObject(dc, pen);
        for (int dy = 0; dy < 2; ++dy) {
            MoveToEx(dc, r.left + 3, r.top + 6 + dy, nullptr);
            LineTo(dc, r.left + 5, r.top + 8 + dy);
            LineTo(dc, r.left + 10, r.top + 3 + dy);
        }
        SelectObject(dc, old);
        DeleteObject(pen);
    }
}

void RadioGlyph(HDC dc, const RECT &r, bool checked, bool pushed, bool enabled) {
    HBRUSH brush = CreateSolidBrush(GetSysColor(pushed || !enabled ? COLOR_BTNFACE : COLOR_WINDOW));
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
    if (checked) {
        HBRUSH dot = CreateSolidBrush(GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        SelectObject(dc, dot);
        SelectObject(dc, GetStockObject(NULL_PEN));
        Ellipse(dc, r.left + 4, r.top + 4, r.right - 3, r.bottom - 3);
        SelectObject(dc, brush);
        DeleteObject(dot);
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

void Arrow(HDC dc, const RECT &r, Pointing way, bool enabled) {
    const COLORREF ink = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // Four lines of 7, 5, 3 and 1 pixels, the widest at the back of the arrow.
    for (int i = 0; i < 4; ++i) {
        switch (way) {
        case Pointing::Down:
            Fill(dc, RECT{cx - 4 + i, cy - 2 + i, cx + 3 - i, cy - 1 + i}, ink);
            break;
        case Pointing::Up:
            Fill(dc, RECT{cx - 4 + i, cy + 1 - i, cx + 3 - i, cy + 2 - i}, ink);
            break;
        case Pointing::Right:
            Fill(dc, RECT{cx - 2 + i, cy - 4 + i, cx - 1 + i, cy + 3 - i}, ink);
            break;
        case Pointing::Left:
            Fill(dc, RECT{cx + 1 - i, cy - 4 + i, cx + 2 - i, cy + 3 - i}, ink);
            break;
        }
    }
}

void DownArrow(HDC dc, const RECT &r, bool enabled) {
    Arrow(dc, r, Pointing::Down, enabled);
}

int TextHeight(HDC dc) {
    TEXTMETRIC tm{};
    return GetTextMetrics(dc, &tm) ? tm.tmHeight : 16;
}

} // namespace plat::ctrl::look
