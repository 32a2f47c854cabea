// The operator's jog keys (Ctrl and an arrow) on the main window with the simulated printer, with
// their foreground rule.
#include "app/machine/tests/MainWindowFixture.h"
#include "app/res/MainRes.h"
#include "platform/ui/Backend.h"

using zira::test::MainWindowOnSim;

namespace {

// The writes the board got since its log was cleared (a move or a stop is one or more).
size_t Writes(boardsim::Board &board) {
    size_t n = 0;
    for (const boardsim::LogEntry &e : board.Log())
        if (e.kind == boardsim::LogEntry::ControlOut) ++n;
    return n;
}

void Keys(std::initializer_list<UINT> keys, bool down) {
    for (UINT vk : keys)
        plat::ui::InjectKey(vk, down);
    plat::ui::test::PumpUntilIdle();
}

} // namespace

// Ctrl+Right jogs the carriage once (holding the keys does not issue the move again) and the
// step buttons of that axis do nothing meanwhile; letting go stops it. Keys pressed while the
// window is not in front move nothing, and a release after the carriage stopped by itself sends
// no stop.
TEST_F(MainWindowOnSim, JogKeysMoveTheCarriageWhileHeldInFront) {
    StartToReady();
    auto &sim = board->GetMachine();
    ::SetForegroundWindow(Hwnd());
    Keys({VK_CONTROL, VK_RIGHT}, true);
    window->JogFromKeys();
    EXPECT_TRUE(sim.AxisRunning(0));
    board->ClearLog();
    for (int i = 0; i < 3; ++i)
        window->JogFromKeys();
    window->SendMessage(WM_COMMAND, zira::kIdStepLeft, 0);
    EXPECT_EQ(0u, Writes(*board)); // neither the jog again nor the step
    EXPECT_TRUE(sim.AxisRunning(0));
    Keys({VK_RIGHT}, false);
    window->JogFromKeys();
    EXPECT_GT(Writes(*board), 0u);
    plat::ui::test::PumpUntilIdle();
    EXPECT_FALSE(sim.AxisRunning(0));

    // Not in front: the keys are not the window's.
    CDialog other;
    coretest::MakeHost(other, 200, 100);
    ::SetForegroundWindow(other.GetSafeHwnd());
    Keys({VK_RIGHT}, true);
    board->ClearLog();
    window->JogFromKeys();
    EXPECT_EQ(0u, Writes(*board));
    EXPECT_FALSE(sim.AxisRunning(0));

    // In front again, the carriage jogs; it is stopped from outside before the keys go up.
    ::SetForegroundWindow(Hwnd());
    window->JogFromKeys();
    EXPECT_TRUE(sim.AxisRunning(0));
    app->m_ktx.ManualStopMove(1, 0);
    ASSERT_FALSE(sim.AxisRunning(0));
    Keys({VK_RIGHT, VK_CONTROL}, false);
    board->ClearLog();
    window->JogFromKeys();
    EXPECT_EQ(0u, Writes(*board));
    other.DestroyWindow();
}
