/*
 * Draws the editor's owner-drawn buttons in the mode set by the last Set call. A command button
 * centres a 32-pixel icon, darkened unless the pointer is over it. A check button draws a 16-pixel
 * on or off icon beside its text. The button keeps its own check state, flips it on each click and
 * answers BM_GETCHECK and BM_SETCHECK from it. The hover flag is set on the first mouse move and
 * cleared on leave, and each change repaints.
 */
#include "editors/wavetool/IconButton.h"

#include "platform/ui/MessageMap.h"
#include "platform/ui/gdi/WinGdi.h"

namespace {

constexpr int kIconSize = 32;
constexpr int kCheckIconSize = 16;

// Darkens what the icon drew (every pixel that is not the background) to three quarters.
void Darken(HDC dc, const RECT &area) {
    // Works pixel by pixel, so a 32 by 32 icon costs 1024 GetPixel calls.
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            // Background pixels and CLR_INVALID are skipped. For example, colour (200,100,40)
            // becomes (150,75,30).
            if (c == wavetool::kDialogBackground || c == CLR_INVALID) continue;
            SetPixel(dc, x, y,
                     RGB(GetRValue(c) * 3 / 4, GetGValue(c) * 3 / 4, GetBValue(c) * 3 / 4));
        }
}

} // namespace

IMPLEMENT_DYNAMIC(CIconButton, CButton)

BEGIN_MESSAGE_MAP(CIconButton, CButton)
ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSELEAVE()
ON_MESSAGE(BM_GETCHECK, OnGetCheck)
ON_MESSAGE(BM_SETCHECK, OnSetCheck)
END_MESSAGE_MAP()

void CIconButton::SetCommandIcon(HICON icon) {
    m_icon = icon;
    m_checkButton = false;
    Invalidate(FALSE);
}

void CIconButton::SetCheckIcons(HICON on, HICON off) {
    m_iconOn = on;
    m_iconOff = off;
    m_checkButton = true;
    Invalidate(FALSE);
}

BOOL CIconButton::OnClicked() {
    // Only check buttons flip. A checked one becomes unchecked, and anything else becomes checked.
    if (m_checkButton) OnSetCheck(m_check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
    return FALSE; // the dialog acts on the click as well
}

LRESULT CIconButton::OnGetCheck(WPARAM, LPARAM) {
    return m_check;
}

LRESULT CIconButton::OnSetCheck(WPARAM check, LPARAM) {
    // Any value other than BST_CHECKED is stored as unchecked. The button repaints only on a real
    // change.
    const int state = check == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED;
    if (state != m_check) {
        m_check = state;
        Invalidate(FALSE);
    }
    return 0;
}

void CIconButton::OnMouseMove(UINT flags, CPoint point) {
    // Leave tracking is armed once per entry. OnMouseLeave clears the flag, so the next move arms
    // it again.
    if (!m_pointerOver) {
        m_pointerOver = true;
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = m_hWnd;
        ::TrackMouseEvent(&track);
        Invalidate(FALSE);
    }
    CButton::OnMouseMove(flags, point);
}

// An owner-drawn button would report a quick second click as a double click; each click counts
// here (a mask button clicked twice quickly flips twice).
void CIconButton::OnLButtonDblClk(UINT flags, CPoint point) {
    SendMessage(WM_LBUTTONDOWN, flags, MAKELPARAM(point.x, point.y));
}

void CIconButton::OnMouseLeave() {
    m_pointerOver = false;
    Invalidate(FALSE);
}

void CIconButton::DrawItem(LPDRAWITEMSTRUCT drawItem) {
    HDC dc = drawItem->hDC;
    const RECT r = drawItem->rcItem;
    // The whole item is refilled first, so no earlier icon or focus rectangle remains.
    HBRUSH background = CreateSolidBrush(wavetool::kDialogBackground);
    FillRect(dc, &r, background);
    DeleteObject(background);
    const bool pressed = (drawItem->itemState & ODS_SELECTED) != 0;
    // A pressed command button nudges its icon one pixel right and down.
    const int shift = pressed ? 1 : 0;
    if (!m_checkButton) {
        const int x = r.left + (r.right - r.left - kIconSize) / 2 + shift;
        const int y = r.top + (r.bottom - r.top - kIconSize) / 2 + shift;
        if (m_icon) DrawIconEx(dc, x, y, m_icon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
        // Darkening runs after the icon is drawn, so the fill colour it skips is left alone.
        if (!m_pointerOver) Darken(dc, RECT{x, y, x + kIconSize, y + kIconSize});
    } else {
        const HICON icon = m_check == BST_CHECKED ? m_iconOn : m_iconOff;
        const int y = r.top + (r.bottom - r.top - kCheckIconSize) / 2;
        if (icon)
            DrawIconEx(dc, r.left + 1, y, icon, kCheckIconSize, kCheckIconSize, 0, nullptr,
                       DI_NORMAL);
        CString text;
        GetWindowText(text);
        // The text starts 4 pixels past the icon, 20 pixels from the left edge.
        RECT textArea{r.left + kCheckIconSize + 4, r.top, r.right, r.bottom};
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, (drawItem->itemState & ODS_DISABLED) ? RGB(128, 128, 128) : RGB(0, 0, 0));
        HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
        DrawText(dc, text.GetString(), -1, &textArea, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        SelectObject(dc, oldFont);
    }
    if (drawItem->itemState & ODS_FOCUS) {
        RECT focus{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        DrawFocusRect(dc, &focus);
    }
}
