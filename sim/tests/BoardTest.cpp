#include "platform/Clock.h"
#include "platform/Handle.h"
#include "platform/usb/Usb.h"
#include "platform/usb/FirmwareImage.h"
#include "sim/SimBackend.h"

#include <chrono>

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using namespace boardsim;
using namespace boardproto;
using plat::UsbStatus;

namespace {

class SimBoard : public ::testing::Test {
protected:
    void SetUp() override { plat::SetTimeScale(1000); }
    void TearDown() override {
        if (device_) CloseHandle(device_);
        UninstallSimulator();
        plat::SetTimeScale(1);
    }

    HANDLE Open() {
        if (device_) CloseHandle(device_);
        device_ = plat::UsbCountDevices() == 1 ? plat::UsbOpenDevice(0) : nullptr;
        return device_;
    }

    bool WriteReg(WORD reg, DWORD value) {
        BYTE data[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
        return plat::UsbControlOut(device_, kReqRegWrite, kRegWriteValue, reg, data, kRegWriteSize,
                                   1000, nullptr) == UsbStatus::Ok;
    }

    // The reply of a register read: echo in byte 0, value in bytes 4..7.
    UsbStatus ReadReg(WORD reg, DWORD *value, BYTE *echo = nullptr) {
        BYTE reply[8] = {};
        UsbStatus s =
            plat::UsbControlIn(device_, kReqRegRead, 0, reg, reply, kRegReplySize, 1000, nullptr);
        *value = reply[4] | reply[5] << 8 | reply[6] << 16 | DWORD(reply[7]) << 24;
        if (echo) *echo = reply[0];
        return s;
    }

    // Waits for the board to come back on the bus; the real-time deadline only keeps a broken
    // board from hanging the test.
    static bool WaitForBoard() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (plat::UsbCountDevices() == 0 && std::chrono::steady_clock::now() < deadline)
            Sleep(100);
        return plat::UsbCountDevices() == 1;
    }

    // A firmware download request as the host sends it: 32-bit address in wValue and wIndex.
    UsbStatus LoadRam(DWORD address, const std::vector<BYTE> &data) {
        return plat::UsbControlOut(device_, kReqFirmwareLoad, LOWORD(address), HIWORD(address),
                                   data.data(), WORD(data.size()), 1000, nullptr);
    }

    HANDLE device_ = nullptr;
};

BoardOptions RunningBoard() {
    BoardOptions o;
    o.startInBootLoader = false;
    o.fpgaConfigured = true;
    return o;
}

} // namespace

TEST_F(SimBoard, BootLoaderTakesFirmwareThenComesBackAsTheBoard) {
    auto board = InstallSimulator();
    ASSERT_NE(nullptr, Open());
    plat::UsbDeviceInfo info{};
    ASSERT_TRUE(plat::UsbGetOpenDeviceInfo(device_, &info));
    EXPECT_EQ(kBootVendorId, info.vendorId);
    EXPECT_EQ(kBootProductId, info.productId);
    DWORD value = 0;
    EXPECT_EQ(UsbStatus::Stall,
              ReadReg(kRegFpgaVersion, &value)); // the boot loader knows no board requests

    std::vector<BYTE> code(6000), vectors(64, 0xEE);
    std::iota(code.begin(), code.end(), 0);
    const std::vector<BYTE> image =
        plat::MakeFirmwareImage({{0x40003000, code}, {0x0, vectors}}, 0x40003000);
    // Real time while the board is away: on the sped-up clock its 1.5-second absence would be
    // over before a slow (sanitized, loaded) test could look.
    plat::SetTimeScale(1);
    ASSERT_EQ(UsbStatus::Ok, plat::UsbDownloadFirmware(device_, image.data(), image.size()));
    EXPECT_EQ(code, board->FirmwareMemory(0x40003000, code.size()));
    EXPECT_EQ(vectors, board->FirmwareMemory(0x0, vectors.size()));
    EXPECT_EQ(0x40003000u, board->FirmwareEntry());
    EXPECT_EQ(4u, board->CountRequests(kReqFirmwareLoad)); // 4096 + 1904 bytes, 64 bytes, the jump
    EXPECT_EQ(0, plat::UsbCountDevices());                 // away while it re-enumerates
    EXPECT_EQ(UsbStatus::NoDevice, ReadReg(kRegFpgaVersion, &value));
    plat::SetTimeScale(1000);

    ASSERT_TRUE(WaitForBoard());
    ASSERT_NE(nullptr, Open());
    ASSERT_TRUE(plat::UsbGetOpenDeviceInfo(device_, &info));
    EXPECT_EQ(kBoardVendorId, info.vendorId);
    EXPECT_EQ(kBoardProductId, info.productId);
    ASSERT_EQ(UsbStatus::Ok, ReadReg(kRegFpgaVersion, &value));
    EXPECT_EQ(0xFFFFFFFFu, value); // FPGA not loaded yet

    // FPGA load: start, pieces, end; then register 15 holds the version.
    BYTE reply[16] = {};
    ASSERT_EQ(UsbStatus::Ok, plat::UsbControlIn(device_, kReqFpgaStart, kFpgaStartValue, 0, reply,
                                                kFpgaReplySize, 1000, nullptr));
    EXPECT_EQ(kReqFpgaStart, reply[0]);
    std::vector<BYTE> piece(64, 0xA5);
    EXPECT_EQ(UsbStatus::Ok,
              plat::UsbControlOut(device_, kReqFpgaPiece, 64, 0, piece.data(), 64, 1000, nullptr));
    EXPECT_EQ(UsbStatus::Stall, // the length word must match the piece
              plat::UsbControlOut(device_, kReqFpgaPiece, 32, 0, piece.data(), 64, 1000, nullptr));
    ASSERT_EQ(UsbStatus::Ok, plat::UsbControlIn(device_, kReqFpgaEnd, 64, 0, reply, kFpgaReplySize,
                                                1000, nullptr));
    EXPECT_EQ(kReqFpgaEnd, reply[0]);
    EXPECT_EQ(piece, board->FpgaImage());
    ASSERT_EQ(UsbStatus::Ok, ReadReg(kRegFpgaVersion, &value));
    EXPECT_EQ(0x20190101u, value);
}

