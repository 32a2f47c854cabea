#include "platform/ui/ctrl/CommCtrl.h"
#include "platform/ui/ctrl/tests/CtrlTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using ctrltest::Canvas;
using ctrltest::Parent;

namespace {

HTREEITEM Add(HWND tree, HTREEITEM parent, const char *text, LPARAM data, int children = 0,
              HTREEITEM after = TVI_LAST) {
    TVINSERTSTRUCT insert{};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
    insert.item.pszText = const_cast<LPSTR>(text);
    insert.item.lParam = data;
    insert.item.cChildren = children;
    return reinterpret_cast<HTREEITEM>(
        SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
}

HTREEITEM Next(HWND tree, HTREEITEM item, UINT code) {
    return reinterpret_cast<HTREEITEM>(
        SendMessage(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}

std::string Text(HWND tree, HTREEITEM item) {
    char buffer[64] = {};
    TVITEM tv{};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = buffer;
    tv.cchTextMax = sizeof buffer;
    return SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&tv)) ? buffer : "<refused>";
}

RECT TextRect(HWND tree, HTREEITEM item) {
    RECT r{};
    std::memcpy(&r, &item, sizeof item);
    SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
    return r;
}

TEST(TreeView, ItemsFormATreeAndStaleHandlesAreRefused) {
    Parent parent;
    HWND tree =
        parent.Make(WC_TREEVIEW, "", TVS_HASBUTTONS | TVS_LINESATROOT, 3, RECT{0, 0, 200, 200});
    HTREEITEM b = Add(tree, TVI_ROOT, "b", 2);
    HTREEITEM a = Add(tree, TVI_ROOT, "a", 1, 0, TVI_SORT);
    HTREEITEM c1 = Add(tree, b, "c1", 3);
    HTREEITEM c0 = Add(tree, b, "c0", 4, 0, TVI_FIRST);
    EXPECT_EQ(Next(tree, nullptr, TVGN_ROOT), a);
    EXPECT_EQ(Next(tree, a, TVGN_NEXT), b);
    EXPECT_EQ(Next(tree, b, TVGN_CHILD), c0);
    EXPECT_EQ(Next(tree, c0, TVGN_NEXT), c1);
    EXPECT_EQ(Next(tree, c1, TVGN_PARENT), b);
    EXPECT_EQ(Next(tree, a, TVGN_PARENT), nullptr);
    EXPECT_EQ(Next(tree, b, TVGN_NEXTVISIBLE), nullptr); // collapsed
    EXPECT_EQ(SendMessage(tree, TVM_GETCOUNT, 0, 0), 4);
    TVITEM item{};
    item.mask = TVIF_PARAM | TVIF_CHILDREN;
    item.hItem = c1;
    ASSERT_TRUE(SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(item.lParam, 3);
    std::vector<LPARAM> deleted;
    parent.answer = [&](UINT message, WPARAM, LPARAM lParam, LRESULT *) {
        auto *nm = reinterpret_cast<NMTREEVIEW *>(lParam);
        if (message == WM_NOTIFY && nm->hdr.code == TVN_DELETEITEM)
            deleted.push_back(nm->itemOld.lParam);
        return false;
    };
    EXPECT_TRUE(SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(b)));
    parent.answer = nullptr;
    EXPECT_EQ(deleted, (std::vector<LPARAM>{3, 4, 2})); // children first
    EXPECT_EQ(Text(tree, c1), "<refused>");
    EXPECT_EQ(Next(tree, c1, TVGN_NEXT), nullptr);
    EXPECT_EQ(Add(tree, b, "orphan", 0), nullptr);
    EXPECT_EQ(SendMessage(tree, TVM_GETCOUNT, 0, 0), 1);
}

TEST(TreeView, ExpandingAsksAndCollapseResetDropsTheChildren) {
    Parent parent;
    HWND tree = parent.Make(WC_TREEVIEW, "", TVS_HASBUTTONS, 3, RECT{0, 0, 200, 200});
    HTREEITEM folder = Add(tree, TVI_ROOT, "folder", 10, I_CHILDRENCALLBACK);
    HTREEITEM leaf = Add(tree, TVI_ROOT, "leaf", 11);
    std::vector<std::pair<UINT, UINT>> seen; // code, action
    bool veto = false;
    parent.answer = [&](UINT message, WPARAM, LPARAM lParam, LRESULT *result) {
        if (message != WM_NOTIFY) return false;
        auto *nm = reinterpret_cast<NMTREEVIEW *>(lParam);
        if (nm->hdr.code == TVN_GETDISPINFO) {
            auto *info = reinterpret_cast<NMTVDISPINFO *>(lParam);
            if (info->item.mask & TVIF_CHILDREN) info->item.cChildren = 1;
            return true;
        }
        if (nm->hdr.code == TVN_ITEMEXPANDING || nm->hdr.code == TVN_ITEMEXPANDED ||
            nm->hdr.code == TVN_DELETEITEM)
            seen.push_back({nm->hdr.code, nm->action});
        if (nm->hdr.code == TVN_ITEMEXPANDING && nm->action == TVE_EXPAND) {
            if (veto) {
                *result = TRUE;
                return true;
            }
            Add(nm->hdr.hwndFrom, nm->itemNew.hItem, "inside", 12);
        }
        return false;
    };
    EXPECT_FALSE(SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(leaf)));
    EXPECT_TRUE(SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(folder)));
    EXPECT_EQ(SendMessage(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(folder), TVIS_EXPANDED),
              TVIS_EXPANDED);
    HTREEITEM inside = Next(tree, folder, TVGN_CHILD);
    EXPECT_EQ(Next(tree, folder, TVGN_NEXTVISIBLE), inside);
    SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(inside));
    EXPECT_TRUE(SendMessage(tree, TVM_EXPAND, TVE_COLLAPSE | TVE_COLLAPSERESET,
                            reinterpret_cast<LPARAM>(folder)));
    EXPECT_EQ(Next(tree, folder, TVGN_CHILD), nullptr);
    EXPECT_EQ(Next(tree, nullptr, TVGN_CARET), folder); // the caret left the dropped branch
    EXPECT_EQ(
        SendMessage(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(folder), TVIS_EXPANDEDONCE),
        0);
    veto = true;
    EXPECT_FALSE(SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(folder)));
    parent.answer = nullptr;
    const std::vector<std::pair<UINT, UINT>> expected{
        {TVN_ITEMEXPANDING, TVE_EXPAND},
        {TVN_ITEMEXPANDED, TVE_EXPAND},
        {TVN_ITEMEXPANDING, TVE_COLLAPSE | TVE_COLLAPSERESET},
        {TVN_DELETEITEM, 0},
        {TVN_ITEMEXPANDED, TVE_COLLAPSE | TVE_COLLAPSERESET},
        {TVN_ITEMEXPANDING, TVE_EXPAND},
    };
    EXPECT_EQ(seen, expected);
}

