#include "platform/ui/ctrl/mfc/SliderCtrl.h"
#include "platform/ui/ctrl/tests/CtrlTestSupport.h"

#include <gtest/gtest.h>

using ctrltest::Parent;

namespace {

TEST(Trackbar, UserMovesAreReportedAsScrollCodes) {
    Parent parent;
    HWND bar = parent.Make(TRACKBAR_CLASS, "", TBS_AUTOTICKS, 1079, RECT{0, 0, 216, 30});
    SendMessage(bar, TBM_SETRANGEMIN, FALSE, 1);
    SendMessage(bar, TBM_SETRANGEMAX, TRUE, 50);
    SendMessage(bar, TBM_SETPOS, TRUE, 25);
    SendMessage(bar, TBM_SETPOS, TRUE, 99); // kept in the range
    EXPECT_EQ(SendMessage(bar, TBM_GETPOS, 0, 0), 50);
    SendMessage(bar, TBM_SETPOS, TRUE, 25);
    SendMessage(bar, TBM_SETPAGESIZE, 0, 10);
    std::vector<std::pair<UINT, int>> seen; // code, position after
    parent.answer = [&](UINT message, WPARAM wParam, LPARAM lParam, LRESULT *) {
        if (message != WM_HSCROLL) return false;
        EXPECT_EQ(reinterpret_cast<HWND>(lParam), bar);
        seen.push_back({LOWORD(wParam), static_cast<int>(SendMessage(bar, TBM_GETPOS, 0, 0))});
        return true;
    };
    SendMessage(bar, WM_KEYDOWN, VK_RIGHT, 0);
    SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 15)); // left of the thumb
    RECT thumb{};
    SendMessage(bar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    const int y = (thumb.top + thumb.bottom) / 2;
    SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((thumb.left + thumb.right) / 2, y));
    SendMessage(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(208, y)); // the track's end
    SendMessage(bar, WM_LBUTTONUP, 0, MAKELPARAM(208, y));
    SendMessage(bar, WM_KEYDOWN, VK_HOME, 0);
    parent.answer = nullptr;
    const std::vector<std::pair<UINT, int>> expected{
        {TB_LINEDOWN, 26}, {TB_ENDTRACK, 26},   {TB_PAGEUP, 16},
        {TB_ENDTRACK, 16}, {TB_THUMBTRACK, 50}, {TB_THUMBPOSITION, 50},
        {TB_ENDTRACK, 50}, {TB_TOP, 1},         {TB_ENDTRACK, 1},
    };
    EXPECT_EQ(seen, expected);
}

} // namespace
