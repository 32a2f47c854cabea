// The tree view ("SysTreeView32"): items under items with text, images and a children flag
// (given, or asked for through TVN_GETDISPINFO), item data, expanding and collapsing with
// TVN_ITEMEXPANDING/TVN_ITEMEXPANDED (a collapse-reset drops the children), the caret selection
// with TVN_SELCHANGING/TVN_SELCHANGED, the drop target, overlay images and hit tests. Handles are
// checked: a stale or foreign HTREEITEM is refused, never followed.
#include "platform/ui/ctrl/CommCtrl.h"
#include "platform/ui/ctrl/detail/Control.h"
#include "platform/ui/ctrl/detail/Look.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <strings.h>
#include <vector>

namespace plat::ctrl {

namespace {

constexpr int kButtonSize = 9;

struct Node {
    Node *parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    std::string text;
    bool textCallback = false;
    int image = 0, selectedImage = 0;
    int childrenFlag = 0; // 0, 1 or I_CHILDRENCALLBACK
    UINT state = 0;
    LPARAM data = 0;
};

HTREEITEM H(const Node *n) {
    return reinterpret_cast<HTREEITEM>(const_cast<Node *>(n));
}

class TreeView : public Control {
public:
    using Control::Control;
    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void Paint(HDC dc, const RECT &client) override;

private:
    Node *Find(HTREEITEM item) const;
    int Depth(const Node *n) const;
    bool HasChildren(Node *n);
    std::vector<Node *> Visible() const;
    int RowHeight() const;
    int IndentOf(const Node *n) const;
    HTREEITEM Insert(const TVINSERTSTRUCT &insert);
    void Delete(Node *n);
    bool Expand(Node *n, UINT action, UINT cause);
    bool Select(Node *n, UINT cause);
    void SetDrop(Node *n);
    TVITEM Describe(const Node *n, UINT mask) const;
    std::string TextOf(Node *n);
    int ImageOf(Node *n, bool selected);
    LRESULT GetItem(TVITEM &item);
    LRESULT SetItem(const TVITEM &item);
    HTREEITEM Next(Node *n, UINT code) const;
    Node *HitTest(POINT p, UINT *flags) const;
    void EnsureVisible(Node *n);
    void OnClick(UINT message, POINT p);
    void OnKey(WPARAM key);

