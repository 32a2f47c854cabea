#include "platform/ui/ctrl/tests/CtrlTestSupport.h"

#include <gtest/gtest.h>

using ctrltest::Canvas;
using ctrltest::Parent;

namespace {

TEST(Static, OnlyNotifyStyleTakesTheMouse) {
    Parent parent;
    HWND quiet = parent.Make(WC_STATIC, "q", SS_LEFT, 1, RECT{0, 0, 50, 20});
    HWND loud = parent.Make(WC_STATIC, "l", SS_LEFT | SS_NOTIFY, 2, RECT{0, 30, 50, 50});
    EXPECT_EQ(SendMessage(quiet, WM_NCHITTEST, 0, MAKELPARAM(5, 5)), HTTRANSPARENT);
    EXPECT_EQ(SendMessage(loud, WM_NCHITTEST, 0, MAKELPARAM(5, 35)), HTCLIENT);
    for (HWND s : {quiet, loud}) {
        SendMessage(s, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        SendMessage(s, WM_LBUTTONUP, 0, 0);
        SendMessage(s, WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
    }
    EXPECT_TRUE(parent.Codes(1).empty());
    EXPECT_EQ(parent.Codes(2), (std::vector<UINT>{STN_CLICKED, STN_DBLCLK}));
}

TEST(Static, ShowsItsBitmapAndHandsBackThePreviousOne) {
    Canvas canvas(100, 100);
    Parent parent(100, 100);
    HWND s = parent.Make(WC_STATIC, "", SS_BITMAP, 1, RECT{10, 10, 40, 40});
    const DWORD red[4] = {0x00FF0000, 0x00FF0000, 0x00FF0000, 0x00FF0000};
    HBITMAP first = CreateBitmap(2, 2, 1, 32, red);
    HBITMAP second = CreateBitmap(2, 2, 1, 32, red);
    EXPECT_EQ(SendMessage(s, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(first)), 0);
    EXPECT_EQ(SendMessage(s, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(second)),
              reinterpret_cast<LRESULT>(first));
    EXPECT_EQ(SendMessage(s, STM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(second));
    EXPECT_EQ(SendMessage(s, STM_GETIMAGE, IMAGE_ICON, 0), 0);
    Canvas::Repaint(s);
    EXPECT_EQ(canvas.Pixel(11, 11), RGB(255, 0, 0));
    EXPECT_EQ(canvas.Pixel(13, 13), GetSysColor(COLOR_BTNFACE));
    DestroyWindow(s);
    DeleteObject(first);
    DeleteObject(second);
}

TEST(Static, ParentColoursTheTextBackground) {
    Canvas canvas(100, 60);
    Parent parent(100, 60);
    HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
    HWND asked = nullptr;
    parent.answer = [&](UINT message, WPARAM, LPARAM lParam, LRESULT *result) {
        if (message != WM_CTLCOLORSTATIC) return false;
        asked = reinterpret_cast<HWND>(lParam);
        *result = reinterpret_cast<LRESULT>(green);
        return true;
    };
    HWND s = parent.Make(WC_STATIC, "text", SS_LEFT, 1, RECT{0, 0, 100, 30});
    HWND black = parent.Make(WC_STATIC, "", SS_BLACKRECT, 2, RECT{0, 40, 10, 50});
    Canvas::Repaint(parent.hwnd);
    EXPECT_EQ(asked, s);
    EXPECT_EQ(canvas.Pixel(98, 28), RGB(0, 200, 0));
    EXPECT_EQ(canvas.Pixel(5, 45), GetSysColor(COLOR_WINDOWFRAME));
    DestroyWindow(black);
    DestroyWindow(s);
    parent.answer = nullptr;
    DeleteObject(green);
}

} // namespace
