// Shared set-up of Vodrak's tests: the simulated board with its print cards installed in-process
// behind the real Ombel, the platform clock stepped, a private folder standing for the program
// folder and for drive D.
#pragma once

#include "device/ombel/DeviceApi.h"
#include "device/protocol/BoardProtocol.h"
#include "device/vodrak/LegacyDeviceApi.h"
#include "device/vodrak/detail/State.h"
#include "platform/Clock.h"
#include "sim/PrintCards.h"
#include "sim/SimBackend.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using Words = std::vector<DWORD>;

inline bool EndsWith(const std::string &s, const std::string &end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

class VodrakTest : public ::testing::Test {
protected:
    void SetUp() override {
        vodrak::ResetState();
        ASSERT_FALSE(temp_.Path().empty());
        dir_ = temp_.Path();
        std::filesystem::create_directory(dir_ + "/D");
        setenv("ZIRA_DRIVE_D", (dir_ + "/D").c_str(), 1);
        clock_ = std::make_unique<plat::SteppedClock>();
    }

    void TearDown() override {
        SYS_DestoryDevice();
        boardsim::UninstallSimulator();
        clock_.reset();
        unsetenv("ZIRA_DRIVE_D");
    }

    // The program folder, with its trailing separator.
    std::string Folder() const { return dir_ + "/"; }

    // An open board whose firmware runs with a configured FPGA.
    void Open(int boardVariant = 0, DWORD fpgaVersion = 0x20190101) {
        boardsim::BoardOptions o;
        o.fpgaVersion = fpgaVersion;
        o.startInBootLoader = false;
        o.fpgaConfigured = true;
        board = boardsim::InstallSimulator(o);
        ASSERT_EQ(1, SYS_Initialize(nullptr, Folder().c_str(), boardVariant));
    }

    // A reference machine: the board open and configured, its print cards enabled, the drivers in
    // `linked` answering on both cards.
    void Machine(int cardType, int driverType, int headType, DWORD linked = 0xF, int flags = 0) {
        cardType_ = cardType;
        Open();
        cards = boardsim::InstallPrintCards(*board, {cardType, driverType});
        for (int c = 0; c < boardproto::kCardCount; ++c)
            for (int d = 0; d < boardsim::PrintCards::kDrivers; ++d)
                cards->SetDriverLinked(c, d, (linked >> d) & 1u);
        SYS_SetHwConfig(6, cardType, driverType, headType, flags, 0);
        ASSERT_EQ(1, SYS_EnableFilberCom(1));
        cards->ClearLogs();
        board->ClearLog();
    }

    // Lines of a trace file on drive D.
    std::vector<std::string> Lines(const std::string &name) const {
        std::vector<std::string> lines;
        std::ifstream in(dir_ + "/D/" + name);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // Card and relayed words as the card and the driver see them.
    static DWORD CardSeen(DWORD w) { return w & boardproto::kCardWordMask; }
    static DWORD DriverSeen(DWORD w) { return w & boardproto::kRelayWordMask; }
    static Words CardSeen(Words w) {
        for (DWORD &x : w) x = CardSeen(x);
        return w;
    }
    static Words DriverSeen(Words w) {
        for (DWORD &x : w) x = DriverSeen(x);
        return w;
    }

    // A card's own words: without the driver selections and the relayed words.
    Words CardOwn(const Words &w) const {
        Words out;
        for (DWORD x : w)
            if (boardproto::CardClass(x) != boardproto::kClassCardConfig &&
                !boardproto::CardRelays(cardType_, x))
                out.push_back(x);
        return out;
    }

    plat::test::TempFolder temp_;
    std::string dir_;
    int cardType_ = 0;
    std::unique_ptr<plat::SteppedClock> clock_;
    std::shared_ptr<boardsim::Board> board;
    std::shared_ptr<boardsim::PrintCards> cards;
};
