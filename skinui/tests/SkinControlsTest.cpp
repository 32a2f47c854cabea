/*
 * Gtest cases that place skinned controls in a skinned dialog, drive them with mouse moves, clicks
 * and timer or hover messages, and check either the state a control reports or the pixels it
 * leaves on a canvas or memory picture. Host builds the dialog before each control is made and
 * destroys it last. DrawInto calls a control's DrawItem straight onto a memory picture, so owner
 * drawing can be checked without a window paint. PumpUntilIdle follows creation and injected input
 * so queued messages are handled before anything is asserted, and pixel tests create their
 * skintest::Canvas before the dialog.
 */
#include "skinui/QZImage.h"
#include "skinui/QZDialogEx.h"
#include "skinui/HotTxtctrl.h"
#include "skinui/QZEditEx.h"
#include "skinui/QZHeaderCtrlEx.h"
#include "skinui/QZProgressCtrlEx.h"
#include "skinui/SkinBtn.h"
#include "skinui/SkinRes.h"
#include "skinui/SkinTab.h"
#include "skinui/XPButton.h"
#include "skinui/XPComboBox.h"
#include "skinui/detail/SkinDraw.h"
#include "skinui/tests/SkinTestSupport.h"

#include "platform/ui/Backend.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/WindowDC.h"
#include "platform/ui/res/ImageResources.h"

#include "platform/ui/gdi/SurfaceDC.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

using plat::ui::test::MoveMouse;
using plat::ui::test::PumpUntilIdle;

// A plain skinned dialog that hosts one control made by the test.
struct Host {
    CQZDialogEx dialog;
    Host() {
        // Set before CreateIndirect so the setting is in place while the dialog is created.
        dialog.EnableClsBtn(0);
        auto t = skintest::Template(300, 200);
        // The result is not checked here; tests that need a failed creation to stop build the
        // dialog themselves.
        dialog.CreateIndirect(&t);
        // Lets the creation messages finish before a test adds its own child.
        PumpUntilIdle();
    }
    ~Host() { dialog.DestroyWindow(); }
};

TEST(SkinBtn, HoverPressAndDisableChangeTheDrawnState) {
    Host host;
    CSkinBtn button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE, CRect(40, 40, 56, 56), &host.dialog, 500));
    // The fourth image repeats the normal one.
    button.SetImage(IDB_CLOSE_NORMAL, IDB_CLOSE_HOVER, IDB_CLOSE_PRESSED, IDB_CLOSE_NORMAL);
    PumpUntilIdle();
    EXPECT_EQ(button.GetDrawState(), CSkinBtn::STATE_NORMAL);

    // (48, 48) in the dialog's client area is the middle of the button's 40..56 square.
    MoveMouse(host.dialog, POINT{48, 48});
    EXPECT_EQ(button.GetDrawState(), CSkinBtn::STATE_HOVER);
    // The hover ends at the first timer tick that finds the cursor outside.
    MoveMouse(host.dialog, POINT{150, 150});
    // The tick is sent by hand with id 1, so the result does not wait on real timer timing.
    button.SendMessage(WM_TIMER, 1);
    EXPECT_EQ(button.GetDrawState(), CSkinBtn::STATE_NORMAL);

    // Pressed while held.
    POINT screen{48, 48};
    // InjectMouse takes screen coordinates, so the client point is converted first.
    ClientToScreen(host.dialog, &screen);
    plat::ui::InjectMouse(WM_MOUSEMOVE, screen);
    plat::ui::InjectMouse(WM_LBUTTONDOWN, screen);
    PumpUntilIdle();
    EXPECT_EQ(button.GetDrawState(), CSkinBtn::STATE_PRESSED);
    // Released at (148, 148) in client terms, outside the button; the timer tick after it clears
    // any hover so the disabled phase starts from rest.
    plat::ui::InjectMouse(WM_LBUTTONUP, POINT{screen.x + 100, screen.y + 100});
    PumpUntilIdle();
    button.SendMessage(WM_TIMER, 1);

    // Disabled: hovering is ignored until it is enabled again.
    button.EnableWindow(FALSE);
    // Leave and tick first so no hover carries over into the disabled check.
    MoveMouse(host.dialog, POINT{150, 150});
    button.SendMessage(WM_TIMER, 1);
    MoveMouse(host.dialog, POINT{48, 48});
    // Only hover is ruled out; which other state a disabled button reports is not fixed here.
    EXPECT_NE(button.GetDrawState(), CSkinBtn::STATE_HOVER);
    button.EnableWindow(TRUE);
    MoveMouse(host.dialog, POINT{150, 150});
    // Leaving first makes (47, 47) a fresh entry into the button rather than a move within it.
    MoveMouse(host.dialog, POINT{47, 47});
    EXPECT_EQ(button.GetDrawState(), CSkinBtn::STATE_HOVER);
    button.DestroyWindow();
}

