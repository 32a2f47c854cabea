#include "skinui/SkinTab.h"

#include "platform/ui/WindowDC.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/res/ImageResources.h"
#include "platform/ui/res/ResourceChain.h"
#include "skinui/SkinRes.h"
#include "skinui/detail/SkinDraw.h"

IMPLEMENT_DYNAMIC(CSkinTab, CStatic)

BEGIN_MESSAGE_MAP(CSkinTab, CStatic)
ON_WM_PAINT()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_ERASEBKGND()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

namespace {
constexpr int kPictureSize = 55;
}

CSkinTab::CSkinTab() {
    m_cursor = ::LoadCursor(nullptr, MAKEINTRESOURCE(IDC_SKIN_HAND));
}

CSkinTab::~CSkinTab() {
    for (auto &tab : m_tabs)
        if (tab->icon) ::DestroyIcon(tab->icon);
    if (m_cursor) ::DestroyCursor(m_cursor);
    if (m_hWnd) DestroyWindow();
}

void CSkinTab::SetCount(int count) {
    for (auto &tab : m_tabs)
        if (tab->icon) ::DestroyIcon(tab->icon);
    m_tabs.clear();
    for (int i = 0; i < count; ++i)
        m_tabs.push_back(std::make_unique<Tab>());
    m_images.DeleteImageList();
    m_images.Create(kPictureSize, kPictureSize, ILC_COLOR24 | ILC_MASK, count, count);
    if (m_hot >= count) m_hot = -1;
    if (m_selected >= count) m_selected = -1;
}

void CSkinTab::SetRect(int tab, CRect rect) {
    if (tab >= 0 && tab < GetCount()) m_tabs[tab]->rect = rect;
}

void CSkinTab::SetSkin(int tab, UINT normal, UINT hot, UINT selected) {
    if (tab < 0 || tab >= GetCount()) return;
    m_tabs[tab]->normal.LoadFromResource(normal, 0);
    m_tabs[tab]->hot.LoadFromResource(hot, 0);
    m_tabs[tab]->selected.LoadFromResource(selected, 0);
}

void CSkinTab::SetSkin(int tab, const CString &normal, const CString &hot,
                       const CString &selected) {
    if (tab < 0 || tab >= GetCount()) return;
    m_tabs[tab]->normal.Load(normal, 0);
    m_tabs[tab]->hot.Load(hot, 0);
    m_tabs[tab]->selected.Load(selected, 0);
}

void CSkinTab::SetIcon(int tab, const CString &iconFile, const char *name) {
    if (tab < 0 || tab >= GetCount()) return;
    Tab &t = *m_tabs[tab];
    if (t.icon) ::DestroyIcon(t.icon);
    t.icon =
        static_cast<HICON>(::LoadImage(nullptr, iconFile, IMAGE_ICON, 32, 32, LR_LOADFROMFILE));
    t.name = name ? name : "";
}

void CSkinTab::SetIcon(int, UINT) {}

void CSkinTab::AddStrip(HBITMAP strip) {
    if (!strip) return;
    m_strip.DeleteObject();
    m_strip.Attach(strip);
    if (!m_images.GetSafeHandle())
        m_images.Create(kPictureSize, kPictureSize, ILC_COLOR24 | ILC_MASK, 1, 1);
    m_images.Add(&m_strip, zov::kMagenta);
    m_imageList = true;
}

void CSkinTab::SetBitmapList(const CString &file, const char *) {
    AddStrip(static_cast<HBITMAP>(::LoadImage(nullptr, file, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)));
}

void CSkinTab::SetBitmapList(UINT id) {
    AddStrip(::LoadBitmap(nullptr, MAKEINTRESOURCE(id)));
}

void CSkinTab::SetTextColor(COLORREF color) {
    m_textColor = m_hotTextColor = color;
}

void CSkinTab::SetTextHotColor(COLORREF color) {
    m_hotTextColor = color;
}

void CSkinTab::PreSubclassWindow() {
    ModifyStyle(0, SS_NOTIFY);
    CStatic::PreSubclassWindow();
}

