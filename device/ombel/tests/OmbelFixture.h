// Shared set-up of Ombel's tests: a simulated board installed in-process, the platform clock sped
// up, a private temporary folder standing for the program folder and for drive D.
#pragma once

#include "device/ombel/DeviceApi.h"
#include "device/ombel/detail/ImageFile.h"
#include "device/protocol/BoardProtocol.h"
#include "platform/Clock.h"
#include "platform/Scramble.h"
#include "platform/usb/FirmwareImage.h"
#include "sim/SimBackend.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class OmbelTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SetTimeScale(1000);
        ASSERT_FALSE(temp_.Path().empty());
        dir_ = temp_.Path();
        std::filesystem::create_directory(dir_ + "/D");
        setenv("ZIRA_DRIVE_D", (dir_ + "/D").c_str(), 1);
    }

    void TearDown() override {
        if (!IMG_WriteIsOver()) IMG_AbortWriteData();
        SYS_CloseDevice();
        boardsim::UninstallSimulator();
        plat::SetTimeScale(1);
        unsetenv("ZIRA_DRIVE_D");
    }

    static boardsim::BoardOptions Running(bool configured = true) {
        boardsim::BoardOptions o;
        o.startInBootLoader = false;
        o.fpgaConfigured = configured;
        return o;
    }

    // The program folder, with its trailing separator.
    std::string Folder() const { return dir_ + "/"; }

    // Writes a file into the program folder, stored with the program's scramble when asked.
    void WriteFile(const std::string &name, std::vector<BYTE> bytes, bool scrambled) {
        if (scrambled) plat::Scramble(bytes.data(), bytes.size(), 0);
        std::ofstream(dir_ + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    static std::vector<BYTE> Pattern(size_t size, unsigned seed) {
        std::vector<BYTE> v(size);
        unsigned x = seed * 2654435761u + 1;
        for (BYTE &b : v) {
            x = x * 1103515245u + 12345u;
            b = static_cast<BYTE>(x >> 16);
        }
        return v;
    }

    // A firmware image for the boot loader: `code` loaded at 0x40000000 and started there.
    static constexpr DWORD kFirmwareBase = 0x40000000;
    static std::vector<BYTE> Firmware(const std::vector<BYTE> &code) {
        return plat::MakeFirmwareImage({{kFirmwareBase, code}}, kFirmwareBase);
    }

    // Opens a board that runs its firmware with a configured FPGA.
    std::shared_ptr<boardsim::Board> OpenRunningBoard(boardsim::BoardOptions o = Running()) {
        auto board = boardsim::InstallSimulator(o);
        EXPECT_EQ(1, SYS_OpenDevice(nullptr, Folder().c_str(), nullptr));
        board->ClearLog();
        return board;
    }

    // Lines of the download trace.
    std::vector<std::string> TraceLines() const {
        std::vector<std::string> lines;
        std::ifstream in(dir_ + "/D/ombel.txt");
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    plat::test::TempFolder temp_;
    std::string dir_;
};
