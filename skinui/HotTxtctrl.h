// CHotTxtctrl: a static text drawn on the parent's picture, red while the mouse is over it.
#pragma once

#include "skinui/KeptBackground.h"
#include "skinui/QZStaticEx.h"

class ZIRA_EXPORT CHotTxtctrl : public CQZStaticEx {
    DECLARE_DYNAMIC(CHotTxtctrl)
public:
    CHotTxtctrl();
    ~CHotTxtctrl() override;
    void EnableMultiLine(int enable);
    int GetHoverState() const { return m_hover; }

    void OnPaint();
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    BOOL OnEraseBkgnd(CDC *dc);
    DECLARE_MESSAGE_MAP()

private:
    int m_hover = 0;
    CRect m_lastClient{0, 0, 0, 0};
    int m_multiLine = 0;
    // What lay under the text when it was first shown: the text in its other colour is drawn on
    // it, not over the text drawn before.
    zov::KeptBackground m_background;
};
