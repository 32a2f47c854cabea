// The status widgets as the operator meets them: the hold button's messages, the lamp's bands,
// the digit displays' cell updates and the run-information fields, read back from what the
// windows paint.
#include "app/core/DigtalLED.h"
#include "app/core/RunInfoCtrl.h"
#include "app/core/StaButton.h"
#include "app/core/SplitterWndEx.h"
#include "app/core/StaticBox.h"
#include "app/core/tests/CoreTestSupport.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/WindowDC.h"
#include "platform/ui/display/Composition.h"
#include "testsupport/gdi/MemoryCanvas.h"
#include "testsupport/ui/WindowCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

using coretest::MakeHost;
using coretest::Mouse;
using plat::test::WindowCanvas;
using plat::ui::test::PumpUntilIdle;

class StaParent : public CDialog {
public:
    std::vector<std::pair<WPARAM, LPARAM>> told;
    LRESULT OnSta(WPARAM wParam, LPARAM lParam) {
        told.emplace_back(wParam, lParam);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(StaParent, CDialog)
ON_MESSAGE(WM_STA_BUTTON, OnSta)
END_MESSAGE_MAP()

class StaButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        MakeHost(parent, 300, 100);
        ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 50), &parent, 1126));
        button.SetTextAndId("Up", 1126);
        PumpUntilIdle();
    }
    void TearDown() override {
        button.DestroyWindow();
        parent.DestroyWindow();
    }
    WindowCanvas canvas{300, 100};
    StaParent parent;
    CStaButton button;
};

TEST_F(StaButtonTest, TellsItsParentOfPressReleaseAndStop) {
    struct Step {
        UINT message;
        bool overButton;
    };
    struct Case {
        const char *what;
        std::vector<Step> steps;
        std::vector<LPARAM> told;
    } cases[] = {
        {"a click", {{WM_LBUTTONDOWN, true}, {WM_LBUTTONUP, true}}, {1, 0}},
        {"a press released off the button (the button holds the mouse)",
         {{WM_LBUTTONDOWN, true}, {WM_LBUTTONUP, false}},
         {1, 0}},
        {"a right click during the press, then the release over the button",
         {{WM_LBUTTONDOWN, true},
          {WM_RBUTTONDOWN, true},
          {WM_RBUTTONUP, true},
          {WM_LBUTTONUP, true}},
         {1, 2, 0}},
        {"a right click during the press, then the release off the button",
         {{WM_LBUTTONDOWN, true},
          {WM_RBUTTONDOWN, true},
          {WM_RBUTTONUP, true},
          {WM_LBUTTONUP, false}},
         {1, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        parent.told.clear();
        for (const Step &s : c.steps)
            Mouse(s.overButton ? button.m_hWnd : parent.m_hWnd, s.message,
                  s.overButton ? POINT{20, 20} : POINT{250, 80});
        std::vector<LPARAM> told;
        for (const auto &[id, what] : parent.told) {
            EXPECT_EQ(id, 1126u);
            told.push_back(what);
        }
        EXPECT_EQ(told, c.told);
    }
}

TEST_F(StaButtonTest, ShowsGreenWhilePressed) {
    EXPECT_EQ(canvas.Pixel(30, 15), GetSysColor(COLOR_BTNFACE));
    Mouse(button.m_hWnd, WM_LBUTTONDOWN, POINT{20, 20});
    EXPECT_EQ(canvas.Pixel(30, 15), RGB(0, 200, 0));
    EXPECT_EQ(canvas.Pixel(10, 10), RGB(0xC0, 0xC0, 0xC0)); // the light edge
    EXPECT_EQ(canvas.Pixel(59, 49), RGB(0x64, 0x64, 0x64)); // the dark edge
    Mouse(button.m_hWnd, WM_LBUTTONUP, POINT{20, 20});
    EXPECT_EQ(canvas.Pixel(30, 15), GetSysColor(COLOR_BTNFACE));
}

TEST(StaticBox, ShadesTwentyOnePixelBandsThatClimbAndSwing) {
    WindowCanvas canvas(200, 100);
    CDialog host;
    MakeHost(host, 200, 100);
    CStaticBox lamp;
    ASSERT_TRUE(lamp.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 30), &host));
    PumpUntilIdle();
    // The shade climbs by 3 a band to 30, then swings between 33 and 30.
    const int shades[20] = {3,  6,  9,  12, 15, 18, 21, 24, 27, 30,
                            33, 30, 33, 30, 33, 30, 33, 30, 33, 30};
    for (int y = 0; y < 20; ++y) {
        const int s = shades[y];
        EXPECT_EQ(canvas.Pixel(15, 10 + y), RGB(s, (s - 36) & 0xFF, s)) << "band " << y;
    }
    // State 1 is red, any other yellow.
    lamp.SetState(1, 0, 1);
    EXPECT_EQ(canvas.Pixel(15, 10), RGB((3 - 36) & 0xFF, 3, 3));
    lamp.SetState(5, 0, 1);
    EXPECT_EQ(canvas.Pixel(15, 10), RGB((3 - 36) & 0xFF, (3 - 36) & 0xFF, 0));
    lamp.DestroyWindow();
    host.DestroyWindow();
}