TEST(TreeView, MouseAndKeysMoveTheCaretWithNotifications) {
    Parent parent;
    HWND tree =
        parent.Make(WC_TREEVIEW, "", TVS_HASBUTTONS | TVS_LINESATROOT, 3, RECT{0, 0, 200, 200});
    HTREEITEM top = Add(tree, TVI_ROOT, "top", 1);
    HTREEITEM child = Add(tree, top, "child", 2);
    HTREEITEM second = Add(tree, TVI_ROOT, "second", 3);
    std::vector<NMTREEVIEW> changes;
    parent.answer = [&](UINT message, WPARAM, LPARAM lParam, LRESULT *) {
        auto *nm = reinterpret_cast<NMTREEVIEW *>(lParam);
        if (message == WM_NOTIFY && nm->hdr.code == TVN_SELCHANGED) changes.push_back(*nm);
        return false;
    };
    const RECT r = TextRect(tree, second);
    SendMessage(tree, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 3, r.top + 2));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].action, UINT{TVC_BYMOUSE});
    EXPECT_EQ(changes[0].itemNew.hItem, second);
    EXPECT_EQ(changes[0].itemNew.lParam, 3);
    // The button left of "top" opens it; the keys then walk the visible items.
    const RECT t = TextRect(tree, top);
    SendMessage(tree, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(t.left - 10, t.top + 2));
    EXPECT_EQ(Next(tree, top, TVGN_NEXTVISIBLE), child);
    SendMessage(tree, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(Next(tree, nullptr, TVGN_CARET), child);
    SendMessage(tree, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(Next(tree, nullptr, TVGN_CARET), top);
    EXPECT_EQ(changes.back().itemOld.hItem, child);
    EXPECT_EQ(changes.back().action, UINT{TVC_BYKEYBOARD});
    parent.answer = nullptr;
}

TEST(TreeView, CallbackTextIsKeptWhenTheParentSaysSo) {
    Parent parent;
    HWND tree = parent.Make(WC_TREEVIEW, "", 0, 3, RECT{0, 0, 200, 200});
    TVINSERTSTRUCT insert{};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_STATE;
    insert.item.pszText = LPSTR_TEXTCALLBACK;
    insert.item.iImage = I_IMAGECALLBACK;
    insert.item.state = INDEXTOOVERLAYMASK(1);
    insert.item.stateMask = TVIS_OVERLAYMASK;
    HTREEITEM item = reinterpret_cast<HTREEITEM>(
        SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
    int asked = 0;
    parent.answer = [&](UINT message, WPARAM, LPARAM lParam, LRESULT *) {
        auto *info = reinterpret_cast<NMTVDISPINFO *>(lParam);
        if (message != WM_NOTIFY || info->hdr.code != TVN_GETDISPINFO) return false;
        if (info->item.mask & TVIF_TEXT) {
            ++asked;
            snprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), "Desktop");
            info->item.mask |= TVIF_DI_SETITEM;
        }
        return true;
    };
    EXPECT_EQ(Text(tree, item), "Desktop");
    EXPECT_EQ(Text(tree, item), "Desktop");
    EXPECT_EQ(asked, 1);
    parent.answer = nullptr;
    EXPECT_EQ(SendMessage(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_OVERLAYMASK),
              INDEXTOOVERLAYMASK(1));
}

TEST(TreeView, DropTargetIsHighlightedApartFromTheCaret) {
    Canvas canvas(220, 220);
    Parent parent(220, 220);
    HWND tree = parent.Make(WC_TREEVIEW, "", 0, 3, RECT{0, 0, 200, 200});
    HTREEITEM one = Add(tree, TVI_ROOT, "one", 1);
    HTREEITEM two = Add(tree, TVI_ROOT, "two", 2);
    SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(one));
    SendMessage(tree, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(two));
    EXPECT_EQ(Next(tree, nullptr, TVGN_DROPHILITE), two);
    EXPECT_EQ(Next(tree, nullptr, TVGN_CARET), one);
    Canvas::Repaint(tree);
    const RECT r = TextRect(tree, two);
    EXPECT_EQ(canvas.Pixel(r.left + 1, r.top + 1), GetSysColor(COLOR_HIGHLIGHT));
    const RECT o = TextRect(tree, one);
    EXPECT_EQ(canvas.Pixel(o.left + 1, o.top + 1), GetSysColor(COLOR_WINDOW)); // no focus
    SendMessage(tree, TVM_SELECTITEM, TVGN_DROPHILITE, 0);
    EXPECT_EQ(SendMessage(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(two), TVIS_DROPHILITED),
              0);
}

} // namespace
