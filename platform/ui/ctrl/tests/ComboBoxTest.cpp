#include "platform/ui/ctrl/tests/CtrlTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using ctrltest::Canvas;
using ctrltest::Parent;

namespace {

LPARAM Str(const char *s) {
    return reinterpret_cast<LPARAM>(s);
}

std::string TextOf(HWND hwnd) {
    char buffer[128] = {};
    GetWindowText(hwnd, buffer, sizeof buffer);
    return buffer;
}

COMBOBOXINFO Info(HWND combo) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    SendMessage(combo, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return info;
}

TEST(ComboBox, DropDownListChosenWithTheMouse) {
    Parent parent;
    HWND combo =
        parent.Make(WC_COMBOBOX, "", CBS_DROPDOWNLIST | WS_VSCROLL, 4, RECT{10, 10, 160, 150});
    RECT r;
    GetWindowRect(combo, &r);
    EXPECT_LT(r.bottom - r.top, 40); // the field only; the rest is the list's
    for (const char *s : {"red", "green", "blue"})
        SendMessage(combo, CB_ADDSTRING, 0, Str(s));
    SendMessage(combo, CB_SETITEMDATA, 2, 42);
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(TextOf(combo), "green");
    parent.Clear();

    SendMessage(combo, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    HWND list = Info(combo).hwndList;
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(IsWindowVisible(list));
    RECT lr;
    GetWindowRect(list, &lr);
    EXPECT_EQ(lr.top, r.bottom);
    const int h = static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
    SendMessage(list, WM_MOUSEMOVE, 0, MAKELPARAM(5, 2 * h + 3));
    SendMessage(list, WM_LBUTTONUP, 0, MAKELPARAM(5, 2 * h + 3));
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_FALSE(IsWindowVisible(list));
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 2, 0), 42);
    EXPECT_EQ(TextOf(combo), "blue");
    EXPECT_EQ(parent.Codes(4), (std::vector<UINT>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE,
                                                  CBN_SELENDOK, CBN_CLOSEUP}));
}

TEST(ComboBox, CancellingTheListKeepsTheFormerItem) {
    Parent parent;
    HWND combo = parent.Make(WC_COMBOBOX, "", CBS_DROPDOWNLIST, 4, RECT{10, 10, 160, 150});
    for (const char *s : {"one", "two", "three"})
        SendMessage(combo, CB_ADDSTRING, 0, Str(s));
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    SetFocus(combo);
    SendMessage(combo, WM_KEYDOWN, VK_F4, 0);
    SendMessage(combo, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    parent.Clear();
    SendMessage(combo, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(TextOf(combo), "one");
    EXPECT_EQ(parent.Codes(4), (std::vector<UINT>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
    // Closed, the arrows step through the items; a letter jumps to the next item it starts.
    SendMessage(combo, WM_KEYDOWN, VK_DOWN, 0);
    SendMessage(combo, WM_CHAR, 'o', 0);
    EXPECT_EQ(TextOf(combo), "one");
    EXPECT_EQ(SendMessage(combo, WM_SETTEXT, 0, Str("three")), TRUE);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessage(combo, WM_SETTEXT, 0, Str("four")), CB_ERR);
}

TEST(ComboBox, EditableComboReportsTypingAndTakesTheChosenItem) {
    Parent parent;
    HWND combo = parent.Make(WC_COMBOBOX, "start", CBS_DROPDOWN, 6, RECT{0, 0, 150, 120});
    HWND edit = Info(combo).hwndItem;
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(TextOf(edit), "start");
    SendMessage(combo, CB_ADDSTRING, 0, Str("alpha"));
    SendMessage(combo, CB_ADDSTRING, 0, Str("beta"));
    SendMessage(combo, CB_LIMITTEXT, 8, 0);
    parent.Clear();
    SetFocus(combo); // goes on to the edit
    EXPECT_EQ(GetFocus(), edit);
    SendMessage(edit, EM_SETSEL, 0, -1);
    for (char c : std::string("typed text"))
        SendMessage(edit, WM_CHAR, static_cast<WPARAM>(c), 0);
    EXPECT_EQ(TextOf(combo), "typed te");
    SendMessage(edit, WM_KEYDOWN, VK_DOWN, 0); // the edit leaves the arrows to the combo box
    EXPECT_EQ(TextOf(combo), "alpha");
    std::vector<UINT> codes = parent.Codes(6);
    EXPECT_EQ(codes.front(), UINT{CBN_SETFOCUS});
    EXPECT_EQ(std::count(codes.begin(), codes.end(), UINT{CBN_EDITCHANGE}), 8);
    EXPECT_EQ(codes.back(), UINT{CBN_SELCHANGE});
    SendMessage(combo, CB_SETEDITSEL, 0, MAKELPARAM(1, 3));
    EXPECT_EQ(SendMessage(combo, CB_GETEDITSEL, 0, 0), MAKELRESULT(1, 3));
}

TEST(ComboBox, OwnerDrawnFieldAndItemsCarryTheirData) {
    Canvas canvas(300, 300);
    Parent parent(300, 300);
    parent.itemHeight = 18;
    HWND combo = parent.Make(WC_COMBOBOX, "", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 9,
                             RECT{0, 0, 150, 120});
    ASSERT_EQ(parent.measures.size(), 2u); // the field (item -1), then the list items
    EXPECT_EQ(parent.measures[0].itemID, static_cast<UINT>(-1));
    EXPECT_EQ(parent.measures[1].CtlType, UINT{ODT_COMBOBOX});
    EXPECT_EQ(parent.measures[1].CtlID, 9u);
    static int marker = 1;
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(&marker));
    SendMessage(combo, CB_ADDSTRING, 0, 0);
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    parent.Clear();
    Canvas::Repaint(combo);
    ASSERT_EQ(parent.draws.size(), 1u);
    EXPECT_EQ(parent.draws[0].itemState & ODS_COMBOBOXEDIT, UINT{ODS_COMBOBOXEDIT});
    EXPECT_EQ(parent.draws[0].itemData, reinterpret_cast<ULONG_PTR>(&marker));
    EXPECT_EQ(parent.draws[0].hwndItem, combo);

    parent.Clear();
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    Canvas::Repaint(Info(combo).hwndList);
    ASSERT_EQ(parent.draws.size(), 2u);
    EXPECT_EQ(parent.draws[0].CtlType, UINT{ODT_COMBOBOX});
    EXPECT_EQ(parent.draws[0].itemState & ODS_SELECTED, UINT{ODS_SELECTED});
    EXPECT_EQ(parent.draws[1].itemID, 1u);
    EXPECT_EQ(parent.draws[1].rcItem.bottom - parent.draws[1].rcItem.top, 18);
    SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
    DestroyWindow(combo);
}

} // namespace
