// The editor's dialog on a real screen (Xvfb): it reaches the screen and takes a click there.
#include "editors/wavetool/tests/VamuTestSupport.h"

#include "editors/wavetool/Resource.h"
#include "platform/ui/display/Composition.h"
#include "platform/ui/display/SdlDisplay.h"
#include "platform/ui/display/tests/XvfbServer.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>

namespace {

void PushClick(uint32_t window, POINT at) {
    for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = window;
            e.motion.x = at.x;
            e.motion.y = at.y;
        } else {
            e.button.windowID = window;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = at.x;
            e.button.y = at.y;
        }
        SDL_PushEvent(&e);
    }
}

TEST(VamuScreen, TheDialogShowsOnAScreenAndTakesAClick) {
    if (!plat::ui::test::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    plat::ui::test::XvfbServer server(std::chrono::seconds(5));
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    server.UseForDisplay();
    plat::ui::InstallComposition();
    ASSERT_TRUE(plat::ui::StartDisplay());
    struct Stop {
        ~Stop() { plat::ui::StopDisplay(); }
    } stop;

    vamutest::Program program;
    vamutest::Dialog dlg;
    ASSERT_TRUE(dlg.Make());
    const uint32_t id = plat::ui::WaitForScreenWindow(dlg.m_hWnd, 5000);
    ASSERT_NE(id, 0u) << "the dialog did not reach the screen";

    // The rate mode button, clicked where the screen shows it.
    RECT frame, button;
    dlg.GetWindowRect(&frame);
    ::GetWindowRect(dlg.GetDlgItem(IDC_RATE_MODE)->m_hWnd, &button);
    PushClick(id, POINT{(button.left + button.right) / 2 - frame.left,
                        (button.top + button.bottom) / 2 - frame.top});
    while (dlg.m_nRateMode == 0 && std::chrono::steady_clock::now() < deadline) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!dlg.PreTranslateMessage(&msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
    }
    EXPECT_EQ(dlg.m_nRateMode, 1);
    EXPECT_TRUE(dlg.GetDlgItem(IDC_SLOPE1)->IsWindowEnabled());
    dlg.DestroyWindow();
}

} // namespace
