// CRipInfoWnd: a small information window that pops up over the print screen: body text in a
// small font, or a red headline. ShowInfo fades it in when it is hidden. The operator drags it
// away by pressing anywhere in it, and a click (press and release without moving it) or a right
// click hides it.
#pragma once

#include "app/core/XPDialogEx.h"

class ZIRA_EXPORT CRipInfoWnd : public CGInfoDlgEx {
    DECLARE_DYNAMIC(CRipInfoWnd)
public:
    static constexpr DWORD kFadeMs = 600;
    static constexpr UINT_PTR kFadeTimer = 20;

    explicit CRipInfoWnd(CWnd *parent = nullptr);

    // Makes the modeless window (hidden); FALSE when it cannot be made.
    BOOL Create(CWnd *parent);
    // Mode 0: body text; any other mode: a headline.
    void ShowInfo(const char *text, UINT32 mode);
    const CString &GetText() const { return m_text; }
    UINT32 GetMode() const { return m_mode; }
    bool IsFading() const { return m_fading; }

    BOOL OnInitDialog() override;
    void OnPaint();
    void OnTimer(UINT_PTR id);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);

    DECLARE_MESSAGE_MAP()

private:
    void FadeStep();

    CString m_text;
    UINT32 m_mode = 0;
    CFont m_bodyFont;
    CFont m_headlineFont;
    bool m_fading = false;
    DWORD m_fadeStart = 0;
    CRect m_pressedAt{0, 0, 0, 0}; // the window's place when the left button went down
    bool m_pressed = false;
};
