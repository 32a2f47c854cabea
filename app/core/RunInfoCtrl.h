// CRunInfoCtrl: the run status line, two text fields side by side (the task and its state on the
// left, a 200-pixel field on the right) over a patterned background, each in the colour of its
// state; the left field can lead with a state icon.
#pragma once

#include "platform/ui/ctrl/mfc/Button.h"
#include "platform/ui/gdi/ImageList.h"

class ZIRA_EXPORT CRunInfoCtrl : public CStatic {
    DECLARE_DYNAMIC(CRunInfoCtrl)
public:
    // A state of field 0 with this bit draws icon (state & 0xFF) before the text.
    static constexpr UINT32 kIconBit = 0x1000;
    // How far in from its field's left edge the icon, or else the text, starts.
    static constexpr int kInset = 3;

    CRunInfoCtrl();

    // Field 0 or 1 (others are ignored): its text and state, drawn at once.
    void SetInfo(UINT32 field, const char *text, UINT32 state);
    // The text colours of states 0, 1 and 2 (other states use the first).
    void SetColors(COLORREF state0, COLORREF state1, COLORREF state2);
    // The area of the client the fields lie in.
    void SetArea(const RECT *area);

    CRect FieldRect(UINT32 field) const;
    const CString &GetText(UINT32 field) const { return m_fields[field & 1].text; }
    UINT32 GetFieldState(UINT32 field) const { return m_fields[field & 1].state; }

    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    struct Field {
        CString text;
        UINT32 state = 0;
    };
    void DrawField(CDC &dc, UINT32 field);

    Field m_fields[2];
    CRect m_area{0, 0, 0, 0};
    COLORREF m_colors[3] = {0x000000, 0x007D00, 0x0000FF};
    CFont m_font;
    CBitmap m_pattern;
    CBrush m_background;
    CImageList m_icons;
};
