#include "skinui/QZEditEx.h"

#include "platform/ui/MessageMap.h"

IMPLEMENT_DYNAMIC(CQZEditEx, CEdit)

BEGIN_MESSAGE_MAP(CQZEditEx, CEdit)
ON_WM_NCPAINT()
END_MESSAGE_MAP()

CQZEditEx::CQZEditEx() = default;

CQZEditEx::~CQZEditEx() {
    if (m_hWnd) DestroyWindow();
}

void CQZEditEx::OnNcPaint() {
    if (!(GetExStyle() & WS_EX_CLIENTEDGE)) return;
    HDC dc = ::GetWindowDC(m_hWnd);
    if (!dc) return;
    CRect r;
    GetWindowRect(&r);
    r.OffsetRect(-r.left, -r.top);
    HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(0x64, 0x64, 0x64));
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(HOLLOW_BRUSH));
    ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
    ::ReleaseDC(m_hWnd, dc);
}
