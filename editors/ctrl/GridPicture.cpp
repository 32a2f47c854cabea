/*
 * Paints a grid into an off-screen memory DC the size of the client area, then copies the whole
 * picture to the target in one blit. The constructor selects the bitmap, the given font and a
 * one-pixel grey pen into the memory DC, fills it, and moves its viewport origin by the scroll, so
 * later drawing uses whole-grid coordinates. Lines, Header and Value draw into it in any order;
 * Show must come last for anything to reach the target, and the destructor puts back the objects
 * the constructor replaced. ShowScrollBars sets a window's two scroll bars from a pixel range,
 * position and page.
 */
#include "editors/ctrl/GridPicture.h"

#include "platform/ui/ctrl/Controls.h"
#include "platform/ui/gdi/TextContrast.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace editctrl {

namespace {

constexpr COLORREF kFill = RGB(220, 225, 225);
constexpr COLORREF kLine = RGB(192, 192, 192);
constexpr UINT kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

} // namespace

GridPicture::GridPicture(CDC *target, const CRect &client, CFont *font, CPoint scroll)
    : m_target(target), m_client(client), m_font(font) {
    m_dc.CreateCompatibleDC(target);
    // An empty client rectangle still gets a 1x1 bitmap, so the memory DC always has a surface to
    // draw on.
    m_bitmap.CreateCompatibleBitmap(target, std::max(1, client.Width()),
                                    std::max(1, client.Height()));
    m_oldBitmap = m_dc.SelectObject(&m_bitmap);
    m_oldFont = m_dc.SelectObject(font);
    m_pen.CreatePen(PS_SOLID, 1, kLine);
    m_oldPen = m_dc.SelectObject(&m_pen);
    m_dc.SetBkMode(TRANSPARENT);
    // The fill comes before the origin moves, so it covers the client rectangle in device pixels
    // whatever the scroll is.
    m_dc.FillSolidRect(&m_client, kFill);
    // For example, with scroll (30, 10) a cell at grid point (50, 20) lands at pixel (20, 10) of
    // the bitmap.
    m_dc.SetViewportOrg(-scroll.x, -scroll.y);
}

GridPicture::~GridPicture() {
    m_dc.SelectObject(m_oldPen);
    m_dc.SelectObject(m_oldFont);
    m_dc.SelectObject(m_oldBitmap);
}

void GridPicture::Lines(int columns, int rows, CSize cell) {
    // The loops run to rows and columns inclusive, so the far edges are closed too: 3 columns of
    // 50 draw vertical lines at x = 0, 50, 100 and 150.
    const int width = columns * cell.cx, height = rows * cell.cy;
    for (int r = 0; r <= rows; ++r) {
        m_dc.MoveTo(0, r * cell.cy);
        m_dc.LineTo(width, r * cell.cy);
    }
    for (int c = 0; c <= columns; ++c) {
        m_dc.MoveTo(c * cell.cx, 0);
        m_dc.LineTo(c * cell.cx, height);
    }
}

void GridPicture::Header(const CRect &cell, const char *label, COLORREF ink) {
    RECT face = cell;
    m_dc.DrawFrameControl(&face, DFC_BUTTON, DFCS_BUTTONPUSH);
    // The label keeps its ink's colour, made dark enough to read on the button face.
    m_dc.SetTextColor(plat::LegibleTextColour(GetSysColor(COLOR_BTNFACE), ink));
    const int length = static_cast<int>(std::strlen(label));
    const int room = cell.Width() - 4;
    const CSize extent = m_dc.GetTextExtent(label, length);
    CFont smaller;
    CFont *old = nullptr;
    // Shrinks only when the label overflows and there is positive room; a cell 4 pixels wide or
    // less keeps the full size.
    if (extent.cx > room && room > 0) {
        LOGFONT look{};
        // With no current font, look stays zeroed and the height below falls to the floor of 8.
        if (CFont *current = m_dc.GetCurrentFont()) current->GetLogFont(&look);
        // Height scales by room over text width, never below 8: a 14-pixel font, 46 pixels of room
        // and a 180-pixel label give 14 * 46 / 180 = 3, raised to 8.
        const int height =
            std::max(8, std::abs(look.lfHeight) * room / static_cast<int>(extent.cx));
        // The sign is kept so the mapper reads the new height the same way as the old one, as
        // character or cell height.
        look.lfHeight = look.lfHeight < 0 ? -height : height;
        // A zero width lets the font mapper choose a width that suits the new height.
        look.lfWidth = 0;
        smaller.CreateFontIndirect(&look);
        old = m_dc.SelectObject(&smaller);
    }
    RECT text = cell;
    m_dc.DrawText(label, length, &text, kCentred);
    // Puts the previous font back before smaller is destroyed at the end of the call, so the DC
    // never holds it after that.
    if (old) m_dc.SelectObject(old);
}

void GridPicture::Value(const CRect &area, const char *text, COLORREF ink, CFont *font) {
    m_dc.FillSolidRect(&area, ink);
    m_dc.SetTextColor(plat::TextColourOn(ink));
    // A given font stays selected only for this text.
    if (font) m_dc.SelectObject(font);
    RECT place = area;
    m_dc.DrawText(text, static_cast<int>(std::strlen(text)), &place, kCentred);
    // Reselects the picture's own font rather than whatever was current before the call.
    if (font) m_dc.SelectObject(m_font);
}

void GridPicture::Show() {
    // The origin goes back to 0,0 so the blit copies from the bitmap's top-left corner.
    m_dc.SetViewportOrg(0, 0);
    m_target->BitBlt(0, 0, m_client.Width(), m_client.Height(), &m_dc, 0, 0, SRCCOPY);
}

void ShowScrollBars(HWND window, CPoint range, CPoint position, CSize page) {
    auto bar = [window](int which, int span, int at, int visible) {
        SCROLLINFO info{sizeof info, SIF_RANGE | SIF_POS | SIF_PAGE, 0, 0, 0, 0, 0};
        // A bar's largest position is nMax - nPage + 1, so nMax = span + visible - 1 allows
        // exactly 0..span: span 70 and page 100 give nMax 169. A negative span or page is held at
        // 0.
        info.nMax = std::max(0, span + visible - 1);
        info.nPage = static_cast<UINT>(std::max(visible, 0));
        info.nPos = at;
        ::SetScrollInfo(window, which, &info, FALSE);
        ::ShowScrollBar(window, which, span > 0);
    };
    // The vertical bar is set first, then the horizontal one, each from its own axis of the
    // arguments.
    bar(SB_VERT, range.y, position.y, page.cy);
    bar(SB_HORZ, range.x, position.x, page.cx);
}

} // namespace editctrl