    Node m_root; // its children are the top-level items
    std::set<const Node *> m_live;
    Node *m_caret = nullptr;
    Node *m_drop = nullptr;
    HIMAGELIST m_images = nullptr, m_stateImages = nullptr;
    int m_indent = 19;
    int m_itemHeight = 0; // 0: from the font and the images
    int m_top = 0;        // index of the first shown row among the visible items
};

Node *TreeView::Find(HTREEITEM item) const {
    auto *n = reinterpret_cast<Node *>(item);
    return m_live.count(n) ? n : nullptr;
}

int TreeView::Depth(const Node *n) const {
    int depth = 0;
    for (const Node *p = n->parent; p && p != &m_root; p = p->parent)
        ++depth;
    return depth;
}

bool TreeView::HasChildren(Node *n) {
    if (!n->children.empty()) return true;
    if (n->childrenFlag != I_CHILDRENCALLBACK) return n->childrenFlag > 0;
    NMTVDISPINFO info{};
    info.item = Describe(n, TVIF_CHILDREN);
    info.item.cChildren = 0;
    Notify(info.hdr, TVN_GETDISPINFO);
    return Find(H(n)) && info.item.cChildren > 0;
}

std::vector<Node *> TreeView::Visible() const {
    std::vector<Node *> out;
    std::vector<Node *> stack;
    for (auto it = m_root.children.rbegin(); it != m_root.children.rend(); ++it)
        stack.push_back(it->get());
    while (!stack.empty()) {
        Node *n = stack.back();
        stack.pop_back();
        out.push_back(n);
        if (n->state & TVIS_EXPANDED)
            for (auto it = n->children.rbegin(); it != n->children.rend(); ++it)
                stack.push_back(it->get());
    }
    return out;
}

int TreeView::RowHeight() const {
    if (m_itemHeight > 0) return m_itemHeight;
    int height = TextMeasure(m_hwnd).Height() + 2;
    int cx = 0, cy = 0;
    if (m_images && ImageList_GetIconSize(m_images, &cx, &cy)) height = std::max(height, cy + 1);
    return height;
}

int TreeView::IndentOf(const Node *n) const {
    const bool rootLines = (Style() & TVS_LINESATROOT) != 0;
    return (Depth(n) + (rootLines ? 1 : 0)) * m_indent;
}

TVITEM TreeView::Describe(const Node *n, UINT mask) const {
    TVITEM item{};
    item.mask = mask;
    item.hItem = H(n);
    item.state = n->state;
    item.stateMask = 0xFFFF;
    item.iImage = n->image;
    item.iSelectedImage = n->selectedImage;
    item.cChildren = n->childrenFlag;
    item.lParam = n->data;
    return item;
}

HTREEITEM TreeView::Insert(const TVINSERTSTRUCT &insert) {
    Node *parent = &m_root;
    if (insert.hParent && insert.hParent != TVI_ROOT) {
        parent = Find(insert.hParent);
        if (!parent) return nullptr;
    }
    auto node = std::make_unique<Node>();
    node->parent = parent;
    const TVITEM &item = insert.item;
    if (item.mask & TVIF_TEXT) {
        node->textCallback = item.pszText == LPSTR_TEXTCALLBACK;
        if (!node->textCallback && item.pszText) node->text = item.pszText;
    }
    if (item.mask & TVIF_IMAGE) node->image = item.iImage;
    if (item.mask & TVIF_SELECTEDIMAGE) node->selectedImage = item.iSelectedImage;
    if (item.mask & TVIF_CHILDREN) node->childrenFlag = item.cChildren;
    if (item.mask & TVIF_PARAM) node->data = item.lParam;
    if (item.mask & TVIF_STATE)
        node->state = item.state & item.stateMask & ~(TVIS_SELECTED | TVIS_DROPHILITED);
    auto &siblings = parent->children;
    size_t at = siblings.size();
    if (insert.hInsertAfter == TVI_FIRST) {
        at = 0;
    } else if (insert.hInsertAfter == TVI_SORT) {
        at = 0;
        while (at < siblings.size() && !siblings[at]->textCallback &&
               strcasecmp(siblings[at]->text.c_str(), node->text.c_str()) <= 0)
            ++at;
    } else if (insert.hInsertAfter && insert.hInsertAfter != TVI_LAST) {
        for (size_t i = 0; i < siblings.size(); ++i)
            if (H(siblings[i].get()) == insert.hInsertAfter) at = i + 1;
    }
    Node *raw = node.get();
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), std::move(node));
    m_live.insert(raw);
    Invalidate();
    return H(raw);
}

void TreeView::Delete(Node *n) {
    while (!n->children.empty())
        Delete(n->children.back().get());
    if (n == &m_root) return;
    NMTREEVIEW nm{};
    nm.itemOld = Describe(n, TVIF_HANDLE | TVIF_PARAM);
    Notify(nm.hdr, TVN_DELETEITEM);
    if (m_caret == n) {
        m_caret = nullptr;
        // The selection moves to a neighbour, as the user would see it move.
        NMTREEVIEW sel{};
        sel.itemOld = Describe(n, TVIF_HANDLE | TVIF_PARAM);
        Notify(sel.hdr, TVN_SELCHANGED);
    }
    if (m_drop == n) m_drop = nullptr;
    m_live.erase(n);
    auto &siblings = n->parent->children;
    siblings.erase(std::find_if(siblings.begin(), siblings.end(),
                                [&](const std::unique_ptr<Node> &p) { return p.get() == n; }));
    Invalidate();
}

