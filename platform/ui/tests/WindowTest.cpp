#include "platform/ui/Backend.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <utility>

using uitest::Recorder;

namespace {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { Recorder::Get().Clear(); }
    void TearDown() override { Recorder::Get().Clear(); }
};

std::vector<std::pair<HWND, UINT>> Lifecycle() {
    std::vector<std::pair<HWND, UINT>> out;
    for (const auto &s : Recorder::Get().Messages())
        if (s.message == WM_NCCREATE || s.message == WM_CREATE || s.message == WM_DESTROY ||
            s.message == WM_NCDESTROY)
            out.emplace_back(s.hwnd, s.message);
    return out;
}

TEST_F(WindowTest, CreationAndDestructionFollowTheWindowsOrder) {
    HWND top = uitest::MakeTopLevel();
    HWND child = uitest::MakeChild(top, 7);
    ASSERT_TRUE(top && child);
    ASSERT_TRUE(DestroyWindow(top));
    std::vector<std::pair<HWND, UINT>> expected{
        {top, WM_NCCREATE}, {top, WM_CREATE},    {child, WM_NCCREATE},  {child, WM_CREATE},
        {top, WM_DESTROY},  {child, WM_DESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY}};
    EXPECT_EQ(Lifecycle(), expected);
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(GetWindowLong(child, GWL_STYLE), 0);
}

TEST_F(WindowTest, RefusedCreationDestroysTheHalfMadeWindow) {
    for (UINT refuse : {WM_NCCREATE, WM_CREATE}) {
        Recorder::Get().Clear();
        Recorder::Get().answer = [refuse](HWND, UINT m, WPARAM, LPARAM, LRESULT *r) {
            if (m != refuse) return false;
            *r = m == WM_CREATE ? -1 : FALSE;
            return true;
        };
        EXPECT_EQ(uitest::MakeTopLevel(), nullptr);
        auto seen = Lifecycle();
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().second, static_cast<UINT>(WM_NCDESTROY));
        EXPECT_FALSE(IsWindow(seen.back().first));
    }
}

