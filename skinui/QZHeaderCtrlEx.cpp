#include "skinui/QZHeaderCtrlEx.h"

#include "platform/ui/WindowDC.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/res/ImageResources.h"
#include "platform/ui/res/ResourceChain.h"
#include "skinui/SkinRes.h"
#include "skinui/detail/SkinDraw.h"

IMPLEMENT_DYNAMIC(CQZHeaderCtrlEx, CHeaderCtrl)

BEGIN_MESSAGE_MAP(CQZHeaderCtrlEx, CHeaderCtrl)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_DRAWITEM, OnDrawItemMessage)
END_MESSAGE_MAP()

CQZHeaderCtrlEx::CQZHeaderCtrlEx() {
    if (HBITMAP b = ::LoadBitmap(nullptr, MAKEINTRESOURCE(IDB_TITLE_BAND))) m_tile.Attach(b);
}

CQZHeaderCtrlEx::~CQZHeaderCtrlEx() {
    if (m_hWnd) DestroyWindow();
}

int CQZHeaderCtrlEx::GetItemText(int item, CString &text, HBITMAP *bitmap) {
    char buffer[256] = {};
    HDITEM info{};
    info.mask = HDI_TEXT | HDI_FORMAT | HDI_BITMAP;
    info.pszText = buffer;
    info.cchTextMax = sizeof(buffer) - 1;
    if (!GetItem(item, &info)) return 0;
    buffer[sizeof(buffer) - 1] = '\0';
    text = buffer;
    if (bitmap) *bitmap = info.hbm;
    return 1;
}

void CQZHeaderCtrlEx::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    if (!dc.GetSafeHdc() || w <= 0 || h <= 0) return;
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap picture;
    picture.CreateCompatibleBitmap(&dc, w, h);
    CBitmap *oldBitmap = mem.SelectObject(&picture);
    CBrush brush;
    if (m_tile.GetSafeHandle())
        brush.CreatePatternBrush(&m_tile);
    else
        brush.CreateSolidBrush(RGB(240, 240, 240));
    CPen pen(PS_SOLID, 1, RGB(0xC0, 0xC0, 0xC0));
    CPen *oldPen = mem.SelectObject(&pen);
    CBrush *oldBrush = mem.SelectObject(&brush);
    HGDIOBJ oldFont = ::SelectObject(mem, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    mem.SetBkMode(TRANSPARENT);
    // Without items the whole strip is one empty cell, so the list's top edge still looks alike.
    mem.Rectangle(0, 0, w, h);
    const int count = GetItemCount();
    CRect last(0, 0, 0, h);
    for (int i = 0; i < count; ++i) {
        CRect r;
        if (!GetItemRect(i, &r)) continue;
        last = r;
        mem.Rectangle(r.left, r.top, r.right + 1, r.bottom);
        CString text;
        HBITMAP bitmap = nullptr;
        if (!GetItemText(i, text, &bitmap)) continue;
        int x = r.left + 2;
        if (bitmap) {
            const SIZE size = zov::BitmapSize(bitmap);
            zov::DrawTransparent(mem, bitmap, r.left + 2, r.top + 2, size.cx, size.cy,
                                 zov::kMagenta);
            x = r.left + size.cx + 6;
        }
        mem.SetTextColor(0);
        mem.TextOut(x, r.top + 1, text);
    }
    if (count > 0 && last.right < client.right)
        mem.Rectangle(last.right, last.top, client.right, last.bottom);
    dc.BitBlt(0, 0, w, h, &mem, 0, 0, SRCCOPY);
    if (oldFont) ::SelectObject(mem, oldFont);
    mem.SelectObject(oldBrush);
    mem.SelectObject(oldPen);
    mem.SelectObject(oldBitmap);
}

BOOL CQZHeaderCtrlEx::OnEraseBkgnd(CDC *) {
    return TRUE;
}

LRESULT CQZHeaderCtrlEx::OnDrawItemMessage(WPARAM, LPARAM) {
    return Default();
}
