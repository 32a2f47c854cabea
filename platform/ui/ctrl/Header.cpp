// The header ("SysHeader32"): a row of items with a width, text, format, bitmap or image and
// data; clicking an item reports HDN_ITEMCLICK, dragging a divider resizes the item to its left
// with HDN_BEGINTRACK, HDN_ITEMCHANGING/HDN_ITEMCHANGED and HDN_ENDTRACK.
#include "platform/ui/ctrl/CommCtrl.h"
#include "platform/ui/ctrl/detail/Control.h"
#include "platform/ui/ctrl/detail/Look.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace plat::ctrl {

namespace {

constexpr int kDividerSlop = 3;

struct HeaderItem {
    int width = 50;
    std::string text;
    int format = HDF_LEFT | HDF_STRING;
    HBITMAP bitmap = nullptr;
    int image = -1;
    LPARAM data = 0;
};

class Header : public Control {
public:
    using Control::Control;
    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void Paint(HDC dc, const RECT &client) override;

private:
    int Count() const { return static_cast<int>(m_items.size()); }
    RECT ItemRect(int index) const;
    int HitTest(POINT p, UINT *flags) const;
    void Apply(HeaderItem &item, const HDITEM &from);
    void Fill(const HeaderItem &item, HDITEM &to) const;
    LRESULT NotifyItem(UINT code, int index, HDITEM *item);

    std::vector<HeaderItem> m_items;
    HIMAGELIST m_images = nullptr;
    int m_tracking = -1; // the item whose right divider is dragged
    int m_pressed = -1;
};

RECT Header::ItemRect(int index) const {
    const RECT c = Client();
    int left = 0;
    for (int i = 0; i < index; ++i)
        left += m_items[static_cast<size_t>(i)].width;
    return RECT{left, c.top, left + m_items[static_cast<size_t>(index)].width, c.bottom};
}

int Header::HitTest(POINT p, UINT *flags) const {
    const RECT c = Client();
    int left = 0;
    for (int i = 0; i < Count(); ++i) {
        const int right = left + m_items[static_cast<size_t>(i)].width;
        if (p.x >= right - kDividerSlop && p.x < right + kDividerSlop && p.y >= c.top &&
            p.y < c.bottom) {
            *flags = HHT_ONDIVIDER;
            return i;
        }
        if (p.x >= left && p.x < right && p.y >= c.top && p.y < c.bottom) {
            *flags = HHT_ONHEADER;
            return i;
        }
        left = right;
    }
    *flags = HHT_NOWHERE;
    return -1;
}

void Header::Apply(HeaderItem &item, const HDITEM &from) {
    if (from.mask & HDI_WIDTH) item.width = std::max(0, from.cxy);
    if ((from.mask & HDI_TEXT) && from.pszText != LPSTR_TEXTCALLBACK)
        item.text = from.pszText ? from.pszText : "";
    if (from.mask & HDI_FORMAT) item.format = from.fmt;
    if (from.mask & HDI_BITMAP) item.bitmap = from.hbm;
    if (from.mask & HDI_IMAGE) item.image = from.iImage;
    if (from.mask & HDI_LPARAM) item.data = from.lParam;
}

void Header::Fill(const HeaderItem &item, HDITEM &to) const {
    if (to.mask & HDI_WIDTH) to.cxy = item.width;
    if ((to.mask & HDI_TEXT) && to.pszText && to.cchTextMax > 0) {
        const size_t n = std::min(item.text.size(), static_cast<size_t>(to.cchTextMax - 1));
        memcpy(to.pszText, item.text.data(), n);
        to.pszText[n] = '\0';
    }
    if (to.mask & HDI_FORMAT) to.fmt = item.format;
    if (to.mask & HDI_BITMAP) to.hbm = item.bitmap;
    if (to.mask & HDI_IMAGE) to.iImage = item.image;
    if (to.mask & HDI_LPARAM) to.lParam = item.data;
}

LRESULT Header::NotifyItem(UINT code, int index, HDITEM *item) {
    NMHEADER nm{};
    nm.iItem = index;
    nm.iButton = 0;
    nm.pitem = item;
    return Control::Notify(nm.hdr, code);
}

LRESULT Header::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case HDM_GETITEMCOUNT:
        return Count();
    case HDM_INSERTITEM: {
        const auto *from = reinterpret_cast<const HDITEM *>(lParam);
        if (!from) return -1;
        const int at = std::clamp(static_cast<int>(wParam), 0, Count());
        HeaderItem item;
        Apply(item, *from);
        m_items.insert(m_items.begin() + at, item);
        Invalidate();
        return at;
    }
    case HDM_DELETEITEM:
        if (static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= Count()) return FALSE;
        m_items.erase(m_items.begin() + static_cast<int>(wParam));
        Invalidate();
        return TRUE;
    case HDM_GETITEM:
    case HDM_SETITEM: {
        const int index = static_cast<int>(wParam);
        auto *item = reinterpret_cast<HDITEM *>(lParam);
        if (!item || index < 0 || index >= Count()) return FALSE;
        if (message == HDM_GETITEM) {
            Fill(m_items[static_cast<size_t>(index)], *item);
            return TRUE;
        }
        if (NotifyItem(HDN_ITEMCHANGING, index, item)) return FALSE;
        Apply(m_items[static_cast<size_t>(index)], *item);
        NotifyItem(HDN_ITEMCHANGED, index, item);
        Invalidate();
        return TRUE;
    }
    case HDM_GETITEMRECT: {
        const int index = static_cast<int>(wParam);
        if (!lParam || index < 0 || index >= Count()) return FALSE;
        *reinterpret_cast<RECT *>(lParam) = ItemRect(index);
        return TRUE;
    }
    case HDM_HITTEST: {
        auto *info = reinterpret_cast<HDHITTESTINFO *>(lParam);
        if (!info) return -1;
        info->iItem = HitTest(info->pt, &info->flags);
        return info->iItem;
    }
    case HDM_LAYOUT: {
        // The header takes a row at the top of the given rectangle.
        auto *layout = reinterpret_cast<HDLAYOUT *>(lParam);
        if (!layout || !layout->prc || !layout->pwpos) return FALSE;
        const int height = (Style() & HDS_HIDDEN) ? 0 : TextMeasure(m_hwnd).Height() + 6;
        RECT &r = *layout->prc;
        *layout->pwpos = WINDOWPOS{m_hwnd, nullptr, r.left, r.top, r.right - r.left, height, 0};
        r.top += height;
        return TRUE;
    }
    case HDM_SETIMAGELIST: {
        HIMAGELIST old = m_images;
        m_images = reinterpret_cast<HIMAGELIST>(lParam);
        Invalidate();
        return reinterpret_cast<LRESULT>(old);
    }
    case HDM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(m_images);
    case WM_LBUTTONDOWN: {
        UINT flags = 0;
        const int index = HitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &flags);
        if (index < 0) return 0;
        if (flags == HHT_ONDIVIDER) {
            HDITEM item{};
            item.mask = HDI_WIDTH;
            item.cxy = m_items[static_cast<size_t>(index)].width;
            if (NotifyItem(HDN_BEGINTRACK, index, &item)) return 0; // the parent refused
            m_tracking = index;
        } else {
            m_pressed = index;
        }
        SetCapture(m_hwnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (m_tracking >= 0 && GetCapture() == m_hwnd) {
            HDITEM item{};
            item.mask = HDI_WIDTH;
            item.cxy = std::max(0, GET_X_LPARAM(lParam) - ItemRect(m_tracking).left);
            SendMessage(m_hwnd, HDM_SETITEM, static_cast<WPARAM>(m_tracking),
                        reinterpret_cast<LPARAM>(&item));
        }
        return 0;
    case WM_LBUTTONUP: {
        const int tracking = m_tracking, pressed = m_pressed;
        m_tracking = m_pressed = -1;
        if (GetCapture() == m_hwnd) ReleaseCapture();
        if (tracking >= 0) {
            HDITEM item{};
            item.mask = HDI_WIDTH;
            item.cxy = m_items[static_cast<size_t>(tracking)].width;
            NotifyItem(HDN_ENDTRACK, tracking, &item);
        } else if (pressed >= 0) {
            UINT flags = 0;
            if (HitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &flags) == pressed)
                NotifyItem(HDN_ITEMCLICK, pressed, nullptr);
        }
        return 0;
    }
    case WM_CAPTURECHANGED:
        m_tracking = m_pressed = -1;
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    default:
        return Control::Proc(message, wParam, lParam);
    }
}

