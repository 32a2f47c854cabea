#include "platform/ui/Backend.h"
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
