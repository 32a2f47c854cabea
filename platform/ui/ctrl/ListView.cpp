// The list view ("SysListView32"), shown as a report in every view style: columns kept in a
// header child, rows of cells with text and images (given or asked for through LVN_GETDISPINFO),
// item states with LVN_ITEMCHANGING/LVN_ITEMCHANGED, single or multiple selection by mouse and
// keys, full-row select, grid lines, sub-item images, the hot item, hit tests, sorting and
// NM_CUSTOMDRAW at the paint, item and sub-item stages.
#include "platform/ui/ctrl/CommCtrl.h"
#include "platform/ui/ctrl/detail/Control.h"
#include "platform/ui/ctrl/detail/Look.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <vector>

namespace plat::ctrl {

namespace {

constexpr UINT kStateBits = LVIS_FOCUSED | LVIS_SELECTED | LVIS_CUT | LVIS_DROPHILITED |
                            LVIS_OVERLAYMASK | LVIS_STATEIMAGEMASK;

struct Cell {
    std::string text;
    bool textCallback = false;
    int image = I_IMAGENONE;
};

struct Row {
    std::vector<Cell> cells; // cell 0 is the item itself
    UINT state = 0;
    LPARAM data = 0;
    int indent = 0;
};

struct Column {
    int format = LVCFMT_LEFT;
    int subItem = 0;
    int image = -1;
};

class ListView : public Control {
public:
    using Control::Control;
    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void Paint(HDC dc, const RECT &client) override;

private:
    int Count() const { return static_cast<int>(m_rows.size()); }
    bool Valid(int i) const { return i >= 0 && i < Count(); }
    int Columns() const { return static_cast<int>(m_columns.size()); }
    int ColumnWidth(int column) const;
    int ColumnLeft(int column) const;
    int TotalWidth() const { return ColumnLeft(Columns()); }
    int RowHeight() const;
    int PerPage() const;
    void Layout();
    RECT RowRect(int index) const;
    RECT CellRect(int index, int column) const;
    RECT IconRect(int index) const;
    int HitTest(POINT p, UINT *flags, int *column) const;
    Cell &CellOf(Row &row, int subItem);
    std::string TextOf(int index, int subItem);
    int ImageOf(int index, int subItem);
    bool SetState(int index, UINT state, UINT mask);
    void SelectOnly(int index);
    void Focus(int index);
    void DeleteRow(int index, bool notify);
    LRESULT NotifyListView(UINT code, int item, int subItem, UINT newState = 0, UINT oldState = 0,
                           UINT changed = 0, POINT at = POINT{});
    LRESULT InsertColumn(int at, const LVCOLUMN &column);
    LRESULT SetColumn(int index, const LVCOLUMN &column);
    LRESULT GetColumn(int index, LVCOLUMN &column) const;
    LRESULT InsertItem(const LVITEM &item);
    LRESULT SetItem(const LVITEM &item);
    LRESULT GetItem(LVITEM &item);
    LRESULT ItemRect(int index, RECT *r, int subItem, bool sub) const;
    void OnClick(UINT message, WPARAM keys, POINT p);
    void OnKey(WPARAM key);
    void SetHot(int index);
    void EnsureVisible(int index);
    void DrawCell(HDC dc, int index, int column, COLORREF text, COLORREF back, bool selected);

