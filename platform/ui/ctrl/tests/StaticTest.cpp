#include "platform/ui/ctrl/tests/CtrlTestSupport.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/res/ResourceChain.h"
#include "testsupport/TestData.h"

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
    RECT placed{};
    GetWindowRect(s, &placed); // the control takes the bitmap's size
    EXPECT_EQ(placed.right - placed.left, 2);
    EXPECT_EQ(placed.bottom - placed.top, 2);
    DestroyWindow(s);
    DeleteObject(first);
    DeleteObject(second);
}

// A dialog template's bitmap and icon statics load the image their title names (an id or a
// name) from the resource chain and take its size, as the dialog manager makes them.
TEST(Static, ImageNamedByTheTemplateIsLoadedAndSizesTheControl) {
    constexpr UINT kDialog = 200;
    constexpr int kBitmap = 1001, kIcon = 1002, kNamed = 1003, kCentred = 1004, kMissing = 1005;
    HMODULE module =
        plat::res::LoadResourceModule(plat::test::TestData("CtrlTestPictures.dll").c_str());
    ASSERT_NE(module, nullptr);
    plat::ui::DialogTemplate t;
    ASSERT_TRUE(plat::ui::LoadChainDialogTemplate(kDialog, t));
    Canvas canvas(400, 200);
    HWND dialog = CreateDialogIndirectParam(nullptr, &t, nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    Canvas::Repaint(dialog);

    auto placed = [&](int id) {
        RECT r{};
        GetWindowRect(GetDlgItem(dialog, id), &r);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT *>(&r), 2);
        return r;
    };
    // logo.bmp is 4 x 2: its bottom row is red, green, blue, white.
    for (int id : {kBitmap, kNamed}) {
        SCOPED_TRACE(id);
        const RECT r = placed(id);
        EXPECT_EQ(r.right - r.left, 4);
        EXPECT_EQ(r.bottom - r.top, 2);
        EXPECT_NE(SendDlgItemMessage(dialog, id, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
        EXPECT_EQ(canvas.Pixel(r.left, r.top + 1), RGB(255, 0, 0));
        EXPECT_EQ(canvas.Pixel(r.left + 3, r.top + 1), RGB(255, 255, 255));
    }
    // app.ico holds a red 16 x 16 and a green 32 x 32 picture: the icon size is taken.
    const RECT icon = placed(kIcon);
    EXPECT_EQ(icon.right - icon.left, GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(icon.bottom - icon.top, GetSystemMetrics(SM_CYICON));
    EXPECT_NE(SendDlgItemMessage(dialog, kIcon, STM_GETICON, 0, 0), 0);
    EXPECT_EQ(canvas.Pixel(icon.left + 20, icon.top + 20), RGB(0, 255, 0));
    // A centred image keeps the control's size, on the colour of its top-left pixel (black);
    // a missing one leaves the control empty.
    RECT centred = placed(kCentred);
    RECT asWritten{100, 10, 140, 30};
    MapDialogRect(dialog, &asWritten);
    EXPECT_EQ(centred.right - centred.left, asWritten.right - asWritten.left);
    EXPECT_EQ(canvas.Pixel((centred.left + centred.right) / 2 - 2, (centred.top + centred.bottom) / 2),
              RGB(255, 0, 0));
    EXPECT_EQ(canvas.Pixel(centred.left + 1, centred.top + 1), RGB(0, 0, 0));
    EXPECT_EQ(canvas.Pixel(centred.right - 1, centred.bottom - 1), RGB(0, 0, 0));
    EXPECT_EQ(SendDlgItemMessage(dialog, kMissing, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);

    // An image handed in takes the loaded one's place, which goes back to the caller.
    HBITMAP own = CreateBitmap(8, 8, 1, 32, nullptr);
    HGDIOBJ loaded = reinterpret_cast<HGDIOBJ>(SendDlgItemMessage(
        dialog, kBitmap, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(own)));
    EXPECT_NE(loaded, nullptr);
    EXPECT_EQ(placed(kBitmap).right - placed(kBitmap).left, 8);
    DestroyWindow(dialog);
    EXPECT_TRUE(DeleteObject(loaded));
    DeleteObject(own);
    plat::res::FreeResourceModule(module);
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
