#include "platform/ui/ctrl/tests/CtrlTestSupport.h"

#include <gtest/gtest.h>

using ctrltest::Canvas;
using ctrltest::Parent;

namespace {

const RECT kBox{10, 10, 110, 34};

TEST(Button, ClicksStepTheCheckStateOfEachType) {
    struct Case {
        DWORD type;
        std::vector<LRESULT> afterClicks;
    } cases[] = {
        {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
        {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
        {BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED}}, // the parent checks it
        {BS_PUSHBUTTON, {BST_UNCHECKED}},
    };
    Parent parent;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        parent.Clear();
        HWND b = parent.Make(WC_BUTTON, "b", c.type, 7, kBox);
        for (LRESULT expected : c.afterClicks) {
            SendMessage(b, BM_CLICK, 0, 0);
            EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), expected);
        }
        EXPECT_EQ(parent.Codes(7), std::vector<UINT>(c.afterClicks.size(), BN_CLICKED));
        DestroyWindow(b);
    }
}

TEST(Button, SetCheckKeepsTheValueInTheTypesRange) {
    Parent parent;
    HWND check = parent.Make(WC_BUTTON, "c", BS_AUTOCHECKBOX, 1, kBox);
    HWND three = parent.Make(WC_BUTTON, "t", BS_3STATE, 2, kBox);
    HWND push = parent.Make(WC_BUTTON, "p", BS_PUSHBUTTON, 3, kBox);
    SendMessage(check, BM_SETCHECK, BST_INDETERMINATE, 0);
    EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), BST_CHECKED);
    SendMessage(three, BM_SETCHECK, BST_INDETERMINATE, 0);
    EXPECT_EQ(SendMessage(three, BM_GETCHECK, 0, 0), BST_INDETERMINATE);
    SendMessage(three, BM_SETCHECK, 7, 0); // not a state: ignored
    EXPECT_EQ(SendMessage(three, BM_GETCHECK, 0, 0), BST_INDETERMINATE);
    SendMessage(push, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessage(push, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_TRUE(parent.commands.empty()); // setting a check notifies nobody
}

TEST(Button, AutoRadioButtonsUncheckTheirGroupOnly) {
    Parent parent;
    HWND a = parent.Make(WC_BUTTON, "a", BS_AUTORADIOBUTTON | WS_GROUP, 1, kBox);
    HWND b = parent.Make(WC_BUTTON, "b", BS_AUTORADIOBUTTON, 2, kBox);
    HWND c = parent.Make(WC_BUTTON, "c", BS_AUTORADIOBUTTON, 3, kBox);
    HWND other = parent.Make(WC_BUTTON, "x", BS_AUTORADIOBUTTON | WS_GROUP, 4, kBox);
    SendMessage(other, BM_CLICK, 0, 0);
    SendMessage(a, BM_CLICK, 0, 0);
    SendMessage(c, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessage(other, BM_GETCHECK, 0, 0), BST_CHECKED);
    // The checked button is the group's tab stop.
    EXPECT_TRUE(GetWindowLong(c, GWL_STYLE) & WS_TABSTOP);
    EXPECT_FALSE(GetWindowLong(a, GWL_STYLE) & WS_TABSTOP);
    EXPECT_EQ(IsDlgButtonChecked(parent.hwnd, 3), BST_CHECKED);
}

TEST(Button, DialogCodesTellTheDialogManagerTheKind) {
    struct Case {
        DWORD style;
        LRESULT code;
    } cases[] = {
        {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {BS_RADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {BS_AUTOCHECKBOX, DLGC_BUTTON},
        {BS_GROUPBOX, DLGC_STATIC},
    };
    Parent parent;
    for (const Case &c : cases) {
        HWND b = parent.Make(WC_BUTTON, "", c.style, 1, kBox);
        EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), c.code) << c.style;
        DestroyWindow(b);
    }
}

TEST(Button, MouseReleaseOutsideCancelsTheClick) {
    Parent parent;
    HWND b = parent.Make(WC_BUTTON, "ok", BS_PUSHBUTTON, 5, kBox);
    SendMessage(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(GetCapture(), b);
    EXPECT_TRUE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
    SendMessage(b, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(500, 5));
    EXPECT_FALSE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
    SendMessage(b, WM_LBUTTONUP, 0, MAKELPARAM(500, 5));
    EXPECT_TRUE(parent.Codes(5).empty());
    EXPECT_EQ(GetCapture(), nullptr);

    SendMessage(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessage(b, WM_LBUTTONUP, 0, MAKELPARAM(6, 6));
    SendMessage(b, WM_KEYDOWN, VK_SPACE, 0);
    SendMessage(b, WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(parent.Codes(5), (std::vector<UINT>{BN_CLICKED, BN_CLICKED}));
    EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0), BST_FOCUS);
}

TEST(Button, NotifyStyleReportsFocusAndDoubleClicks) {
    Parent parent;
    HWND plain = parent.Make(WC_BUTTON, "p", BS_PUSHBUTTON, 1, kBox);
    HWND notify = parent.Make(WC_BUTTON, "n", BS_PUSHBUTTON | BS_NOTIFY, 2, kBox);
    SetFocus(notify);
    SendMessage(notify, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, 2));
    SetFocus(plain);
    SendMessage(plain, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessage(plain, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(parent.Codes(2), (std::vector<UINT>{BN_SETFOCUS, BN_DOUBLECLICKED, BN_KILLFOCUS}));
    // Without BS_NOTIFY a double click is a second press.
    EXPECT_EQ(parent.Codes(1), std::vector<UINT>{BN_CLICKED});
}

TEST(Button, OwnerDrawnButtonIsDrawnByTheParent) {
    Canvas canvas(200, 100);
    Parent parent(200, 100);
    HWND b = parent.Make(WC_BUTTON, "od", BS_OWNERDRAW, 9, kBox);
    Canvas::Repaint(b);
    ASSERT_FALSE(parent.draws.empty());
    const DRAWITEMSTRUCT &entire = parent.draws.back();
    EXPECT_EQ(entire.CtlType, UINT{ODT_BUTTON});
    EXPECT_EQ(entire.CtlID, 9u);
    EXPECT_EQ(entire.itemAction, UINT{ODA_DRAWENTIRE});
    EXPECT_EQ(entire.hwndItem, b);
    EXPECT_NE(entire.hDC, nullptr);
    EXPECT_EQ(entire.rcItem.right, 100);
    EXPECT_EQ(entire.rcItem.bottom, 24);

    parent.Clear();
    SendMessage(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    // Focus first, then the pressed look, each drawn at once.
    ASSERT_EQ(parent.draws.size(), 2u);
    EXPECT_EQ(parent.draws[0].itemAction, UINT{ODA_FOCUS});
    EXPECT_EQ(parent.draws[1].itemAction, UINT{ODA_SELECT});
    EXPECT_EQ(parent.draws[1].itemState, UINT{ODS_SELECTED | ODS_FOCUS});
    SendMessage(b, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(parent.draws.back().itemAction, UINT{ODA_SELECT});
    EXPECT_EQ(parent.draws.back().itemState, UINT{ODS_FOCUS});
    EXPECT_EQ(parent.Codes(9), std::vector<UINT>{BN_CLICKED});
}

TEST(Button, PaintsAFlatFaceAndTheCheckGlyph) {
    Canvas canvas(200, 100);
    Parent parent(200, 100);
    HWND push = parent.Make(WC_BUTTON, "", BS_PUSHBUTTON, 1, RECT{0, 0, 60, 20});
    HWND check = parent.Make(WC_BUTTON, "", BS_AUTOCHECKBOX, 2, RECT{0, 40, 60, 53});
    Canvas::Repaint(parent.hwnd);
    EXPECT_EQ(canvas.Pixel(0, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(canvas.Pixel(30, 10), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(canvas.Pixel(6, 46), GetSysColor(COLOR_WINDOW)); // inside the empty box

    SendMessage(check, BM_CLICK, 0, 0);
    SendMessage(push, BM_SETSTATE, TRUE, 0);
    UpdateWindow(check);
    UpdateWindow(push);
    EXPECT_EQ(canvas.Pixel(30, 10), GetSysColor(COLOR_BTNSHADOW)); // pressed face
    int ink = 0;
    for (int y = 40; y < 53; ++y)
        for (int x = 1; x < 12; ++x)
            ink += canvas.Pixel(x, y) == GetSysColor(COLOR_WINDOWTEXT);
    EXPECT_GT(ink, 6);
}

TEST(Button, BitmapButtonShowsItsBitmapInsteadOfItsText) {
    Canvas canvas(200, 100);
    Parent parent(200, 100);
    HWND plain = parent.Make(WC_BUTTON, "", BS_PUSHBUTTON, 1, RECT{0, 0, 40, 20});
    HWND picture = parent.Make(WC_BUTTON, "", BS_PUSHBUTTON | BS_BITMAP, 2, RECT{0, 40, 40, 60});
    // A red 8 x 6 bitmap, given to both: only the BS_BITMAP button shows it, in its middle.
    std::vector<UINT32> red(8 * 6, 0x00FF0000);
    HBITMAP bitmap = CreateBitmap(8, 6, 1, 32, red.data());
    SendMessage(plain, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    SendMessage(picture, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    Canvas::Repaint(parent.hwnd);
    EXPECT_EQ(canvas.Pixel(20, 10), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(canvas.Pixel(16, 47), RGB(255, 0, 0));
    EXPECT_EQ(canvas.Pixel(23, 52), RGB(255, 0, 0));
    EXPECT_EQ(canvas.Pixel(15, 50), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(canvas.Pixel(24, 50), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(SendMessage(picture, BM_GETIMAGE, IMAGE_BITMAP, 0),
              reinterpret_cast<LRESULT>(bitmap));
    DestroyWindow(plain);
    DestroyWindow(picture);
    DeleteObject(bitmap);
}

} // namespace
