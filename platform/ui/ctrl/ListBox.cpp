// The "ListBox" class, and "ComboLBox", the same list serving as a combo box's drop-down list:
// single, multiple and extended selection, sorted lists, item data, owner-drawn items of one
// height (WM_MEASUREITEM once, WM_DRAWITEM per item, WM_DELETEITEM as items go), scrolling by
// top index, the keyboard and the wheel, and the LBN_ notifications.
#include "platform/ui/ctrl/detail/Control.h"
#include "platform/ui/ctrl/detail/ItemList.h"
#include "platform/ui/ctrl/detail/ListBoxLink.h"
#include "platform/ui/ctrl/detail/Look.h"

#include <algorithm>
#include <cstring>

namespace plat::ctrl {

namespace {

class ListBox : public Control {
public:
    using Control::Control;
    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void Paint(HDC dc, const RECT &client) override;

private:
    DWORD OwnerDrawBits() const { return Style() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE); }
    bool Multiple() const { return (Style() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
    bool Notifies() const { return m_combo || (Style() & LBS_NOTIFY); }
    void Create(const CREATESTRUCT *cs);
    RECT Inner() const;
    int Visible() const;
    RECT ItemRect(int index) const;
    int ItemAt(POINT p) const;
    void SetCurrent(int index, bool notify);
    void MakeVisible(int index);
    void Notify(UINT code);
    void DeleteItem(int index);
    void DrawItem(HDC dc, int index, const RECT &r, UINT action);
    LRESULT OnMouseDown(WPARAM keys, POINT p);
    void OnKey(WPARAM key);

    ItemList m_list;
    int m_current = -1; // the selected item, or the caret item of a multiple-selection list
    int m_anchor = -1;  // extended selection: where a shift range starts
    int m_top = 0;
    int m_itemHeight = 16;
    HWND m_combo = nullptr; // for the drop-down list of a combo box
    bool m_tracking = false;
};

void ListBox::Create(const CREATESTRUCT *cs) {
    if (detail::IsComboList(m_hwnd) && cs) m_combo = static_cast<HWND>(cs->lpCreateParams);
    const DWORD style = Style();
    m_list.sorted = (style & LBS_SORT) != 0;
    m_list.hasStrings = (style & LBS_HASSTRINGS) || !OwnerDrawBits();
    m_itemHeight = TextMeasure(m_hwnd).Height();
    if (OwnerDrawBits()) {
        MEASUREITEMSTRUCT mis{};
        mis.CtlType = m_combo ? ODT_COMBOBOX : ODT_LISTBOX;
        mis.CtlID = static_cast<UINT>(GetDlgCtrlID(m_combo ? m_combo : m_hwnd));
        mis.itemHeight = static_cast<UINT>(m_itemHeight);
        HWND target = m_combo ? GetParent(m_combo) : Parent();
        if (target) SendMessage(target, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
        if (mis.itemHeight > 0 && mis.itemHeight < 256)
            m_itemHeight = static_cast<int>(mis.itemHeight);
    }
}

RECT ListBox::Inner() const {
    RECT r = Client();
    if (Style() & WS_BORDER) InflateRect(&r, -1, -1);
    return r;
}

int ListBox::Visible() const {
    const RECT r = Inner();
    return std::max(1, (r.bottom - r.top) / std::max(1, m_itemHeight));
}

RECT ListBox::ItemRect(int index) const {
    const RECT inner = Inner();
    const int top = inner.top + (index - m_top) * m_itemHeight;
    return RECT{inner.left, top, inner.right, top + m_itemHeight};
}

int ListBox::ItemAt(POINT p) const {
    const RECT inner = Inner();
    if (p.y < inner.top) return m_top > 0 ? m_top - 1 : 0;
    const int index = m_top + (p.y - inner.top) / std::max(1, m_itemHeight);
    return std::min(index, m_list.Count() - 1);
}

void ListBox::Notify(UINT code) {
    if (!Notifies()) return;
    if (m_combo)
        SendMessage(m_combo, WM_COMMAND, MAKEWPARAM(0, code), reinterpret_cast<LPARAM>(m_hwnd));
    else
        Command(code);
}

void ListBox::MakeVisible(int index) {
    if (index < 0) return;
    if (index < m_top)
        m_top = index;
    else if (index >= m_top + Visible())
        m_top = index - Visible() + 1;
}

void ListBox::SetCurrent(int index, bool notify) {
    if (!m_list.Valid(index)) return;
    const bool changed = index != m_current;
    m_current = index;
    if (!Multiple()) {
        for (int i = 0; i < m_list.Count(); ++i)
            m_list.items[static_cast<size_t>(i)].selected = i == index;
    }
    MakeVisible(index);
    Invalidate();
    if (notify && changed) Notify(LBN_SELCHANGE);
}

void ListBox::DeleteItem(int index) {
    const ListItem &item = m_list.items[static_cast<size_t>(index)];
    if (OwnerDrawBits()) {
        DELETEITEMSTRUCT dis{};
        HWND target = m_combo ? GetParent(m_combo) : Parent();
        dis.CtlType = m_combo ? ODT_COMBOBOX : ODT_LISTBOX;
        dis.CtlID = static_cast<UINT>(GetDlgCtrlID(m_combo ? m_combo : m_hwnd));
        dis.itemID = static_cast<UINT>(index);
        dis.hwndItem = m_combo ? m_combo : m_hwnd;
        dis.itemData = item.data;
        if (target) SendMessage(target, WM_DELETEITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    }
    m_list.items.erase(m_list.items.begin() + index);
    if (m_current == index)
        m_current = Multiple() ? std::min(index, m_list.Count() - 1) : -1;
    else if (m_current > index)
        --m_current;
    if (m_anchor >= m_list.Count()) m_anchor = -1;
    m_top = std::clamp(m_top, 0, std::max(0, m_list.Count() - 1));
}

LRESULT ListBox::OnMouseDown(WPARAM keys, POINT p) {
    if (!Focused() && !m_combo) SetFocus(m_hwnd);
    const int index = m_list.Count() ? ItemAt(p) : -1;
    if (index < 0 || (Style() & LBS_NOSEL)) return 0;
    if (!Multiple()) {
        SetCurrent(index, true);
    } else if ((Style() & LBS_MULTIPLESEL) || (keys & MK_CONTROL)) {
        ListItem &item = m_list.items[static_cast<size_t>(index)];
        item.selected = !item.selected;
        m_current = m_anchor = index;
        Invalidate();
        Notify(LBN_SELCHANGE);
    } else {
        // Extended: a click selects one item, with shift the range from the anchor.
        if (!(keys & MK_SHIFT) || m_anchor < 0) m_anchor = index;
        const int a = std::min(m_anchor, index), b = std::max(m_anchor, index);
        for (int i = 0; i < m_list.Count(); ++i)
            m_list.items[static_cast<size_t>(i)].selected = i >= a && i <= b;
        m_current = index;
        Invalidate();
        Notify(LBN_SELCHANGE);
    }
    if (!m_combo) {
        SetCapture(m_hwnd);
        m_tracking = true;
    }
    return 0;
}

void ListBox::OnKey(WPARAM key) {
    if (!m_list.Count()) return;
    int next = m_current < 0 ? 0 : m_current;
    switch (key) {
    case VK_UP:
        next = std::max(0, next - 1);
        break;
    case VK_DOWN:
        next = std::min(m_list.Count() - 1, m_current < 0 ? 0 : next + 1);
        break;
    case VK_HOME:
        next = 0;
        break;
    case VK_END:
        next = m_list.Count() - 1;
        break;
    case VK_PRIOR:
        next = std::max(0, next - Visible() + 1);
        break;
    case VK_NEXT:
        next = std::min(m_list.Count() - 1, next + Visible() - 1);
        break;
    case VK_SPACE:
        if (Multiple()) {
            ListItem &item = m_list.items[static_cast<size_t>(next)];
            item.selected = !item.selected;
            Invalidate();
            Notify(LBN_SELCHANGE);
        }
        return;
    default:
        return;
    }
    if (Multiple()) {
        m_current = next;
        MakeVisible(next);
        if (Style() & LBS_EXTENDEDSEL) {
            for (int i = 0; i < m_list.Count(); ++i)
                m_list.items[static_cast<size_t>(i)].selected = i == next;
            m_anchor = next;
            Notify(LBN_SELCHANGE);
        }
        Invalidate();
        return;
    }
    SetCurrent(next, true);
}

LRESULT ListBox::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        Create(reinterpret_cast<const CREATESTRUCT *>(lParam));
        return Default(message, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        const int at = message == LB_ADDSTRING
                           ? m_list.Add(lParam)
                           : m_list.Insert(static_cast<INT_PTR>(wParam), lParam);
        if (at < 0) return LB_ERR;
        if (m_current >= at) ++m_current;
        if (m_anchor >= at) ++m_anchor;
        Invalidate();
        return at;
    }
    case LB_DELETESTRING:
        if (!m_list.Valid(static_cast<INT_PTR>(wParam))) return LB_ERR;
        DeleteItem(static_cast<int>(wParam));
        Invalidate();
        return m_list.Count();
    case LB_RESETCONTENT:
        while (m_list.Count())
            DeleteItem(m_list.Count() - 1);
        m_current = m_anchor = -1;
        m_top = 0;
        Invalidate();
        return 0;
    case LB_GETCOUNT:
        return m_list.Count();
    case LB_GETCURSEL:
        return m_current; // for a multiple-selection list, the caret item
    case LB_SETCURSEL: {
        if (Multiple()) return LB_ERR;
        const INT_PTR index = static_cast<INT_PTR>(wParam);
        if (!m_list.Valid(index)) {
            for (ListItem &item : m_list.items)
                item.selected = false;
            m_current = -1;
            Invalidate();
            return LB_ERR; // also for -1, which clears the selection
        }
        SetCurrent(static_cast<int>(index), false);
        return index;
    }
    case LB_GETSEL: {
        const INT_PTR index = static_cast<INT_PTR>(wParam);
        if (!m_list.Valid(index)) return LB_ERR;
        return m_list.items[static_cast<size_t>(index)].selected ? 1 : 0;
    }
    case LB_SETSEL: {
        if (!Multiple()) return LB_ERR;
        const INT_PTR index = static_cast<INT_PTR>(lParam);
        if (index == -1) {
            for (ListItem &item : m_list.items)
                item.selected = wParam != 0;
        } else if (m_list.Valid(index)) {
            m_list.items[static_cast<size_t>(index)].selected = wParam != 0;
            m_current = static_cast<int>(index);
        } else {
            return LB_ERR;
        }
        Invalidate();
        return 0;
    }
    case LB_GETSELCOUNT:
        if (!Multiple()) return LB_ERR;
        return std::count_if(m_list.items.begin(), m_list.items.end(),
                             [](const ListItem &item) { return item.selected; });
    case LB_GETSELITEMS: {
        if (!Multiple() || !lParam) return LB_ERR;
        int *out = reinterpret_cast<int *>(lParam);
        int n = 0;
        for (int i = 0; i < m_list.Count() && n < static_cast<int>(wParam); ++i)
            if (m_list.items[static_cast<size_t>(i)].selected) out[n++] = i;
        return n;
    }
    case LB_GETTEXT:
    case LB_GETTEXTLEN: {
        const INT_PTR index = static_cast<INT_PTR>(wParam);
        if (!m_list.Valid(index)) return LB_ERR;
        const ListItem &item = m_list.items[static_cast<size_t>(index)];
        if (!m_list.hasStrings) {
            // Without strings the "text" is the item data.
            if (message == LB_GETTEXT && lParam)
                memcpy(reinterpret_cast<void *>(lParam), &item.data, sizeof item.data);
            return sizeof item.data;
        }
        if (message == LB_GETTEXT && lParam)
            memcpy(reinterpret_cast<char *>(lParam), item.text.c_str(), item.text.size() + 1);
        return static_cast<LRESULT>(item.text.size());
    }
    case LB_GETITEMDATA:
    case LB_SETITEMDATA: {
        const INT_PTR index = static_cast<INT_PTR>(wParam);
        if (!m_list.Valid(index)) return LB_ERR;
        ListItem &item = m_list.items[static_cast<size_t>(index)];
        if (message == LB_GETITEMDATA) return static_cast<LRESULT>(item.data);
        item.data = static_cast<ULONG_PTR>(lParam);
        return TRUE;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        return m_list.Find(static_cast<INT_PTR>(wParam), reinterpret_cast<const char *>(lParam),
                           message == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
        const int index = m_list.Find(static_cast<INT_PTR>(wParam),
                                      reinterpret_cast<const char *>(lParam), false);
        if (index < 0 || Multiple()) return LB_ERR;
        SetCurrent(index, false);
        return index;
    }
    case LB_GETTOPINDEX:
        return m_top;
    case LB_SETTOPINDEX:
        if (!m_list.Valid(static_cast<INT_PTR>(wParam)) && wParam != 0) return LB_ERR;
        m_top = static_cast<int>(wParam);
        Invalidate();
        return 0;
    case LB_GETCARETINDEX:
        return m_current;
    case LB_SETCARETINDEX:
        if (!m_list.Valid(static_cast<INT_PTR>(wParam))) return LB_ERR;
        m_current = static_cast<int>(wParam);
        MakeVisible(m_current);
        Invalidate();
        return 0;
    case LB_GETITEMHEIGHT:
        return m_itemHeight;
    case LB_SETITEMHEIGHT:
        if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) return LB_ERR;
        m_itemHeight = LOWORD(lParam);
        Invalidate();
        return 0;
    case LB_GETITEMRECT: {
        const INT_PTR index = static_cast<INT_PTR>(wParam);
        if (!lParam || (!m_list.Valid(index) && index != 0)) return LB_ERR;
        *reinterpret_cast<RECT *>(lParam) = ItemRect(static_cast<int>(index));
        return TRUE;
    }
    case LB_ITEMFROMPOINT: {
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const RECT inner = Inner();
        const bool outside =
            !PtInRect(&inner, p) || m_list.Count() == 0 ||
            m_top + (p.y - inner.top) / std::max(1, m_itemHeight) >= m_list.Count();
        const int index = m_list.Count() ? ItemAt(p) : 0;
        return MAKELRESULT(index, outside ? 1 : 0);
    }
    case WM_LBUTTONDOWN:
        return OnMouseDown(wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_LBUTTONDBLCLK:
        OnMouseDown(wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        Notify(LBN_DBLCLK);
        return 0;
    case WM_MOUSEMOVE: {
        // A combo box's list follows the pointer; a list box follows a drag.
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const RECT inner = Inner();
        if (m_list.Count() && !Multiple() &&
            ((m_combo && PtInRect(&inner, p)) || (m_tracking && GetCapture() == m_hwnd)))
            SetCurrent(ItemAt(p), !m_combo);
        return 0;
    }
    case WM_LBUTTONUP:
        if (m_combo) {
            Notify(detail::kListChosen);
            return 0;
        }
        if (m_tracking && GetCapture() == m_hwnd) ReleaseCapture();
        m_tracking = false;
        return 0;
    case WM_CAPTURECHANGED:
        m_tracking = false;
        return 0;
    case WM_KEYDOWN:
        OnKey(wParam);
        return 0;
    case WM_MOUSEWHEEL: {
        const int lines = -static_cast<short>(HIWORD(wParam)) / 120 * 3;
        m_top = std::clamp(m_top + lines, 0, std::max(0, m_list.Count() - Visible()));
        Invalidate();
        return 0;
    }
    case WM_SETFOCUS:
        Invalidate();
        Notify(LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        Invalidate();
        Notify(LBN_KILLFOCUS);
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_NCDESTROY:
        while (m_list.Count())
            DeleteItem(m_list.Count() - 1);
        return Default(message, wParam, lParam);
    default:
        return Control::Proc(message, wParam, lParam);
    }
}

void ListBox::DrawItem(HDC dc, int index, const RECT &r, UINT action) {
    const ListItem &item = m_list.items[static_cast<size_t>(index)];
    const bool focusHere = index == m_current && (m_combo || Focused());
    if (OwnerDrawBits()) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = m_combo ? ODT_COMBOBOX : ODT_LISTBOX;
        dis.CtlID = static_cast<UINT>(GetDlgCtrlID(m_combo ? m_combo : m_hwnd));
        dis.itemID = static_cast<UINT>(index);
        dis.itemAction = action;
        dis.itemState = (item.selected ? ODS_SELECTED : 0) | (focusHere ? ODS_FOCUS : 0) |
                        (Enabled() ? 0 : ODS_DISABLED);
        dis.hwndItem = m_combo ? m_combo : m_hwnd;
        dis.hDC = dc;
        dis.rcItem = r;
        dis.itemData = item.data;
        HWND target = m_combo ? GetParent(m_combo) : Parent();
        if (target) SendMessage(target, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    if (item.selected) look::Fill(dc, r, GetSysColor(COLOR_HIGHLIGHT));
    RECT text{r.left + 2, r.top, r.right - 2, r.bottom};
    look::Label(dc, item.text, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, Enabled(),
                item.selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetTextColor(dc));
    if (focusHere && Multiple()) DrawFocusRect(dc, &r);
}

void ListBox::Paint(HDC dc, const RECT &client) {
    HBRUSH background = ParentBrush(dc, WM_CTLCOLORLISTBOX, COLOR_WINDOW);
    FillRect(dc, &client, background);
    if (Style() & WS_BORDER) look::Frame(dc, client, GetSysColor(COLOR_BTNSHADOW));
    const RECT inner = Inner();
    IntersectClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
    HGDIOBJ oldFont = SelectFont(dc);
    for (int i = m_top; i < m_list.Count(); ++i) {
        const RECT r = ItemRect(i);
        if (r.top >= inner.bottom) break;
        const int saved = SaveDC(dc);
        DrawItem(dc, i, r, ODA_DRAWENTIRE);
        RestoreDC(dc, saved);
    }
    SelectObject(dc, oldFont);
}

} // namespace

namespace detail {

bool IsComboList(HWND hwnd) {
    char name[16] = {};
    GetClassName(hwnd, name, sizeof name);
    return strcmp(name, kComboListClass) == 0;
}

void RegisterListBoxClasses() {
    RegisterControlClass(WC_LISTBOX, ControlProc<ListBox>, CS_DBLCLKS | CS_PARENTDC);
    RegisterControlClass(kComboListClass, ControlProc<ListBox>, CS_DBLCLKS | CS_SAVEBITS);
}

} // namespace detail

} // namespace plat::ctrl
