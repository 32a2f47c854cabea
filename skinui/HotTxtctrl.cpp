#include "skinui/HotTxtctrl.h"

#include "platform/ui/WindowDC.h"
#include "platform/ui/MessageMap.h"

IMPLEMENT_DYNAMIC(CHotTxtctrl, CStatic)

BEGIN_MESSAGE_MAP(CHotTxtctrl, CStatic)
ON_WM_PAINT()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CHotTxtctrl::CHotTxtctrl() = default;

CHotTxtctrl::~CHotTxtctrl() {
    if (m_hWnd) DestroyWindow();
}

void CHotTxtctrl::EnableMultiLine(int enable) {
    m_multiLine = enable;
}

void CHotTxtctrl::OnPaint() {
    CPaintDC dc(this);
    GetClientRect(&m_lastClient);
    if (!dc.GetSafeHdc()) return;
    m_background.Draw(dc, 0, 0, m_lastClient.Width(), m_lastClient.Height());
    CString text;
    GetWindowText(text);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_hover ? RGB(255, 0, 0) : RGB(0, 0, 0));
    CRect r = m_lastClient;
    dc.DrawText(text, &r,
                m_multiLine ? DT_LEFT | DT_TOP | DT_WORDBREAK
                            : DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (old) ::SelectObject(dc, old);
}

void CHotTxtctrl::OnMouseMove(UINT flags, CPoint point) {
    CWnd::OnMouseMove(flags, point);
    if (!m_hover) {
        m_hover = 1;
        SetCapture();
        Invalidate();
    } else if (!m_lastClient.PtInRect(point)) {
        m_hover = 0;
        if (CWnd::GetCapture() == this) ::ReleaseCapture();
        Invalidate();
    }
}

void CHotTxtctrl::OnLButtonDown(UINT flags, CPoint point) {
    CWnd::OnLButtonDown(flags, point);
    if (CWnd::GetCapture() == this) ::ReleaseCapture();
    m_hover = 0;
    Invalidate();
}

BOOL CHotTxtctrl::OnEraseBkgnd(CDC *dc) {
    // A hidden text is not taken from: what lies under it then is not what it will be shown on.
    m_background.TakeFrom(*this, dc);
    return FALSE;
}