TEST_F(SimBoard, BootLoaderStartsOnlyLoadedCodeAndOnlyOnTheJump) {
    auto board = InstallSimulator();
    ASSERT_NE(nullptr, Open());
    const std::vector<BYTE> words(16, 0x5A);
    // Requests the boot loader refuses: more than 4 KiB, not whole words, outside its RAM.
    struct Case {
        DWORD address;
        size_t length;
    };
    for (Case c : {Case{0x40000000, 4100}, Case{0x40000002, 16}, Case{0x40000000, 6},
                   Case{0x00004000, 16}, Case{0x4007FFF8, 16}, Case{0x20000000, 16}})
        EXPECT_EQ(UsbStatus::Stall, LoadRam(c.address, std::vector<BYTE>(c.length, 1)))
            << std::hex << c.address << " " << c.length;
    EXPECT_EQ(std::vector<BYTE>(8, 0), board->FirmwareMemory(0x4007FFF8, 8));

    // Code loaded but no jump: the controller stays in its boot loader.
    ASSERT_EQ(UsbStatus::Ok, LoadRam(0x40000000, words));
    ASSERT_EQ(UsbStatus::Ok, LoadRam(0x4007F000, std::vector<BYTE>(4096, 0x33)));
    EXPECT_EQ(BoardState::BootLoader, board->State());
    // A jump to where nothing was loaded is refused.
    for (DWORD entry : {0x40000010u, 0x4007E000u, 0x0u})
        EXPECT_EQ(UsbStatus::Stall, LoadRam(entry, {})) << std::hex << entry;
    EXPECT_EQ(BoardState::BootLoader, board->State());
    EXPECT_EQ(1, plat::UsbCountDevices());

    // A bad image through the layer sends nothing; the boot loader stays.
    board->ClearLog();
    std::vector<BYTE> image = plat::MakeFirmwareImage({{0x40000000, words}}, 0x40000000);
    image[image.size() - 1] ^= 0xFF;
    EXPECT_EQ(UsbStatus::InvalidParam,
              plat::UsbDownloadFirmware(device_, image.data(), image.size()));
    EXPECT_EQ(0u, board->CountRequests(kReqFirmwareLoad));
    EXPECT_EQ(BoardState::BootLoader, board->State());

    // The jump into loaded code (in either instruction set: bit 0 of the entry) starts it.
    ASSERT_EQ(UsbStatus::Ok, LoadRam(0x40000009, {}));
    EXPECT_EQ(BoardState::Running, board->State());
    EXPECT_EQ(0x40000009u, board->FirmwareEntry());
    ASSERT_TRUE(WaitForBoard());
    ASSERT_NE(nullptr, Open());
    plat::UsbDeviceInfo info{};
    ASSERT_TRUE(plat::UsbGetOpenDeviceInfo(device_, &info));
    EXPECT_EQ(kBoardVendorId, info.vendorId);
}

