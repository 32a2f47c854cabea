// The tab control ("SysTabControl32"): one row of tabs with text, an image and item data along
// the top; a click or the arrow keys change the selection with TCN_SELCHANGING (which the parent
// may refuse) and TCN_SELCHANGE; the program's TCM_SETCURSEL notifies nobody.
#include "platform/ui/ctrl/CommCtrl.h"
#include "platform/ui/ctrl/detail/Control.h"
#include "platform/ui/ctrl/detail/Look.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace plat::ctrl {

namespace {

struct TabItem {
    std::string text;
    int image = -1;
    LPARAM data = 0;
    DWORD state = 0;
};

class Tab : public Control {
public:
    using Control::Control;
    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void Paint(HDC dc, const RECT &client) override;

private:
    int Count() const { return static_cast<int>(m_items.size()); }
    bool Valid(INT_PTR i) const { return i >= 0 && i < Count(); }
    int RowHeight() const;
    RECT ItemRect(int index) const;
    int HitTest(POINT p) const;
    void Apply(TabItem &item, const TCITEM &from);
    bool Choose(int index); // by the user: with notifications

    std::vector<TabItem> m_items;
    int m_current = -1;
    HIMAGELIST m_images = nullptr;
    SIZE m_fixed{0, 0}; // TCM_SETITEMSIZE
};

int Tab::RowHeight() const {
    if (m_fixed.cy > 0) return m_fixed.cy;
    int height = TextMeasure(m_hwnd).Height() + 8;
    int cx = 0, cy = 0;
    if (m_images && ImageList_GetIconSize(m_images, &cx, &cy)) height = std::max(height, cy + 6);
    return height;
}

RECT Tab::ItemRect(int index) const {
    const TextMeasure measure(m_hwnd);
    int cx = 0, cy = 0;
    if (m_images) ImageList_GetIconSize(m_images, &cx, &cy);
    int left = 2, right = 2;
    for (int i = 0; i <= index; ++i) {
        const TabItem &item = m_items[static_cast<size_t>(i)];
        int width = m_fixed.cx;
        if (width <= 0 || !(Style() & TCS_FIXEDWIDTH)) {
            width = measure.Width(item.text) + 12 + (m_images && item.image >= 0 ? cx + 4 : 0);
        }
        left = right;
        right = left + width;
    }
    return RECT{left, 0, right, RowHeight()};
}

int Tab::HitTest(POINT p) const {
    for (int i = 0; i < Count(); ++i) {
        const RECT r = ItemRect(i);
        if (PtInRect(&r, p)) return i;
    }
    return -1;
}

void Tab::Apply(TabItem &item, const TCITEM &from) {
    if ((from.mask & TCIF_TEXT) && from.pszText) item.text = from.pszText;
    if (from.mask & TCIF_IMAGE) item.image = from.iImage;
    if (from.mask & TCIF_PARAM) item.data = from.lParam;
    if (from.mask & TCIF_STATE)
        item.state = (item.state & ~from.dwStateMask) | (from.dwState & from.dwStateMask);
}

bool Tab::Choose(int index) {
    if (!Valid(index) || index == m_current) return false;
    NMHDR hdr{};
    if (Notify(hdr, TCN_SELCHANGING)) return false; // the parent keeps the page
    m_current = index;
    Invalidate();
    Notify(hdr, TCN_SELCHANGE);
    return true;
}

LRESULT Tab::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case TCM_INSERTITEM: {
        const auto *from = reinterpret_cast<const TCITEM *>(lParam);
        if (!from) return -1;
        const int at = std::clamp(static_cast<int>(wParam), 0, Count());
        TabItem item;
        Apply(item, *from);
        m_items.insert(m_items.begin() + at, item);
        if (m_current < 0)
            m_current = 0; // the first tab is selected
        else if (m_current >= at)
            ++m_current;
        Invalidate();
        return at;
    }
    case TCM_DELETEITEM: {
        if (!Valid(static_cast<INT_PTR>(wParam))) return FALSE;
        const int index = static_cast<int>(wParam);
        m_items.erase(m_items.begin() + index);
        if (m_current == index)
            m_current = -1;
        else if (m_current > index)
            --m_current;
        Invalidate();
        return TRUE;
    }
    case TCM_DELETEALLITEMS:
        m_items.clear();
        m_current = -1;
        Invalidate();
        return TRUE;
    case TCM_GETITEMCOUNT:
        return Count();
    case TCM_GETITEM:
    case TCM_SETITEM: {
        auto *item = reinterpret_cast<TCITEM *>(lParam);
        if (!item || !Valid(static_cast<INT_PTR>(wParam))) return FALSE;
        TabItem &own = m_items[wParam];
        if (message == TCM_SETITEM) {
            Apply(own, *item);
            Invalidate();
            return TRUE;
        }
        if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
            const size_t n = std::min(own.text.size(), static_cast<size_t>(item->cchTextMax - 1));
            memcpy(item->pszText, own.text.data(), n);
            item->pszText[n] = '\0';
        }
        if (item->mask & TCIF_IMAGE) item->iImage = own.image;
        if (item->mask & TCIF_PARAM) item->lParam = own.data;
        if (item->mask & TCIF_STATE) item->dwState = own.state & item->dwStateMask;
        return TRUE;
    }
    case TCM_GETCURSEL:
    case TCM_GETCURFOCUS:
        return m_current;
    case TCM_SETCURSEL:
    case TCM_SETCURFOCUS: {
        const int old = m_current;
        if (!Valid(static_cast<INT_PTR>(wParam))) return -1;
        m_current = static_cast<int>(wParam);
        Invalidate();
        return message == TCM_SETCURSEL ? old : 0;
    }
    case TCM_GETITEMRECT:
        if (!lParam || !Valid(static_cast<INT_PTR>(wParam))) return FALSE;
        *reinterpret_cast<RECT *>(lParam) = ItemRect(static_cast<int>(wParam));
        return TRUE;
    case TCM_HITTEST: {
        auto *info = reinterpret_cast<TCHITTESTINFO *>(lParam);
        if (!info) return -1;
        const int index = HitTest(info->pt);
        info->flags = index < 0 ? TCHT_NOWHERE : TCHT_ONITEMLABEL;
        return index;
    }
    case TCM_ADJUSTRECT: {
        // The page area below the tabs, or the window for a given page area.
        auto *r = reinterpret_cast<RECT *>(lParam);
        if (!r) return 0;
        const int h = RowHeight();
        if (wParam) {
            r->top -= h + 2;
            InflateRect(r, 2, 2);
        } else {
            r->top += h + 2;
            InflateRect(r, -2, -2);
        }
        return 0;
    }
    case TCM_SETITEMSIZE: {
        const LRESULT old = MAKELRESULT(m_fixed.cx, m_fixed.cy);
        m_fixed = SIZE{static_cast<LONG>(LOWORD(lParam)), static_cast<LONG>(HIWORD(lParam))};
        Invalidate();
        return old;
    }
    case TCM_GETROWCOUNT:
        return Count() ? 1 : 0;
    case TCM_SETIMAGELIST: {
        HIMAGELIST old = m_images;
        m_images = reinterpret_cast<HIMAGELIST>(lParam);
        Invalidate();
        return reinterpret_cast<LRESULT>(old);
    }
    case TCM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(m_images);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
        const int index = HitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        NMHDR hdr{};
        if (message == WM_RBUTTONDOWN) {
            Notify(hdr, NM_RCLICK);
            return 0;
        }
        if (index >= 0 && !(Style() & TCS_FOCUSNEVER) && !Focused()) SetFocus(m_hwnd);
        Choose(index);
        Notify(hdr, NM_CLICK);
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_LEFT && m_current > 0) Choose(m_current - 1);
        if (wParam == VK_RIGHT && m_current + 1 < Count()) Choose(m_current + 1);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        Invalidate(false);
        return 0;
    default:
        return Control::Proc(message, wParam, lParam);
    }
}