TEST_F(WindowTest, TreeKeepsChildrenInZOrderAndFindsThem) {
    HWND top = uitest::MakeTopLevel();
    HWND a = uitest::MakeChild(top, 1);
    HWND b = uitest::MakeChild(top, 2);
    HWND c = uitest::MakeChild(top, 3);
    HWND grandchild = uitest::MakeChild(b, 4);
    EXPECT_EQ(GetWindow(top, GW_CHILD), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(c, GW_HWNDPREV), b);
    EXPECT_EQ(GetWindow(a, GW_HWNDLAST), c);
    SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(top, GW_CHILD), c);
    SetWindowPos(c, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), c);

    std::vector<HWND> all;
    EnumChildWindows(
        top,
        [](HWND h, LPARAM p) {
            reinterpret_cast<std::vector<HWND> *>(p)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    EXPECT_EQ(all, (std::vector<HWND>{a, b, grandchild, c}));
    EXPECT_EQ(GetDlgItem(top, 2), b);
    EXPECT_EQ(GetDlgItem(top, 4), nullptr); // only direct children
    EXPECT_EQ(GetDlgCtrlID(grandchild), 4);
    EXPECT_EQ(GetParent(grandchild), b);
    EXPECT_TRUE(IsChild(top, grandchild));
    char name[32];
    EXPECT_EQ(GetClassName(a, name, sizeof name), 12);
    EXPECT_STREQ(name, "UiTestWindow");
    DestroyWindow(top);
}

TEST_F(WindowTest, TopmostWindowsStayAboveAndPopupsReportTheirOwner) {
    HWND owner = uitest::MakeTopLevel();
    HWND topmost = uitest::MakeTopLevel();
    SetWindowPos(topmost, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    HWND popup = CreateWindowEx(0, uitest::TestClass(), "popup", WS_POPUP, 0, 0, 10, 10, owner,
                                nullptr, nullptr, nullptr);
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), topmost);
    EXPECT_EQ(GetWindow(topmost, GW_HWNDNEXT), popup);
    EXPECT_TRUE(GetWindowLong(topmost, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GetParent(popup), owner);
    EXPECT_EQ(GetWindow(popup, GW_OWNER), owner);
    SetWindowPos(topmost, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_FALSE(GetWindowLong(topmost, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // Destroying the owner destroys what it owns.
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(popup));
    DestroyWindow(topmost);
}

TEST_F(WindowTest, GeometryConvertsBetweenClientAndScreen) {
    HWND top = uitest::MakeTopLevel(100, 50, 300, 200);
    HWND child = uitest::MakeChild(top, 1, 10, 20, 50, 30);
    RECT r;
    GetWindowRect(child, &r);
    EXPECT_EQ(r.left, 110);
    EXPECT_EQ(r.top, 70);
    EXPECT_EQ(r.right, 160);
    GetClientRect(child, &r);
    EXPECT_EQ(r.right, 50);
    EXPECT_EQ(r.bottom, 30);
    POINT p{5, 6};
    ClientToScreen(child, &p);
    EXPECT_EQ(p.x, 115);
    EXPECT_EQ(p.y, 76);
    ScreenToClient(top, &p);
    EXPECT_EQ(p.x, 15);
    EXPECT_EQ(p.y, 26);

    Recorder::Get().Clear();
    MoveWindow(child, 1, 2, 40, 30, TRUE);
    auto sizes = Recorder::Get().Messages(WM_SIZE);
    auto moves = Recorder::Get().Messages(WM_MOVE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].lParam, MAKELPARAM(40, 30));
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].lParam, MAKELPARAM(1, 2));
    SetWindowPos(child, nullptr, 7, 8, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    GetWindowRect(child, &r);
    EXPECT_EQ(r.right - r.left, 40);
    EXPECT_EQ(r.left, 107);
    DestroyWindow(top);
}

TEST_F(WindowTest, CaptionedWindowsHaveTheirFrameAndCaptionAroundTheClientArea) {
    struct Case {
        DWORD style;
        RECT widths; // left, top (caption included), right, bottom
    } cases[] = {
        {WS_POPUP, {0, 0, 0, 0}},
        {WS_POPUP | WS_BORDER, {0, 0, 0, 0}}, // a border alone is drawn inside the client
        {WS_POPUP | WS_CAPTION | WS_SYSMENU, {3, 26, 3, 3}},
        {WS_OVERLAPPEDWINDOW, {4, 27, 4, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        Recorder::Get().Clear();
        HWND top = uitest::MakeTopLevel(100, 50, 300, 200, c.style | WS_VISIBLE);
        ASSERT_TRUE(top);
        const LONG cw = 300 - c.widths.left - c.widths.right;
        const LONG ch = 200 - c.widths.top - c.widths.bottom;
        RECT r;
        GetClientRect(top, &r);
        EXPECT_EQ(r.right, cw);
        EXPECT_EQ(r.bottom, ch);
        auto sizes = Recorder::Get().Messages(WM_SIZE);
        ASSERT_FALSE(sizes.empty());
        EXPECT_EQ(sizes.back().lParam, MAKELPARAM(cw, ch));
        GetWindowRect(top, &r);
        EXPECT_EQ(r.left, 100);
        EXPECT_EQ(r.bottom, 250);
        RECT fit{0, 0, cw, ch}; // the window that gives this client area
        AdjustWindowRectEx(&fit, c.style, FALSE, 0);
        EXPECT_EQ(fit.right - fit.left, 300);
        EXPECT_EQ(fit.bottom - fit.top, 200);
        // Children sit in the client area, and the point finds them there.
        HWND child = uitest::MakeChild(top, 1, 0, 0, 20, 20);
        GetWindowRect(child, &r);
        EXPECT_EQ(r.left, 100 + c.widths.left);
        EXPECT_EQ(r.top, 50 + c.widths.top);
        EXPECT_EQ(WindowFromPoint(POINT{r.left, r.top}), child);
        POINT p{0, 0};
        ClientToScreen(top, &p);
        EXPECT_EQ(p.x, r.left);
        EXPECT_EQ(p.y, r.top);
        DestroyWindow(top);
    }
}

TEST_F(WindowTest, FrameAnswersTheHitTestAndDroppingTheCaptionGivesTheWholeWindow) {
    HWND top = uitest::MakeTopLevel(100, 50, 300, 200, WS_OVERLAPPEDWINDOW);
    auto hit = [top](int x, int y) {
        return SendMessage(top, WM_NCHITTEST, 0, MAKELPARAM(100 + x, 50 + y));
    };
    struct Case {
        int x, y;
        LRESULT expected;
    } cases[] = {{150, 14, HTCAPTION},   {290, 14, HTCLOSE},        {262, 14, HTMAXBUTTON},
                 {234, 14, HTMINBUTTON}, {10, 14, HTSYSMENU},       {150, 100, HTCLIENT},
                 {1, 100, HTLEFT},       {298, 100, HTRIGHT},       {150, 1, HTTOP},
                 {150, 198, HTBOTTOM},   {298, 198, HTBOTTOMRIGHT}, {1, 1, HTTOPLEFT},
                 {400, 100, HTNOWHERE}};
    for (const Case &c : cases)
        EXPECT_EQ(hit(c.x, c.y), c.expected) << c.x << "," << c.y;
    // A fixed frame is a border, not a handle to size by.
    SetWindowLong(top, GWL_STYLE, GetWindowLong(top, GWL_STYLE) & ~WS_THICKFRAME);
    EXPECT_EQ(hit(1, 100), HTBORDER);

    Recorder::Get().Clear();
    SetWindowLong(top, GWL_STYLE, GetWindowLong(top, GWL_STYLE) & ~WS_CAPTION);
    RECT r;
    GetClientRect(top, &r);
    EXPECT_EQ(r.right, 300);
    EXPECT_EQ(r.bottom, 200);
    auto sizes = Recorder::Get().Messages(WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].lParam, MAKELPARAM(300, 200));
    EXPECT_EQ(hit(150, 14), HTCLIENT);
    DestroyWindow(top);
}

TEST_F(WindowTest, CaptionMovesFrameSizesAndCloseButtonCloses) {
    using plat::ui::InjectMouse;
    auto drag = [](POINT from, POINT to) {
        InjectMouse(WM_MOUSEMOVE, from);
        InjectMouse(WM_LBUTTONDOWN, from);
        InjectMouse(WM_MOUSEMOVE, POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
        InjectMouse(WM_MOUSEMOVE, to);
        InjectMouse(WM_LBUTTONUP, to);
        plat::ui::test::PumpUntilIdle();
    };
    HWND top = uitest::MakeTopLevel(100, 50, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    RECT r;
    drag(POINT{250, 64}, POINT{280, 84}); // by the caption
    GetWindowRect(top, &r);
    EXPECT_EQ(r.left, 130);
    EXPECT_EQ(r.top, 70);
    EXPECT_EQ(r.right - r.left, 300);
    // By the corner. (The kit routes input when it is injected, before the drag takes the
    // capture, so every point of a drag stays over the window here.)
    drag(POINT{r.right - 1, r.bottom - 1}, POINT{r.right - 21, r.bottom - 11});
    GetWindowRect(top, &r);
    EXPECT_EQ(r.left, 130);
    EXPECT_EQ(r.right - r.left, 280);
    EXPECT_EQ(r.bottom - r.top, 190);
    GetClientRect(top, &r);
    EXPECT_EQ(r.right, 272);
    EXPECT_EQ(r.bottom, 159);

    // The close button closes only when released over it.
    GetWindowRect(top, &r);
    const POINT close{r.right - 10, r.top + 14};
    drag(close, POINT{close.x - 100, close.y});
    EXPECT_TRUE(IsWindow(top));
    drag(close, close);
    EXPECT_FALSE(IsWindow(top));
}

TEST_F(WindowTest, AttributesStylesTextAndProperties) {
    HWND top = uitest::MakeTopLevel();
    SetWindowLong(top, GWL_STYLE, GetWindowLong(top, GWL_STYLE) | WS_CAPTION);
    EXPECT_TRUE(GetWindowLong(top, GWL_STYLE) & WS_CAPTION);
    EXPECT_EQ(Recorder::Get().Messages(WM_STYLECHANGED).size(), 1u);
    EXPECT_TRUE(SetWindowText(top, "Hello 世界"));
    char text[8];
    // Cut at a character boundary: "Hello " and not half of the first Chinese character.
    EXPECT_EQ(GetWindowText(top, text, sizeof text), 6);
    EXPECT_STREQ(text, "Hello ");
    EXPECT_EQ(GetWindowTextLength(top), 12);
    int marker = 0;
    EXPECT_TRUE(SetProp(top, "Tag", &marker));
    EXPECT_EQ(GetProp(top, "tag"), &marker);
    EXPECT_EQ(RemoveProp(top, "TAG"), &marker);
    EXPECT_EQ(GetProp(top, "Tag"), nullptr);
    EXPECT_FALSE(IsWindowVisible(top));
    ShowWindow(top, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(top));
    EXPECT_FALSE(EnableWindow(top, FALSE));
    EXPECT_FALSE(IsWindowEnabled(top));
    EXPECT_TRUE(EnableWindow(top, TRUE)); // it was disabled
    DestroyWindow(top);
}

TEST_F(WindowTest, DesktopHasTheScreenSize) {
    plat::ui::SetScreenSize(1024, 768);
    RECT r;
    GetWindowRect(GetDesktopWindow(), &r);
    EXPECT_EQ(r.right, 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    plat::ui::SetScreenSize(1920, 1080);
    char name[16];
    GetClassName(GetDesktopWindow(), name, sizeof name);
    EXPECT_STREQ(name, "#32769");
}

} // namespace
