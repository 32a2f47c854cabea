// The application object on the simulated printer: a private program folder holding the default
// machine's definition, the board with the machine its machine file describes installed
// in-process behind the real Vodrak, Ombel and USB layer, the profile, data and lock folders of a
// user of its own, and the platform clock stepped (machine time passes as the test thread sleeps).
#pragma once

#include "app/core/ZIRAApp.h"
#include "app/machine/DefaultMachine.h"
#include "dataproc/tests/LayerFixture.h"
#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/KtxGlobals.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "sim/Board.h"
#include "sim/Machine.h"
#include "sim/MachineFile.h"
#include "sim/PrintCards.h"
#include "sim/SimBackend.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace zira::test {

// The user's folders of a test (profile, data, lock files and drive D) under one temporary folder.
class UserFolders {
public:
    UserFolders() {
        for (const char *name : {"config", "data", "run", "D"})
            std::filesystem::create_directories(m_home / name);
        Set("XDG_CONFIG_HOME", "config");
        Set("XDG_DATA_HOME", "data");
        Set("XDG_RUNTIME_DIR", "run");
        Set("ZIRA_DRIVE_D", "D");
    }
    ~UserFolders() {
        for (const char *name :
             {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "ZIRA_DRIVE_D"})
            unsetenv(name);
    }
    std::string Path(const char *name) const { return m_home / name; }

private:
    void Set(const char *variable, const char *name) {
        setenv(variable, (m_home / name).c_str(), 1);
    }
    plat::test::TempFolder m_home;
};

// A program folder with the default machine's definition (the cipher module beside the tests).
inline bool WriteMachine(const std::string &folder) {
    std::string error;
    const bool ok = machine::WriteDefinition(folder, plat::ProgramFolder() + "/Varnox.dll", &error);
    EXPECT_TRUE(ok) << error;
    return ok;
}

// The application object on a program folder with the default machine, no board.
class AppInFolder : public ::testing::Test {
protected:
    void SetUp() override {
        m_user = std::make_unique<UserFolders>();
        ASSERT_TRUE(WriteMachine(folder.Path()));
        plat::MessageBoxQueue::Clear();
        app = std::make_unique<CZIRAApp>();
        app->m_strProgramFolder = folder.Path().c_str();
        // The test's program folder is also where the application writes (the data folder of
        // an installation is the program test's).
        app->m_strDataFolder = app->m_strProgramFolder;
    }
    void TearDown() override {
        app.reset();
        plat::MessageBoxQueue::Clear();
        m_user.reset();
    }
    const UserFolders &User() const { return *m_user; }

    tarnix::test::LayerFolder folder;
    std::unique_ptr<CZIRAApp> app;

private:
    std::unique_ptr<UserFolders> m_user;
};

// The application thread's loop while a job prints: the engine messages handled as the application
// thread handles them (each then hears of them), the windows' messages dispatched, until nothing
// prints; the test fails when the print has not ended after ten minutes of machine time.
inline void RunWhilePrinting(CZIRAApp &app, const std::function<void(int, int)> &each = {}) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 600000) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.hwnd == nullptr && msg.message == WM_KTX_NOTIFY) {
                app.OnKtxEvent(msg.wParam, msg.lParam);
                if (each) each(int(msg.wParam), int(msg.lParam));
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        if (!app.m_printing && app.m_ktx.GetPrintStatus() == ktx::kPrintIdle) return;
        Sleep(10);
    }
    ADD_FAILURE() << "the print did not end";
}

// Drops what is left in this thread's message queue. A print manager posts its messages to the
// thread, not to a window: those of a test whose application went while a job printed (its last
// "ended" among them) would reach the next test's application and end its job there.
inline void DropThreadMessages() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

class AppOnSim : public ::testing::Test {
public:
    void SetUp() override {
        DropThreadMessages();
        m_user = std::make_unique<UserFolders>();
        ASSERT_TRUE(WriteMachine(folder.Path()));
        plat::MessageBoxQueue::Clear();
        m_clock = std::make_unique<plat::SteppedClock>();
        InitKtxGlobals();
        ktx::Device().bankMask = 0;
        ktx::Device().linkedDrivers = 0;
        ktx::Device().rollOrFlatMode = 0;
        ASSERT_TRUE(boardsim::ReadMachineFile(folder / boardsim::kMachineFileName, machine));
    }

    void TearDown() override {
        app.reset();
        SYS_DestoryDevice();
        DropThreadMessages();
        boardsim::UninstallSimulator();
        board.reset();
        cards.reset();
        m_clock.reset();
        if (m_scaled) plat::SetTimeScale(1);
        InitKtxGlobals();
        plat::MessageBoxQueue::Clear();
        m_user.reset();
    }

    // Real time, scaled, in place of the stepped clock (which waits up to two seconds at each move
    // for a thread blocked outside the platform's waits, such as a socket's).
    void UseScaledTime(double scale) {
        m_clock.reset();
        plat::SetTimeScale(scale);
        m_scaled = true;
    }

    // The board with the machine, as it stands once powered up and its firmware running; its
    // machine runs `machineSpeed` times as fast as the clock.
    void InstallBoard(double machineSpeed = 1) {
        boardsim::BoardOptions o;
        o.startInBootLoader = false;
        o.fpgaConfigured = true;
        o.speed = machine.speed;
        o.machineSpeed = machineSpeed;
        board = boardsim::InstallSimulator(o);
        cards = boardsim::BuildMachine(*board, machine);
    }

    // The application object on the program folder, started up to its main window.
    void StartApp() {
        app = std::make_unique<CZIRAApp>();
        app->m_strProgramFolder = folder.Path().c_str();
        app->m_strDataFolder = app->m_strProgramFolder;
        ASSERT_TRUE(app->StartUp());
    }

    // The program folder; its RIP folder knows the raster print file.
    tarnix::test::LayerFolder folder;
    boardsim::MachineDescription machine;
    std::shared_ptr<boardsim::Board> board;
    std::shared_ptr<boardsim::PrintCards> cards;
    std::unique_ptr<CZIRAApp> app;

private:
    std::unique_ptr<UserFolders> m_user;
    std::unique_ptr<plat::SteppedClock> m_clock;
    bool m_scaled = false;
};

} // namespace zira::test
