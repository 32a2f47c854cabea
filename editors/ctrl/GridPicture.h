// One paint of an editor's grid of cells (TELQO's head layout grid, Pelvor's coefficient table):
// the picture is drawn off screen over the client area, scrolled by the grid's scroll position, on
// a light fill with grey grid lines; header cells are push-button faces with their label centred,
// value cells are filled with their ink and their text centred in black or white, whichever reads
// on it. The picture is then copied to the window, and the scroll bars show how far it scrolls.
#pragma once

#include "platform/ui/gdi/DC.h"
#include "platform/ui/gdi/GdiObject.h"
#include "platform/ui/gdi/Rect.h"

namespace editctrl {

class ZIRA_EXPORT GridPicture {
public:
    // A picture of the client area in font, with its origin moved by the scroll position (cells
    // are drawn where they lie in the whole grid).
    GridPicture(CDC *target, const CRect &client, CFont *font, CPoint scroll);
    ~GridPicture();
    GridPicture(const GridPicture &) = delete;
    GridPicture &operator=(const GridPicture &) = delete;

    // Lines around every cell of columns x rows cells of the given size, from the grid's origin.
    void Lines(int columns, int rows, CSize cell);
    // A push-button face with the label centred on one line in ink; a label wider than the cell
    // is drawn in a smaller size of the font, so that all of it shows.
    void Header(const CRect &cell, const char *label, COLORREF ink);
    // The area filled with ink and the text centred on it in black or white; font, when given,
    // draws this text instead of the picture's font.
    void Value(const CRect &area, const char *text, COLORREF ink, CFont *font = nullptr);
    // Copies the picture to the window.
    void Show();

private:
    CDC *m_target;
    CRect m_client;
    CDC m_dc;
    CBitmap m_bitmap;
    CPen m_pen;
    CFont *m_font;
    CBitmap *m_oldBitmap = nullptr;
    CFont *m_oldFont = nullptr;
    CPen *m_oldPen = nullptr;
};

// The scroll bars of a window whose picture scrolls by pixels: positions 0 to range, the page the
// visible size; a bar shows only where its range is above 0.
ZIRA_EXPORT void ShowScrollBars(HWND window, CPoint range, CPoint position, CSize page);

} // namespace editctrl
