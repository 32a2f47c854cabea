/*
 * Tests how the UI backend routes injected mouse and keyboard input: which window gets a click and
 * in what coordinates, hit-test transparency, capture, double clicks, leave and hover tracking,
 * focus and key state, disabled windows, and driving another thread's window. The fixture builds a
 * 300 by 200 top-level window at (100, 100) with two 100 by 100 children, id 1 at its origin and
 * id 2 at x 150. It pumps their creation traffic and clears the shared Recorder, so each test sees
 * only what its own input causes; Recorder::answer lets a test choose a window's reply to a
 * message.
 */
#include "platform/ui/Backend.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/tests/UiTestSupport.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <thread>

using uitest::Recorder;
namespace kit = plat::ui::test;

namespace {

class InputTest : public ::testing::Test {
protected:
    // The recorder is cleared before building and again after pumping, dropping the creation
    // messages.
    void SetUp() override {
        Recorder::Get().Clear();
        top = uitest::MakeTopLevel(100, 100, 300, 200, WS_POPUP | WS_VISIBLE);
        left = uitest::MakeChild(top, 1, 0, 0, 100, 100);
        right = uitest::MakeChild(top, 2, 150, 0, 100, 100);
        kit::PumpUntilIdle();
        Recorder::Get().Clear();
    }
    void TearDown() override {
        // Capture is released before destroying in case a test left it set; the time scale goes
        // back to 1 for tests that raised it.
        ReleaseCapture();
        DestroyWindow(top);
        kit::PumpUntilIdle();
        Recorder::Get().Clear();
        plat::SetTimeScale(1);
    }
    std::vector<uitest::Seen> Mouse(UINT message) { return Recorder::Get().Messages(message); }
    HWND top = nullptr, left = nullptr, right = nullptr;
};

TEST_F(InputTest, ClicksGoToTheWindowUnderThePointInClientCoordinates) {
    // Top's client point (160, 30) lies in the right child, which starts at x 150, so the child
    // gets (10, 30) in its own coordinates and MK_LBUTTON because the button is down.
    kit::ClickAt(top, POINT{160, 30}); // inside the right child at (10, 30)
    auto downs = Mouse(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].hwnd, right);
    EXPECT_EQ(downs[0].lParam, MAKELPARAM(10, 30));
    EXPECT_EQ(downs[0].wParam, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_EQ(Mouse(WM_LBUTTONUP).size(), 1u);
    // The cursor was asked for first, with the hit-test code and the message.
    auto cursor = Mouse(WM_SETCURSOR);
    ASSERT_FALSE(cursor.empty());
    // lParam packs the hit-test code low and the message that caused the query high; the first
    // query comes from the move before the press.
    EXPECT_EQ(cursor.front().lParam, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetActiveWindow(), top);
}

TEST_F(InputTest, TransparentHitTestPassesTheClickToTheParent) {
    // The left child claims to be transparent, so the click falls through to top; left sits at
    // top's origin, so (5, 5) is the same point in both.
    Recorder::Get().answer = [this](HWND h, UINT m, WPARAM, LPARAM, LRESULT *r) {
        if (h != left || m != WM_NCHITTEST) return false;
        *r = HTTRANSPARENT;
        return true;
    };
    kit::ClickAt(left, POINT{5, 5});
    auto downs = Mouse(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].hwnd, top);
    EXPECT_EQ(downs[0].lParam, MAKELPARAM(5, 5));
}

TEST_F(InputTest, TransparentWindowLetsTheSiblingBeneathHaveTheClick) {
    // A frame over both children, on top of them (as a group box over the controls it frames).
    HWND frame = uitest::MakeChild(top, 3, 0, 0, 300, 200);
    SetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    auto transparentFrame = [frame](HWND h, UINT m, WPARAM, LPARAM, LRESULT *r) {
        if (h != frame || m != WM_NCHITTEST) return false;
        *r = HTTRANSPARENT;
        return true;
    };
    Recorder::Get().answer = transparentFrame;
    // Through the transparent frame, (160, 30) reaches the right child at (10, 30).
    kit::ClickAt(top, POINT{160, 30});
    auto downs = Mouse(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].hwnd, right);
    EXPECT_EQ(downs[0].lParam, MAKELPARAM(10, 30));
    // Where nothing lies beneath the frame, its parent has it.
    Recorder::Get().Clear();
    Recorder::Get().answer = transparentFrame;
    // (120, 150) lies between the children, whose areas end at x 100 and y 100 and start again at
    // x 150, so only top is beneath.
    kit::ClickAt(top, POINT{120, 150});
    downs = Mouse(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].hwnd, top);
}

TEST_F(InputTest, CaptureTakesTheMouseOutsideTheWindow) {
    SetCapture(left);
    // Capture makes left receive the click although it is over the right child; left is at top's
    // origin, so its coordinates equal top's, (200, 50), beyond its 100-pixel width.
    kit::ClickAt(top, POINT{200, 50}); // over the right child
    auto downs = Mouse(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].hwnd, left);
    EXPECT_EQ(downs[0].lParam, MAKELPARAM(200, 50));
    ReleaseCapture();
    EXPECT_EQ(Mouse(WM_CAPTURECHANGED).size(), 1u);
}

