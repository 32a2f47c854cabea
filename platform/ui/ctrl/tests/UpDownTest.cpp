#include "platform/ui/ctrl/mfc/SpinButtonCtrl.h"
#include "platform/ui/ctrl/tests/CtrlTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using ctrltest::Parent;

namespace {

std::string TextOf(HWND hwnd) {
    char buffer[32] = {};
    GetWindowText(hwnd, buffer, sizeof buffer);
    return buffer;
}

TEST(UpDown, ArrowsStepTheBuddyAndAskTheParent) {
    Parent parent;
    HWND edit = parent.Make(WC_EDIT, "", 0, 1, RECT{0, 0, 60, 20});
    HWND spin = parent.Make(UPDOWN_CLASS, "", UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ARROWKEYS, 2,
                            RECT{60, 0, 76, 20});
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(spin, UDM_GETBUDDY, 0, 0)), edit);
    int lower = 0, upper = 0;
    SendMessage(spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower),
                reinterpret_cast<LPARAM>(&upper));
    EXPECT_EQ(lower, 100); // the original's default range runs downwards
    SendMessage(spin, UDM_SETRANGE32, 1, 3);
    SendMessage(spin, UDM_SETPOS32, 0, 2);
    EXPECT_EQ(TextOf(edit), "2");
    std::vector<std::pair<int, int>> asked;
    bool refuse = false;
    parent.answer = [&](UINT message, WPARAM, LPARAM lParam, LRESULT *result) {
        if (message != WM_NOTIFY) return false;
        auto *nm = reinterpret_cast<NMUPDOWN *>(lParam);
        asked.push_back({nm->iPos, nm->iDelta});
        *result = refuse;
        return true;
    };
    SendMessage(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 2)); // the upper box
    SendMessage(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 2)); // stays at the top
    EXPECT_EQ(TextOf(edit), "3");
    SetWindowText(edit, "1"); // typed: the next step starts there
    SendMessage(spin, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), 2);
    refuse = true;
    SendMessage(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 18));
    parent.answer = nullptr;
    EXPECT_EQ(TextOf(edit), "2");
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{2, 1}, {3, 1}, {1, 1}, {2, -1}}));
}

TEST(UpDown, WrapsAtTheEndsWhenAsked) {
    Parent parent;
    HWND spin = parent.Make(UPDOWN_CLASS, "", UDS_WRAP, 2, RECT{0, 0, 16, 20});
    SendMessage(spin, UDM_SETRANGE, 0, MAKELPARAM(5, 0)); // lower 0, upper 5
    SendMessage(spin, UDM_SETPOS, 0, MAKELPARAM(5, 0));
    SendMessage(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 2));
    EXPECT_EQ(LOWORD(SendMessage(spin, UDM_GETPOS, 0, 0)), 0);
    SendMessage(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 18));
    EXPECT_EQ(LOWORD(SendMessage(spin, UDM_GETPOS, 0, 0)), 5);
}

} // namespace
