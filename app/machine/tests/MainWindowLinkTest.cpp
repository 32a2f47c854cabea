// The main window and the USB link on the simulated printer: the board unplugged and plugged in
// again reaches the window as the bus's device-change notices, and a link found lost by the
// status poll is re-established through the reconnect request, with the board started again when
// it came back from its boot loader.
#include "app/core/AppStrings.h"
#include "app/core/StatusPoll.h"
#include "app/machine/tests/MainWindowFixture.h"
#include "app/res/MainRes.h"
#include "records/PrinterInfo.h"
#include "platform/Path.h"
#include "device/vodrak/LegacyDeviceApi.h"

#include <filesystem>

using zira::test::MainWindowOnSim;

namespace {

bool StripSays(CZIRADlg &window, const CString &text) {
    return window.Strip().GetMessageText().Find(text) != -1;
}

} // namespace

TEST_F(MainWindowOnSim, UnplugAndReplugReachTheWindowAndReconnect) {
    StartToReady();
    ASSERT_EQ(1, window->IsConnected());
    board->Unplug();
    plat::ui::test::PumpUntilIdle();
    EXPECT_EQ(0, window->IsConnected());
    EXPECT_TRUE(StripSays(*window, "USB not connected"))
        << window->Strip().GetMessageText().GetString();
    coretest::Picture(Hwnd(), "zira-main-unplugged");

    // The board kept running: it is only connected again (no initialisation in the strip).
    board->Plug();
    plat::ui::test::PumpUntilIdle();
    EXPECT_EQ(1, window->IsConnected());
    EXPECT_FALSE(StripSays(*window, "USB not connected"));
    EXPECT_EQ(1, app->m_ktx.DeviceIsConnected());
    EXPECT_TRUE(window->Strip().GetMessageText().IsEmpty())
        << window->Strip().GetMessageText().GetString();
}

// A lost link found by the poll: each cycle asks for the reconnection and the strip counts the
// attempts; the board back (after a power cycle, in its boot loader) is connected, gets its
// firmware and is initialised again, and the request is cleared.
TEST_F(MainWindowOnSim, ALostLinkIsReconnectedByThePollAndTheBoardStartedAgain) {
    // The firmware and FPGA images the program folder ships, for the boot loader.
    for (const char *name : {"qzkd.dll", "wosp.dll"})
        std::filesystem::copy_file(plat::ProgramFolder() + "/" + name, folder / name,
                                   std::filesystem::copy_options::overwrite_existing);
    StartToReady();
    tag_Printer_Info *info = app->m_ktx.GetCurPrinterInfo();
    ASSERT_NE(nullptr, info);
    // Unplugged with no window to hear it: only the poll finds out.
    ::SYS_DestoryDevice();
    board->Unplug();
    zira::PollCycleState poll;
    EXPECT_TRUE(window->PollCycle(poll));
    EXPECT_EQ(1, info->printState[0]);
    const CString reconnecting = zira::LoadAppString(IDS_RECONNECTING, "Reconnecting");
    for (const char *dots : {"", "."}) {
        EXPECT_FALSE(window->PollCycle(poll));
        plat::ui::test::PumpUntilIdle();
        EXPECT_EQ(reconnecting + dots, window->Strip().GetMessageText());
        EXPECT_EQ(0, window->IsConnected());
    }

    // Powered up again: the board is in its boot loader.
    boardsim::BoardOptions o;
    o.speed = machine.speed;
    board = boardsim::InstallSimulator(o);
    cards = boardsim::BuildMachine(*board, machine);
    EXPECT_FALSE(window->PollCycle(poll));
    plat::ui::test::PumpUntilIdle();
    EXPECT_EQ(1, window->IsConnected());
    EXPECT_EQ(0, info->printState[0]);
    EXPECT_EQ(1, info->printState[1]);
    EXPECT_EQ(boardsim::BoardState::Running, board->State());
    EXPECT_EQ(1, SYS_QueryInitedResult());
    EXPECT_TRUE(StripSays(*window, zira::LoadAppString(IDS_STARTUP_INIT, "Printer initialised")))
        << window->Strip().GetMessageText().GetString();
    EXPECT_TRUE(window->PollCycle(poll));
}
