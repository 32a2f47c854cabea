#include "skinui/QZDialogEx.h"

#include "platform/ui/Backend.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/display/Composition.h"
#include "platform/ui/display/WindowRgn.h"
#include "skinui/GroupStatic.h"
#include "skinui/HotTxtctrl.h"
#include "skinui/QZEditEx.h"
#include "skinui/XPButton.h"
#include "skinui/XPComboBox.h"
#include "skinui/detail/SkinDraw.h"
#include "skinui/tests/SkinTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using skintest::AddItem;
using skintest::SolidBitmap;

class TestDialog : public CQZDialogEx {
public:
    // Lets the next mouse move count as a drag step without waiting for the step interval.
    void AgeDrag() { m_dragTick -= 1000; }
    int HitRegionNow() const { return m_hitRegion; }
};

CRect PlaceInParent(HWND child) {
    CRect r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT *>(&r), 2);
    return r;
}

TEST(QZDialogEx, CaptionButtonsTakeTheirPlacesFromTheRight) {
    struct Case {
        int close, size, min;
        int closeX, maxX, minX; // -1: no such button
    } cases[] = {{1, 0, 0, 179, -1, -1},  {1, 1, 0, 179, 159, -1}, {1, 1, 1, 179, 159, 139},
                 {1, 0, 1, 179, -1, 159}, {0, 1, 1, -1, 179, 159}, {0, 0, 0, -1, -1, -1}};
    for (const Case &c : cases) {
        TestDialog dialog;
        dialog.EnableClsBtn(c.close);
        dialog.EnableSizeBtn(c.size);
        dialog.EnableMinBtn(c.min);
        auto t = skintest::Template(200, 120);
        ASSERT_TRUE(dialog.CreateIndirect(&t));
        const int ids[3] = {12002, 12001, 12000};
        const int xs[3] = {c.closeX, c.maxX, c.minX};
        for (int i = 0; i < 3; ++i) {
            HWND button = GetDlgItem(dialog, ids[i]);
            if (xs[i] < 0) {
                EXPECT_EQ(button, nullptr) << ids[i];
                continue;
            }
            ASSERT_NE(button, nullptr) << ids[i];
            EXPECT_EQ(PlaceInParent(button), CRect(xs[i], 5, xs[i] + 16, 21)) << ids[i];
        }
        dialog.DestroyWindow();
    }
}

// Nine frame pieces of distinct colours; the top-left one has a key-coloured corner pixel.
void SetFrame(CQZDialogEx &dialog) {
    HBITMAP topLeft = SolidBitmap(8, 8, RGB(200, 0, 0));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, topLeft);
    SetPixel(dc, 0, 0, zov::kMagenta);
    SetPixel(dc, 1, 0, zov::kMagenta);
    SelectObject(dc, old);
    DeleteDC(dc);
    dialog.SetTopLeftImage(topLeft);
    dialog.SetTopMidImage(SolidBitmap(3, 6, RGB(0, 200, 0)));
    dialog.SetTopRightImage(SolidBitmap(8, 8, RGB(0, 0, 200)));
    dialog.SetCenterLeftImage(SolidBitmap(3, 5, RGB(200, 200, 0)));
    dialog.SetCenterMidImage(SolidBitmap(10, 10, RGB(90, 90, 90)));
    dialog.SetCenterRightImage(SolidBitmap(5, 5, RGB(0, 200, 200)));
    dialog.SetBottomLeftImage(SolidBitmap(8, 8, RGB(200, 0, 200)));
    dialog.SetBottomMidImage(SolidBitmap(3, 4, RGB(100, 50, 0)));
    dialog.SetBottomRightImage(SolidBitmap(8, 8, RGB(0, 50, 100)));
}

