#include "skinui/GroupStatic.h"

#include "platform/ui/WindowDC.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/res/ImageResources.h"
#include "platform/ui/res/ResourceChain.h"
#include "skinui/SkinRes.h"
#include "skinui/detail/SkinDraw.h"

IMPLEMENT_DYNAMIC(CGroupStatic, CStatic)

BEGIN_MESSAGE_MAP(CGroupStatic, CStatic)
ON_WM_PAINT()
END_MESSAGE_MAP()

CGroupStatic::CGroupStatic() {
    if (HBITMAP band = ::LoadBitmap(nullptr, MAKEINTRESOURCE(IDB_TITLE_BAND))) m_band.Attach(band);
}

CGroupStatic::~CGroupStatic() {
    if (m_hWnd) DestroyWindow();
}

void CGroupStatic::OnPaint() {
    CPaintDC dc(this);
    if (!dc.GetSafeHdc()) return;
    CRect client;
    GetClientRect(&client);
    CBrush frame(RGB(0x7D, 0x7D, 0x7D));
    dc.FrameRect(&client, &frame);
    m_titleRect = CRect(1, 0, client.right - 1, 17);
    const SIZE tile = zov::BitmapSize(static_cast<HBITMAP>(m_band.GetSafeHandle()));
    if (tile.cx > 0) {
        // Whole tiles along the top: the band covers rows 0 to 20.
        const int saved = dc.SaveDC();
        dc.IntersectClipRect(m_titleRect.left, 0, m_titleRect.right, tile.cy);
        zov::TileBitmap(dc.GetSafeHdc(), static_cast<HBITMAP>(m_band.GetSafeHandle()),
                        RECT{m_titleRect.left, 0, m_titleRect.right, 1});
        dc.RestoreDC(saved);
    }
    CString text;
    GetWindowText(text);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(0);
    dc.TextOut(5, 3, text);
    if (old) ::SelectObject(dc, old);
}