bool TreeView::Expand(Node *n, UINT action, UINT cause) {
    UINT what = action & 3;
    const bool expanded = (n->state & TVIS_EXPANDED) != 0;
    if (what == TVE_TOGGLE) what = expanded ? TVE_COLLAPSE : TVE_EXPAND;
    if (what == TVE_EXPAND && (expanded || !HasChildren(n))) return false;
    if (what == TVE_COLLAPSE && !expanded && !(action & TVE_COLLAPSERESET)) return false;
    if (what != TVE_EXPAND && what != TVE_COLLAPSE) return false;
    (void)cause;
    NMTREEVIEW nm{};
    nm.action = what | (action & TVE_COLLAPSERESET);
    nm.itemNew = Describe(n, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
    if (Notify(nm.hdr, TVN_ITEMEXPANDING) || !Find(H(n))) return false;
    if (what == TVE_EXPAND) {
        n->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    } else {
        n->state &= ~TVIS_EXPANDED;
        // A caret inside the collapsed branch moves up to the collapsed item.
        for (Node *p = m_caret ? m_caret->parent : nullptr; p; p = p->parent)
            if (p == n) {
                Select(n, TVC_UNKNOWN);
                break;
            }
        if (action & TVE_COLLAPSERESET) {
            while (!n->children.empty())
                Delete(n->children.back().get());
            n->state &= ~TVIS_EXPANDEDONCE;
        }
    }
    nm.itemNew = Describe(n, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
    Notify(nm.hdr, TVN_ITEMEXPANDED);
    const int rows = static_cast<int>(Visible().size());
    m_top = std::clamp(m_top, 0, std::max(0, rows - 1));
    Invalidate();
    return true;
}

bool TreeView::Select(Node *n, UINT cause) {
    if (n == m_caret) return true;
    NMTREEVIEW nm{};
    nm.action = cause;
    if (m_caret) nm.itemOld = Describe(m_caret, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
    if (n) nm.itemNew = Describe(n, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
    if (Notify(nm.hdr, TVN_SELCHANGING)) return false;
    if (n && !Find(H(n))) return false;
    if (m_caret && Find(H(m_caret))) m_caret->state &= ~TVIS_SELECTED;
    m_caret = n;
    if (n) {
        n->state |= TVIS_SELECTED;
        nm.itemNew = Describe(n, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
        EnsureVisible(n);
    }
    Notify(nm.hdr, TVN_SELCHANGED);
    Invalidate();
    return true;
}

void TreeView::SetDrop(Node *n) {
    if (m_drop && Find(H(m_drop))) m_drop->state &= ~TVIS_DROPHILITED;
    m_drop = n;
    if (n) n->state |= TVIS_DROPHILITED;
    Invalidate();
}

std::string TreeView::TextOf(Node *n) {
    if (!n->textCallback) return n->text;
    char buffer[260] = {};
    NMTVDISPINFO info{};
    info.item = Describe(n, TVIF_TEXT);
    info.item.pszText = buffer;
    info.item.cchTextMax = sizeof buffer;
    Notify(info.hdr, TVN_GETDISPINFO);
    if (!info.item.pszText || info.item.pszText == LPSTR_TEXTCALLBACK) return std::string();
    std::string text = info.item.pszText == buffer
                           ? std::string(buffer, strnlen(buffer, sizeof buffer))
                           : std::string(info.item.pszText);
    // TVIF_DI_SETITEM: the tree keeps the answer and stops asking.
    if ((info.item.mask & TVIF_DI_SETITEM) && Find(H(n))) {
        n->text = text;
        n->textCallback = false;
    }
    return text;
}

int TreeView::ImageOf(Node *n, bool selected) {
    const int image = selected ? n->selectedImage : n->image;
    if (image != I_IMAGECALLBACK) return image;
    NMTVDISPINFO info{};
    info.item = Describe(n, selected ? TVIF_SELECTEDIMAGE : TVIF_IMAGE);
    Notify(info.hdr, TVN_GETDISPINFO);
    return selected ? info.item.iSelectedImage : info.item.iImage;
}

LRESULT TreeView::GetItem(TVITEM &item) {
    Node *n = Find(item.hItem);
    if (!n) return FALSE;
    if ((item.mask & TVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        const std::string text = TextOf(n);
        const size_t len = std::min(text.size(), static_cast<size_t>(item.cchTextMax - 1));
        memcpy(item.pszText, text.data(), len);
        item.pszText[len] = '\0';
    }
    if (item.mask & TVIF_IMAGE) item.iImage = n->image;
    if (item.mask & TVIF_SELECTEDIMAGE) item.iSelectedImage = n->selectedImage;
    if (item.mask & TVIF_CHILDREN) item.cChildren = n->children.empty() ? n->childrenFlag : 1;
    if (item.mask & TVIF_PARAM) item.lParam = n->data;
    if (item.mask & TVIF_STATE) item.state = n->state & item.stateMask;
    return TRUE;
}

LRESULT TreeView::SetItem(const TVITEM &item) {
    Node *n = Find(item.hItem);
    if (!n) return FALSE;
    if (item.mask & TVIF_TEXT) {
        n->textCallback = item.pszText == LPSTR_TEXTCALLBACK;
        n->text = !n->textCallback && item.pszText ? item.pszText : "";
    }
    if (item.mask & TVIF_IMAGE) n->image = item.iImage;
    if (item.mask & TVIF_SELECTEDIMAGE) n->selectedImage = item.iSelectedImage;
    if (item.mask & TVIF_CHILDREN) n->childrenFlag = item.cChildren;
    if (item.mask & TVIF_PARAM) n->data = item.lParam;
    if (item.mask & TVIF_STATE) {
        // Selection and expansion have their own messages; the rest is set as given.
        const UINT mask = item.stateMask & ~(TVIS_SELECTED | TVIS_EXPANDED | TVIS_DROPHILITED);
        n->state = (n->state & ~mask) | (item.state & mask);
    }
    Invalidate();
    return TRUE;
}

HTREEITEM TreeView::Next(Node *n, UINT code) const {
    auto sibling = [&](Node *of, int step) -> Node * {
        auto &list = of->parent->children;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].get() == of) {
                const std::ptrdiff_t j = static_cast<std::ptrdiff_t>(i) + step;
                return j >= 0 && j < static_cast<std::ptrdiff_t>(list.size())
                           ? list[static_cast<size_t>(j)].get()
                           : nullptr;
            }
        return nullptr;
    };
    switch (code) {
    case TVGN_ROOT:
        return m_root.children.empty() ? nullptr : H(m_root.children.front().get());
    case TVGN_CARET:
        return H(m_caret);
    case TVGN_DROPHILITE:
        return H(m_drop);
    case TVGN_FIRSTVISIBLE: {
        const auto rows = Visible();
        return m_top < static_cast<int>(rows.size()) ? H(rows[static_cast<size_t>(m_top)])
                                                     : nullptr;
    }
    case TVGN_LASTVISIBLE: {
        const auto rows = Visible();
        return rows.empty() ? nullptr : H(rows.back());
    }
    default:
        break;
    }
    if (!n) return nullptr;
    switch (code) {
    case TVGN_NEXT:
        return H(sibling(n, 1));
    case TVGN_PREVIOUS:
        return H(sibling(n, -1));
    case TVGN_PARENT:
        return n->parent == &m_root ? nullptr : H(n->parent);
    case TVGN_CHILD:
        return n->children.empty() ? nullptr : H(n->children.front().get());
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
        const auto rows = Visible();
        const auto it = std::find(rows.begin(), rows.end(), n);
        if (it == rows.end()) return nullptr;
        if (code == TVGN_NEXTVISIBLE) return it + 1 == rows.end() ? nullptr : H(*(it + 1));
        return it == rows.begin() ? nullptr : H(*(it - 1));
    }
    default:
        return nullptr;
    }
}

Node *TreeView::HitTest(POINT p, UINT *flags) const {
    const RECT c = Client();
    if (p.y < 0) {
        *flags = TVHT_ABOVE;
        return nullptr;
    }
    const auto rows = Visible();
    const int index = m_top + p.y / RowHeight();
    if (p.y >= c.bottom || index >= static_cast<int>(rows.size())) {
        *flags = p.y >= c.bottom ? TVHT_BELOW : TVHT_NOWHERE;
        return nullptr;
    }
    Node *n = rows[static_cast<size_t>(index)];
    const int indent = IndentOf(n);
    int cx = 0, cy = 0;
    if (m_images) ImageList_GetIconSize(m_images, &cx, &cy);
    if (p.x < indent) {
        const bool onButton = (Style() & TVS_HASBUTTONS) && p.x >= indent - m_indent;
        *flags = onButton ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
    } else if (p.x < indent + cx) {
        *flags = TVHT_ONITEMICON;
    } else {
        const int width = TextMeasure(m_hwnd).Width(n->text);
        const bool label =
            (Style() & TVS_FULLROWSELECT) || n->textCallback || p.x < indent + cx + 4 + width + 2;
        *flags = label ? TVHT_ONITEMLABEL : TVHT_ONITEMRIGHT;
    }
    return n;
}

void TreeView::EnsureVisible(Node *n) {
    for (Node *p = n->parent; p && p != &m_root; p = p->parent)
        if (!(p->state & TVIS_EXPANDED)) Expand(p, TVE_EXPAND, TVC_UNKNOWN);
    const auto rows = Visible();
    const int index = static_cast<int>(std::find(rows.begin(), rows.end(), n) - rows.begin());
    const RECT c = Client();
    const int perPage = std::max(1, (c.bottom - c.top) / RowHeight());
    if (index < m_top)
        m_top = index;
    else if (index >= m_top + perPage)
        m_top = index - perPage + 1;
}

void TreeView::OnClick(UINT message, POINT p) {
    if (!Focused()) SetFocus(m_hwnd);
    UINT flags = 0;
    Node *n = HitTest(p, &flags);
    NMHDR hdr{};
    if (message == WM_RBUTTONDOWN) {
        Notify(hdr, NM_RCLICK);
        return;
    }
    if (n && (flags & TVHT_ONITEMBUTTON)) {
        Expand(n, TVE_TOGGLE, TVC_BYMOUSE);
        return;
    }
    if (n && (flags & TVHT_ONITEM)) Select(n, TVC_BYMOUSE);
    if (message == WM_LBUTTONDBLCLK) {
        if (!Notify(hdr, NM_DBLCLK) && n && (flags & TVHT_ONITEM) && Find(H(n)))
            Expand(n, TVE_TOGGLE, TVC_BYMOUSE);
        return;
    }
    Notify(hdr, NM_CLICK);
}

void TreeView::OnKey(WPARAM key) {
    NMTVKEYDOWN nm{};
    nm.wVKey = static_cast<WORD>(key);
    Notify(nm.hdr, TVN_KEYDOWN);
    Node *n = m_caret;
    if (!n) {
        if (!m_root.children.empty()) Select(m_root.children.front().get(), TVC_BYKEYBOARD);
        return;
    }
    switch (key) {
    case VK_UP:
    case VK_DOWN:
        if (Node *next = Find(Next(n, key == VK_UP ? TVGN_PREVIOUSVISIBLE : TVGN_NEXTVISIBLE)))
            Select(next, TVC_BYKEYBOARD);
        return;
    case VK_LEFT:
        if (n->state & TVIS_EXPANDED)
            Expand(n, TVE_COLLAPSE, TVC_BYKEYBOARD);
        else if (n->parent != &m_root)
            Select(n->parent, TVC_BYKEYBOARD);
        return;
    case VK_RIGHT:
        if (!(n->state & TVIS_EXPANDED))
            Expand(n, TVE_EXPAND, TVC_BYKEYBOARD);
        else if (!n->children.empty())
            Select(n->children.front().get(), TVC_BYKEYBOARD);
        return;
    case VK_HOME:
        Select(m_root.children.front().get(), TVC_BYKEYBOARD);
        return;
    case VK_END:
        if (Node *last = Find(Next(nullptr, TVGN_LASTVISIBLE))) Select(last, TVC_BYKEYBOARD);
        return;
    case VK_RETURN: {
        NotifyCode(NM_RETURN);
        return;
    }
    default:
        return;
    }
}

LRESULT TreeView::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY:
        Delete(&m_root);
        return Default(message, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case TVM_INSERTITEM:
        if (!lParam) return 0;
        return reinterpret_cast<LRESULT>(Insert(*reinterpret_cast<const TVINSERTSTRUCT *>(lParam)));
    case TVM_DELETEITEM: {
        HTREEITEM item = reinterpret_cast<HTREEITEM>(lParam);
        if (!item || item == TVI_ROOT) {
            Delete(&m_root);
            m_top = 0;
            return TRUE;
        }
        Node *n = Find(item);
        if (!n) return FALSE;
        Delete(n);
        return TRUE;
    }
    case TVM_EXPAND: {
        Node *n = Find(reinterpret_cast<HTREEITEM>(lParam));
        return n && Expand(n, static_cast<UINT>(wParam), TVC_UNKNOWN) ? TRUE : FALSE;
    }
    case TVM_GETITEMRECT: {
        auto *r = reinterpret_cast<RECT *>(lParam);
        if (!r) return FALSE;
        // The caller passes the item's handle in the rectangle's first bytes; copied out, as
        // reading it through a cast pointer would alias a RECT.
        HTREEITEM item;
        std::memcpy(&item, r, sizeof item);
        Node *n = Find(item);
        if (!n) return FALSE;
        const auto rows = Visible();
        const auto it = std::find(rows.begin(), rows.end(), n);
        if (it == rows.end()) return FALSE;
        const int top = (static_cast<int>(it - rows.begin()) - m_top) * RowHeight();
        RECT out{0, top, Client().right, top + RowHeight()};
        if (wParam) {
            // The text only: after the indent and the image.
            int cx = 0, cy = 0;
            if (m_images) ImageList_GetIconSize(m_images, &cx, &cy);
            const int width = TextMeasure(m_hwnd).Width(TextOf(n));
            out.left = IndentOf(n) + cx + 2;
            out.right = out.left + width + 4;
        }
        *r = out;
        return TRUE;
    }
    case TVM_GETCOUNT:
        return static_cast<LRESULT>(m_live.size());
    case TVM_GETINDENT:
        return m_indent;
    case TVM_SETINDENT:
        m_indent = std::max(static_cast<int>(wParam), kButtonSize + 4);
        Invalidate();
        return 0;
    case TVM_SETIMAGELIST: {
        HIMAGELIST &slot = wParam == TVSIL_STATE ? m_stateImages : m_images;
        HIMAGELIST old = slot;
        slot = reinterpret_cast<HIMAGELIST>(lParam);
        Invalidate();
        return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(wParam == TVSIL_STATE ? m_stateImages : m_images);
    case TVM_GETNEXTITEM: {
        HTREEITEM item = reinterpret_cast<HTREEITEM>(lParam);
        Node *n = Find(item);
        if (item && !n && wParam != TVGN_ROOT && wParam != TVGN_CARET &&
            wParam != TVGN_DROPHILITE && wParam != TVGN_FIRSTVISIBLE && wParam != TVGN_LASTVISIBLE)
            return 0;
        return reinterpret_cast<LRESULT>(Next(n, static_cast<UINT>(wParam)));
    }
    case TVM_SELECTITEM: {
        HTREEITEM item = reinterpret_cast<HTREEITEM>(lParam);
        Node *n = Find(item);
        if (item && !n) return FALSE;
        switch (wParam & 0xFF) {
        case TVGN_CARET:
            return Select(n, TVC_UNKNOWN) ? TRUE : FALSE;
        case TVGN_DROPHILITE:
            SetDrop(n);
            return TRUE;
        case TVGN_FIRSTVISIBLE: {
            if (!n) return FALSE;
            EnsureVisible(n);
            const auto rows = Visible();
            m_top = static_cast<int>(std::find(rows.begin(), rows.end(), n) - rows.begin());
            Invalidate();
            return TRUE;
        }
        default:
            return FALSE;
        }
    }
    case TVM_GETITEM:
        return lParam ? GetItem(*reinterpret_cast<TVITEM *>(lParam)) : FALSE;
    case TVM_SETITEM:
        return lParam ? SetItem(*reinterpret_cast<const TVITEM *>(lParam)) : FALSE;
    case TVM_GETITEMSTATE: {
        Node *n = Find(reinterpret_cast<HTREEITEM>(wParam));
        return n ? (n->state & static_cast<UINT>(lParam)) : 0;
    }
    case TVM_GETVISIBLECOUNT: {
        const RECT c = Client();
        return (c.bottom - c.top) / RowHeight();
    }
    case TVM_HITTEST: {
        auto *info = reinterpret_cast<TVHITTESTINFO *>(lParam);
        if (!info) return 0;
        info->hItem = H(HitTest(info->pt, &info->flags));
        return reinterpret_cast<LRESULT>(info->hItem);
    }
    case TVM_SORTCHILDREN: {
        HTREEITEM item = reinterpret_cast<HTREEITEM>(lParam);
        Node *n = (!item || item == TVI_ROOT) ? &m_root : Find(item);
        if (!n) return FALSE;
        std::stable_sort(n->children.begin(), n->children.end(), [](const auto &a, const auto &b) {
            return strcasecmp(a->text.c_str(), b->text.c_str()) < 0;
        });
        Invalidate();
        return TRUE;
    }
    case TVM_ENSUREVISIBLE: {
        Node *n = Find(reinterpret_cast<HTREEITEM>(lParam));
        if (!n) return FALSE;
        EnsureVisible(n);
        Invalidate();
        return TRUE;
    }
    case TVM_SETITEMHEIGHT: {
        const int old = RowHeight();
        m_itemHeight = static_cast<int>(static_cast<short>(LOWORD(wParam)));
        if (m_itemHeight > 255) m_itemHeight = 255;
        Invalidate();
        return old;
    }
    case TVM_GETITEMHEIGHT:
        return RowHeight();
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
        OnClick(message, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_KEYDOWN:
        OnKey(wParam);
        return 0;
    case WM_MOUSEWHEEL: {
        const int rows = -static_cast<short>(HIWORD(wParam)) / 120 * 3;
        m_top = std::clamp(m_top + rows, 0, std::max(0, static_cast<int>(Visible().size()) - 1));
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

void TreeView::Paint(HDC dc, const RECT &client) {
    look::Fill(dc, client, GetSysColor(COLOR_WINDOW));
    HGDIOBJ oldFont = SelectFont(dc);
    const auto rows = Visible();
    const int h = RowHeight();
    int cx = 0, cy = 0;
    if (m_images) ImageList_GetIconSize(m_images, &cx, &cy);
    const bool showSelection = Focused() || (Style() & TVS_SHOWSELALWAYS);
    for (int i = m_top; i < static_cast<int>(rows.size()); ++i) {
        Node *n = rows[static_cast<size_t>(i)];
        if (!Find(H(n))) break; // a callback changed the tree while it was drawn
        const int top = (i - m_top) * h;
        if (top >= client.bottom) break;
        const int indent = IndentOf(n);
        if ((Style() & TVS_HASBUTTONS) && indent >= m_indent && HasChildren(n)) {
            const int bx = indent - m_indent + (m_indent - kButtonSize) / 2;
            const int by = top + (h - kButtonSize) / 2;
            const RECT box{bx, by, bx + kButtonSize, by + kButtonSize};
            look::Fill(dc, box, GetSysColor(COLOR_WINDOW));
            look::Frame(dc, box, GetSysColor(COLOR_BTNSHADOW));
            const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
            look::Fill(dc, RECT{bx + 2, by + 4, bx + kButtonSize - 2, by + 5}, ink);
            if (!(n->state & TVIS_EXPANDED))
                look::Fill(dc, RECT{bx + 4, by + 2, bx + 5, by + kButtonSize - 2}, ink);
        }
        const bool selected = (n->state & TVIS_SELECTED) != 0;
        if (m_images) {
            const int image = ImageOf(n, selected);
            if (image >= 0 && Find(H(n)))
                ImageList_Draw(m_images, image, dc, indent, top + (h - cy) / 2,
                               ILD_TRANSPARENT | (n->state & TVIS_OVERLAYMASK));
        }
        if (!Find(H(n))) break;
        const std::string text = TextOf(n);
        RECT label{indent + cx + 2, top, indent + cx + 2, top + h};
        SIZE size{};
        GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
        label.right = label.left + size.cx + 4;
        const bool lit = (selected && showSelection) || (n->state & TVIS_DROPHILITED);
        if (lit) look::Fill(dc, label, GetSysColor(COLOR_HIGHLIGHT));
        RECT textRect{label.left + 2, label.top, label.right, label.bottom};
        look::Label(dc, text, textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                    Enabled(),
                    lit ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT));
        if (selected && Focused()) DrawFocusRect(dc, &label);
    }
    SelectObject(dc, oldFont);
}

} // namespace

void RegisterTreeViewClass() {
    RegisterControlClass(WC_TREEVIEW, ControlProc<TreeView>, CS_DBLCLKS);
}

} // namespace plat::ctrl