// Whether anything was drawn over the marker colour in cell i of a display at the origin.
bool CellDrawn(const WindowCanvas &canvas, CPoint origin, int i, COLORREF marker) {
    const CPoint at = origin + CDigitCells::CellPlace(i);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 9; ++x)
            if (canvas.Pixel(at.x + x, at.y + y) != marker) return true;
    return false;
}

void Mark(CWnd &display, COLORREF marker) {
    CClientDC dc(&display);
    CRect client;
    display.GetClientRect(&client);
    dc.FillSolidRect(&client, marker);
}

TEST(DigitDisplays, DrawOnlyTheCellsThatChange) {
    const COLORREF marker = RGB(1, 2, 3);
    WindowCanvas canvas(300, 100);
    CDialog host;
    MakeHost(host, 300, 100);
    CDigtalLED led;
    ASSERT_TRUE(led.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 90, 27), &host));
    CXCPosCtl pos;
    ASSERT_TRUE(pos.Create("", WS_CHILD | WS_VISIBLE, CRect(100, 10, 180, 27), &host));
    PumpUntilIdle();
    EXPECT_EQ(led.GetDigits().str(), " 0.000");
    EXPECT_EQ(pos.GetDigits().str(), "000000");

    // Five symbols after " 0.000": the first two changed, then the blank cell at position 5.
    Mark(led, marker);
    led.SetDigits("12.00");
    const bool ledDrawn[6] = {true, true, false, false, false, true};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(CellDrawn(canvas, CPoint(10, 10), i, marker), ledDrawn[i]) << "cell " << i;
    // The same text again draws nothing.
    Mark(led, marker);
    led.SetDigits("12.00");
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(CellDrawn(canvas, CPoint(10, 10), i, marker)) << "cell " << i;

    // One symbol shorter: only the dropped position, with the blank cell (cell 10), which
    // covers the whole cell so that nothing of the old digit stays.
    Mark(pos, marker);
    pos.SetDigits("00000");
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(CellDrawn(canvas, CPoint(100, 10), i, marker)) << "cell " << i;
    const CPoint dropped = CPoint(100, 10) + CDigitCells::CellPlace(5);
    const COLORREF blank = canvas.Pixel(dropped.x, dropped.y);
    EXPECT_NE(blank, marker);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 9; ++x)
            ASSERT_EQ(canvas.Pixel(dropped.x + x, dropped.y + y), blank);
    led.DestroyWindow();
    pos.DestroyWindow();
    host.DestroyWindow();
}