TEST(QZDialogEx, DrawDialogComposesBackgroundCentreAndFrame) {
    TestDialog dialog;
    dialog.EnableClsBtn(0);
    dialog.SetBkColor(RGB(240, 230, 220));
    SetFrame(dialog);
    auto t = skintest::Template(200, 120);
    ASSERT_TRUE(dialog.CreateIndirect(&t));
    CRect client;
    dialog.GetClientRect(&client);
    const int W = client.Width(), H = client.Height();
    plat::test::MemoryCanvas picture(W, H);
    CDC dc;
    dc.Attach(picture.dc());
    dialog.DrawDialog(dc);
    dc.Detach();

    struct Probe {
        int x, y;
        COLORREF colour;
    } probes[] = {
        {0, 0, zov::kMagenta},
        {2, 2, RGB(200, 0, 0)}, // top-left as it is
        {20, 3, RGB(0, 200, 0)},
        {W - 9, 5, RGB(0, 200, 0)}, // top edge tiled
        {W - 1, 0, RGB(0, 0, 200)},
        {1, 40, RGB(200, 200, 0)}, // top-right, left edge
        {W - 1, 40, RGB(0, 200, 200)},
        {1, H - 1, RGB(200, 0, 200)}, // right edge, bottom-left
        {40, H - 2, RGB(100, 50, 0)},
        {W - 1, H - 1, RGB(0, 50, 100)}, // bottom edge, corner
        {W - 9, H - 9, RGB(90, 90, 90)},
        {W - 15, H - 14, RGB(90, 90, 90)}, // centre picture
        {W - 16, H - 5, RGB(240, 230, 220)},
        {100, 60, RGB(240, 230, 220)}, // background
    };
    for (const Probe &p : probes)
        EXPECT_EQ(picture.At(p.x, p.y), p.colour) << p.x << "," << p.y;

    RECT work{};
    EXPECT_EQ(dialog.GetWorkArea(&work), 1);
    EXPECT_EQ(CRect(work), CRect(3, 6, W - 5, H - 4));

    // The key-coloured corner pixels are cut from the window's region, nothing else is.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(dialog, region), ERROR);
    EXPECT_FALSE(PtInRegion(region, 0, 0));
    EXPECT_FALSE(PtInRegion(region, 1, 0));
    EXPECT_TRUE(PtInRegion(region, 2, 0));
    EXPECT_TRUE(PtInRegion(region, W - 1, H - 1));
    DeleteObject(region);
    dialog.DestroyWindow();
}

TEST(QZDialogEx, WithoutAllTopPiecesNoFrameIsDrawnButTheRestIs) {
    TestDialog dialog;
    dialog.EnableClsBtn(0);
    dialog.SetBkColor(RGB(10, 20, 30));
    dialog.SetTopLeftImage(SolidBitmap(8, 8, RGB(200, 0, 0)));
    dialog.SetTopMidImage(SolidBitmap(3, 6, RGB(0, 200, 0)));
    dialog.SetBottomRightImage(SolidBitmap(8, 8, RGB(0, 50, 100)));
    dialog.SetTopRightImage(static_cast<HBITMAP>(nullptr)); // a null handle changes nothing
    dialog.SetTopRightImage(CString("/nonexistent/frame.bmp"));
    dialog.SetCenterMidImage(SolidBitmap(10, 10, RGB(90, 90, 90)));
    EXPECT_EQ(dialog.SetCenterMidImage(CString("/nonexistent/centre.bmp")), 0);
    auto t = skintest::Template(200, 120);
    ASSERT_TRUE(dialog.CreateIndirect(&t));
    CRect client;
    dialog.GetClientRect(&client);
    plat::test::MemoryCanvas picture(client.Width(), client.Height());
    CDC dc;
    dc.Attach(picture.dc());
    dialog.DrawDialog(dc);
    dc.Detach();
    EXPECT_EQ(picture.At(2, 2), RGB(10, 20, 30));
    EXPECT_EQ(picture.At(client.right - 1, 2), RGB(10, 20, 30));
    // Without edge pieces the centre picture sits in the corner; the file that failed to load
    // left it in place.
    EXPECT_EQ(picture.At(client.right - 1, client.bottom - 1), RGB(90, 90, 90));
    EXPECT_EQ(picture.At(client.right - 11, client.bottom - 1), RGB(10, 20, 30));
    dialog.DestroyWindow();
}

