// The device controller's tests on the simulated board through the real Vodrak, Ombel and USB
// layer: a private folder stands for the program folder and drive D, the platform clock is
// stepped, and the records and message boxes are fresh; at the end the device is closed and the
// board uninstalled.
#pragma once

#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/KtxGlobals.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "testsupport/TempFolder.h"
#include "sim/PrintCards.h"
#include "sim/SimBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

class KtxBoardFixture : public ::testing::Test {
public:
    void SetUp() override {
        // A fresh folder per set-up: the tests that run several cases set up again between them.
        m_folder = std::make_unique<plat::test::TempFolder>();
        ASSERT_FALSE(Dir().empty());
        std::filesystem::create_directory(Dir() + "/D");
        setenv("ZIRA_DRIVE_D", (Dir() + "/D").c_str(), 1);
        m_clock = std::make_unique<plat::SteppedClock>();
        InitKtxGlobals();
        ktx::Device().bankMask = 0;
        ktx::Device().linkedDrivers = 0;
        plat::MessageBoxQueue::Clear();
    }

    void TearDown() override {
        InitKtxGlobals();
        plat::MessageBoxQueue::Clear();
        SYS_DestoryDevice();
        boardsim::UninstallSimulator();
        m_clock.reset();
        unsetenv("ZIRA_DRIVE_D");
        m_folder.reset();
    }

    // The board as the start-up finds it: running its firmware at super speed, the FPGA configured.
    void InstallBoard(boardsim::BoardOptions o = {}) {
        o.startInBootLoader = false;
        o.speed = plat::UsbSpeed::Super;
        o.fpgaConfigured = true;
        board = boardsim::InstallSimulator(o);
    }

    const std::string &Dir() const { return m_folder->Path(); }
    std::unique_ptr<plat::test::TempFolder> m_folder;
    std::unique_ptr<plat::SteppedClock> m_clock;
    std::shared_ptr<boardsim::Board> board;
    std::shared_ptr<boardsim::PrintCards> cards;
};
