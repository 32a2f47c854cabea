// The editor's dialog on a real screen (Xvfb): it reaches the screen and takes a click there.
#include "editors/wavetool/tests/VamuTestSupport.h"

#include "editors/wavetool/Resource.h"
#include "platform/ui/display/Composition.h"
#include "platform/ui/display/SdlDisplay.h"
#include "testsupport/ui/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(VamuScreen, TheDialogShowsOnAScreenAndTakesAClick) {
    if (!plat::ui::test::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    plat::ui::test::XvfbServer server(std::chrono::seconds(20));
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
    const uint32_t id = plat::ui::WaitForScreenWindow(dlg.m_hWnd, 20000);
    ASSERT_NE(id, 0u) << "the dialog did not reach the screen";

    // The rate mode button, clicked where the screen shows it.
    HWND button = dlg.GetDlgItem(IDC_RATE_MODE)->m_hWnd;
    RECT box;
    ::GetWindowRect(button, &box);
    // A bound only, counted from the click: a loaded machine may take long to start the screen.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    plat::ui::test::PushClick(id, dlg.m_hWnd, button,
                              {(box.right - box.left) / 2, (box.bottom - box.top) / 2});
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
