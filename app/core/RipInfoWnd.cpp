/*
 * Implements the info window. ShowInfo stores the text and mode, then either repaints a window
 * that is already visible or fades a hidden one in. To fade it in, it makes the window layered at
 * zero opacity and raises the alpha on a 30 ms timer until it reaches 255. OnPaint draws on top of
 * the base dialog's painting. Mouse handlers compare the window's place at press and release to
 * tell a click from a drag.
 */
#include "app/core/RipInfoWnd.h"

#include "app/res/CoreRes.h"
#include "platform/Clock.h"
#include "platform/ui/display/LayeredWindow.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/WindowDC.h"

#include <algorithm>

namespace {

constexpr UINT kFadeStepMs = 30;
// COLORREF holds red in its low byte, so 0x0000FF is pure red.
constexpr COLORREF kHeadlineColor = 0x0000FF;

} // namespace

IMPLEMENT_DYNAMIC(CRipInfoWnd, CGInfoDlgEx)

BEGIN_MESSAGE_MAP(CRipInfoWnd, CGInfoDlgEx)
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

CRipInfoWnd::CRipInfoWnd(CWnd *parent) : CGInfoDlgEx(IDD_RIPINFO, parent) {
    m_bodyFont.CreatePointFont(90, "Tahoma");
    m_headlineFont.CreatePointFont(200, "Arial");
}

BOOL CRipInfoWnd::Create(CWnd *parent) {
    return CDialog::Create(IDD_RIPINFO, parent);
}

BOOL CRipInfoWnd::OnInitDialog() {
    CGInfoDlgEx::OnInitDialog();
    SetBkImage(IDB_RIPINFO_BACK);
    return TRUE;
}

void CRipInfoWnd::ShowInfo(const char *text, UINT32 mode) {
    m_text = text ? text : "";
    m_mode = mode;
    // Before Create the text and mode are only stored; the first paint after creation uses them.
    if (!m_hWnd) return;
    // An already visible window is only repainted, so new text never restarts the fade.
    if (IsWindowVisible()) {
        Invalidate();
        return;
    }
    // Fades in: the window's opacity climbs from nothing to whole over kFadeMs.
    ModifyStyleEx(0, WS_EX_LAYERED);
    // The alpha is set to zero before showing, so the window never flashes fully opaque.
    SetLayeredWindowAttributes(m_hWnd, 0, 0, LWA_ALPHA);
    ShowWindow(SW_SHOWNOACTIVATE);
    m_fadeStart = GetTickCount();
    m_fading = true;
    SetTimer(kFadeTimer, kFadeStepMs, nullptr);
}

void CRipInfoWnd::FadeStep() {
    // Unsigned subtraction stays correct across a GetTickCount wraparound.
    const DWORD elapsed = GetTickCount() - m_fadeStart;
    // With kFadeMs 600, 300 ms elapsed gives 300*255/600 = 127; from 600 ms on it clamps to 255.
    const DWORD alpha = std::min<DWORD>(255, elapsed * 255 / kFadeMs);
    SetLayeredWindowAttributes(m_hWnd, 0, static_cast<BYTE>(alpha), LWA_ALPHA);
    // The timer is killed only once the window is fully opaque.
    if (alpha < 255) return;
    KillTimer(kFadeTimer);
    m_fading = false;
}

void CRipInfoWnd::OnTimer(UINT_PTR id) {
    if (id == kFadeTimer) {
        FadeStep();
        return;
    }
    CGInfoDlgEx::OnTimer(id);
}

void CRipInfoWnd::OnPaint() {
    // The base paints the background image first; the text then goes over it through a client DC.
    CGInfoDlgEx::OnPaint();
    CClientDC dc(this);
    CRect work;
    GetWorkArea2(&work);
    work.OffsetRect(2, 2);
    dc.SetBkMode(TRANSPARENT);
    if (m_mode == 0) {
        CFont *old = dc.SelectObject(&m_bodyFont);
        dc.SetTextColor(RGB(0, 0, 0));
        dc.DrawText(m_text, &work, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
        dc.SelectObject(old);
    } else {
        CFont *old = dc.SelectObject(&m_headlineFont);
        dc.SetTextColor(kHeadlineColor);
        dc.DrawText(m_text, &work, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
        dc.SelectObject(old);
    }
}

void CRipInfoWnd::OnLButtonDown(UINT flags, CPoint point) {
    // A press starts a drag (the frame moves the window while the button is held).
    GetWindowRect(&m_pressedAt);
    m_pressed = true;
    CGInfoDlgEx::OnLButtonDown(flags, point);
}

void CRipInfoWnd::OnLButtonUp(UINT flags, CPoint point) {
    CGInfoDlgEx::OnLButtonUp(flags, point);
    if (!m_pressed) return;
    m_pressed = false;
    CRect now;
    GetWindowRect(&now);
    // The same rectangle at release means the window did not move.
    if (now.EqualRect(&m_pressedAt)) ShowWindow(SW_HIDE); // a click, not a drag
}

void CRipInfoWnd::OnRButtonDown(UINT, CPoint) {
    ShowWindow(SW_HIDE);
}
