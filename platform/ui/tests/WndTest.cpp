#include "platform/ui/StandardControls.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WindowDC.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr UINT kCustom = WM_USER + 10;
const UINT kRegistered = RegisterWindowMessage("ZiraWndTestMessage");

std::vector<std::string> calls;

class CBaseWnd : public CWnd {
public:
    afx_msg void OnTimer(UINT_PTR id) { calls.push_back("base timer " + std::to_string(id)); }
    afx_msg void OnSize(UINT, int cx, int cy) {
        calls.push_back("base size " + std::to_string(cx) + "x" + std::to_string(cy));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
ON_WM_TIMER()
ON_WM_SIZE()
END_MESSAGE_MAP()

class CDerivedWnd : public CBaseWnd {
public:
    afx_msg void OnSize(UINT type, int cx, int cy) {
        calls.push_back("derived size");
        CBaseWnd::OnSize(type, cx, cy);
    }
    afx_msg void OnRange(UINT id) { calls.push_back("range " + std::to_string(id)); }
    afx_msg void OnNotifyItem(NMHDR *header, LRESULT *result) {
        calls.push_back("notify " + std::to_string(header->code));
        *result = 77;
    }
    afx_msg LRESULT OnCustom(WPARAM w, LPARAM) { return static_cast<LRESULT>(w) + 1; }
    afx_msg LRESULT OnRegistered(WPARAM, LPARAM) { return 55; }
    afx_msg void OnChildClicked() { calls.push_back("parent saw click"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedWnd, CBaseWnd)
ON_WM_SIZE()
ON_COMMAND_RANGE(100, 109, OnRange)
ON_NOTIFY(42, 5, OnNotifyItem)
ON_MESSAGE(kCustom, OnCustom)
ON_REGISTERED_MESSAGE(kRegistered, OnRegistered)
ON_BN_CLICKED(6, OnChildClicked)
END_MESSAGE_MAP()

// A control that handles its own click notification.
class CSelfClickButton : public CWnd {
public:
    int reflected = 0;
    int drawn = 0;
    bool preSubclassed = false;
    afx_msg void OnClicked() { ++reflected; }
    afx_msg LRESULT OnReflectedDraw(WPARAM, LPARAM) {
        ++drawn;
        return TRUE;
    }
    void PreSubclassWindow() override { preSubclassed = true; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSelfClickButton, CWnd)
ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
ON_MESSAGE(WM_REFLECT_BASE + WM_DRAWITEM, OnReflectedDraw)
END_MESSAGE_MAP()

class WndTest : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
};

TEST_F(WndTest, MessageMapsChainToTheBaseAndRouteCommandsAndNotifications) {
    CDerivedWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "w", WS_POPUP, CRect(0, 0, 100, 80), nullptr, 0));
    calls.clear();
    wnd.MoveWindow(0, 0, 120, 90);
    wnd.SendMessage(WM_TIMER, 3);                                     // only in the base map
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(104, 0), 0);               // in the range
    EXPECT_FALSE(wnd.SendMessage(WM_COMMAND, MAKEWPARAM(110, 0), 0)); // outside: unhandled
    NMHDR header{nullptr, 5, 42};
    EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, 5, reinterpret_cast<LPARAM>(&header)), 77);
    header.idFrom = 6; // another control: not for this entry
    EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, 6, reinterpret_cast<LPARAM>(&header)), 0);
    EXPECT_EQ(wnd.SendMessage(kCustom, 9), 10);
    EXPECT_EQ(wnd.SendMessage(kRegistered), 55);
    EXPECT_EQ(calls, (std::vector<std::string>{"derived size", "base size 120x90", "base timer 3",
                                               "range 104", "notify 42"}));
    wnd.DestroyWindow();
    EXPECT_EQ(wnd.m_hWnd, nullptr);
}

TEST_F(WndTest, SubclassedControlHandlesItsOwnClickBeforeTheParent) {
    CDerivedWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, CRect(10, 10, 210, 110),
                                nullptr, 0));
    HWND button = CreateWindowEx(0, "Button", "ok", WS_CHILD | WS_VISIBLE, 5, 5, 50, 20,
                                 parent.m_hWnd, reinterpret_cast<HMENU>(6), nullptr, nullptr);
    calls.clear();
    // Unsubclassed: the parent's map hears the click.
    EXPECT_TRUE(plat::ui::test::Click(parent.m_hWnd, 6));
    EXPECT_EQ(calls, (std::vector<std::string>{"parent saw click"}));

    CSelfClickButton self;
    ASSERT_TRUE(self.SubclassDlgItem(6, &parent));
    EXPECT_TRUE(self.preSubclassed);
    EXPECT_EQ(CWnd::FromHandlePermanent(button), &self);
    EXPECT_TRUE(plat::ui::test::Click(parent.m_hWnd, 6));
    EXPECT_EQ(self.reflected, 1);
    EXPECT_EQ(calls.size(), 1u); // reflected: the parent did not see it again
    // Owner drawing is the control's business too.
    EXPECT_TRUE(parent.SendMessage(WM_DRAWITEM, 6, 0));
    EXPECT_EQ(self.drawn, 1);
    char cls[16];
    GetClassName(button, cls, sizeof cls);
    EXPECT_STREQ(cls, "Button"); // still a button underneath

    EXPECT_EQ(self.UnsubclassWindow(), button);
    EXPECT_EQ(CWnd::FromHandlePermanent(button), nullptr);
    EXPECT_TRUE(plat::ui::test::Click(parent.m_hWnd, 6));
    EXPECT_EQ(self.reflected, 1);
    EXPECT_EQ(calls.size(), 2u);
    parent.DestroyWindow();
}

