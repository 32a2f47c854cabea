#include "skinui/XPComboBox.h"

#include "platform/ui/WindowDC.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/res/ImageResources.h"
#include "platform/ui/res/ResourceChain.h"
#include "skinui/SkinRes.h"

IMPLEMENT_DYNAMIC(CXPComboBox, CComboBox)

BEGIN_MESSAGE_MAP(CXPComboBox, CComboBox)
ON_WM_PAINT()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CXPComboBox::CXPComboBox() {
    m_images.Create(IDB_COMBO_DROP, 16, 0, RGB(255, 255, 255));
}

CXPComboBox::~CXPComboBox() {
    if (m_hWnd) DestroyWindow();
}

void CXPComboBox::DrawDropTumb(CDC *dc, RECT *rect, UINT image) {
    if (!rect) return;
    if (dc) {
        m_images.Draw(dc, static_cast<int>(image), CPoint(rect->left, rect->top), ILD_TRANSPARENT);
        return;
    }
    CClientDC own(this);
    if (own.GetSafeHdc())
        m_images.Draw(&own, static_cast<int>(image), CPoint(rect->left, rect->top),
                      ILD_TRANSPARENT);
}

void CXPComboBox::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    m_dropRect = CRect(w - 1 - 16, 1 + (h - 2 - 16) / 2, w - 1, 1 + (h - 2 - 16) / 2 + 16);
    if (!dc.GetSafeHdc()) return;
    CPen pen(PS_SOLID, 1, RGB(0x7D, 0x7D, 0x7D));
    CPen *oldPen = dc.SelectObject(&pen);
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(WHITE_BRUSH));
    dc.Rectangle(1, 1, w - 1, h - 1);
    ::SelectObject(dc, oldBrush);
    dc.SelectObject(oldPen);
    CString text;
    GetWindowText(text);
    HGDIOBJ oldFont = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(0);
    CRect box(3, 1, m_dropRect.left, h - 1);
    dc.DrawText(text, &box, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (oldFont) ::SelectObject(dc, oldFont);
    DrawDropTumb(&dc, &m_dropRect, 0);
}

void CXPComboBox::OnMouseMove(UINT flags, CPoint point) {
    const bool inside = m_dropRect.PtInRect(point) != FALSE;
    if (inside != m_hot) {
        m_hot = inside;
        DrawDropTumb(nullptr, &m_dropRect, inside ? 1 : 0);
    }
    CWnd::OnMouseMove(flags, point);
}

void CXPComboBox::DrawItem(LPDRAWITEMSTRUCT dis) {
    if (!dis || static_cast<int>(dis->itemID) < 0) return;
    CDC dc;
    dc.Attach(dis->hDC);
    CString text;
    GetLBText(static_cast<int>(dis->itemID), text);
    const COLORREF oldText = dc.GetTextColor(), oldBk = dc.GetBkColor();
    bool done = false;
    if (m_flagData && dis->itemData) done = *reinterpret_cast<const INT *>(dis->itemData) == 1;
    if (done) {
        dc.SetTextColor(RGB(0, 0x80, 0));
        dc.SetBkColor(0xC8FFFF);
    } else if (dis->itemState & ODS_SELECTED) {
        dc.SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
        dc.SetBkColor(::GetSysColor(COLOR_HIGHLIGHT));
    }
    CRect r = dis->rcItem;
    dc.FillSolidRect(&r, dc.GetBkColor());
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(text, &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    dc.SetTextColor(oldText);
    dc.SetBkColor(oldBk);
    dc.Detach();
}