TEST_F(SimBoard, ArmedMemoryTakesBulkDataAndChecksumsIt) {
    auto board = InstallSimulator(RunningBoard());
    ASSERT_NE(nullptr, Open());
    const ULONGLONG address = 0x10000000; // bank 1
    ASSERT_TRUE(WriteReg(kRegMemAddress, DWORD(address / kMemAddressUnit)));
    ASSERT_TRUE(WriteReg(kRegMemControl, kMemArmPrepare));
    ASSERT_TRUE(WriteReg(kRegMemControl, kMemArm));
    DWORD value = 0;
    ASSERT_EQ(UsbStatus::Ok, ReadReg(kRegWritePointer, &value));
    EXPECT_EQ(DWORD(address >> 7) << 3, value);

    std::vector<BYTE> data(3 * 0x100000 + 4096);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = BYTE(i * 31 + (i >> 12));
    size_t sent = 0;
    ASSERT_EQ(UsbStatus::Ok, plat::UsbBulkOut(device_, data.data(), data.size(), 5000, &sent));
    EXPECT_EQ(data.size(), sent);
    EXPECT_EQ(data, board->ReadMemory(address, data.size()));
    // The fresh memory's pages were given (and timed) at the first write there only.
    const double fresh = board->FreshMemorySeconds();
    EXPECT_GT(fresh, 0.0);
    ASSERT_EQ(UsbStatus::Ok, ReadReg(kRegWritePointer, &value));
    EXPECT_EQ(DWORD((address + data.size()) / 16), value);

    // Checksum: address and length, then the start bits pulsed; the ready bit reads 1 when done.
    ASSERT_TRUE(WriteReg(kRegCrcLength, DWORD(data.size() / 4)));
    ASSERT_TRUE(WriteReg(kRegMemControl, 0));
    ASSERT_TRUE(WriteReg(kRegMemControl, kMemCrcStart));
    ASSERT_EQ(UsbStatus::Ok, ReadReg(kRegMemControl, &value));
    EXPECT_TRUE(value & kMemCrcReady);
    ASSERT_EQ(UsbStatus::Ok, ReadReg(kRegCrcResult, &value));
    EXPECT_EQ(CrcUpdate(0xFFFFFFFF, data.data(), data.size()), value);
    const BYTE abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(0xCADBBE3Du, CrcUpdate(0xFFFFFFFF, abc, 3));

    // The same stretches written again take no fresh pages; a fresh stretch beyond the data
    // gets its pages without touching the data beside it.
    for (const ULONGLONG at : {address, address + 4 * 0x100000}) {
        ASSERT_TRUE(WriteReg(kRegMemAddress, DWORD(at / kMemAddressUnit)));
        ASSERT_TRUE(WriteReg(kRegMemControl, kMemArmPrepare));
        ASSERT_TRUE(WriteReg(kRegMemControl, kMemArm));
        ASSERT_EQ(UsbStatus::Ok, plat::UsbBulkOut(device_, data.data(), 4096, 5000, &sent));
        if (at == address) {
            EXPECT_EQ(fresh, board->FreshMemorySeconds());
        }
    }
    EXPECT_GT(board->FreshMemorySeconds(), fresh);
    EXPECT_EQ(data, board->ReadMemory(address, data.size()));
    EXPECT_EQ(data.front(), board->ReadMemory(address + 4 * 0x100000, 1).front());
}

TEST_F(SimBoard, EpromPagesAndWholeStages) {
    auto board = InstallSimulator(RunningBoard());
    ASSERT_NE(nullptr, Open());
    std::vector<BYTE> stage(64);
    std::iota(stage.begin(), stage.end(), 1);
    // chip 1, upper half (page bit 2), address 0x0040 inside it
    ASSERT_EQ(UsbStatus::Ok, plat::UsbControlOut(device_, kReqEpromWrite, EpromPage(1, 0x10040),
                                                 0x40, stage.data(), 64, 1000, nullptr));
    EXPECT_EQ(stage, board->ReadEprom(1, 0x10040, 64)); // all 64 bytes of the stage land
    EXPECT_EQ(std::vector<BYTE>(64, 0xFF), board->ReadEprom(1, 0x40, 64));
    std::vector<BYTE> back(16);
    ASSERT_EQ(UsbStatus::Ok, plat::UsbControlIn(device_, kReqEpromRead, EpromPage(1, 0x10040), 0x40,
                                                back.data(), 16, 1000, nullptr));
    EXPECT_EQ(std::vector<BYTE>(stage.begin(), stage.begin() + 16), back);
    EXPECT_EQ(UsbStatus::Stall, // a short stage is refused: the board always takes 64 bytes
              plat::UsbControlOut(device_, kReqEpromWrite, 0, 0, stage.data(), 32, 1000, nullptr));
}

