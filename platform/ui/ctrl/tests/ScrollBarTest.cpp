#include "platform/ui/ctrl/tests/CtrlTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using ctrltest::Canvas;
using ctrltest::Parent;

namespace {

TEST(ScrollBar, WindowBarsKeepTheirNumbersAndShowWhenNeeded) {
    Parent parent;
    HWND view = parent.Make("Static", "", WS_VSCROLL, 1, RECT{0, 0, 100, 100});
    EXPECT_EQ(GetScrollPos(view, SB_VERT), 0);
    struct Case {
        int min, max;
        UINT page;
        int pos;
        int expectedPos;
        bool shown;
    } cases[] = {
        {0, 500, 100, 250, 250, true},
        {0, 500, 100, 9999, 401, true}, // stops a page short of the end
        {0, 500, 100, -5, 0, true},
        {0, 80, 100, 30, 0, false}, // everything fits: the bar goes
        {10, 20, 0, 15, 15, true},
    };
    for (const Case &c : cases) {
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, c.min, c.max, c.page, c.pos, 0};
        EXPECT_EQ(SetScrollInfo(view, SB_VERT, &info, TRUE), c.expectedPos)
            << c.max << " " << c.pos;
        EXPECT_EQ((GetWindowLong(view, GWL_STYLE) & WS_VSCROLL) != 0, c.shown) << c.max;
        SCROLLINFO back{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        ASSERT_TRUE(GetScrollInfo(view, SB_VERT, &back));
        EXPECT_EQ(back.nPos, c.expectedPos);
        EXPECT_EQ(back.nMax, c.max);
    }
    EXPECT_EQ(SetScrollPos(view, SB_VERT, 12, TRUE), 15);
    int min = 0, max = 0;
    EXPECT_TRUE(GetScrollRange(view, SB_VERT, &min, &max));
    EXPECT_EQ(max, 20);
    EXPECT_EQ(GetScrollPos(view, SB_HORZ), 0); // the other bar is apart
    ShowScrollBar(view, SB_BOTH, FALSE);
    EXPECT_FALSE(GetWindowLong(view, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL));
}

TEST(ScrollBar, ControlReportsAndLeavesThePositionToItsParent) {
    Parent parent;
    HWND bar = parent.Make(WC_SCROLLBAR, "", SBS_VERT, 2, RECT{0, 0, 16, 200});
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 99, 10, 50, 0};
    SetScrollInfo(bar, SB_CTL, &info, TRUE);
    std::vector<std::pair<UINT, int>> seen;
    parent.answer = [&](UINT message, WPARAM wParam, LPARAM lParam, LRESULT *) {
        if (message != WM_VSCROLL) return false;
        EXPECT_EQ(reinterpret_cast<HWND>(lParam), bar);
        seen.push_back({LOWORD(wParam), static_cast<short>(HIWORD(wParam))});
        return true;
    };
    SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 3));   // the upper arrow
    SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 196)); // the lower arrow
    SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 20));  // the track above the thumb
    // Dragging the thumb to the bottom of the track tracks the last position a page can start.
    const int thumbY = 16 + (200 - 32 - 16) * 50 / 90 + 4;
    SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, thumbY));
    SendMessage(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(8, 400));
    SendMessage(bar, WM_LBUTTONUP, 0, MAKELPARAM(8, 400));
    parent.answer = nullptr;
    const std::vector<std::pair<UINT, int>> expected{
        {SB_LINEUP, 0},      {SB_ENDSCROLL, 0},      {SB_LINEDOWN, 0},
        {SB_ENDSCROLL, 0},   {SB_PAGEUP, 0},         {SB_ENDSCROLL, 0},
        {SB_THUMBTRACK, 90}, {SB_THUMBPOSITION, 90}, {SB_ENDSCROLL, 0},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50); // unchanged until the parent moves it
}

// Each end box shows an arrow pointing away from the track: one pixel at its tip, seven across
// its back.
TEST(ScrollBar, EndBoxesShowArrowsPointingOutwards) {
    Canvas canvas(200, 200);
    Parent parent(200, 200);
    parent.Make(WC_SCROLLBAR, "", SBS_VERT, 1, RECT{0, 0, 16, 100});
    parent.Make(WC_SCROLLBAR, "", SBS_HORZ, 2, RECT{40, 0, 140, 16});
    Canvas::Repaint(parent.hwnd);
    enum { Up, Down, Left, Right };
    const struct {
        RECT box;
        int way;
    } cases[] = {{{0, 0, 16, 16}, Up},
                 {{0, 84, 16, 100}, Down},
                 {{40, 0, 56, 16}, Left},
                 {{124, 0, 140, 16}, Right}};
    const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
    for (const auto &c : cases) {
        // The ink counted across each line of the box, in the arrow's direction of travel.
        const bool rows = c.way == Up || c.way == Down;
        std::vector<int> lines;
        for (int a = 0; a < 16; ++a) {
            int count = 0;
            for (int b = 0; b < 16; ++b) {
                const int x = c.box.left + (rows ? b : a), y = c.box.top + (rows ? a : b);
                count += canvas.Pixel(x, y) == ink;
            }
            if (count) lines.push_back(count);
        }
        if (c.way == Down || c.way == Right) std::reverse(lines.begin(), lines.end());
        EXPECT_EQ(lines, (std::vector<int>{1, 3, 5, 7})) << "case " << c.way;
    }
}

} // namespace
