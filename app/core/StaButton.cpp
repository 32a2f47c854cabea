/*
 * Runs a press-and-hold button on a static control. A left press sets m_pressed, repaints at once,
 * tells the parent STA_BUTTON_PRESSED and captures the mouse. The left release clears it,
 * repaints, tells STA_BUTTON_RELEASED and frees the capture. A right press frees the capture and
 * tells STA_BUTTON_STOP. Painting takes the face colour from m_pressed and the enabled state,
 * centres the icon and draws the caption.
 */
#include "app/core/StaButton.h"

#include "platform/ui/MessageMap.h"
#include "platform/ui/WindowDC.h"
#include "platform/ui/gdi/WinGdi.h"

namespace {

constexpr COLORREF kPressed = 0x00C800;
constexpr COLORREF kDisabled = 0xC8DCDC;
constexpr COLORREF kLightEdge = 0xC0C0C0;
constexpr COLORREF kDarkEdge = 0x646464;
constexpr int kIconSize = 32;

} // namespace

IMPLEMENT_DYNAMIC(CStaButton, CStatic)

BEGIN_MESSAGE_MAP(CStaButton, CStatic)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
ON_WM_PAINT()
END_MESSAGE_MAP()

CStaButton::~CStaButton() {
    if (m_icon) DestroyIcon(m_icon);
}

void CStaButton::SetIconAndId(HICON icon, UINT32 id) {
    // The old icon is destroyed only when it differs, so setting the same handle again keeps it
    // alive.
    if (m_icon && m_icon != icon) DestroyIcon(m_icon);
    m_icon = icon;
    m_id = id;
}

void CStaButton::SetTextAndId(const char *caption, UINT32 id) {
    if (caption) m_caption = caption;
    m_id = id;
}

void CStaButton::PreSubclassWindow() {
    CStatic::PreSubclassWindow();
    ModifyStyle(0, SS_NOTIFY); // a static hears the mouse only with it
}

void CStaButton::Tell(LPARAM what) {
    // SendMessage is synchronous, so the parent has handled the press before the capture is taken
    // or released.
    if (CWnd *parent = GetParent()) parent->SendMessage(WM_STA_BUTTON, m_id, what);
}

void CStaButton::RedrawNow() {
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CStaButton::OnLButtonDown(UINT flags, CPoint point) {
    m_pressed = 1;
    // RDW_UPDATENOW paints the pressed face before the parent's handler runs.
    RedrawNow();
    Tell(STA_BUTTON_PRESSED);
    SetCapture();
    CStatic::OnLButtonDown(flags, point);
}

// A second press soon after a click is a press of its own, not a double click.
void CStaButton::OnLButtonDblClk(UINT flags, CPoint point) {
    OnLButtonDown(flags, point);
}

void CStaButton::OnLButtonUp(UINT flags, CPoint point) {
    m_pressed = 0;
    RedrawNow();
    Tell(STA_BUTTON_RELEASED);
    ReleaseCapture();
    CStatic::OnLButtonUp(flags, point);
}

void CStaButton::OnRButtonDown(UINT, CPoint) {
    ReleaseCapture();
    Tell(STA_BUTTON_STOP);
}

void CStaButton::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    m_lastClient = client;
    COLORREF face = kDisabled;
    if (m_pressed)
        face = kPressed;
    else if (IsWindowEnabled())
        face = GetSysColor(COLOR_BTNFACE);
    dc.FillSolidRect(&client, face);
    dc.Draw3dRect(&client, kLightEdge, kDarkEdge);
    if (m_icon) {
        // Pressed, the icon moves one pixel right and down; in a 20-pixel-wide client its left
        // edge is at (20 - 32) / 2 = -6, or -5 pressed.
        const int shift = m_pressed ? 1 : 0;
        dc.DrawIcon((client.Width() - kIconSize) / 2 + shift,
                    (client.Height() - kIconSize) / 2 + shift, m_icon);
    }
    CString text = m_caption;
    // The caption from SetTextAndId wins; the window text is only the fallback.
    if (text.IsEmpty()) GetWindowText(text);
    if (!text.IsEmpty()) {
        CFont *font = GetFont();
        CFont *oldFont = font ? dc.SelectObject(font) : nullptr;
        dc.SetBkMode(TRANSPARENT);
        dc.DrawText(text, &client, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
        if (oldFont) dc.SelectObject(oldFont);
    }
}