void Header::Paint(HDC dc, const RECT &client) {
    look::Fill(dc, client, GetSysColor(COLOR_BTNFACE));
    const COLORREF line = GetSysColor(COLOR_BTNSHADOW);
    look::Fill(dc, RECT{client.left, client.bottom - 1, client.right, client.bottom}, line);
    HGDIOBJ oldFont = SelectFont(dc);
    for (int i = 0; i < Count(); ++i) {
        const HeaderItem &item = m_items[static_cast<size_t>(i)];
        const RECT r = ItemRect(i);
        if (r.left >= client.right) break;
        look::Fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, line);
        RECT text{r.left + 4, r.top, r.right - 4, r.bottom - 1};
        if ((item.format & HDF_BITMAP) && item.bitmap) {
            BITMAP bm{};
            if (GetObject(item.bitmap, sizeof bm, &bm)) {
                HDC mem = CreateCompatibleDC(dc);
                HGDIOBJ old = SelectObject(mem, item.bitmap);
                BitBlt(dc, text.left, (r.top + r.bottom - bm.bmHeight) / 2, bm.bmWidth, bm.bmHeight,
                       mem, 0, 0, SRCCOPY);
                SelectObject(mem, old);
                DeleteDC(mem);
                text.left += bm.bmWidth + 2;
            }
        }
        if ((item.format & HDF_IMAGE) && m_images && item.image >= 0) {
            int cx = 0, cy = 0;
            ImageList_GetIconSize(m_images, &cx, &cy);
            ImageList_Draw(m_images, item.image, dc, text.left, (r.top + r.bottom - cy) / 2,
                           ILD_TRANSPARENT);
            text.left += cx + 2;
        }
        const int justify = item.format & HDF_JUSTIFYMASK;
        const UINT align = justify == HDF_CENTER ? DT_CENTER : justify == HDF_RIGHT ? DT_RIGHT : 0;
        look::Label(dc, item.text, text,
                    align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS, Enabled());
    }
    SelectObject(dc, oldFont);
}

} // namespace

void RegisterHeaderClass() {
    RegisterControlClass(WC_HEADER, ControlProc<Header>, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
}

} // namespace plat::ctrl
