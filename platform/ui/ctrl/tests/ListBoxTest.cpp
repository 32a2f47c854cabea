#include "platform/ui/ctrl/tests/CtrlTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using ctrltest::Canvas;
using ctrltest::Parent;

namespace {

LPARAM Str(const char *s) {
    return reinterpret_cast<LPARAM>(s);
}

std::string ItemText(HWND list, int index) {
    char buffer[64] = {};
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

TEST(ListBox, SortedItemsKeepTheirDataAndTheSelectionFollowsInserts) {
    Parent parent;
    HWND list =
        parent.Make(WC_LISTBOX, "", LBS_SORT | LBS_NOTIFY | WS_BORDER, 5, RECT{0, 0, 120, 100});
    EXPECT_EQ(SendMessage(list, LB_ADDSTRING, 0, Str("pear")), 0);
    EXPECT_EQ(SendMessage(list, LB_ADDSTRING, 0, Str("apple")), 0);
    EXPECT_EQ(SendMessage(list, LB_ADDSTRING, 0, Str("Melon")), 1);
    SendMessage(list, LB_SETITEMDATA, 2, 77);
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 2, 0), 2);
    EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 0, Str("first")), 0);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(ItemText(list, 3), "pear");
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 3, 0), 77);
    EXPECT_EQ(SendMessage(list, LB_FINDSTRING, static_cast<WPARAM>(-1), Str("me")), 2);
    EXPECT_EQ(SendMessage(list, LB_FINDSTRINGEXACT, 2, Str("FIRST")), 0); // wraps around
    EXPECT_EQ(SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), Str("fig")), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 9, Str("x")), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, 4, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 3, 0), 3);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_TRUE(parent.commands.empty()); // the program's changes notify nobody
}

TEST(ListBox, ClicksAndKeysSelectAndNotify) {
    Parent parent;
    HWND list = parent.Make(WC_LISTBOX, "", LBS_NOTIFY, 5, RECT{0, 0, 120, 100});
    for (const char *s : {"a", "b", "c", "d"})
        SendMessage(list, LB_ADDSTRING, 0, Str(s));
    const int h = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, h + h / 2));
    SendMessage(list, WM_LBUTTONUP, 0, MAKELPARAM(5, h + h / 2));
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    SendMessage(list, WM_KEYDOWN, VK_END, 0);
    SendMessage(list, WM_KEYDOWN, VK_DOWN, 0); // already last: no change
    SendMessage(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 1));
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(parent.Codes(5), (std::vector<UINT>{LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE,
                                                  LBN_SELCHANGE, LBN_DBLCLK}));
    EXPECT_EQ(SendMessage(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 5 * h)), MAKELRESULT(3, 1));
}

TEST(ListBox, MultipleAndExtendedSelection) {
    Parent parent;
    HWND multi = parent.Make(WC_LISTBOX, "", LBS_MULTIPLESEL, 1, RECT{0, 0, 120, 100});
    HWND extended = parent.Make(WC_LISTBOX, "", LBS_EXTENDEDSEL, 2, RECT{0, 0, 120, 100});
    for (HWND list : {multi, extended})
        for (const char *s : {"a", "b", "c", "d", "e"})
            SendMessage(list, LB_ADDSTRING, 0, Str(s));
    const int h = static_cast<int>(SendMessage(multi, LB_GETITEMHEIGHT, 0, 0));
    auto click = [&](HWND list, int item, WPARAM keys) {
        SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(5, item * h + 1));
        SendMessage(list, WM_LBUTTONUP, keys, MAKELPARAM(5, item * h + 1));
    };
    auto selected = [](HWND list) {
        int items[8] = {};
        const LRESULT n = SendMessage(list, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(items));
        return std::vector<int>(items, items + n);
    };
    click(multi, 1, 0);
    click(multi, 3, 0);
    click(multi, 1, 0); // toggles off
    EXPECT_EQ(selected(multi), std::vector<int>{3});
    click(extended, 1, 0);
    click(extended, 3, MK_SHIFT);
    EXPECT_EQ(selected(extended), (std::vector<int>{1, 2, 3}));
    click(extended, 4, MK_CONTROL);
    EXPECT_EQ(SendMessage(extended, LB_GETSELCOUNT, 0, 0), 4);
    click(extended, 0, 0);
    EXPECT_EQ(selected(extended), std::vector<int>{0});
    EXPECT_EQ(SendMessage(extended, LB_SETCURSEL, 0, 0), LB_ERR);
    SendMessage(multi, LB_SETSEL, TRUE, -1);
    EXPECT_EQ(SendMessage(multi, LB_GETSELCOUNT, 0, 0), 5);
}

TEST(ListBox, OwnerDrawnItemsAreMeasuredDrawnAndDeleted) {
    Canvas canvas(200, 200);
    Parent parent(200, 200);
    parent.itemHeight = 20;
    HWND list = parent.Make(WC_LISTBOX, "", LBS_OWNERDRAWFIXED, 8, RECT{0, 0, 100, 100});
    ASSERT_EQ(parent.measures.size(), 1u);
    EXPECT_EQ(parent.measures[0].CtlType, UINT{ODT_LISTBOX});
    EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, 0, 0), 20);
    // Without strings the added value is the item data.
    SendMessage(list, LB_ADDSTRING, 0, 1111);
    SendMessage(list, LB_ADDSTRING, 0, 2222);
    SendMessage(list, LB_SETCURSEL, 1, 0);
    Canvas::Repaint(list);
    ASSERT_EQ(parent.draws.size(), 2u);
    EXPECT_EQ(parent.draws[1].itemID, 1u);
    EXPECT_EQ(parent.draws[1].itemData, 2222u);
    EXPECT_EQ(parent.draws[1].itemState & ODS_SELECTED, UINT{ODS_SELECTED});
    EXPECT_EQ(parent.draws[1].rcItem.top, 20);
    EXPECT_EQ(parent.draws[1].rcItem.bottom, 40);
    std::vector<ULONG_PTR> deleted;
    parent.answer = [&](UINT message, WPARAM, LPARAM lParam, LRESULT *) {
        if (message == WM_DELETEITEM)
            deleted.push_back(reinterpret_cast<DELETEITEMSTRUCT *>(lParam)->itemData);
        return false;
    };
    SendMessage(list, LB_DELETESTRING, 0, 0);
    DestroyWindow(list);
    parent.answer = nullptr;
    EXPECT_EQ(deleted, (std::vector<ULONG_PTR>{1111, 2222}));
}

TEST(ListBox, PaintsTheSelectedItemHighlighted) {
    Canvas canvas(200, 200);
    Parent parent(200, 200);
    HWND list = parent.Make(WC_LISTBOX, "", 0, 1, RECT{0, 0, 100, 100});
    SendMessage(list, LB_ADDSTRING, 0, Str("one"));
    SendMessage(list, LB_ADDSTRING, 0, Str("two"));
    SendMessage(list, LB_SETCURSEL, 1, 0);
    Canvas::Repaint(list);
    const int h = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    EXPECT_EQ(canvas.Pixel(98, h / 2), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(canvas.Pixel(98, h + h / 2), GetSysColor(COLOR_HIGHLIGHT));
}

} // namespace