// Presses at one client point, drags by (dx, dy) in one step and releases.
void Drag(TestDialog &dialog, POINT from, int dx, int dy) {
    POINT screen = from;
    ClientToScreen(dialog, &screen);
    plat::ui::InjectMouse(WM_MOUSEMOVE, screen);
    plat::ui::InjectMouse(WM_LBUTTONDOWN, screen);
    plat::ui::test::PumpUntilIdle();
    dialog.AgeDrag();
    plat::ui::InjectMouse(WM_MOUSEMOVE, POINT{screen.x + dx, screen.y + dy});
    plat::ui::test::PumpUntilIdle();
    plat::ui::InjectMouse(WM_LBUTTONUP, POINT{screen.x + dx, screen.y + dy});
    plat::ui::test::PumpUntilIdle();
}

// A dialog that grows (a folded part opened) paints its new part: the corner region of the old
// size must not clip the first paint at the new one.
TEST(QZDialogEx, AGrownDialogPaintsItsNewPart) {
    TestDialog dialog;
    dialog.EnableClsBtn(0);
    dialog.SetBkColor(RGB(240, 230, 220));
    SetFrame(dialog);
    auto t = skintest::Template(200, 120);
    ASSERT_TRUE(dialog.CreateIndirect(&t));
    plat::ui::test::PumpUntilIdle();
    dialog.SetWindowPos(nullptr, 0, 0, 200, 240, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    plat::ui::test::PumpUntilIdle();
    plat::ui::PictureCopy picture;
    ASSERT_TRUE(plat::ui::CopyPicture(dialog, 0, &picture));
    ASSERT_EQ(picture.height, 240);
    const auto at = [&](int x, int y) { return picture.pixels[y * picture.width + x]; };
    EXPECT_EQ(at(100, 60), 0xF0E6DCu);  // the old part
    EXPECT_EQ(at(100, 200), 0xF0E6DCu); // the new part
    EXPECT_EQ(at(40, 238), 0x643200u);  // the bottom edge at its new place
    dialog.DestroyWindow();
}

TEST(QZDialogEx, DragsMoveTheWindowAndBorderDragsResizeAboveTheMinimum) {
    struct Case {
        const char *what;
        int move, size;
        POINT from;
        int dx, dy;
        CRect expected; // relative to the window rectangle before the drag
    } cases[] = {
        {"centre moves", 1, 0, {100, 60}, 30, 20, {30, 20, 230, 140}},
        {"moving off: centre still moves through resizing",
         0,
         1,
         {100, 60},
         -10,
         5,
         {-10, 5, 190, 125}},
        {"moving off, resizing off: nothing", 0, 0, {100, 60}, 30, 20, {0, 0, 200, 120}},
        {"bottom-right corner grows", 1, 1, {198, 118}, 30, 20, {0, 0, 230, 140}},
        {"left edge grows leftwards", 1, 1, {1, 60}, -20, 0, {-20, 0, 200, 120}},
        {"top edge to the minimum height: refused", 1, 1, {100, 1}, 0, 20, {0, 0, 200, 120}},
        {"right edge below the minimum width: refused", 1, 1, {198, 60}, -60, 0, {0, 0, 200, 120}},
        {"border without resizing: nothing", 1, 0, {198, 118}, 30, 20, {0, 0, 200, 120}},
    };
    for (const Case &c : cases) {
        TestDialog dialog;
        dialog.EnableMoveWnd(c.move);
        dialog.EnableSizeBtn(c.size);
        dialog.EnableClsBtn(0);
        dialog.SetMinWindowSize(150, 100);
        auto t = skintest::Template(200, 120);
        t.x = 50;
        t.y = 40;
        ASSERT_TRUE(dialog.CreateIndirect(&t));
        plat::ui::test::PumpUntilIdle(); // first paint records the client rectangle
        CRect before;
        dialog.GetWindowRect(&before);
        ASSERT_EQ(before.Width(), 200) << c.what;
        Drag(dialog, c.from, c.dx, c.dy);
        CRect after;
        dialog.GetWindowRect(&after);
        after.OffsetRect(-before.left, -before.top);
        EXPECT_EQ(after, c.expected) << c.what;
        EXPECT_EQ(dialog.HitRegionNow(), 5) << c.what; // a release leaves region 5
        EXPECT_EQ(CWnd::GetCapture(), nullptr) << c.what;
        dialog.DestroyWindow();
    }
}

// A dialog that binds one button itself before the frame wraps the rest.
class FormDialog : public TestDialog {
public:
    CXPButton m_bound;
    BOOL OnInitDialog() override {
        m_bound.SubclassDlgItem(1010, this);
        return CQZDialogEx::OnInitDialog();
    }
};

plat::ui::DialogTemplate FormTemplate() {
    auto t = skintest::Template(300, 200);
    AddItem(t, "Button", "OK", 1001, BS_PUSHBUTTON, 200, 160, 80, 24);
    AddItem(t, "Button", "Keep", 1002, BS_AUTOCHECKBOX, 10, 40, 80, 16);
    AddItem(t, "Button", "Fast", 1003, BS_AUTORADIOBUTTON | WS_GROUP, 10, 60, 80, 16);
    AddItem(t, "Button", "Slow", 1004, BS_AUTORADIOBUTTON, 10, 80, 80, 16);
    AddItem(t, "Button", "Heads", IDC_STATIC, BS_GROUPBOX | WS_GROUP, 100, 40, 180, 60);
    AddItem(t, "Edit", "12", 1005, ES_AUTOHSCROLL, 10, 110, 80, 20, WS_EX_CLIENTEDGE);
    AddItem(t, "ComboBox", "", 1006, CBS_DROPDOWNLIST, 100, 110, 100, 80);
    AddItem(t, "Static", "Width (mm)", IDC_STATIC, SS_LEFT, 10, 140, 100, 16);
    AddItem(t, "Static", "Own id (mm)", 1007, SS_LEFT, 120, 140, 100, 16);
    AddItem(t, "ListBox", "", 1008, 0, 220, 110, 60, 40);
    AddItem(t, "Button", "Bound", 1010, BS_PUSHBUTTON, 10, 160, 80, 24);
    return t;
}

TEST(QZDialogEx, InitialisationWrapsTheChildrenIntoSkinnedClasses) {
    FormDialog dialog;
    dialog.SetUiUnitTxt("Inch");
    auto t = FormTemplate();
    ASSERT_TRUE(dialog.CreateIndirect(&t));
    EXPECT_FALSE(dialog.GetStyle() & WS_CAPTION);
    auto object = [&](int id) { return CWnd::FromHandlePermanent(GetDlgItem(dialog, id)); };
    auto *ok = dynamic_cast<CXPButton *>(object(1001));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->GetButtonType(), BS_PUSHBUTTON);
    EXPECT_EQ(dynamic_cast<CXPButton *>(object(1002))->GetButtonType(), BS_AUTOCHECKBOX);
    EXPECT_EQ(dynamic_cast<CXPButton *>(object(1003))->GetButtonType(), BS_AUTORADIOBUTTON);
    EXPECT_NE(dynamic_cast<CQZEditEx *>(object(1005)), nullptr);
    EXPECT_NE(dynamic_cast<CXPComboBox *>(object(1006)), nullptr);
    EXPECT_EQ(object(1007), nullptr);         // a static with its own id keeps its look
    EXPECT_EQ(object(1008), nullptr);         // list boxes are not skinned
    EXPECT_EQ(object(1010), &dialog.m_bound); // bound by the dialog: not wrapped again
    EXPECT_EQ(dialog.m_bound.GetButtonType(), 0);
    // Owner-drawn now, every wrapped button.
    EXPECT_EQ(GetWindowLong(GetDlgItem(dialog, 1001), GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);

    CGroupStatic *group = nullptr;
    CHotTxtctrl *width = nullptr;
    for (HWND w = GetWindow(dialog, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (auto *g = dynamic_cast<CGroupStatic *>(CWnd::FromHandlePermanent(w))) group = g;
        if (auto *h = dynamic_cast<CHotTxtctrl *>(CWnd::FromHandlePermanent(w))) width = h;
    }
    ASSERT_NE(group, nullptr);
    ASSERT_NE(width, nullptr);

    // The unit swap starts from the text the static had at initialisation every time.
    CString text;
    width->GetWindowText(text);
    EXPECT_STREQ(text, "Width (Inch)");
    dialog.SetUiUnitTxt("Mil");
    width->GetWindowText(text);
    EXPECT_STREQ(text, "Width (Mil)");
    CString own;
    dialog.GetDlgItemText(1007, own);
    EXPECT_STREQ(own, "Own id (mm)");
    dialog.DestroyWindow();
}

TEST(QZDialogEx, AStaticWithItsOwnIdIsSkinnedWhenAllStaticsAreAsked) {
    TestDialog dialog;
    dialog.EableAllSubWnd(1);
    auto t = FormTemplate();
    ASSERT_TRUE(dialog.CreateIndirect(&t));
    EXPECT_NE(dynamic_cast<CHotTxtctrl *>(CWnd::FromHandlePermanent(GetDlgItem(dialog, 1007))),
              nullptr);
    dialog.DestroyWindow();
}

TEST(QZDialogEx, SkinnedCheckBoxesToggleAndRadioButtonsKeepTheirGroupExclusive) {
    TestDialog dialog;
    auto t = FormTemplate();
    ASSERT_TRUE(dialog.CreateIndirect(&t));
    plat::ui::test::PumpUntilIdle();
    // Clicks at alternating points, so that no two make a double click.
    int clicks = 0;
    auto Click = [&](CWnd &parent, int id) {
        const POINT at = (clicks++ % 2) ? POINT{3, 3} : POINT{30, 8};
        return plat::ui::test::ClickAt(GetDlgItem(parent, id), at);
    };
    ASSERT_TRUE(Click(dialog, 1002));
    EXPECT_EQ(dialog.IsDlgButtonChecked(1002), 1u);
    ASSERT_TRUE(Click(dialog, 1002));
    EXPECT_EQ(dialog.IsDlgButtonChecked(1002), 0u);
    dialog.SendDlgItemMessage(1002, BM_SETCHECK, 2);
    EXPECT_EQ(dialog.IsDlgButtonChecked(1002), 0u);

    ASSERT_TRUE(Click(dialog, 1003));
    EXPECT_EQ(dialog.IsDlgButtonChecked(1003), 1u);
    ASSERT_TRUE(Click(dialog, 1004));
    EXPECT_EQ(dialog.IsDlgButtonChecked(1004), 1u);
    EXPECT_EQ(dialog.IsDlgButtonChecked(1003), 0u);
    ASSERT_TRUE(Click(dialog, 1004)); // a checked radio stays checked
    EXPECT_EQ(dialog.IsDlgButtonChecked(1004), 1u);
    dialog.DestroyWindow();
}

// The form's dialog on a light face.
bool CreateLightForm(TestDialog &dialog) {
    dialog.SetBkColor(RGB(250, 250, 250));
    auto t = FormTemplate();
    return dialog.CreateIndirect(&t) != FALSE;
}

TEST(QZDialogEx, ASubclassedDialogsChildrenDrawSkinned) {
    skintest::Canvas canvas(320, 220);
    TestDialog dialog;
    ASSERT_TRUE(CreateLightForm(dialog));
    RedrawWindow(dialog, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    plat::ui::test::PumpUntilIdle();
    // The push button: a rounded grey outline and the light gradient inside.
    EXPECT_EQ(canvas.Pixel(240, 160), RGB(0x7D, 0x7D, 0x7E));
    const COLORREF inside = canvas.Pixel(205, 163);
    EXPECT_EQ(GetRValue(inside), GetGValue(inside));
    EXPECT_GT(GetBValue(inside), 240);
    // The group box: its grey frame, and the title band's top row under the title.
    EXPECT_EQ(canvas.Pixel(100, 70), RGB(0x7D, 0x7D, 0x7D));
    EXPECT_EQ(canvas.Pixel(279, 99), RGB(0x7D, 0x7D, 0x7D));
    EXPECT_EQ(canvas.Pixel(200, 40), RGB(252, 252, 253));
    dialog.DestroyWindow();
}

} // namespace

namespace {

// The leftmost column of the title band (rows 0 to 29) that is not background, or -1.
int TitleLeft(CQZDialogEx &dialog, int *width) {
    CRect client;
    dialog.GetClientRect(&client);
    plat::test::MemoryCanvas picture(client.Width(), client.Height());
    CDC dc;
    dc.Attach(picture.dc());
    dialog.DrawDialog(dc);
    dc.Detach();
    *width = client.Width();
    for (int x = 0; x < client.Width() - 70; ++x)
        for (int y = 0; y < 30; ++y)
            if (picture.At(x, y) != RGB(255, 255, 255)) return x;
    return -1;
}

TEST(QZDialogEx, TitleIsLeftAlignedOrCentredBeforeTheCaptionButtons) {
    for (UINT position : {0u, 1u}) {
        TestDialog dialog;
        dialog.SetIconText(nullptr, "MMMM", RGB(0, 0, 0));
        dialog.SetTitleFont("Arial", 16, FW_BOLD);
        dialog.SetTitlePostion(position);
        auto t = skintest::Template(300, 120);
        ASSERT_TRUE(dialog.CreateIndirect(&t));
        int w = 0;
        const int left = TitleLeft(dialog, &w);
        if (position == 0) {
            EXPECT_GE(left, 12);
            EXPECT_LE(left, 14);
        } else {
            // Centred over the space left of the close button (w - 41).
            HDC measure = CreateCompatibleDC(nullptr);
            HFONT font =
                CreateFont(16, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_SWISS, "Arial");
            HGDIOBJ old = SelectObject(measure, font);
            SIZE extent{};
            GetTextExtentPoint32(measure, "MMMM", 4, &extent);
            SelectObject(measure, old);
            DeleteObject(font);
            DeleteDC(measure);
            const int expected = (w - 41 - extent.cx) / 2;
            EXPECT_NEAR(left, expected, 2);
        }
        dialog.DestroyWindow();
    }
}

// A check box and a radio button draw their picture and text over the dialog's face: every later
// drawing (a check set and taken back, the pointer's hover come and gone) shows them as the first
// one did, not darkened by being drawn over themselves.
TEST(QZDialogEx, CheckBoxesAndRadiosLookTheSameAfterEveryRedraw) {
    skintest::Canvas canvas(320, 220);
    TestDialog dialog;
    ASSERT_TRUE(CreateLightForm(dialog));
    plat::ui::test::PumpUntilIdle();
    for (int id : {1002, 1003}) {
        SCOPED_TRACE(id);
        const CRect place = PlaceInParent(GetDlgItem(dialog, id));
        const auto pixels = [&] {
            std::vector<COLORREF> all;
            for (int y = place.top; y < place.bottom; ++y)
                for (int x = place.left; x < place.right; ++x)
                    all.push_back(canvas.Pixel(x, y));
            return all;
        };
        const std::vector<COLORREF> first = pixels();
        CWnd *button = dialog.GetDlgItem(id);
        const WPARAM checked = button->SendMessage(BM_GETCHECK);
        for (WPARAM check : {WPARAM(!checked), checked}) {
            button->SendMessage(BM_SETCHECK, check);
            plat::ui::test::PumpUntilIdle();
        }
        button->SendMessage(WM_MOUSEHOVER, 0, MAKELPARAM(2, 2));
        button->SendMessage(WM_MOUSELEAVE);
        plat::ui::test::PumpUntilIdle();
        EXPECT_TRUE(pixels() == first);
    }
    dialog.DestroyWindow();
}

} // namespace
