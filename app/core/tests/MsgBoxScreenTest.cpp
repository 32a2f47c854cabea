// The message box on a real screen (Xvfb): it reaches the screen and a key answers it.
#include "app/core/MsgBoxDlg.h"
#include "editors/common/tests/EditorTestKit.h"
#include "platform/MessageBox.h"
#include "platform/ui/display/SdlDisplay.h"
#include "testsupport/ui/XvfbServer.h"

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace {

std::atomic<uint32_t> g_screenWindow{0};
std::chrono::steady_clock::time_point g_giveUp;

// From inside the box's modal loop: once the box is on the screen, Enter is pressed there. A box
// still open at the bound (real time, only a failure reaches it) is cancelled.
void CALLBACK PressEnterOnScreen(HWND, UINT, UINT_PTR, DWORD) {
    HWND box = FindWindow("#32770", nullptr);
    if (!box || !IsWindowVisible(box)) return;
    if (std::chrono::steady_clock::now() > g_giveUp) {
        PostMessage(box, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    if (g_screenWindow) return;
    const uint32_t id = plat::ui::WaitForScreenWindow(box, 50);
    if (!id) return;
    g_screenWindow = id;
    plat::ui::test::PushKey(id, SDLK_RETURN);
}

TEST(MsgBoxScreen, TheBoxShowsOnAScreenAndAKeyAnswersIt) {
    if (!plat::ui::test::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    editortest::ScreenSession screen;
    ASSERT_TRUE(screen.Started()) << "Xvfb or the display did not start";
    g_screenWindow = 0; // a repeated run starts without the last run's screen window
    g_giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, PressEnterOnScreen);
    CMsgBoxDlg box;
    const int answer = box.RunMessageBox("是否保存当前参数？", "ZIRA", MB_YESNO | MB_ICONQUESTION);
    KillTimer(nullptr, timer);
    EXPECT_NE(g_screenWindow.load(), 0u) << "the box did not reach the screen";
    EXPECT_EQ(answer, IDYES); // Enter: the first button of the box
}

} // namespace