// A control erased while hidden (on a face not shown yet) does not keep what lay under it then,
// another face's drawing: its background is what lies under it once it is shown. The skinned
// button (its picture centred, the background at both sides) and the tab strip (no tabs: all
// background).
TEST(SkinControls, KeepTheBackgroundTheyFindWhenShownNotWhileHidden) {
    CSkinBtn button;
    CSkinTab tabs;
    // Each control gets its own canvas and host on its pass, so one pass leaves nothing for the
    // next.
    CWnd *const controls[] = {&button, &tabs};
    for (CWnd *control : controls) {
        // Labels failures with the control that produced them.
        SCOPED_TRACE(control == &button ? "button" : "tab strip");
        skintest::Canvas canvas(400, 300);
        Host host;
        if (control == &button) {
            // No WS_VISIBLE: the button stays hidden through the erase below. A 16-pixel picture
            // centred in 60 pixels covers x 62..78, so x 42 is side background.
            ASSERT_TRUE(button.Create("", WS_CHILD, CRect(40, 40, 100, 56), &host.dialog, 500));
            button.SetImage(IDB_CLOSE_NORMAL, IDB_CLOSE_HOVER, IDB_CLOSE_PRESSED, IDB_CLOSE_NORMAL);
            // Align mode 1 is the centred picture.
            button.SetImgAlignMode(1);
        } else {
            ASSERT_TRUE(tabs.Create("", WS_CHILD, CRect(40, 40, 100, 56), &host.dialog, 501));
        }
        const COLORREF otherFace = RGB(250, 0, 0), ownFace = RGB(0, 250, 0);
        {
            CClientDC dc(&host.dialog);
            // FillSolidRect takes a width and height: 80 x 40 from (30, 30) covers the control's
            // 40..100 x 40..56 rect.
            dc.FillSolidRect(30, 30, 80, 40, otherFace);
            CClientDC own(control);
            // The erase runs while the control is hidden and the other face lies under it.
            control->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(own.GetSafeHdc()));
            // The control's own face is painted before it is shown, so that is what it should find
            // once visible.
            dc.FillSolidRect(30, 30, 80, 40, ownFace);
        }
        control->ShowWindow(SW_SHOW);
        PumpUntilIdle();
        // (42, 48) lies in the control's left background, away from any picture.
        EXPECT_NE(canvas.Pixel(42, 48), otherFace);
        control->DestroyWindow();
    }
}

// Records the tab strip's messages to its parent.
class TabHost : public CQZDialogEx {
public:
    std::vector<LPARAM> selections;
    // Each selection message's lParam is kept in the order it arrived.
    LRESULT OnSelChange(WPARAM, LPARAM lParam) {
        selections.push_back(lParam);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TabHost, CQZDialogEx)
ON_MESSAGE(WM_SKINTAB_SELCHANGE, OnSelChange)
END_MESSAGE_MAP()

TEST(SkinTab, AClickOnAnotherTabPostsExactlyOneMessage) {
    TabHost host;
    host.EnableClsBtn(0);
    auto t = skintest::Template(300, 200);
    ASSERT_TRUE(host.CreateIndirect(&t));
    CSkinTab tabs;
    ASSERT_TRUE(tabs.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 180), &host, 13000));
    tabs.SetCount(3);
    // Three 60-pixel tabs stacked: 0..60, 60..120 and 120..180.
    for (int i = 0; i < 3; ++i)
        tabs.SetRect(i, CRect(0, i * 60, 100, i * 60 + 60));
    // Create was given no SS_NOTIFY, so the strip adds that style itself.
    EXPECT_TRUE(tabs.GetStyle() & SS_NOTIFY);
    using plat::ui::test::ClickAt;
    struct Step {
        POINT at;
        std::vector<LPARAM> posted;
    } steps[] = {
        {{50, 70}, {1}}, {{50, 80}, {}}, {{50, 10}, {0}}, {{150, 10}, {}}, {{50, 170}, {2}}};
    for (const Step &s : steps) {
        // Cleared per step so each click is judged on the messages it alone caused.
        host.selections.clear();
        ASSERT_TRUE(ClickAt(host, s.at));
        EXPECT_EQ(host.selections, s.posted) << s.at.x << "," << s.at.y;
    }
    // The last click selected tab 2, and the miss before it changed nothing.
    EXPECT_EQ(tabs.GetSelectedTab(), 2);
    // Moving over a tab makes it hot; leaving the strip clears it.
    MoveMouse(host, POINT{50, 10});
    EXPECT_EQ(tabs.GetHotTab(), 0);
    // x 200 is beyond the strip's 100-pixel width.
    MoveMouse(host, POINT{200, 10});
    EXPECT_EQ(tabs.GetHotTab(), -1);
    tabs.DestroyWindow();
    host.DestroyWindow();
}

