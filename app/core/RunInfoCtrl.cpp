/*
 * Draws the two-field status line. The constructor builds the font, the pattern brush and the icon
 * list once. SetInfo stores one field and redraws just that field at once, while OnPaint redraws
 * both. FieldRect splits m_area: with right 800, field 0 ends at 598 and field 1 spans 600 to 798,
 * leaving a 2-pixel gap between them.
 */
#include "app/core/RunInfoCtrl.h"

#include "app/res/CoreRes.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/WindowDC.h"

IMPLEMENT_DYNAMIC(CRunInfoCtrl, CStatic)

BEGIN_MESSAGE_MAP(CRunInfoCtrl, CStatic)
ON_WM_PAINT()
END_MESSAGE_MAP()

CRunInfoCtrl::CRunInfoCtrl() {
    m_font.CreatePointFont(120, "Arial");
    // Without the bitmap no brush is made, and DrawField then skips the fill.
    if (m_pattern.LoadBitmap(IDB_RUNINFO_BACK)) m_background.CreatePatternBrush(&m_pattern);
    CBitmap icons;
    // Pixels of colour 0xEDD4BE in the icon strip become transparent through the mask.
    if (m_icons.Create(16, 16, ILC_COLOR24 | ILC_MASK, 8, 8) &&
        icons.LoadBitmap(IDB_RUNINFO_STATES))
        m_icons.Add(&icons, 0xEDD4BE);
}

void CRunInfoCtrl::SetInfo(UINT32 field, const char *text, UINT32 state) {
    // Only fields 0 and 1 exist in m_fields.
    if (field > 1) return;
    m_fields[field].text = text ? text : "";
    m_fields[field].state = state;
    if (!m_hWnd) return;
    CClientDC dc(this);
    DrawField(dc, field);
}

void CRunInfoCtrl::SetColors(COLORREF state0, COLORREF state1, COLORREF state2) {
    m_colors[0] = state0;
    m_colors[1] = state1;
    m_colors[2] = state2;
}

void CRunInfoCtrl::SetArea(const RECT *area) {
    if (area) m_area = *area;
}

CRect CRunInfoCtrl::FieldRect(UINT32 field) const {
    if (field == 0) return CRect(m_area.left, m_area.top, m_area.right - 202, m_area.bottom);
    return CRect(m_area.right - 200, m_area.top, m_area.right - 2, m_area.bottom);
}

void CRunInfoCtrl::DrawField(CDC &dc, UINT32 field) {
    const Field &f = m_fields[field];
    CRect place = FieldRect(field);
    // This fill erases the previous text, because SetInfo draws without a prior erase.
    if (m_background.GetSafeHandle()) dc.FillRect(&place, &m_background);
    CFont *oldFont = dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    // Icon states carry kIconBit, so 0x1003 is above 2 and gets colour 0 while showing icon 3.
    dc.SetTextColor(f.state <= 2 ? m_colors[f.state] : m_colors[0]);
    // Icon and text keep off the strip's edges: a few pixels in from the left, centred in the
    // strip's height (the strip is hardly taller than the font).
    CRect text = place;
    text.left += kInset;
    if (field == 0 && (f.state & kIconBit)) {
        // For a 20-pixel strip, the 16-pixel icon sits 2 pixels below the top.
        const CPoint at(text.left, place.top + (place.Height() - 16) / 2);
        if (m_icons.GetSafeHandle())
            m_icons.Draw(&dc, static_cast<int>(f.state & 0xFF), at, ILD_TRANSPARENT);
        text.left += 16;
    }
    dc.DrawText(f.text, &text, DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_NOPREFIX);
    dc.SelectObject(oldFont);
}

void CRunInfoCtrl::OnPaint() {
    CPaintDC dc(this);
    DrawField(dc, 0);
    DrawField(dc, 1);
}