// The carriage position has eight digits on a display 80 pixels wide: on the screen (which keeps
// a window's drawing inside it) the last digit shows as much of its glyph as the first one.
TEST(DigitDisplays, ShowTheEighthDigitOfAPositionWhole) {
    plat::ui::InstallComposition(); // the screen's drawing, not a test canvas's
    CDialog host;
    MakeHost(host, 200, 60);
    CXCPosCtl pos;
    ASSERT_TRUE(pos.Create("", WS_CHILD | WS_VISIBLE, CRect(20, 10, 100, 27), &host));
    pos.SetDigits("88888888");
    PumpUntilIdle();
    plat::ui::PictureCopy shown;
    ASSERT_TRUE(plat::ui::CopyPicture(host.m_hWnd, 0, &shown));
    const auto pixel = [&](CPoint at) { return shown.pixels[at.y * shown.width + at.x]; };
    // The lit colour: the middle of segment g of the first cell.
    const CPoint origin(20, 10);
    const uint32_t lit = pixel(origin + CDigitCells::CellPlace(0) + CPoint(4, 6));
    const auto litPixels = [&](int cell) {
        const CPoint at = origin + CDigitCells::CellPlace(cell);
        int n = 0;
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 9; ++x)
                n += pixel(at + CPoint(x, y)) == lit;
        return n;
    };
    EXPECT_GT(litPixels(0), 30);
    EXPECT_EQ(litPixels(7), litPixels(0));
    pos.DestroyWindow();
    host.DestroyWindow();
}

TEST(DigitDisplays, MapSymbolsToCells) {
    const struct {
        char symbol;
        int cell;
    } cases[] = {{'0', 0},  {'7', 7},  {'9', 9},  {':', 10}, {'-', 11}, {'.', 12},
                 {' ', 13}, {'A', 13}, {'*', 13}, {'+', 13}, {',', 13}, {'/', 13}};
    for (const auto &c : cases)
        EXPECT_EQ(CDigitCells::CellOf(c.symbol), c.cell) << c.symbol;
}

TEST(RunInfoCtrl, LaysItsTwoFieldsOutInTheAreaAndIgnoresOthers) {
    WindowCanvas canvas(700, 100);
    CDialog host;
    MakeHost(host, 700, 100);
    CRunInfoCtrl info;
    ASSERT_TRUE(info.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 24), &host));
    const RECT area{0, 0, 600, 24};
    info.SetArea(&area);
    EXPECT_EQ(info.FieldRect(0), CRect(0, 0, 398, 24));
    EXPECT_EQ(info.FieldRect(1), CRect(400, 0, 598, 24));
    PumpUntilIdle();

    info.SetInfo(1, "ALARM", 2);
    info.SetInfo(0, "Task", 0);
    // Field 2 does not exist: nothing changes, on screen or in the fields.
    std::vector<COLORREF> before;
    for (int x = 0; x < 600; x += 3)
        before.push_back(canvas.Pixel(x, 12));
    info.SetInfo(2, "ignored", 1);
    std::vector<COLORREF> after;
    for (int x = 0; x < 600; x += 3)
        after.push_back(canvas.Pixel(x, 12));
    EXPECT_EQ(before, after);
    EXPECT_EQ(info.GetText(0).str(), "Task");
    EXPECT_EQ(info.GetText(1).str(), "ALARM");

    // Field 1's text is drawn in the colour of its state (red for 2), inside its rectangle.
    bool red = false;
    for (int y = 0; y < 24 && !red; ++y)
        for (int x = 400; x < 598 && !red; ++x)
            red = canvas.Pixel(x, y) == RGB(255, 0, 0);
    EXPECT_TRUE(red);
    // With the icon bit, field 0 starts with its icon and the text moves 16 pixels right.
    // (The background pattern repeats every 8 pixels.)
    info.SetInfo(0, "", 0x1000 | 1);
    bool icon = false;
    for (int y = 0; y < 16 && !icon; ++y)
        for (int x = 0; x < 16 && !icon; ++x)
            icon = canvas.Pixel(x, y) != canvas.Pixel(x + 96, y);
    EXPECT_TRUE(icon);
    info.DestroyWindow();
    host.DestroyWindow();
}