// Runs a control's DrawItem into a picture.
template <class Control>
void DrawInto(Control &control, plat::test::MemoryCanvas &picture, RECT r, UINT state,
              UINT action = ODA_DRAWENTIRE, UINT item = 0, ULONG_PTR data = 0) {
    // Zero-initialised so every field not set below, such as the control type and id, is 0.
    DRAWITEMSTRUCT dis{};
    dis.itemID = item;
    dis.itemAction = action;
    dis.itemState = state;
    dis.hwndItem = control.GetSafeHwnd();
    dis.hDC = picture.dc();
    dis.rcItem = r;
    dis.itemData = data;
    // Called directly, bypassing WM_DRAWITEM and the parent.
    control.DrawItem(&dis);
}

TEST(XPButton, PushButtonGradientRunsToColour63AndNoFurther) {
    Host host;
    CXPButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 90, 34), &host.dialog, 501));
    plat::test::MemoryCanvas picture(80, 24);
    // State 0: not selected, focused or disabled.
    DrawInto(button, picture, RECT{0, 0, 80, 24}, 0);
    struct Row {
        int y, n;
    } rows[] = {{2, 6}, {12, 37}, {20, 63}, {22, 63}};
    for (const Row &r : rows) {
        // Step n takes n / 5 off blue and n / 3 off red and green: n 37 gives RGB(243, 243, 248),
        // n 63 gives RGB(234, 234, 243).
        const int b = 255 - r.n / 5, gr = 255 - r.n / 3;
        EXPECT_EQ(picture.At(6, r.y), RGB(gr, gr, b)) << r.y;
    }
    // Row 0 at x 40 is the middle of the top edge.
    EXPECT_EQ(picture.At(40, 0), RGB(0x7D, 0x7D, 0x7E)); // the outer border
    button.DestroyWindow();
}

// A check box that lies beyond its dialog's face while the dialog is shown folded (the motion
// debug dialog's option bits) keeps nothing from there: unfolded, it stands on the dialog's face,
// not on what lay beyond it, where its text would vanish.
TEST(XPButton, ACheckBoxBeyondAFoldedDialogTakesItsBackgroundOnceUnfolded) {
    skintest::Canvas canvas(400, 300);
    // Shown folded from the start: nothing was ever drawn where the check box lies.
    CQZDialogEx dialog;
    dialog.EnableClsBtn(0);
    // Only 100 high, so the check box at 120..136 lies below the dialog's face.
    auto t = skintest::Template(300, 100);
    ASSERT_TRUE(dialog.CreateIndirect(&t));
    CXPButton check;
    ASSERT_TRUE(check.Create("", WS_CHILD | WS_VISIBLE, CRect(40, 120, 140, 136), &dialog, 502));
    check.SetButtonType(BS_AUTOCHECKBOX);
    PumpUntilIdle();
    // What the canvas holds there before the dialog ever reaches it.
    const COLORREF undrawn = canvas.Pixel(120, 128);
    CRect folded;
    dialog.GetWindowRect(&folded);
    // Grows the dialog to 200 high, keeping its width, position and z-order.
    dialog.SetWindowPos(nullptr, 0, 0, folded.Width(), 200, SWP_NOMOVE | SWP_NOZORDER);
    PumpUntilIdle();
    skintest::Canvas::Repaint(dialog.m_hWnd);
    EXPECT_NE(canvas.Pixel(120, 128), undrawn);
    // x 30 on the same row is left of the check box's rect and so shows the dialog's face alone.
    EXPECT_EQ(canvas.Pixel(120, 128), canvas.Pixel(30, 128));
    check.DestroyWindow();
    dialog.DestroyWindow();
}