TEST_F(InputTest, SecondQuickClickIsADoubleClickForClassesThatWantIt) {
    // The second click reaches the window as WM_LBUTTONDBLCLK instead of a second WM_LBUTTONDOWN.
    kit::DoubleClickAt(left, POINT{5, 5});
    EXPECT_EQ(Mouse(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(Mouse(WM_LBUTTONDBLCLK).size(), 1u);
}

TEST_F(InputTest, LeaveAndHoverTracking) {
    // Raised for this test only; TearDown sets it back to 1.
    plat::SetTimeScale(20);
    kit::MoveMouse(left, POINT{10, 10});
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE | TME_HOVER, left, 50};
    ASSERT_TRUE(TrackMouseEvent(&track));
    MSG msg;
    // Pumps until the 50 ms hover has been delivered; the hover lParam is left's client point (10,
    // 10).
    while (Mouse(WM_MOUSEHOVER).empty() && GetMessage(&msg, nullptr, 0, 0) > 0)
        DispatchMessage(&msg);
    ASSERT_EQ(Mouse(WM_MOUSEHOVER).size(), 1u);
    EXPECT_EQ(Mouse(WM_MOUSEHOVER)[0].lParam, MAKELPARAM(10, 10));
    EXPECT_TRUE(Mouse(WM_MOUSELEAVE).empty());
    // Moving into the right child ends tracking on left with one leave message.
    kit::MoveMouse(right, POINT{10, 10});
    auto leaves = Mouse(WM_MOUSELEAVE);
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(leaves[0].hwnd, left);
    // Asking while the mouse is elsewhere reports the leave at once.
    ASSERT_TRUE(TrackMouseEvent(&track));
    kit::PumpUntilIdle();
    EXPECT_EQ(Mouse(WM_MOUSELEAVE).size(), 2u);
}

TEST_F(InputTest, KeysGoToTheFocusAndTypedTextBecomesCharacters) {
    SetFocus(right);
    EXPECT_EQ(GetFocus(), right);
    EXPECT_EQ(Recorder::Get().Messages(WM_SETFOCUS).back().hwnd, right);
    // The last character arrives as WM_CHAR 0xE9; the loop maps anything at or above 0x80 to '?'
    // so the string comparison stays in ASCII.
    kit::TypeText("aB1 é");
    std::string typed;
    for (const auto &s : Recorder::Get().Messages(WM_CHAR)) {
        EXPECT_EQ(s.hwnd, right);
        typed += s.wParam < 0x80 ? static_cast<char>(s.wParam) : '?';
    }
    EXPECT_EQ(typed, "aB1 ?");
    EXPECT_EQ(Recorder::Get().Messages(WM_CHAR).back().wParam, 0xE9u);
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
    plat::ui::InjectKey(VK_SHIFT, true);
    // The async state follows the injected key at once, while GetKeyState changes only after the
    // thread has pumped the key message.
    EXPECT_NE(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0); // not until the thread has read it
    kit::PumpUntilIdle();
    EXPECT_NE(GetKeyState(VK_SHIFT) & 0x8000, 0);
    plat::ui::InjectKey(VK_SHIFT, false);
    kit::PumpUntilIdle();
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
    SetFocus(left);
    auto kills = Recorder::Get().Messages(WM_KILLFOCUS);
    ASSERT_FALSE(kills.empty());
    EXPECT_EQ(kills.back().hwnd, right);
    // WM_KILLFOCUS carries the window that takes the focus.
    EXPECT_EQ(kills.back().wParam, reinterpret_cast<WPARAM>(left));
}

TEST_F(InputTest, DisabledWindowsGetNoClicks) {
    // With top disabled, the click reaches neither it nor its children.
    EnableWindow(top, FALSE);
    kit::ClickAt(left, POINT{5, 5});
    EXPECT_TRUE(Mouse(WM_LBUTTONDOWN).empty());
    EnableWindow(top, TRUE);
    EnableWindow(left, FALSE); // a disabled child: its parent takes the click
    kit::ClickAt(top, POINT{5, 5});
    ASSERT_EQ(Mouse(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(Mouse(WM_LBUTTONDOWN)[0].hwnd, top);
}

TEST(InputAcrossThreads, TestKitDrivesAWindowOfAnotherThread) {
    Recorder::Get().Clear();
    HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::thread ui([&] {
        HWND w = CreateWindowEx(0, uitest::TestClass(), "Remote", WS_POPUP | WS_VISIBLE, 500, 500,
                                100, 100, nullptr, nullptr, nullptr, nullptr);
        HANDLE handles[] = {done};
        // The remote thread pumps until done is signalled; SetEvent must come before join, or the
        // thread never leaves this loop.
        while (MsgWaitForMultipleObjects(1, handles, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0)
            kit::PumpUntilIdle();
        DestroyWindow(w);
    });
    // Waits up to 10000 ms for the other thread to create its window.
    HWND remote = kit::WaitForWindow(uitest::TestClass(), "Remote", 10000);
    ASSERT_NE(remote, nullptr);
    EXPECT_TRUE(kit::ClickAt(remote, POINT{20, 30}));
    auto downs = Recorder::Get().Messages(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    // The handler ran on the window's own thread, not on the test thread that made the click.
    EXPECT_EQ(downs[0].threadId, GetWindowThreadProcessId(remote, nullptr));
    EXPECT_EQ(downs[0].lParam, MAKELPARAM(20, 30));
    SetEvent(done);
    ui.join();
    CloseHandle(done);
    Recorder::Get().Clear();
}

} // namespace
