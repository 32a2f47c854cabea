#include "platform/ui/docview/MenuBar.h"

#include "platform/ui/ctrl/Menu.h"
#include "platform/ui/gdi/DC.h"

#include <string>

namespace {

constexpr int kHeight = 20;
constexpr int kPadding = 8;

std::string ItemText(HMENU menu, int index) {
    char text[256] = {};
    GetMenuString(menu, static_cast<UINT>(index), text, sizeof text, MF_BYPOSITION);
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CMenuBar, CWnd)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CMenuBar::~CMenuBar() {
    if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
    if (m_menu) ::DestroyMenu(m_menu);
}

BOOL CMenuBar::Create(CWnd *frame, HMENU menu) {
    if (!frame || !menu) return FALSE;
    if (m_menu && m_menu != menu) ::DestroyMenu(m_menu);
    m_menu = menu;
    CRect client;
    frame->GetClientRect(&client);
    return CWnd::CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE,
                          CRect(0, 0, client.Width(), kHeight), frame, AFX_IDW_MENUBAR);
}

int CMenuBar::GetHeight() const {
    return kHeight;
}

CRect CMenuBar::GetItemRect(int index) const {
    const int count = m_menu ? ::GetMenuItemCount(m_menu) : 0;
    if (index < 0 || index >= count || !m_hWnd) return CRect(0, 0, 0, 0);
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    int x = 0;
    CRect item(0, 0, 0, 0);
    for (int i = 0; i <= index; ++i) {
        std::string text = ItemText(m_menu, i);
        RECT measure{0, 0, 0, 0};
        ::DrawText(dc, text.c_str(), static_cast<int>(text.size()), &measure,
                   DT_SINGLELINE | DT_CALCRECT);
        item = CRect(x, 0, x + (measure.right - measure.left) + 2 * kPadding, kHeight);
        x = item.right;
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    return item;
}

void CMenuBar::OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    CRect client;
    GetClientRect(&client);
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_MENU));
    HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(dc, TRANSPARENT);
    const int count = m_menu ? ::GetMenuItemCount(m_menu) : 0;
    for (int i = 0; i < count; ++i) {
        CRect item = GetItemRect(i);
        const bool open = i == m_open;
        if (open) ::FillRect(dc, &item, ::GetSysColorBrush(COLOR_HIGHLIGHT));
        const UINT state = ::GetMenuState(m_menu, static_cast<UINT>(i), MF_BYPOSITION);
        ::SetTextColor(dc, ::GetSysColor(open                  ? COLOR_HIGHLIGHTTEXT
                                         : (state & MF_GRAYED) ? COLOR_GRAYTEXT
                                                               : COLOR_MENUTEXT));
        std::string text = ItemText(m_menu, i);
        ::DrawText(dc, text.c_str(), static_cast<int>(text.size()), &item,
                   DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    ::SelectObject(dc, old);
    ::EndPaint(m_hWnd, &ps);
}

void CMenuBar::OnLButtonDown(UINT, CPoint point) {
    const int count = m_menu ? ::GetMenuItemCount(m_menu) : 0;
    for (int i = 0; i < count; ++i)
        if (GetItemRect(i).PtInRect(point)) {
            TrackItem(i);
            return;
        }
}

void CMenuBar::TrackItem(int index) {
    CWnd *frame = GetParent();
    if (!frame || !m_menu || index < 0 || index >= ::GetMenuItemCount(m_menu)) return;
    if (::GetMenuState(m_menu, static_cast<UINT>(index), MF_BYPOSITION) & MF_GRAYED) return;
    HMENU popup = ::GetSubMenu(m_menu, index);
    if (!popup) {
        const UINT id = ::GetMenuItemID(m_menu, index);
        frame->PostMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
        return;
    }
    CRect item = GetItemRect(index);
    POINT below{item.left, item.bottom};
    ClientToScreen(&below);
    m_open = index;
    Invalidate();
    ::TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, below.x, below.y, 0,
                     frame->m_hWnd, nullptr);
    m_open = -1;
    if (m_hWnd) Invalidate();
}