TEST_F(SimBoard, InjectedFaults) {
    // A gentler speed-up: the slow and in-time transfers below differ by under a second of board
    // time, which must stay far more than the real time a slow (sanitized, loaded) run adds.
    plat::SetTimeScale(20);
    auto board = InstallSimulator(RunningBoard());
    ASSERT_NE(nullptr, Open());
    DWORD value = 0;
    BYTE echo = 0;

    board->FailRequests(2, RequestMatch{kReqRegRead, 5});
    EXPECT_EQ(UsbStatus::Ok, ReadReg(6, &value)); // another register is not affected
    EXPECT_EQ(UsbStatus::Stall, ReadReg(5, &value));
    EXPECT_EQ(UsbStatus::Stall, ReadReg(5, &value));
    EXPECT_EQ(UsbStatus::Ok, ReadReg(5, &value));

    board->CorruptEcho(1, RequestMatch{kReqRegRead});
    EXPECT_EQ(UsbStatus::Ok, ReadReg(5, &value, &echo));
    EXPECT_NE(kReqRegRead, echo);
    board->SetRegister(7, 1234);
    board->CorruptRegisterRead(7, 1);
    EXPECT_EQ(UsbStatus::Ok, ReadReg(7, &value, &echo));
    EXPECT_EQ(kReqRegRead, echo);
    EXPECT_NE(1234u, value);
    EXPECT_EQ(UsbStatus::Ok, ReadReg(7, &value));
    EXPECT_EQ(1234u, value);

    std::vector<BYTE> data(0x20000, 0x11);
    size_t sent = 99;
    board->FailBulk(1, 0x8000);
    EXPECT_EQ(UsbStatus::Stall, plat::UsbBulkOut(device_, data.data(), data.size(), 5000, &sent));
    EXPECT_EQ(0x8000u, sent);
    board->StallBulk(true);
    EXPECT_EQ(UsbStatus::Timeout, plat::UsbBulkOut(device_, data.data(), data.size(), 5000, &sent));
    EXPECT_EQ(0u, sent);
    board->StallBulk(false);
    board->SetBulkDelay(6000); // slower than the time-out
    EXPECT_EQ(UsbStatus::Timeout, plat::UsbBulkOut(device_, data.data(), data.size(), 5000, &sent));
    board->SetBulkDelay(100);
    EXPECT_EQ(UsbStatus::Ok, plat::UsbBulkOut(device_, data.data(), data.size(), 5000, &sent));
    EXPECT_EQ(data.size(), sent);

    board->Unplug();
    EXPECT_EQ(UsbStatus::NoDevice, ReadReg(5, &value));
    EXPECT_EQ(UsbStatus::NoDevice, plat::UsbBulkOut(device_, data.data(), data.size(), 10, &sent));
    EXPECT_EQ(0, plat::UsbCountDevices());
    board->Plug();
    EXPECT_EQ(UsbStatus::NoDevice, ReadReg(5, &value)); // the old device stays gone
    ASSERT_NE(nullptr, Open());
    EXPECT_EQ(UsbStatus::Ok, ReadReg(5, &value));
}

TEST_F(SimBoard, RegisterHandlersGiveRegistersTheirBehaviour) {
    // A register whose write is echoed into its neighbour and whose read counts up.
    struct Counter : RegisterHandler {
        DWORD OnRead(Board &, WORD, DWORD stored) override { return stored + 1; }
        void OnWrite(Board &board, WORD reg, DWORD value) override { board.Store(reg + 1, value); }
    };
    auto board = InstallSimulator(RunningBoard());
    board->AddRegisterHandler(200, 200, std::make_shared<Counter>());
    ASSERT_NE(nullptr, Open());
    ASSERT_TRUE(WriteReg(200, 7));
    DWORD value = 0;
    ASSERT_EQ(UsbStatus::Ok, ReadReg(200, &value));
    EXPECT_EQ(8u, value);
    ASSERT_EQ(UsbStatus::Ok, ReadReg(201, &value));
    EXPECT_EQ(7u, value);
    ASSERT_TRUE(WriteReg(kRegFpgaVersion, 1)); // the version register cannot be written
    ASSERT_EQ(UsbStatus::Ok, ReadReg(kRegFpgaVersion, &value));
    EXPECT_EQ(0x20190101u, value);
}