// The texts keep off the strip's edges, at the main window's strip height and others: a few
// pixels from the field's left edge (after the icon when there is one), as far from its bottom as
// from its top.
TEST(RunInfoCtrl, KeepsItsTextsOffTheStripEdges) {
    const struct {
        int height;
        UINT32 field, state;
    } cases[] = {{21, 0, 0}, {21, 1, 0}, {21, 0, 0x1000 | 1}, {24, 0, 0}, {30, 1, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "height " << c.height << " field " << c.field);
        WindowCanvas canvas(700, 100);
        CDialog host;
        MakeHost(host, 700, 100);
        CRunInfoCtrl info;
        ASSERT_TRUE(
            info.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 20, 610, 20 + c.height), &host));
        const RECT area{0, 0, 600, c.height};
        info.SetArea(&area);
        info.SetColors(RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0));
        PumpUntilIdle();
        info.SetInfo(c.field, "当前任务: 打印(45%)", c.state);
        // The text's ink (dark pixels; the pattern is light, the icon coloured).
        const CRect field = info.FieldRect(c.field) + CPoint(10, 20);
        const int textFrom = field.left + ((c.state & CRunInfoCtrl::kIconBit) ? 16 : 0);
        CRect ink(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
        for (int y = field.top; y < field.bottom; ++y)
            for (int x = textFrom; x < field.right; ++x) {
                const COLORREF p = canvas.Pixel(x, y);
                if (GetRValue(p) + GetGValue(p) + GetBValue(p) >= 200) continue;
                ink.left = std::min<int>(ink.left, x);
                ink.top = std::min<int>(ink.top, y);
                ink.right = std::max<int>(ink.right, x + 1);
                ink.bottom = std::max<int>(ink.bottom, y + 1);
            }
        ASSERT_LT(ink.left, ink.right) << "no text drawn";
        EXPECT_GE(ink.left - textFrom, 3);
        EXPECT_GE(ink.top - field.top, 2);
        EXPECT_GE(field.bottom - ink.bottom, 2);
        EXPECT_LE(std::abs((ink.top - field.top) - (field.bottom - ink.bottom)), 2);
        info.DestroyWindow();
        host.DestroyWindow();
    }
}

TEST(SplitterWndEx, DrawsItsBarsWithoutCaptionOrEdge) {
    WindowCanvas canvas(300, 200);
    CDialog host;
    MakeHost(host, 300, 200);
    CSplitterWndEx splitter;
    ASSERT_TRUE(splitter.CreateStatic(&host, 2, 2, WS_CHILD | WS_VISIBLE | WS_CAPTION));
    EXPECT_EQ(splitter.GetStyle() & WS_CAPTION, 0u);
    EXPECT_EQ(splitter.GetExStyle() & WS_EX_WINDOWEDGE, 0u);
    splitter.MoveWindow(0, 0, 300, 200);
    splitter.SetColumnInfo(0, 150, 10);
    splitter.SetRowInfo(0, 100, 10);
    splitter.RecalcLayout();
    WindowCanvas::Repaint(splitter.m_hWnd);
    PumpUntilIdle();
    // The intersection is green; the bars carry their patterns (a tall bar's stripe runs down
    // it, a wide bar's along it).
    EXPECT_EQ(canvas.Pixel(153, 103), RGB(0, 0xAD, 0));
    EXPECT_NE(canvas.Pixel(151, 20), canvas.Pixel(155, 20));
    EXPECT_NE(canvas.Pixel(20, 100), canvas.Pixel(20, 102));
    // A split box is blue (COLORREF 0xFF0000); without a DC nothing is drawn.
    plat::test::MemoryCanvas box(10, 10);
    CDC *dc = CDC::FromHandle(box.dc());
    splitter.OnDrawSplitter(dc, CSplitterWnd::splitBox, CRect(0, 0, 10, 10));
    EXPECT_EQ(box.At(5, 5), RGB(0, 0, 255));
    splitter.OnDrawSplitter(nullptr, CSplitterWnd::splitBox, CRect(0, 0, 10, 10));
    splitter.DestroyWindow();
    host.DestroyWindow();
}

} // namespace
