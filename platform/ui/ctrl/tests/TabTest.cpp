#include "platform/ui/ctrl/mfc/TabCtrl.h"
#include "platform/ui/ctrl/tests/CtrlTestSupport.h"

#include <gtest/gtest.h>

using ctrltest::Parent;

namespace {

TEST(Tab, ClicksChangeThePageUnlessTheParentRefuses) {
    Parent parent;
    HWND tab = parent.Make(WC_TABCONTROL, "", 0, 4, RECT{0, 0, 300, 200});
    for (int i = 0; i < 3; ++i) {
        TCITEM item{};
        item.mask = TCIF_TEXT | TCIF_PARAM;
        item.pszText = const_cast<LPSTR>(i == 0 ? "Std Color Offset" : "Channel");
        item.lParam = 1000 + i;
        EXPECT_EQ(SendMessage(tab, TCM_INSERTITEM, static_cast<WPARAM>(i),
                              reinterpret_cast<LPARAM>(&item)),
                  i);
    }
    EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(SendMessage(tab, TCM_SETCURSEL, 2, 0), 0); // the program: no notification
    EXPECT_TRUE(parent.notes.empty());
    bool refuse = false;
    std::vector<UINT> codes;
    parent.answer = [&](UINT message, WPARAM, LPARAM lParam, LRESULT *result) {
        if (message != WM_NOTIFY) return false;
        codes.push_back(reinterpret_cast<NMHDR *>(lParam)->code);
        *result = refuse && codes.back() == TCN_SELCHANGING;
        return true;
    };
    RECT second{};
    SendMessage(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    SendMessage(tab, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(second.left + 3, second.top + 3));
    EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(codes, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE, NM_CLICK}));
    refuse = true;
    SendMessage(tab, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), 1);
    parent.answer = nullptr;
    TCITEM item{};
    item.mask = TCIF_PARAM;
    SendMessage(tab, TCM_GETITEM, 2, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.lParam, 1002);
    // The page area lies below the tabs, inside the frame.
    RECT page{0, 0, 300, 200};
    SendMessage(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
    EXPECT_GE(page.top, second.bottom);
    EXPECT_LT(page.right, 300);
    EXPECT_TRUE(SendMessage(tab, TCM_DELETEITEM, 1, 0));
    EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), -1);
    EXPECT_EQ(SendMessage(tab, TCM_GETITEMCOUNT, 0, 0), 2);
}

} // namespace