    HWND m_header = nullptr;
    int m_headerHeight = 0;
    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    HIMAGELIST m_small = nullptr, m_normal = nullptr, m_state = nullptr;
    DWORD m_exStyle = 0;
    int m_top = 0;
    int m_hot = -1;
    int m_mark = -1; // the selection mark: where a shift range starts
    COLORREF m_back = CLR_DEFAULT, m_text = CLR_DEFAULT, m_textBack = CLR_NONE;
};

int ListView::ColumnWidth(int column) const {
    HDITEM item{};
    item.mask = HDI_WIDTH;
    SendMessage(m_header, HDM_GETITEM, static_cast<WPARAM>(column),
                reinterpret_cast<LPARAM>(&item));
    return item.cxy;
}

int ListView::ColumnLeft(int column) const {
    int left = 0;
    for (int c = 0; c < column; ++c)
        left += ColumnWidth(c);
    return left;
}

int ListView::RowHeight() const {
    int height = TextMeasure(m_hwnd).Height() + 2;
    int cx = 0, cy = 0;
    if (m_small && ImageList_GetIconSize(m_small, &cx, &cy)) height = std::max(height, cy + 1);
    return height;
}

int ListView::PerPage() const {
    const RECT c = Client();
    return std::max(0, (c.bottom - c.top - m_headerHeight) / RowHeight());
}

void ListView::Layout() {
    RECT r = Client();
    WINDOWPOS pos{};
    HDLAYOUT layout{&r, &pos};
    SendMessage(m_header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
    const bool shown = !(Style() & LVS_NOCOLUMNHEADER);
    m_headerHeight = shown ? pos.cy : 0;
    SetWindowPos(m_header, nullptr, pos.x, pos.y, pos.cx, pos.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE | (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

RECT ListView::RowRect(int index) const {
    const int h = RowHeight();
    const int top = m_headerHeight + (index - m_top) * h;
    return RECT{0, top, TotalWidth(), top + h};
}

RECT ListView::CellRect(int index, int column) const {
    RECT r = RowRect(index);
    r.left = ColumnLeft(column);
    r.right = r.left + ColumnWidth(column);
    return r;
}

RECT ListView::IconRect(int index) const {
    RECT r = CellRect(index, 0);
    int cx = 0, cy = 0;
    if (m_small) ImageList_GetIconSize(m_small, &cx, &cy);
    r.left += 2 + m_rows[static_cast<size_t>(index)].indent * cx;
    r.right = std::min<LONG>(r.right, r.left + cx);
    return r;
}

int ListView::HitTest(POINT p, UINT *flags, int *column) const {
    *flags = LVHT_NOWHERE;
    *column = -1;
    if (p.y < m_headerHeight) {
        *flags = LVHT_ABOVE;
        return -1;
    }
    const int index = m_top + (p.y - m_headerHeight) / RowHeight();
    if (!Valid(index)) {
        *flags = LVHT_BELOW;
        return -1;
    }
    for (int c = 0; c < Columns(); ++c) {
        const RECT r = CellRect(index, c);
        if (p.x >= r.left && p.x < r.right) *column = c;
    }
    if (*column < 0) return -1;
    const RECT icon = IconRect(index);
    if (*column == 0 && p.x >= icon.left && p.x < icon.right)
        *flags = LVHT_ONITEMICON;
    else if (*column == 0 || (m_exStyle & LVS_EX_FULLROWSELECT))
        *flags = LVHT_ONITEMLABEL;
    return index;
}

Cell &ListView::CellOf(Row &row, int subItem) {
    if (static_cast<int>(row.cells.size()) <= subItem)
        row.cells.resize(static_cast<size_t>(subItem) + 1);
    return row.cells[static_cast<size_t>(subItem)];
}

std::string ListView::TextOf(int index, int subItem) {
    Row &row = m_rows[static_cast<size_t>(index)];
    if (subItem >= static_cast<int>(row.cells.size())) return std::string();
    const Cell &cell = row.cells[static_cast<size_t>(subItem)];
    if (!cell.textCallback) return cell.text;
    char buffer[260] = {};
    NMLVDISPINFO info{};
    info.item.mask = LVIF_TEXT;
    info.item.iItem = index;
    info.item.iSubItem = subItem;
    info.item.pszText = buffer;
    info.item.cchTextMax = sizeof buffer;
    info.item.lParam = row.data;
    Notify(info.hdr, LVN_GETDISPINFO);
    // The answer may point at the parent's own text instead of filling the buffer.
    if (!info.item.pszText || info.item.pszText == LPSTR_TEXTCALLBACK) return std::string();
    if (info.item.pszText == buffer) return std::string(buffer, strnlen(buffer, sizeof buffer));
    return info.item.pszText;
}

int ListView::ImageOf(int index, int subItem) {
    Row &row = m_rows[static_cast<size_t>(index)];
    if (subItem >= static_cast<int>(row.cells.size())) return I_IMAGENONE;
    const int image = row.cells[static_cast<size_t>(subItem)].image;
    if (image != I_IMAGECALLBACK) return image;
    NMLVDISPINFO info{};
    info.item.mask = LVIF_IMAGE;
    info.item.iItem = index;
    info.item.iSubItem = subItem;
    info.item.lParam = row.data;
    info.item.iImage = I_IMAGENONE;
    Notify(info.hdr, LVN_GETDISPINFO);
    return info.item.iImage;
}

LRESULT ListView::NotifyListView(UINT code, int item, int subItem, UINT newState, UINT oldState,
                                 UINT changed, POINT at) {
    NMITEMACTIVATE nm{};
    nm.iItem = item;
    nm.iSubItem = subItem;
    nm.uNewState = newState;
    nm.uOldState = oldState;
    nm.uChanged = changed;
    nm.ptAction = at;
    nm.lParam = Valid(item) ? m_rows[static_cast<size_t>(item)].data : 0;
    return Notify(nm.hdr, code);
}

// Changes the masked state bits of one item, asking the parent first; false when refused.
bool ListView::SetState(int index, UINT state, UINT mask) {
    mask &= kStateBits;
    Row &row = m_rows[static_cast<size_t>(index)];
    const UINT old = row.state;
    const UINT next = (old & ~mask) | (state & mask);
    if (next == old) return true;
    if (NotifyListView(LVN_ITEMCHANGING, index, 0, next, old, LVIF_STATE)) return false;
    if (!Valid(index)) return false;
    m_rows[static_cast<size_t>(index)].state = next;
    // Only one item has the focus; a single-selection list only one selected item.
    if ((next & LVIS_FOCUSED) && !(old & LVIS_FOCUSED))
        for (int i = 0; i < Count(); ++i)
            if (i != index && (m_rows[static_cast<size_t>(i)].state & LVIS_FOCUSED))
                SetState(i, 0, LVIS_FOCUSED);
    if ((Style() & LVS_SINGLESEL) && (next & LVIS_SELECTED) && !(old & LVIS_SELECTED))
        for (int i = 0; i < Count(); ++i)
            if (i != index && (m_rows[static_cast<size_t>(i)].state & LVIS_SELECTED))
                SetState(i, 0, LVIS_SELECTED);
    NotifyListView(LVN_ITEMCHANGED, index, 0, next, old, LVIF_STATE);
    Invalidate(false);
    return true;
}

void ListView::SelectOnly(int index) {
    for (int i = 0; i < Count(); ++i)
        if (i != index && (m_rows[static_cast<size_t>(i)].state & LVIS_SELECTED))
            SetState(i, 0, LVIS_SELECTED);
    if (Valid(index)) SetState(index, LVIS_SELECTED, LVIS_SELECTED);
}

void ListView::Focus(int index) {
    if (!Valid(index)) return;
    SetState(index, LVIS_FOCUSED, LVIS_FOCUSED);
    EnsureVisible(index);
}

void ListView::EnsureVisible(int index) {
    if (!Valid(index)) return;
    if (index < m_top)
        m_top = index;
    else if (index >= m_top + std::max(1, PerPage()))
        m_top = index - std::max(1, PerPage()) + 1;
    Invalidate();
}

void ListView::SetHot(int index) {
    if (index == m_hot) return;
    m_hot = index;
    Invalidate(false);
}

void ListView::DeleteRow(int index, bool notify) {
    if (notify) NotifyListView(LVN_DELETEITEM, index, 0);
    if (!Valid(index)) return;
    m_rows.erase(m_rows.begin() + index);
    if (m_hot == index) m_hot = -1;
    if (m_hot > index) --m_hot;
    if (m_mark >= Count()) m_mark = -1;
    m_top = std::clamp(m_top, 0, std::max(0, Count() - 1));
    Invalidate();
}

LRESULT ListView::InsertColumn(int at, const LVCOLUMN &column) {
    at = std::clamp(at, 0, Columns());
    Column c;
    if (column.mask & LVCF_FMT) c.format = column.fmt;
    c.subItem = (column.mask & LVCF_SUBITEM) ? column.iSubItem : at;
    if (column.mask & LVCF_IMAGE) c.image = column.iImage;
    // The first column is always left-aligned.
    if (at == 0) c.format &= ~LVCFMT_JUSTIFYMASK;
    HDITEM item{};
    item.mask = HDI_FORMAT | HDI_WIDTH | HDI_TEXT;
    item.fmt = HDF_STRING | (c.format & LVCFMT_JUSTIFYMASK);
    item.cxy = (column.mask & LVCF_WIDTH) ? column.cx : 50;
    item.pszText =
        (column.mask & LVCF_TEXT) && column.pszText ? column.pszText : const_cast<LPSTR>("");
    if (SendMessage(m_header, HDM_INSERTITEM, static_cast<WPARAM>(at),
                    reinterpret_cast<LPARAM>(&item)) < 0)
        return -1;
    m_columns.insert(m_columns.begin() + at, c);
    Invalidate();
    return at;
}

LRESULT ListView::SetColumn(int index, const LVCOLUMN &column) {
    if (index < 0 || index >= Columns()) return FALSE;
    Column &c = m_columns[static_cast<size_t>(index)];
    HDITEM item{};
    if (column.mask & LVCF_FMT) {
        c.format = column.fmt;
        item.mask |= HDI_FORMAT;
        item.fmt = HDF_STRING | (c.format & LVCFMT_JUSTIFYMASK);
    }
    if (column.mask & LVCF_WIDTH) {
        item.mask |= HDI_WIDTH;
        item.cxy = column.cx;
    }
    if ((column.mask & LVCF_TEXT) && column.pszText) {
        item.mask |= HDI_TEXT;
        item.pszText = column.pszText;
    }
    if (column.mask & LVCF_SUBITEM) c.subItem = column.iSubItem;
    if (column.mask & LVCF_IMAGE) c.image = column.iImage;
    if (item.mask)
        SendMessage(m_header, HDM_SETITEM, static_cast<WPARAM>(index),
                    reinterpret_cast<LPARAM>(&item));
    Invalidate();
    return TRUE;
}

LRESULT ListView::GetColumn(int index, LVCOLUMN &column) const {
    if (index < 0 || index >= Columns()) return FALSE;
    const Column &c = m_columns[static_cast<size_t>(index)];
    HDITEM item{};
    item.mask = HDI_WIDTH | ((column.mask & LVCF_TEXT) ? HDI_TEXT : 0);
    item.pszText = column.pszText;
    item.cchTextMax = column.cchTextMax;
    SendMessage(m_header, HDM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    if (column.mask & LVCF_FMT) column.fmt = c.format;
    if (column.mask & LVCF_WIDTH) column.cx = item.cxy;
    if (column.mask & LVCF_SUBITEM) column.iSubItem = c.subItem;
    if (column.mask & LVCF_IMAGE) column.iImage = c.image;
    return TRUE;
}

LRESULT ListView::InsertItem(const LVITEM &item) {
    if (item.iSubItem != 0) return -1;
    Row row;
    Cell cell;
    if (item.mask & LVIF_TEXT) {
        cell.textCallback = item.pszText == LPSTR_TEXTCALLBACK;
        if (!cell.textCallback && item.pszText) cell.text = item.pszText;
    }
    if (item.mask & LVIF_IMAGE) cell.image = item.iImage;
    if (item.mask & LVIF_PARAM) row.data = item.lParam;
    if (item.mask & LVIF_INDENT) row.indent = std::max(0, item.iIndent);
    if (item.mask & LVIF_STATE) row.state = item.state & item.stateMask & kStateBits;
    row.cells.push_back(cell);
    int at = std::clamp(item.iItem, 0, Count());
    const DWORD sort = Style() & (LVS_SORTASCENDING | LVS_SORTDESCENDING);
    if (sort && !cell.textCallback) {
        at = 0;
        while (at < Count()) {
            const int cmp = strcasecmp(m_rows[static_cast<size_t>(at)].cells[0].text.c_str(),
                                       cell.text.c_str());
            if ((sort & LVS_SORTASCENDING) ? cmp > 0 : cmp < 0) break;
            ++at;
        }
    }
    m_rows.insert(m_rows.begin() + at, row);
    if (m_hot >= at) ++m_hot;
    if (m_mark >= at) ++m_mark;
    NotifyListView(LVN_INSERTITEM, at, 0);
    Invalidate();
    return at;
}

LRESULT ListView::SetItem(const LVITEM &item) {
    if (!Valid(item.iItem) || item.iSubItem < 0) return FALSE;
    Row &row = m_rows[static_cast<size_t>(item.iItem)];
    Cell &cell = CellOf(row, item.iSubItem);
    if (item.mask & LVIF_TEXT) {
        cell.textCallback = item.pszText == LPSTR_TEXTCALLBACK;
        cell.text = !cell.textCallback && item.pszText ? item.pszText : "";
    }
    if (item.mask & LVIF_IMAGE) cell.image = item.iImage;
    if (item.iSubItem == 0) {
        if (item.mask & LVIF_PARAM) row.data = item.lParam;
        if (item.mask & LVIF_INDENT) row.indent = std::max(0, item.iIndent);
        if (item.mask & LVIF_STATE) SetState(item.iItem, item.state, item.stateMask);
    }
    Invalidate(false);
    return TRUE;
}

LRESULT ListView::GetItem(LVITEM &item) {
    if (!Valid(item.iItem) || item.iSubItem < 0) return FALSE;
    const Row &row = m_rows[static_cast<size_t>(item.iItem)];
    if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        const std::string text = TextOf(item.iItem, item.iSubItem);
        const size_t n = std::min(text.size(), static_cast<size_t>(item.cchTextMax - 1));
        memcpy(item.pszText, text.data(), n);
        item.pszText[n] = '\0';
    }
    if (item.mask & LVIF_IMAGE) {
        const bool has = item.iSubItem < static_cast<int>(row.cells.size());
        item.iImage = has ? row.cells[static_cast<size_t>(item.iSubItem)].image : I_IMAGENONE;
    }
    if (item.mask & LVIF_PARAM) item.lParam = row.data;
    if (item.mask & LVIF_INDENT) item.iIndent = row.indent;
    if (item.mask & LVIF_STATE) item.state = row.state & item.stateMask;
    return TRUE;
}

LRESULT ListView::ItemRect(int index, RECT *r, int subItem, bool sub) const {
    if (!r || !Valid(index)) return FALSE;
    const int code = r->left;
    if (sub && subItem > 0) {
        if (subItem >= Columns()) return FALSE;
        *r = CellRect(index, subItem);
        if (code == LVIR_ICON) r->right = r->left;
        return TRUE;
    }
    switch (code) {
    case LVIR_BOUNDS:
        *r = RowRect(index);
        return TRUE;
    case LVIR_ICON:
        *r = IconRect(index);
        return TRUE;
    case LVIR_LABEL: {
        RECT cell = CellRect(index, 0);
        cell.left = IconRect(index).right;
        *r = cell;
        return TRUE;
    }
    case LVIR_SELECTBOUNDS:
        *r = (m_exStyle & LVS_EX_FULLROWSELECT) ? RowRect(index) : CellRect(index, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

void ListView::OnClick(UINT message, WPARAM keys, POINT p) {
    if (!Focused()) SetFocus(m_hwnd);
    UINT flags = 0;
    int column = -1;
    int index = HitTest(p, &flags, &column);
    if (!(flags & LVHT_ONITEM)) index = -1;
    const bool right = message == WM_RBUTTONDOWN;
    if (index < 0) {
        if (!right || !(keys & MK_CONTROL)) SelectOnly(-1);
    } else if (!(Style() & LVS_SINGLESEL) && (keys & MK_SHIFT) && Valid(m_mark)) {
        const int a = std::min(m_mark, index), b = std::max(m_mark, index);
        for (int i = 0; i < Count(); ++i)
            SetState(i, (i >= a && i <= b) ? LVIS_SELECTED : 0, LVIS_SELECTED);
    } else if (!(Style() & LVS_SINGLESEL) && (keys & MK_CONTROL) && !right) {
        SetState(index, m_rows[static_cast<size_t>(index)].state ^ LVIS_SELECTED, LVIS_SELECTED);
        m_mark = index;
    } else if (!right || !(m_rows[static_cast<size_t>(index)].state & LVIS_SELECTED)) {
        SelectOnly(index);
        m_mark = index;
    }
    if (Valid(index)) Focus(index);
    const UINT code = right ? NM_RCLICK : message == WM_LBUTTONDBLCLK ? NM_DBLCLK : NM_CLICK;
    NotifyListView(code, index, std::max(0, column), 0, 0, 0, p);
}

void ListView::OnKey(WPARAM key) {
    NMLVKEYDOWN nm{};
    nm.wVKey = static_cast<WORD>(key);
    Notify(nm.hdr, LVN_KEYDOWN);
    if (!Count()) return;
    int focus = -1;
    for (int i = 0; i < Count() && focus < 0; ++i)
        if (m_rows[static_cast<size_t>(i)].state & LVIS_FOCUSED) focus = i;
    int next = focus;
    switch (key) {
    case VK_UP:
        next = std::max(0, focus - 1);
        break;
    case VK_DOWN:
        next = std::min(Count() - 1, focus + 1);
        break;
    case VK_HOME:
        next = 0;
        break;
    case VK_END:
        next = Count() - 1;
        break;
    case VK_PRIOR:
        next = std::max(0, focus - std::max(1, PerPage() - 1));
        break;
    case VK_NEXT:
        next = std::min(Count() - 1, focus + std::max(1, PerPage() - 1));
        break;
    case VK_RETURN:
        if (Valid(focus)) NotifyListView(NM_RETURN, focus, 0);
        return;
    default:
        return;
    }
    if (next == focus && Valid(focus) && (m_rows[static_cast<size_t>(focus)].state & LVIS_SELECTED))
        return;
    SelectOnly(next);
    m_mark = next;
    Focus(next);
}

LRESULT ListView::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        m_header = CreateWindowEx(0, WC_HEADER, "", WS_CHILD | HDS_HORZ | HDS_BUTTONS, 0, 0, 0, 0,
                                  m_hwnd, nullptr, nullptr, nullptr);
        Layout();
        return Default(message, wParam, lParam);
    case WM_SIZE:
        Layout();
        return Default(message, wParam, lParam);
    case WM_SETFONT:
        if (m_header) SendMessage(m_header, WM_SETFONT, wParam, lParam);
        Control::Proc(message, wParam, lParam);
        Layout();
        return 0;
    case WM_STYLECHANGED:
        Layout();
        Invalidate();
        return 0;
    case WM_DESTROY:
        if (!NotifyListView(LVN_DELETEALLITEMS, -1, 0))
            for (int i = Count() - 1; i >= 0; --i)
                NotifyListView(LVN_DELETEITEM, i, 0);
        m_rows.clear();
        return Default(message, wParam, lParam);
    case WM_NOTIFY: {
        // The header's news: a click becomes LVN_COLUMNCLICK, a width change repaints; the
        // parent sees the header's notifications too.
        auto *hdr = reinterpret_cast<NMHDR *>(lParam);
        if (!hdr || hdr->hwndFrom != m_header) return 0;
        auto *nm = reinterpret_cast<NMHEADER *>(lParam);
        if (hdr->code == HDN_ITEMCLICK && !(Style() & LVS_NOSORTHEADER))
            NotifyListView(LVN_COLUMNCLICK, -1, nm->iItem);
        if (hdr->code == HDN_ITEMCHANGED) Invalidate();
        HWND parent = Parent();
        return parent ? SendMessage(parent, WM_NOTIFY, wParam, lParam) : 0;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LVM_GETHEADER:
        return reinterpret_cast<LRESULT>(m_header);
    case LVM_INSERTCOLUMN:
        if (!lParam) return -1;
        return InsertColumn(static_cast<int>(wParam), *reinterpret_cast<const LVCOLUMN *>(lParam));
    case LVM_SETCOLUMN:
        if (!lParam) return FALSE;
        return SetColumn(static_cast<int>(wParam), *reinterpret_cast<const LVCOLUMN *>(lParam));
    case LVM_GETCOLUMN:
        if (!lParam) return FALSE;
        return GetColumn(static_cast<int>(wParam), *reinterpret_cast<LVCOLUMN *>(lParam));
    case LVM_DELETECOLUMN: {
        const int index = static_cast<int>(wParam);
        if (index < 0 || index >= Columns()) return FALSE;
        SendMessage(m_header, HDM_DELETEITEM, wParam, 0);
        m_columns.erase(m_columns.begin() + index);
        for (Row &row : m_rows)
            if (index < static_cast<int>(row.cells.size()) && index > 0)
                row.cells.erase(row.cells.begin() + index);
        Invalidate();
        return TRUE;
    }
    case LVM_GETCOLUMNWIDTH:
        return static_cast<int>(wParam) < Columns() ? ColumnWidth(static_cast<int>(wParam)) : 0;
    case LVM_SETCOLUMNWIDTH: {
        const int index = static_cast<int>(wParam);
        if (index < 0 || index >= Columns()) return FALSE;
        int width = static_cast<short>(LOWORD(lParam));
        if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
            // As wide as the widest text of the column (and of its title), plus a margin.
            const TextMeasure measurer(m_hwnd);
            auto measure = [&](const std::string &s) { return measurer.Width(s); };
            width = 0;
            for (int i = 0; i < Count(); ++i)
                width = std::max(width,
                                 measure(TextOf(i, m_columns[static_cast<size_t>(index)].subItem)));
            if (width == 0 || static_cast<short>(LOWORD(lParam)) == LVSCW_AUTOSIZE_USEHEADER) {
                char title[260] = {};
                HDITEM item{};
                item.mask = HDI_TEXT;
                item.pszText = title;
                item.cchTextMax = sizeof title;
                SendMessage(m_header, HDM_GETITEM, wParam, reinterpret_cast<LPARAM>(&item));
                width = std::max(width, measure(title));
            }
            width += 12;
        }
        LVCOLUMN column{};
        column.mask = LVCF_WIDTH;
        column.cx = std::max(0, width);
        return SetColumn(index, column);
    }
    case LVM_INSERTITEM:
        if (!lParam) return -1;
        return InsertItem(*reinterpret_cast<const LVITEM *>(lParam));
    case LVM_SETITEM:
        if (!lParam) return FALSE;
        return SetItem(*reinterpret_cast<const LVITEM *>(lParam));
    case LVM_GETITEM:
        if (!lParam) return FALSE;
        return GetItem(*reinterpret_cast<LVITEM *>(lParam));
    case LVM_SETITEMTEXT: {
        if (!lParam) return FALSE;
        LVITEM item = *reinterpret_cast<const LVITEM *>(lParam);
        item.iItem = static_cast<int>(wParam);
        item.mask = LVIF_TEXT;
        return SetItem(item);
    }
    case LVM_GETITEMTEXT: {
        if (!lParam) return 0;
        auto *item = reinterpret_cast<LVITEM *>(lParam);
        if (!Valid(static_cast<int>(wParam)) || !item->pszText || item->cchTextMax <= 0) return 0;
        item->iItem = static_cast<int>(wParam);
        item->mask = LVIF_TEXT;
        GetItem(*item);
        return static_cast<LRESULT>(strlen(item->pszText));
    }
    case LVM_GETITEMCOUNT:
        return Count();
    case LVM_SETITEMCOUNT:
        m_rows.reserve(static_cast<size_t>(std::max<WPARAM>(wParam, 0)) & 0xFFFFF);
        return TRUE;
    case LVM_DELETEITEM:
        if (!Valid(static_cast<int>(wParam))) return FALSE;
        DeleteRow(static_cast<int>(wParam), true);
        return TRUE;
    case LVM_DELETEALLITEMS: {
        const bool quiet = NotifyListView(LVN_DELETEALLITEMS, -1, 0) != 0;
        while (Count())
            DeleteRow(Count() - 1, !quiet);
        m_top = 0;
        m_hot = m_mark = -1;
        return TRUE;
    }
    case LVM_SETITEMSTATE: {
        if (!lParam) return FALSE;
        const auto *item = reinterpret_cast<const LVITEM *>(lParam);
        const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
        if (index == -1) {
            for (int i = 0; i < Count(); ++i)
                SetState(i, item->state, item->stateMask);
            return TRUE;
        }
        if (!Valid(index)) return FALSE;
        return SetState(index, item->state, item->stateMask) ? TRUE : FALSE;
    }
    case LVM_GETITEMSTATE:
        if (!Valid(static_cast<int>(wParam))) return 0;
        return m_rows[wParam].state & static_cast<UINT>(lParam);
    case LVM_GETNEXTITEM: {
        const int start = static_cast<int>(static_cast<INT_PTR>(wParam));
        const UINT flags = static_cast<UINT>(lParam);
        const UINT want = flags & (LVNI_FOCUSED | LVNI_SELECTED);
        const int step = (flags & LVNI_ABOVE) ? -1 : 1;
        for (int i = start < 0 ? (step > 0 ? 0 : Count() - 1) : start + step; Valid(i); i += step)
            if ((m_rows[static_cast<size_t>(i)].state & want) == want) return i;
        return -1;
    }
    case LVM_GETSELECTEDCOUNT:
        return std::count_if(m_rows.begin(), m_rows.end(),
                             [](const Row &row) { return (row.state & LVIS_SELECTED) != 0; });
    case LVM_GETSELECTIONMARK:
        return m_mark;
    case LVM_SETSELECTIONMARK: {
        const int old = m_mark;
        m_mark = Valid(static_cast<int>(lParam)) ? static_cast<int>(lParam) : -1;
        return old;
    }
    case LVM_FINDITEM: {
        const auto *find = reinterpret_cast<const LVFINDINFO *>(lParam);
        if (!find) return -1;
        const int start = static_cast<int>(static_cast<INT_PTR>(wParam));
        for (int k = 1; k <= Count(); ++k) {
            const int i = start + k;
            if (i >= Count() && !(find->flags & LVFI_WRAP)) break;
            const int index = i % Count();
            const Row &row = m_rows[static_cast<size_t>(index)];
            if ((find->flags & LVFI_PARAM) && row.data == find->lParam) return index;
            if ((find->flags & (LVFI_STRING | LVFI_PARTIAL)) && find->psz) {
                const std::string text = TextOf(index, 0);
                const size_t n =
                    (find->flags & LVFI_PARTIAL) ? strlen(find->psz) : std::string::npos;
                if (n == std::string::npos ? strcasecmp(text.c_str(), find->psz) == 0
                                           : strncasecmp(text.c_str(), find->psz, n) == 0)
                    return index;
            }
        }
        return -1;
    }
    case LVM_SORTITEMS: {
        auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
        if (!compare) return FALSE;
        std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Row &a, const Row &b) {
            return compare(a.data, b.data, static_cast<LPARAM>(wParam)) < 0;
        });
        Invalidate();
        return TRUE;
    }
    case LVM_GETITEMRECT:
        return ItemRect(static_cast<int>(wParam), reinterpret_cast<RECT *>(lParam), 0, false);
    case LVM_GETSUBITEMRECT: {
        auto *r = reinterpret_cast<RECT *>(lParam);
        if (!r) return FALSE;
        return ItemRect(static_cast<int>(wParam), r, r->top, true);
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
        auto *info = reinterpret_cast<LVHITTESTINFO *>(lParam);
        if (!info) return -1;
        int column = -1;
        int index = HitTest(info->pt, &info->flags, &column);
        if (message == LVM_SUBITEMHITTEST) {
            info->iSubItem = column;
            if (index >= 0 && column > 0) info->flags = LVHT_ONITEMLABEL;
        }
        if (!(info->flags & LVHT_ONITEM)) index = -1;
        info->iItem = index;
        return index;
    }
    case LVM_ENSUREVISIBLE:
        EnsureVisible(static_cast<int>(wParam));
        return TRUE;
    case LVM_GETTOPINDEX:
        return m_top;
    case LVM_GETCOUNTPERPAGE:
        return PerPage();
    case LVM_SCROLL: {
        const int rows = static_cast<int>(static_cast<INT_PTR>(lParam)) / std::max(1, RowHeight());
        m_top = std::clamp(m_top + rows, 0, std::max(0, Count() - PerPage()));
        Invalidate();
        return TRUE;
    }
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
        Invalidate();
        return TRUE;
    case LVM_SETIMAGELIST: {
        HIMAGELIST *slot = wParam == LVSIL_SMALL   ? &m_small
                           : wParam == LVSIL_STATE ? &m_state
                                                   : &m_normal;
        HIMAGELIST old = *slot;
        *slot = reinterpret_cast<HIMAGELIST>(lParam);
        Invalidate();
        return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(wParam == LVSIL_SMALL   ? m_small
                                         : wParam == LVSIL_STATE ? m_state
                                                                 : m_normal);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD old = m_exStyle;
        const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        m_exStyle = (m_exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
        Invalidate();
        return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return m_exStyle;
    case LVM_SETHOTITEM: {
        const int old = m_hot;
        SetHot(Valid(static_cast<int>(wParam)) ? static_cast<int>(wParam) : -1);
        return old;
    }
    case LVM_GETHOTITEM:
        return m_hot;
    case LVM_SETBKCOLOR:
    case LVM_SETTEXTCOLOR:
    case LVM_SETTEXTBKCOLOR: {
        COLORREF &slot = message == LVM_SETBKCOLOR     ? m_back
                         : message == LVM_SETTEXTCOLOR ? m_text
                                                       : m_textBack;
        slot = static_cast<COLORREF>(lParam);
        Invalidate();
        return TRUE;
    }
    case LVM_GETBKCOLOR:
        return m_back == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : m_back;
    case LVM_GETTEXTCOLOR:
        return m_text == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : m_text;
    case LVM_GETTEXTBKCOLOR:
        return m_textBack;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
        OnClick(message, wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_MOUSEMOVE:
        if (m_exStyle & (LVS_EX_TRACKSELECT | LVS_EX_ONECLICKACTIVATE)) {
            UINT flags = 0;
            int column = -1;
            const int index =
                HitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &flags, &column);
            SetHot((flags & LVHT_ONITEM) ? index : -1);
        }
        return 0;
    case WM_KEYDOWN:
        OnKey(wParam);
        return 0;
    case WM_MOUSEWHEEL: {
        const int rows = -static_cast<short>(HIWORD(wParam)) / 120 * 3;
        m_top = std::clamp(m_top + rows, 0, std::max(0, Count() - PerPage()));
        Invalidate();
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        Invalidate(false);
        NotifyCode(message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    default:
        return Control::Proc(message, wParam, lParam);
    }
}

void ListView::DrawCell(HDC dc, int index, int column, COLORREF text, COLORREF back,
                        bool selected) {
    const Column &c = m_columns[static_cast<size_t>(column)];
    RECT r = CellRect(index, column);
    const bool fullRow = (m_exStyle & LVS_EX_FULLROWSELECT) != 0;
    RECT label = r;
    if (column == 0) label.left = IconRect(index).right;
    if (back != CLR_NONE && back != CLR_DEFAULT)
        look::Fill(dc, fullRow || column > 0 ? r : label, back);
    if (selected && (column == 0 || fullRow))
        look::Fill(dc, column == 0 ? label : r, GetSysColor(COLOR_HIGHLIGHT));
    const int image = (column == 0 || (m_exStyle & LVS_EX_SUBITEMIMAGES))
                          ? ImageOf(index, c.subItem)
                          : I_IMAGENONE;
    int cx = 0, cy = 0;
    if (m_small) ImageList_GetIconSize(m_small, &cx, &cy);
    if (m_small && image >= 0) {
        const int x = column == 0 ? IconRect(index).left : r.left + 2;
        const UINT overlay =
            column == 0 ? (m_rows[static_cast<size_t>(index)].state & LVIS_OVERLAYMASK) : 0;
        ImageList_Draw(m_small, image, dc, x, (r.top + r.bottom - cy) / 2,
                       ILD_TRANSPARENT | overlay);
        if (column > 0) label.left = x + cx;
    }
    label.left += 4;
    label.right -= 4;
    const int justify = c.format & LVCFMT_JUSTIFYMASK;
    const UINT align = justify == LVCFMT_CENTER  ? DT_CENTER
                       : justify == LVCFMT_RIGHT ? DT_RIGHT
                                                 : 0;
    look::Label(dc, TextOf(index, c.subItem), label,
                align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS, Enabled(),
                selected && (column == 0 || fullRow) ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
}

void ListView::Paint(HDC dc, const RECT &client) {
    const COLORREF back = m_back == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : m_back;
    const COLORREF text = m_text == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : m_text;
    look::Fill(dc, client, back);
    IntersectClipRect(dc, client.left, m_headerHeight, client.right, client.bottom);
    HGDIOBJ oldFont = SelectFont(dc);
    SetBkMode(dc, TRANSPARENT);

    NMLVCUSTOMDRAW cd{};
    cd.nmcd.dwDrawStage = CDDS_PREPAINT;
    cd.nmcd.hdc = dc;
    cd.nmcd.rc = client;
    const LRESULT paintAnswer = Notify(cd.nmcd.hdr, NM_CUSTOMDRAW);
    const bool showSelection = Focused() || (Style() & LVS_SHOWSELALWAYS);
    const int rowHeight = RowHeight();
    for (int i = m_top; i < Count() && !(paintAnswer & CDRF_SKIPDEFAULT); ++i) {
        const RECT row = RowRect(i);
        if (row.top >= client.bottom) break;
        const UINT state = m_rows[static_cast<size_t>(i)].state;
        const bool selected = showSelection && (state & LVIS_SELECTED);
        COLORREF itemText = text, itemBack = m_textBack;
        LRESULT itemAnswer = CDRF_DODEFAULT;
        if (paintAnswer & CDRF_NOTIFYITEMDRAW) {
            cd = NMLVCUSTOMDRAW{};
            cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
            cd.nmcd.hdc = dc;
            cd.nmcd.rc = row;
            cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(i);
            cd.nmcd.uItemState = (selected ? CDIS_SELECTED : 0) |
                                 ((state & LVIS_FOCUSED) && Focused() ? CDIS_FOCUS : 0) |
                                 (i == m_hot ? CDIS_HOT : 0);
            cd.nmcd.lItemlParam = m_rows[static_cast<size_t>(i)].data;
            cd.clrText = itemText;
            cd.clrTextBk = itemBack;
            itemAnswer = Notify(cd.nmcd.hdr, NM_CUSTOMDRAW);
            if (!Valid(i)) break; // the parent changed the list while asked
            itemText = cd.clrText;
            itemBack = cd.clrTextBk;
        }
        if (!(itemAnswer & CDRF_SKIPDEFAULT)) {
            if (i == m_hot && !selected && itemBack == m_textBack)
                look::Fill(dc, row, GetSysColor(COLOR_3DLIGHT));
            for (int c = 0; c < Columns(); ++c) {
                COLORREF cellText = itemText, cellBack = itemBack;
                if (itemAnswer & CDRF_NOTIFYSUBITEMDRAW) {
                    cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
                    cd.nmcd.rc = CellRect(i, c);
                    cd.iSubItem = c;
                    cd.clrText = itemText;
                    cd.clrTextBk = itemBack;
                    if (Notify(cd.nmcd.hdr, NM_CUSTOMDRAW) & CDRF_SKIPDEFAULT) continue;
                    if (!Valid(i)) break;
                    cellText = cd.clrText;
                    cellBack = cd.clrTextBk;
                }
                const int saved = SaveDC(dc);
                DrawCell(dc, i, c, cellText, cellBack, selected);
                RestoreDC(dc, saved);
            }
            if (Valid(i) && (state & LVIS_FOCUSED) && Focused() &&
                !(paintAnswer & CDRF_NOTIFYITEMDRAW)) {
                RECT focus = (m_exStyle & LVS_EX_FULLROWSELECT) ? row : CellRect(i, 0);
                DrawFocusRect(dc, &focus);
            }
        }
        if ((itemAnswer & CDRF_NOTIFYPOSTPAINT) && Valid(i)) {
            cd.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
            cd.nmcd.rc = row;
            cd.iSubItem = 0;
            Notify(cd.nmcd.hdr, NM_CUSTOMDRAW);
        }
    }
    if (m_exStyle & LVS_EX_GRIDLINES) {
        // Lines under every row place on the page and right of every column.
        const COLORREF grid = GetSysColor(COLOR_3DLIGHT);
        for (int y = m_headerHeight + rowHeight - 1; y < client.bottom; y += rowHeight)
            look::Fill(dc, RECT{client.left, y, client.right, y + 1}, grid);
        for (int c = 0, x = 0; c < Columns(); ++c) {
            x += ColumnWidth(c);
            look::Fill(dc, RECT{x - 1, m_headerHeight, x, client.bottom}, grid);
        }
    }
    if (paintAnswer & CDRF_NOTIFYPOSTPAINT) {
        cd = NMLVCUSTOMDRAW{};
        cd.nmcd.dwDrawStage = CDDS_POSTPAINT;
        cd.nmcd.hdc = dc;
        cd.nmcd.rc = client;
        Notify(cd.nmcd.hdr, NM_CUSTOMDRAW);
    }
    SelectObject(dc, oldFont);
}

} // namespace

void RegisterListViewClass() {
    RegisterControlClass(WC_LISTVIEW, ControlProc<ListView>, CS_DBLCLKS);
}

} // namespace plat::ctrl
