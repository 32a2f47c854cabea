// CStaButton: a press-and-hold button (a jog key). It tells its parent with WM_STA_BUTTON when the
// left button goes down on it and when it comes up, and holds the mouse in between, showing
// itself green while pressed. A right-button press during a hold sends STA_BUTTON_STOP.
#pragma once

#include "platform/ui/ctrl/mfc/Button.h"

// Sent to the parent: wParam the button's id; lParam one of the STA_BUTTON_ values.
#define WM_STA_BUTTON 0x869
// The press started: begin what the button holds (a move).
#define STA_BUTTON_PRESSED 1
// The press ended: stop it.
#define STA_BUTTON_RELEASED 0
// The press was cancelled by the right button: stop it, exactly as for a release. It never
// starts anything, and no further release needs to follow.
#define STA_BUTTON_STOP 2

class ZIRA_EXPORT CStaButton : public CStatic {
    DECLARE_DYNAMIC(CStaButton)
public:
    ~CStaButton() override;

    // The icon (the button owns it from now on) and the id sent with the messages.
    void SetIconAndId(HICON icon, UINT32 id);
    // The caption drawn instead of the window text (null keeps the old one), and the id.
    void SetTextAndId(const char *caption, UINT32 id);
    bool IsPressed() const { return m_pressed != 0; }
    UINT32 GetId() const { return m_id; }

    void PreSubclassWindow() override;
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnPaint();

    DECLARE_MESSAGE_MAP()

private:
    void Tell(LPARAM what);
    void RedrawNow();

    UINT32 m_id = 0;
    HICON m_icon = nullptr;
    CString m_caption;
    int m_pressed = 0;
    CRect m_lastClient{0, 0, 0, 0};
};
