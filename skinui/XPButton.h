// CXPButton: push buttons, check boxes and radio buttons drawn flat: a rounded grey border, a
// light vertical gradient, coloured inner lines while hovered or focused, and the check and
// radio pictures of the skin.
#pragma once

#include "platform/ui/gdi/ImageList.h"
#include "platform/ui/ctrl/mfc/Button.h"
#include "skinui/KeptBackground.h"

class ZIRA_EXPORT CXPButton : public CButton {
    DECLARE_DYNAMIC(CXPButton)
public:
    CXPButton();
    ~CXPButton() override;

    virtual void DoGradientFill(CDC *dc, CRect *rect);
    virtual void DrawInsideBorder(CDC *dc, CRect *rect);

    // The button type (style & 0x1F) the window had before it was wrapped; 0 draws a push button.
    void SetButtonType(int type) { m_buttonType = type; }
    int GetButtonType() const { return m_buttonType; }
    bool IsHovered() const { return m_hover; }

    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT dis) override;

    void OnMouseMove(UINT flags, CPoint point);
    BOOL OnEraseBkgnd(CDC *dc);
    void OnMouseLeave();
    void OnMouseHover(UINT flags, CPoint point);
    LRESULT OnSetCheck(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetCheck(WPARAM wParam, LPARAM lParam);
    UINT OnGetDlgCode();
    DECLARE_MESSAGE_MAP()

private:
    bool IsCheckBox() const { return m_buttonType == 2 || m_buttonType == 3; }
    bool IsRadio() const { return m_buttonType == 4 || m_buttonType == 9; }
    void UncheckGroup();

    CPen m_border;
    CPen m_hoverLeft, m_hoverRight, m_hoverTop, m_hoverBottom;
    CPen m_focusLeft, m_focusRight, m_focusTop, m_focusBottom;
    CBrush m_hoverBrush, m_normalBrush;
    CImageList m_images;
    CBitmap m_weave;
    // What lay under a check box or radio button at its first erase on the screen.
    zov::KeptBackground m_background;
    int m_buttonType = 0;
    int m_checked = 0;
    bool m_default = false;
    bool m_hover = false;
    bool m_tracking = false;
};