BOOL CSkinTab::PreTranslateMessage(MSG *msg) {
    if (msg->message == WM_MOUSELEAVE && msg->hwnd == m_hWnd) {
        m_hot = -1;
        Invalidate();
    }
    return CStatic::PreTranslateMessage(msg);
}

int CSkinTab::TabAt(CPoint point, int skip) const {
    for (int i = 0; i < GetCount(); ++i)
        if (m_tabs[i]->rect.PtInRect(point) && i != skip) return i;
    return -1;
}

void CSkinTab::OnMouseMove(UINT flags, CPoint point) {
    const int tab = TabAt(point, m_hot);
    if (tab >= 0) {
        m_hot = tab;
        Invalidate();
    }
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&track);
    CWnd::OnMouseMove(flags, point);
}

void CSkinTab::OnLButtonDown(UINT flags, CPoint point) {
    const int tab = TabAt(point, m_selected);
    if (tab >= 0) {
        m_selected = tab;
        Invalidate();
        if (CWnd *parent = GetParent()) parent->PostMessage(WM_SKINTAB_SELCHANGE, 0, tab);
    }
    CWnd::OnLButtonDown(flags, point);
}

void CSkinTab::SelectTab(int tab) {
    if (tab < -1 || tab >= GetCount() || tab == m_selected) return;
    m_selected = tab;
    if (m_hWnd) Invalidate();
}

BOOL CSkinTab::OnEraseBkgnd(CDC *dc) {
    // What lies under the strip at its first erase on the screen stays its background.
    m_background.TakeFrom(*this, dc);
    return TRUE;
}

BOOL CSkinTab::OnSetCursor(CWnd *, UINT, UINT) {
    ::SetCursor(m_cursor);
    return TRUE;
}

void CSkinTab::DrawTab(CDC &dc, int index, CQZImage &bitmap, COLORREF colour, bool selected) {
    Tab &tab = *m_tabs[index];
    CRect text = tab.rect;
    bitmap.TransparentBlt(dc.GetSafeHdc(), tab.rect.left, tab.rect.top, tab.rect.Width(),
                          tab.rect.Height(), zov::kMagenta);
    if (tab.icon) {
        const int x =
            selected ? tab.rect.left + 2 : tab.rect.left + (tab.rect.Width() - kPictureSize) / 2;
        const int y = selected ? tab.rect.top + (tab.rect.Height() - 56) / 2 : tab.rect.top + 4;
        ::DrawIconEx(dc.GetSafeHdc(), x, y, tab.icon, kPictureSize, kPictureSize, 0, nullptr,
                     DI_NORMAL);
        text.top += kPictureSize;
    } else if (m_imageList) {
        m_images.Draw(&dc, index, CPoint(tab.rect.left + 20, tab.rect.top + 3), ILD_TRANSPARENT);
        text.top += 50;
    }
    dc.SetTextColor(colour);
    dc.DrawText(tab.name, &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

void CSkinTab::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    if (w <= 0 || h <= 0 || !paint.GetSafeHdc()) return;
    CDC mem;
    mem.CreateCompatibleDC(&paint);
    CBitmap picture;
    picture.CreateCompatibleBitmap(&paint, w, h);
    CBitmap *oldBitmap = mem.SelectObject(&picture);
    m_background.Draw(mem, 0, 0, w, h);
    HGDIOBJ oldFont = ::SelectObject(mem, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    mem.SetBkMode(TRANSPARENT);
    // The selected tab's name keeps the colour of the last tab drawn before it (the first).
    COLORREF last = m_textColor;
    for (int i = GetCount() - 1; i >= 0; --i) {
        const bool hot = i == m_hot;
        last = hot ? m_hotTextColor : m_textColor;
        DrawTab(mem, i, hot ? m_tabs[i]->hot : m_tabs[i]->normal, last, false);
    }
    if (m_selected >= 0 && m_selected < GetCount())
        DrawTab(mem, m_selected, m_tabs[m_selected]->selected, last, true);
    paint.BitBlt(0, 0, w, h, &mem, 0, 0, SRCCOPY);
    if (oldFont) ::SelectObject(mem, oldFont);
    mem.SelectObject(oldBitmap);
}