TEST(XPButton, HoverComesWithTheHoverNotificationAndEndsWithTheLeave) {
    Host host;
    CXPButton button;
    ASSERT_TRUE(
        button.Create("Go", WS_CHILD | WS_VISIBLE, CRect(10, 10, 90, 34), &host.dialog, 501));
    EXPECT_FALSE(button.IsHovered());
    // Sent by hand with point (5, 5) inside the button, instead of waiting for the system's hover.
    button.SendMessage(WM_MOUSEHOVER, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(button.IsHovered());
    button.SendMessage(WM_MOUSELEAVE);
    EXPECT_FALSE(button.IsHovered());
    // Every skinned button asks for arrow keys like a radio button.
    EXPECT_TRUE(button.SendMessage(WM_GETDLGCODE) & DLGC_RADIOBUTTON);
    button.DestroyWindow();
}

TEST(XPComboBox, FlagItemsAreGreenOnYellowAndPlainNumbersAreNeverRead) {
    Host host;
    CXPComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 110, 90),
                             &host.dialog, 502));
    combo.AddString("printed");
    combo.AddString("5 PASS");
    // The flag the second item's data points at once flag data is enabled.
    INT printed = 1;
    plat::test::MemoryCanvas picture(100, 20);
    // In COLORREF's 0x00BBGGRR layout this is full red and green with blue 0xC8.
    const COLORREF yellow = 0xC8FFFF;
    // Without the owner's word, item data is not a pointer: drawn like any selected item.
    DrawInto(combo, picture, RECT{0, 0, 100, 20}, ODS_SELECTED, ODA_DRAWENTIRE, 1, 1);
    // x 95 is the right end of the item, past any text.
    EXPECT_EQ(picture.At(95, 10), GetSysColor(COLOR_HIGHLIGHT));
    // From here the item data is taken as a pointer to the INT flag.
    combo.EnableFlagItemData(1);
    DrawInto(combo, picture, RECT{0, 0, 100, 20}, ODS_SELECTED, ODA_DRAWENTIRE, 0,
             reinterpret_cast<ULONG_PTR>(&printed));
    EXPECT_EQ(picture.At(95, 10), yellow);
    // Flag cleared and the item unselected: neither path may give yellow.
    printed = 0;
    DrawInto(combo, picture, RECT{0, 0, 100, 20}, 0, ODA_DRAWENTIRE, 0,
             reinterpret_cast<ULONG_PTR>(&printed));
    EXPECT_NE(picture.At(95, 10), yellow);
    combo.DestroyWindow();
}

TEST(QZProgressCtrlEx, TheDonePatternFillsThePositionsShareOfTheWidth) {
    skintest::Canvas canvas(320, 220);
    Host host;
    CQZProgressCtrlEx bar;
    // The bar spans 120 pixels, x 10..130, and 16 rows, y 10..26.
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 130, 26), &host.dialog, 503));
    HBITMAP done = LoadBitmap(nullptr, MAKEINTRESOURCE(IDB_PROGRESS_DONE));
    HBITMAP rest = LoadBitmap(nullptr, MAKEINTRESOURCE(IDB_PROGRESS_REST));
    HDC doneDc = CreateCompatibleDC(nullptr), restDc = CreateCompatibleDC(nullptr);
    // The patterns are selected into memory DCs so their pixels can be read with GetPixel.
    HGDIOBJ oldDone = SelectObject(doneDc, done), oldRest = SelectObject(restDc, rest);
    struct Case {
        int lower, upper, pos, split;
    } cases[] = {
        {0, 100, 50, 60}, {0, 100, 0, 0}, {0, 100, 100, 120}, {0, 100, 250, 120}, {0, 0, 0, 0}};
    for (const Case &c : cases) {
        bar.SetRange32(c.lower, c.upper);
        bar.SetPos(c.pos);
        RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        // Samples both ends and both sides of the split.
        for (int x : {0, c.split - 1, c.split, 119}) {
            // Drops samples off the bar: split 0 gives -1, split 120 gives 120.
            if (x < 0 || x >= 120) continue;
            const COLORREF expected =
                x < c.split ? GetPixel(doneDc, x % 12, 4) : GetPixel(restDc, x % 3, 4);
            EXPECT_EQ(canvas.Pixel(10 + x, 14), expected) << c.pos << " x " << x;
        }
    }
    SelectObject(doneDc, oldDone);
    SelectObject(restDc, oldRest);
    DeleteDC(doneDc);
    DeleteDC(restDc);
    DeleteObject(done);
    DeleteObject(rest);
    bar.DestroyWindow();
}

