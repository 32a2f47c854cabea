#include "platform/ui/ctrl/mfc/StatusBar.h"
#include "platform/ui/ctrl/tests/CtrlTestSupport.h"

#include <gtest/gtest.h>

using ctrltest::Parent;

namespace {

TEST(StatusBar, StaysAlongTheBottomWithItsParts) {
    Parent parent(400, 300);
    HWND bar = parent.Make(STATUSCLASSNAME, "", 0, 1, RECT{0, 0, 10, 10});
    RECT r;
    GetWindowRect(bar, &r);
    POINT at{r.left, r.top};
    ScreenToClient(parent.hwnd, &at);
    EXPECT_EQ(at.y + (r.bottom - r.top), 300);
    EXPECT_EQ(r.right - r.left, 400);
    const int edges[] = {100, 250, -1};
    EXPECT_TRUE(SendMessage(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges)));
    EXPECT_TRUE(SendMessage(bar, SB_SETTEXT, 2, reinterpret_cast<LPARAM>("Ready")));
    char text[16] = {};
    EXPECT_EQ(LOWORD(SendMessage(bar, SB_GETTEXT, 2, reinterpret_cast<LPARAM>(text))), 5);
    EXPECT_STREQ(text, "Ready");
    RECT last{};
    SendMessage(bar, SB_GETRECT, 2, reinterpret_cast<LPARAM>(&last));
    EXPECT_EQ(last.left, 250);
    EXPECT_EQ(last.right, 400);
    EXPECT_FALSE(SendMessage(bar, SB_SETTEXT, 3, reinterpret_cast<LPARAM>("no part")));
    // The parent grows and passes its size on.
    MoveWindow(parent.hwnd, 0, 0, 500, 350, FALSE);
    SendMessage(bar, WM_SIZE, 0, MAKELPARAM(500, 350));
    GetWindowRect(bar, &r);
    EXPECT_EQ(r.right - r.left, 500);
}

TEST(StatusBar, WrapperPanesStretchAndTakeTheirTexts) {
    Parent parent(400, 300);
    CStatusBar bar;
    ASSERT_TRUE(bar.Create(CWnd::FromHandle(parent.hwnd)));
    const UINT indicators[] = {ID_SEPARATOR, 59137, 59138};
    ASSERT_TRUE(bar.SetIndicators(indicators, 3));
    EXPECT_EQ(bar.CommandToIndex(59138), 2);
    EXPECT_EQ(bar.GetItemID(1), 59137u);
    bar.SetPaneInfo(1, 59137, SBPS_NORMAL, 60);
    bar.SetPaneInfo(2, 59138, SBPS_NORMAL, 40);
    CRect first, second;
    bar.GetItemRect(0, &first);
    bar.GetItemRect(1, &second);
    EXPECT_EQ(first.Width(), 400 - (60 + 8) - (40 + 8)); // the separator pane stretches
    EXPECT_EQ(second.Width(), 68);
    EXPECT_TRUE(bar.SetPaneText(0, "Printing 3 of 10"));
    EXPECT_STREQ(bar.GetPaneText(0), "Printing 3 of 10");
}

} // namespace
