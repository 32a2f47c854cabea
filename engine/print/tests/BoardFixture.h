// The print manager's tests on the simulated board: the board installed in-process behind the real
// Vodrak and Ombel, the platform clock stepped, a private folder standing for the program folder.
#pragma once

#include "device/protocol/BoardProtocol.h"
#include "device/vodrak/LegacyDeviceApi.h"
#include "platform/Clock.h"
#include "testsupport/TempFolder.h"
#include "sim/Board.h"
#include "sim/SimBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_clock = std::make_unique<plat::SteppedClock>();
        std::filesystem::create_directory(m_folder / "D");
        setenv("ZIRA_DRIVE_D", (m_folder / "D").c_str(), 1);
        boardsim::BoardOptions o;
        o.startInBootLoader = false;
        o.fpgaConfigured = true;
        board = boardsim::InstallSimulator(o);
        ASSERT_EQ(1, SYS_Initialize(nullptr, (m_folder.Path() + "/").c_str(), 0));
    }

    void TearDown() override {
        SYS_DestoryDevice();
        boardsim::UninstallSimulator();
        board.reset();
        m_clock.reset();
        unsetenv("ZIRA_DRIVE_D");
    }

    std::shared_ptr<boardsim::Board> board;

private:
    plat::test::TempFolder m_folder;
    std::unique_ptr<plat::SteppedClock> m_clock;
};