TEST(QZEditEx, OnlyAClientEdgeGetsTheThinBorder) {
    skintest::Canvas canvas(320, 220);
    Host host;
    // One edit without and one with a client edge, each judged on the same pixel.
    for (DWORD exStyle : {DWORD(0), DWORD(WS_EX_CLIENTEDGE)}) {
        CQZEditEx edit;
        ASSERT_TRUE(edit.CreateEx(exStyle, "Edit", "", WS_CHILD | WS_VISIBLE,
                                  CRect(10, 100, 110, 122), &host.dialog, 504));
        RedrawWindow(host.dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
        // wParam 1 asks for the whole non-client area to be drawn.
        edit.SendMessage(WM_NCPAINT, 1);
        PumpUntilIdle();
        // (60, 100) lies on the edit's top row, where a border would be.
        const bool grey = canvas.Pixel(60, 100) == RGB(0x64, 0x64, 0x64);
        EXPECT_EQ(grey, exStyle != 0) << exStyle;
        edit.DestroyWindow();
    }
}

TEST(QZImage, TransparentCopiesLeaveKeyPixelsAndEmptyImagesDrawNothing) {
    CQZImage image;
    plat::test::MemoryCanvas picture(20, 20);
    EXPECT_TRUE(image.IsNull());
    // An empty image draws nothing and returns 0; the picture's white stays at (5, 5).
    EXPECT_EQ(image.TransparentBlt(picture.dc(), 0, 0, 16, 16, zov::kMagenta), 0);
    EXPECT_EQ(picture.At(5, 5), RGB(255, 255, 255));
    ASSERT_TRUE(image.LoadFromResource(IDB_CLOSE_NORMAL, 0));
    EXPECT_EQ(image.GetWidth(), 16);
    EXPECT_EQ(image.TransparentBlt(picture.dc(), 2, 2, 16, 16, zov::kMagenta), 1);
    // The picture drawn at (2, 2) starts with a key-coloured pixel, which is skipped.
    EXPECT_EQ(picture.At(2, 2), RGB(255, 255, 255));         // the image's corner is key-coloured
    // Picture pixel (2, 8), beside the cross.
    EXPECT_NE(picture.At(2 + 2, 2 + 8), RGB(255, 255, 255)); // the face beside the cross
    // An unknown id fails with 0 and, as the next check shows, leaves the image null even after a
    // good load.
    EXPECT_EQ(image.LoadFromResource(4242, 0), 0);
    EXPECT_TRUE(image.IsNull());
}

} // namespace

namespace {

TEST(QZHeaderCtrlEx, CellsAreFramedAndTheStripRightOfTheLastItemIsOneMoreCell) {
    skintest::Canvas canvas(320, 220);
    Host host;
    CQZHeaderCtrlEx header;
    // 200 wide, x 10..210, and 21 high.
    ASSERT_TRUE(header.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 31), &host.dialog, 505));
    for (int i = 0; i < 2; ++i) {
        HDITEM item{};
        item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
        item.cxy = 60;
        item.pszText = const_cast<LPSTR>(i ? "Size" : "Name");
        item.fmt = HDF_LEFT | HDF_STRING;
        header.SendMessage(HDM_INSERTITEM, i, reinterpret_cast<LPARAM>(&item));
    }
    CString text;
    // 1 for an existing item; index 7 is past the two items and gives 0.
    EXPECT_EQ(header.GetItemText(1, text, nullptr), 1);
    EXPECT_STREQ(text, "Size");
    EXPECT_EQ(header.GetItemText(7, text, nullptr), 0);
    RedrawWindow(header, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const COLORREF line = RGB(0xC0, 0xC0, 0xC0);
    // With 60-wide cells, lines are expected at x 10, 70 and 130, and the filler cell runs on to
    // the last column at 209.
    EXPECT_EQ(canvas.Pixel(10, 20), line);       // first cell's left edge
    EXPECT_EQ(canvas.Pixel(10 + 60, 20), line);  // the second cell starts on the first's right
    EXPECT_EQ(canvas.Pixel(10 + 120, 20), line); // the filler cell after the last item
    EXPECT_EQ(canvas.Pixel(10 + 199, 20), line); // ... reaching the header's right edge
    // Inside a cell: the band's shade, not the line.
    EXPECT_EQ(canvas.Pixel(10 + 150, 11), RGB(250, 250, 252));
    header.DestroyWindow();
}

