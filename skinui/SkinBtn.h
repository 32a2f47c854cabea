// CSkinBtn: an owner-drawn push button made of four state bitmaps (normal, hover, pressed,
// disabled), optional icons and a text, with hover tracking by a 10 ms timer.
#pragma once

#include "platform/ui/gdi/DC.h"
#include "skinui/KeptBackground.h"
#include "skinui/QZImage.h"
#include "platform/ui/ctrl/mfc/Button.h"

class ZIRA_EXPORT CSkinBtn : public CButton {
    DECLARE_DYNAMIC(CSkinBtn)
public:
    enum { STATE_NORMAL = 0, STATE_HOVER = 1, STATE_PRESSED = 2, STATE_DISABLED = 3 };

    CSkinBtn();
    ~CSkinBtn() override;

    void SetImage(UINT normal, UINT hover, UINT pressed, UINT disabled);
    void SetImage(const CString &normal, const CString &hover, const CString &pressed,
                  const CString &disabled);
    void SetIcon(const CString &first, const CString &second);
    void SetImgAlignMode(int mode);
    void SetIconRect(int width, int height);
    void EnableHotRect(int enable);
    void SetColor(COLORREF text, COLORREF hoverText);
    void SetTextPos(CPoint position, UINT format);
    void SetButtonText(const char *text, CFont *font, CPoint position, UINT format);
    void SetButtonText(UINT stringId, CFont *font, CPoint position, UINT format);
    void SetOwnerDraw(bool ownerDraw);
    CRect GetRectInParent() const;
    CQZImage *GetPaintImage() { return &m_normal; }
    CQZImage *GetPaintIcon() { return &m_icon; }
    CPoint GetTextPos() const { return m_textPos; }
    COLORREF GetFGColor() const { return m_textColor; }
    COLORREF GetBGColor() const { return m_hoverTextColor; }
    CRect GetIconRect() const { return m_iconRect; }

    int GetDrawState() const { return m_state; }

    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT dis) override;

    void OnMouseMove(UINT flags, CPoint point);
    void OnTimer(UINT_PTR id);
    BOOL OnEraseBkgnd(CDC *dc);
    BOOL OnSetCursor(CWnd *wnd, UINT hitTest, UINT message);
    void OnEnable(BOOL enable);

    DECLARE_MESSAGE_MAP()

private:
    void DrawButton();
    void DrawButton(CDC &dc);
    bool CursorInside() const;

    CQZImage m_normal, m_hover, m_pressed, m_disabled;
    CQZImage m_icon, m_hoverIcon;
    int m_state = STATE_NORMAL;
    int m_hotFrame = 1;
    COLORREF m_textColor = 0;
    COLORREF m_hoverTextColor = 0xFFFFFF;
    bool m_hovering = false;
    bool m_enabled = true;
    CFont m_font;
    int m_alignMode = 0;
    UINT m_format = 4;
    CPoint m_textPos{21, 0};
    CRect m_iconRect{0, 0, 16, 16};
    CString m_text;
    zov::KeptBackground m_background;
};