void Tab::Paint(HDC dc, const RECT &client) {
    HBRUSH background = ParentBrush(dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
    FillRect(dc, &client, background);
    const int h = RowHeight();
    const COLORREF line = GetSysColor(COLOR_BTNSHADOW);
    look::Frame(dc, RECT{client.left, h, client.right, client.bottom}, line);
    HGDIOBJ oldFont = SelectFont(dc);
    int cx = 0, cy = 0;
    if (m_images) ImageList_GetIconSize(m_images, &cx, &cy);
    for (int i = 0; i < Count(); ++i) {
        RECT r = ItemRect(i);
        if (r.left >= client.right) break;
        const TabItem &item = m_items[static_cast<size_t>(i)];
        const bool current = i == m_current;
        if (Style() & TCS_OWNERDRAWFIXED) {
            DRAWITEMSTRUCT dis{};
            dis.CtlType = ODT_TAB;
            dis.CtlID = static_cast<UINT>(Id());
            dis.itemID = static_cast<UINT>(i);
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = current ? ODS_SELECTED : 0;
            dis.hwndItem = m_hwnd;
            dis.hDC = dc;
            dis.rcItem = r;
            dis.itemData = static_cast<ULONG_PTR>(item.data);
            if (HWND parent = Parent())
                SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
            continue;
        }
        // The current tab is white and open towards its page.
        if (!current) r.top += 2;
        look::Fill(dc, r, GetSysColor(current ? COLOR_WINDOW : COLOR_BTNFACE));
        look::Frame(dc, RECT{r.left, r.top, r.right, r.bottom + (current ? 0 : 1)}, line);
        if (current)
            look::Fill(dc, RECT{r.left + 1, r.bottom - 1, r.right - 1, r.bottom + 1},
                       GetSysColor(COLOR_WINDOW));
        RECT text{r.left + 6, r.top, r.right - 6, r.bottom};
        if (m_images && item.image >= 0) {
            ImageList_Draw(m_images, item.image, dc, text.left, (r.top + r.bottom - cy) / 2,
                           ILD_TRANSPARENT);
            text.left += cx + 4;
        }
        // A tab of fixed width centres its label, and gives it its padding when the label needs
        // the room (narrow tabs showed only the start of their text).
        UINT align = DT_LEFT;
        if (Style() & TCS_FIXEDWIDTH) {
            align = DT_CENTER;
            SIZE extent{};
            GetTextExtentPoint32(dc, item.text.c_str(), static_cast<int>(item.text.size()),
                                 &extent);
            if (extent.cx > text.right - text.left) {
                text.left -= 4;
                text.right += 4;
            }
        }
        look::Label(dc, item.text, text, align | DT_VCENTER | DT_SINGLELINE, Enabled());
        if (current && Focused()) {
            RECT focus{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
            DrawFocusRect(dc, &focus);
        }
    }
    SelectObject(dc, oldFont);
}

} // namespace

void RegisterTabClass() {
    RegisterControlClass(WC_TABCONTROL, ControlProc<Tab>,
                         CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW | CS_PARENTDC);
}

} // namespace plat::ctrl