// Back as it was drawn first, not the black text drawn over the red one.
TEST(HotTxtctrl, TurnsRedUnderTheMouseAndBackWhenItLeaves) {
    skintest::Canvas canvas(320, 220);
    Host host;
    CHotTxtctrl text;
    ASSERT_TRUE(text.Create("Hot", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(10, 10, 110, 30),
                            &host.dialog, 506));
    PumpUntilIdle();
    // Every canvas pixel under the control's 100 x 20 rect, row by row.
    const auto pixels = [&] {
        std::vector<COLORREF> all;
        for (int y = 10; y < 30; ++y)
            for (int x = 10; x < 110; ++x)
                all.push_back(canvas.Pixel(x, y));
        return all;
    };
    const std::vector<COLORREF> first = pixels();
    EXPECT_EQ(text.GetHoverState(), 0);
    MoveMouse(host.dialog, POINT{20, 20});
    EXPECT_EQ(text.GetHoverState(), 1);
    // The control holds the capture while hot, so it sees the mouse leave.
    EXPECT_EQ(CWnd::GetCapture(), &text);
    bool red = false;
    // Searches the left 30 pixels, where the short text lies.
    for (int y = 10; y < 30 && !red; ++y)
        for (int x = 10; x < 40 && !red; ++x)
            red = canvas.Pixel(x, y) == RGB(255, 0, 0);
    EXPECT_TRUE(red);
    MoveMouse(host.dialog, POINT{200, 100});
    EXPECT_EQ(text.GetHoverState(), 0);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    // Equal to the first snapshot pixel for pixel.
    EXPECT_TRUE(pixels() == first);
    text.DestroyWindow();
}

} // namespace

namespace {

TEST(SkinTab, WithoutIconsTheImageListGivesTabIItsImageIAndTheNameMovesDown) {
    skintest::Canvas canvas(320, 220);
    Host host;
    // A strip of two 55 x 55 images: red, then blue, each with a key-coloured top-left pixel.
    HBITMAP strip = skintest::SolidBitmap(110, 55, RGB(200, 0, 0));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, strip);
    // The right half, 55..110, becomes the blue second image.
    RECT second{55, 0, 110, 55};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 200));
    FillRect(dc, &second, blue);
    DeleteObject(blue);
    // (0, 0) and (55, 0) are each image's top-left pixel.
    SetPixel(dc, 0, 0, zov::kMagenta);
    SetPixel(dc, 55, 0, zov::kMagenta);
    SelectObject(dc, old);
    DeleteDC(dc);
    const auto file = std::filesystem::temp_directory_path() / "zov-tab-strip.bmp";
    // Saved as a 24-bit BMP so the strip loads it from a file.
    ASSERT_TRUE(plat::SaveBitmapAsBmp(strip, file.string().c_str(), 24));
    DeleteObject(strip);

    CSkinTab tabs;
    ASSERT_TRUE(
        tabs.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 210), &host.dialog, 13000));
    tabs.SetCount(2);
    tabs.SetRect(0, CRect(0, 0, 100, 90));
    tabs.SetRect(1, CRect(0, 100, 100, 190));
    tabs.SetBitmapList(CString(file.string().c_str()), "ignored");
    // The file is gone before the paint, so the images must be loaded by SetBitmapList itself.
    std::filesystem::remove(file);
    RedrawWindow(tabs, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // Image i at (tab left + 20, tab top + 3), its key pixel left out.
    EXPECT_EQ(canvas.Pixel(10 + 20 + 10, 10 + 3 + 10), RGB(200, 0, 0));
    // Tab 1 starts 100 below the control's top.
    EXPECT_EQ(canvas.Pixel(10 + 20 + 10, 10 + 100 + 3 + 10), RGB(0, 0, 200));
    // The key pixel at the image's corner is not drawn red.
    EXPECT_NE(canvas.Pixel(10 + 20, 10 + 3), RGB(200, 0, 0));
    // Image pixel (54, 54) is drawn, so the whole 55 x 55 image is used.
    EXPECT_EQ(canvas.Pixel(10 + 20 + 54, 10 + 3 + 54), RGB(200, 0, 0));
    tabs.DestroyWindow();
}

} // namespace
