/*
 * Paints a status lamp as horizontal bands coloured by BandColor from the state and a shade that
 * rises and then swings, with the caption centred in black in the parent's font. SetState can draw
 * at once through a client DC instead of waiting for WM_PAINT.
 */
#include "app/core/StaticBox.h"

#include "app/core/NumberedText.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/WindowDC.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CStaticBox, CStatic)

BEGIN_MESSAGE_MAP(CStaticBox, CStatic)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CStaticBox::SetState(UINT32 state, UINT32 textId, int redraw) {
    m_state = state;
    if (textId) m_caption = zira::LoadText(textId);
    if (redraw && m_hWnd && IsWindowVisible()) {
        CClientDC dc(this);
        Draw(dc);
    }
}

COLORREF CStaticBox::BandColor(UINT32 state, int shade) {
    const int s = shade & 0xFF;
    // t wraps below 36: shade 10 gives (10 - 36) & 0xFF = 230.
    const int t = (shade - 36) & 0xFF;
    switch (state) {
    case 0:
        return RGB(s, t, s);
    case 1:
        return RGB(t, s, s);
    default:
        return RGB(t, t, 0);
    }
}

void CStaticBox::Draw(CDC &dc) {
    CRect client;
    GetClientRect(&client);
    m_lastClient = client;
    const int h = client.Height();
    if (h > 0) {
        // The shade climbs to about 31 and then swings around it.
        const int band = std::max(h / 60, 1);
        // A 20-pixel client gives 1-pixel bands with step 3: the shade runs 3, 6, ..., 33, then
        // alternates 30 and 33.
        const int step = std::max(60 / h, 1);
        int shade = 0;
        for (int y = client.top; y < client.bottom; y += band) {
            shade += shade < 31 ? step : -step;
            // The min trims the last band: at 131 pixels, with 2-pixel bands, it is 1 high.
            dc.FillSolidRect(client.left, y, client.Width(), std::min(band, client.bottom - y),
                             BandColor(m_state, shade));
        }
    }
    CString text = m_caption;
    if (text.IsEmpty()) GetWindowText(text);
    if (text.IsEmpty()) return;
    CWnd *parent = GetParent();
    CFont *font = parent ? parent->GetFont() : nullptr;
    CFont *oldFont = font ? dc.SelectObject(font) : nullptr;
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(text, &client, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    if (oldFont) dc.SelectObject(oldFont);
}

void CStaticBox::OnPaint() {
    CPaintDC dc(this);
    Draw(dc);
}