// A control that adds a style of its own when it is offered its window.
class CStyledSelfDraw : public CSelfClickButton {
public:
    DWORD styleSeen = 0;
    void PreSubclassWindow() override {
        styleSeen = GetStyle();
        ModifyStyle(0, 0x0100);
        CSelfClickButton::PreSubclassWindow();
    }
};

TEST_F(WndTest, CreatedWindowIsOfferedToPreSubclassWindowAndDrawsItsOwnItem) {
    CDerivedWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, CRect(10, 10, 210, 110),
                                nullptr, 0));
    // Another child has the same id: drawing finds the control by its handle, not its id.
    HWND twin = uitest::MakeChild(parent.m_hWnd, 6);
    CStyledSelfDraw self;
    ASSERT_TRUE(self.Create(nullptr, "s", WS_VISIBLE | 0x0001, CRect(5, 5, 55, 25), &parent, 6));
    EXPECT_TRUE(self.preSubclassed);
    EXPECT_EQ(self.styleSeen, static_cast<DWORD>(WS_CHILD | WS_VISIBLE | 0x0001));
    EXPECT_EQ(self.GetStyle(), static_cast<DWORD>(WS_CHILD | WS_VISIBLE | 0x0101)); // kept
    EXPECT_TRUE(self.IsWindowVisible());

    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = 6;
    item.hwndItem = self.m_hWnd;
    EXPECT_TRUE(parent.SendMessage(WM_DRAWITEM, 6, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(self.drawn, 1);
    item.CtlType = ODT_MENU; // a menu's item is the menu owner's to draw
    item.CtlID = 0;
    EXPECT_FALSE(parent.SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(self.drawn, 1);
    DestroyWindow(twin);
    parent.DestroyWindow();
}

TEST_F(WndTest, ModifyStyleAndTemporaryObjects) {
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "w", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    EXPECT_TRUE(wnd.ModifyStyle(0, WS_CAPTION));
    EXPECT_TRUE(wnd.GetStyle() & WS_CAPTION);
    EXPECT_FALSE(wnd.ModifyStyle(0, WS_CAPTION)); // nothing changed
    EXPECT_TRUE(wnd.ModifyStyleEx(0, WS_EX_TOOLWINDOW));
    HWND plain = uitest::MakeTopLevel();
    CWnd *temp = CWnd::FromHandle(plain);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->m_hWnd, plain);
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
    plat::ui::test::PumpUntilIdle(); // temporaries go at idle; the window stays
    EXPECT_TRUE(IsWindow(plain));
    DestroyWindow(plain);
}

// A handler that takes a temporary object, drives the window through the test kit (which
// pumps) and uses the object afterwards, as a handler may for the whole of its run.
class CDrivingWnd : public CWnd {
public:
    HWND other = nullptr;
    afx_msg LRESULT OnDrive(WPARAM, LPARAM) {
        CWnd *temp = CWnd::FromHandle(other);
        plat::ui::test::PumpUntilIdle();
        return temp->m_hWnd == other ? 1 : 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDrivingWnd, CWnd)
ON_MESSAGE(kCustom + 1, OnDrive)
END_MESSAGE_MAP()

TEST_F(WndTest, TemporaryObjectsOutliveAPumpInsideAHandler) {
    CDrivingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "d", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    wnd.other = uitest::MakeTopLevel();
    EXPECT_EQ(wnd.SendMessage(kCustom + 1), 1);
    plat::ui::test::PumpUntilIdle(); // outside any handler they go
    DestroyWindow(wnd.other);
    wnd.DestroyWindow();
}

class CPaintingWnd : public CWnd {
public:
    int paints = 0, erases = 0;
    RECT painted{};
    afx_msg void OnPaint() {
        CPaintDC dc(this);
        ASSERT_NE(dc.GetSafeHdc(), nullptr);
        dc.FillSolidRect(0, 0, 4, 4, RGB(1, 2, 3));
        painted = dc.m_ps.rcPaint;
        ++paints;
    }
    afx_msg BOOL OnEraseBkgnd(CDC *dc) {
        erases += dc && dc->GetSafeHdc() ? 1 : 0;
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPaintingWnd, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

TEST_F(WndTest, PaintHandlersDrawThroughAPaintDcOncePerInvalidation) {
    CPaintingWnd wnd;
    ASSERT_TRUE(
        wnd.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, CRect(0, 0, 40, 30), nullptr, 0));
    plat::ui::test::PumpUntilIdle();
    EXPECT_EQ(wnd.paints, 1);
    EXPECT_EQ(wnd.erases, 1);
    RECT part{5, 5, 10, 10};
    wnd.InvalidateRect(&part, FALSE);
    plat::ui::test::PumpUntilIdle();
    EXPECT_EQ(wnd.paints, 2);
    EXPECT_EQ(wnd.erases, 1); // no erasing asked
    EXPECT_EQ(wnd.painted.left, 5);
    EXPECT_EQ(wnd.painted.bottom, 10);
    wnd.DestroyWindow();
}

TEST_F(WndTest, DestroyingTheObjectDestroysItsWindow) {
    HWND hwnd;
    {
        CWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "w", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        hwnd = wnd.m_hWnd;
    }
    EXPECT_FALSE(IsWindow(hwnd));
}

} // namespace
