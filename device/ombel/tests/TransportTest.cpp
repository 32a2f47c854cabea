/*
 * Checks the library's transport calls against the board simulator. The simulator logs each
 * request, can fail or corrupt matching requests, and counts control-pipe resets; the tests read
 * those back. Covered are the CRC helpers, register reads and writes with their retry limits,
 * EPROM writes and reads split into pieces, the version query, the motion switch and the link
 * speed. The fixture tests install a simulator before opening the device, because the calls only
 * reach whatever simulator is installed.
 */
#include "device/ombel/tests/OmbelFixture.h"

#include <cstring>
#include <numeric>

using boardsim::RequestMatch;
using namespace boardproto;

// A zero length or a null pointer gives the initial value 0xFFFFFFFF rather than a checksum of
// anything.
TEST(OmbelCrc, HostCrcAndSampledCrc) {
    EXPECT_EQ(0xCADBBE3Du, IMG_CalDataCrc("abc", 3));
    EXPECT_EQ(0xFFFFFFFFu, IMG_CalDataCrc("abc", 0));
    EXPECT_EQ(0xFFFFFFFFu, IMG_CalDataCrc(nullptr, 3));

    std::vector<BYTE> data(10000);
    std::iota(data.begin(), data.end(), 0);
    const INT n = static_cast<INT>(data.size());
    const DWORD full = IMG_CalDataCrc(data.data(), n);
    // Steps outside 1 to 6 do not sample, so each of these must equal the CRC of all 10000 bytes.
    for (INT step : {0, 7, -1, 100})
        EXPECT_EQ(full, IMG_CalDataIntCrc(data.data(), n, step)) << "step " << step;
    for (INT step = 1; step <= 6; ++step) {
        // The block is 2^(step+6) bytes: step 1 gives 128-byte blocks, step 6 gives 4096. With
        // 10000 bytes, step 1 takes 4 bytes at each of 0, 128, …, 9984, which is 79 blocks or 316
        // bytes hashed.
        const size_t block = size_t(1) << (step + 6);
        std::vector<BYTE> sampled;
        for (size_t at = 0; at < data.size(); at += block)
            for (size_t i = at; i < at + 4 && i < data.size(); ++i)
                sampled.push_back(data[i]);
        EXPECT_EQ(IMG_CalDataCrc(sampled.data(), INT(sampled.size())),
                  IMG_CalDataIntCrc(data.data(), n, step))
            << "step " << step;
    }
    // A length that ends inside the first four bytes of a block takes only what lies below it.
    EXPECT_EQ(IMG_CalDataCrc(data.data(), 2), IMG_CalDataIntCrc(data.data(), 2, 3));
}

// With the board unplugged, each call returns its own failure value: 0, 0u or 0xFFFFFFFF depending
// on the call.
TEST_F(OmbelTest, WithoutADeviceEveryRequestFailsAtOnce) {
    auto board = boardsim::InstallSimulator(Running());
    board->Unplug();
    EXPECT_EQ(0, SYS_OpenDevice(nullptr, Folder().c_str(), nullptr));
    EXPECT_EQ(0xFFFFFFFFu, USB_RegRead(kRegSystem));
    EXPECT_EQ(0, USB_RegWrite(kRegSystem, 1));
    BYTE buffer[64] = {};
    INT length = 64;
    EXPECT_EQ(0, USB_EPROM_Read(0, 0, buffer, &length));
    EXPECT_EQ(0, USB_EPROM_Write(0, 0, buffer, 64));
    EXPECT_EQ(0, USB_QueryVersion(buffer));
    EXPECT_EQ(0, USB_EnableConCtlMotion(1));
    EXPECT_EQ(0, USB_IsSuperDevice());
    EXPECT_EQ(0u, SYS_GetUsbCfgWord());
    EXPECT_EQ(0, SYS_DeviceIsConnected());
    EXPECT_EQ(0xFFFFFFFFu, SYS_GetMainCardVersion());
    // An empty log proves no request reached the board, so the failures came without any attempts
    // or retries.
    EXPECT_TRUE(board->Log().empty());
}

TEST_F(OmbelTest, RegisterAccessAndItsRetryRule) {
    auto board = OpenRunningBoard();
    ASSERT_EQ(1, USB_RegWrite(19, 0x12345678));
    EXPECT_EQ(0x12345678u, board->Register(19));
    EXPECT_EQ(0x12345678u, USB_RegRead(19));
    board->SetRegister(kRegUsbConfig, 0xC0FFEE);
    EXPECT_EQ(0xC0FFEEu, SYS_GetUsbCfgWord());

    // A wrong echo is a failed attempt; the next one succeeds.
    board->ClearLog();
    // Only one reply carries a wrong echo, so two reg-read requests are expected: the bad one and
    // its retry.
    board->CorruptEcho(1, RequestMatch{kReqRegRead, 19});
    EXPECT_EQ(0x12345678u, USB_RegRead(19));
    EXPECT_EQ(2u, board->CountRequests(kReqRegRead, 19));

    // Opened: the fifth failure resets the control endpoint and gives up.
    struct Case {
        bool write;
        int failures;
    };
    // Reads and writes share the limit on an open device: five attempts, then one reset of the
    // control pipe.
    for (Case c : {Case{false, 5}, Case{true, 5}}) {
        board->ClearLog();
        int resets = board->PipeResets(plat::UsbPipe::Control);
        board->FailRequests(c.failures, RequestMatch{c.write ? kReqRegWrite : kReqRegRead, 7});
        if (c.write)
            EXPECT_EQ(0, USB_RegWrite(7, 1));
        else
            EXPECT_EQ(0xFFFFFFFFu, USB_RegRead(7));
        EXPECT_EQ(5u, board->CountRequests(c.write ? kReqRegWrite : kReqRegRead, 7));
        // The reset count is taken before each case, so each give-up must add exactly one reset.
        EXPECT_EQ(resets + 1, board->PipeResets(plat::UsbPipe::Control));
    }
    // Four failures stay under the limit, so the fifth attempt returns the register instead of
    // 0xFFFFFFFF.
    board->FailRequests(4, RequestMatch{kReqRegRead, 7});
    EXPECT_NE(0xFFFFFFFFu, USB_RegRead(7)); // four failures are retried through
}

// With the open failed, the limit becomes six attempts and the control pipe is never reset.
TEST_F(OmbelTest, AfterAFailedOpenRegisterAccessGivesUpAfterSixWithoutReset) {
    // The board is found but its FPGA cannot be loaded (no image file): the open fails.
    auto board = boardsim::InstallSimulator(Running(false));
    EXPECT_EQ(0, SYS_OpenDevice(nullptr, Folder().c_str(), nullptr));
    EXPECT_EQ(1, SYS_IsFirstPower());
    board->ClearLog();
    board->FailRequests(10, RequestMatch{kReqRegRead, kRegFpgaVersion});
    EXPECT_EQ(0xFFFFFFFFu, USB_RegRead(kRegFpgaVersion));
    EXPECT_EQ(6u, board->CountRequests(kReqRegRead, kRegFpgaVersion));
    EXPECT_EQ(0, board->PipeResets(plat::UsbPipe::Control));
}

TEST_F(OmbelTest, EpromWritesKeepTheBytesAfterAShortPiece) {
    auto board = OpenRunningBoard();
    const std::vector<BYTE> before = Pattern(0x200, 1);
    board->WriteEprom(0, 0x100, before);
    board->WriteEprom(2, 0x100, before);

    // 32 bytes: one request with a 64-byte stage that starts with the data.
    std::vector<BYTE> data = Pattern(100, 2);
    // Address 0x100 is a multiple of 16, so the write is accepted.
    ASSERT_EQ(1, USB_EPROM_Write(0, 0x100, data.data(), 32));
    auto log = board->Log();
    auto writes =
        std::count_if(log.begin(), log.end(), [](auto &e) { return e.request == kReqEpromWrite; });
    EXPECT_EQ(1, writes);
    const auto &stage = std::find_if(log.begin(), log.end(), [](auto &e) {
                            return e.request == kReqEpromWrite;
                        })->data;
    ASSERT_EQ(64u, stage.size());
    // Only the first 32 stage bytes are compared; the check of the EPROM below shows the bytes
    // past them kept their old pattern.
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 32, stage.begin()));
    std::vector<BYTE> expected = before;
    std::copy(data.begin(), data.begin() + 32, expected.begin());
    EXPECT_EQ(expected, board->ReadEprom(0, 0x100, 0x200));

    // 100 bytes on chip 2: a full piece and a 36-byte tail; nothing after them changes.
    ASSERT_EQ(1, USB_EPROM_Write(2, 0x100, data.data(), 100));
    // The expected image is the old pattern with the first 100 bytes replaced, so bytes 100 and
    // above must still hold the old pattern.
    expected = before;
    std::copy(data.begin(), data.end(), expected.begin());
    EXPECT_EQ(expected, board->ReadEprom(2, 0x100, 0x200));

    std::vector<BYTE> back(100);
    INT length = 100;
    ASSERT_EQ(1, USB_EPROM_Read(2, 0x100, back.data(), &length));
    EXPECT_EQ(100, length);
    EXPECT_EQ(data, back);

    // Pieces past 0xFFFF go to the upper half of the chip.
    std::vector<BYTE> across = Pattern(128, 3);
    // 0xFFC0 + 64 = 0x10000, so the second 64-byte piece must land at 0x10000, beyond a 16-bit
    // address.
    ASSERT_EQ(1, USB_EPROM_Write(1, 0xFFC0, across.data(), 128));
    EXPECT_EQ(std::vector<BYTE>(across.begin(), across.begin() + 64),
              board->ReadEprom(1, 0xFFC0, 64));
    EXPECT_EQ(std::vector<BYTE>(across.begin() + 64, across.end()),
              board->ReadEprom(1, 0x10000, 64));
    back.resize(128);
    length = 128;
    ASSERT_EQ(1, USB_EPROM_Read(1, 0xFFC0, back.data(), &length));
    EXPECT_EQ(128, length);
    EXPECT_EQ(across, back);

    // An address that is not a multiple of 16 would land elsewhere: refused, nothing sent.
    board->ClearLog();
    // Both the write and the read at 0x108 are refused before any request, as the empty log
    // checks.
    EXPECT_EQ(0, USB_EPROM_Write(0, 0x108, data.data(), 16));
    length = 16;
    EXPECT_EQ(0, USB_EPROM_Read(0, 0x108, back.data(), &length));
    EXPECT_TRUE(board->Log().empty());
}

TEST_F(OmbelTest, EpromPieceFailingAllAttemptsStopsTheWrite) {
    auto board = OpenRunningBoard();
    std::vector<BYTE> data = Pattern(192, 4);
    // The match value 0x40 is the address of the second 64-byte piece. Six failures exhaust its
    // attempts, so the first piece is written and the last 128 bytes keep the 0xFF the simulator
    // starts with.
    board->FailRequests(6, RequestMatch{kReqEpromWrite, 0x40}); // second piece
    EXPECT_EQ(0, USB_EPROM_Write(0, 0, data.data(), 192));
    EXPECT_EQ(std::vector<BYTE>(data.begin(), data.begin() + 64), board->ReadEprom(0, 0, 64));
    EXPECT_EQ(std::vector<BYTE>(128, 0xFF), board->ReadEprom(0, 64, 128));
    // Five failures are retried through, so the EPROM write limit is six attempts, one more than
    // registers get on an open device.
    board->FailRequests(5, RequestMatch{kReqEpromWrite, 0x40});
    EXPECT_EQ(1, USB_EPROM_Write(0, 0, data.data(), 192)); // five failures are retried through
    EXPECT_EQ(data, board->ReadEprom(0, 0, 192));
}

// The super-speed answer holds only while a device is open: it is 0 before the open and after the
// close.
TEST_F(OmbelTest, VersionMotionSwitchAndLinkSpeed) {
    EXPECT_EQ(0, USB_IsSuperDevice());
    auto o = Running();
    o.speed = plat::UsbSpeed::Super;
    auto board = OpenRunningBoard(o);
    EXPECT_EQ(1, USB_IsSuperDevice());
    BYTE version[8] = {};
    ASSERT_EQ(1, USB_QueryVersion(version));
    EXPECT_EQ(0, std::memcmp(version, o.firmwareVersion.data(), 8));
    ASSERT_EQ(1, USB_EnableConCtlMotion(1));
    EXPECT_TRUE(board->UsbMotionControl());
    // Five failures of the motion-off request are still retried through.
    board->FailRequests(5, RequestMatch{kReqMotionOff});
    ASSERT_EQ(1, USB_EnableConCtlMotion(0));
    EXPECT_FALSE(board->UsbMotionControl());
    // Six failures of the version request exhaust its attempts, so the query returns 0.
    board->FailRequests(6, RequestMatch{kReqVersion});
    EXPECT_EQ(0, USB_QueryVersion(version));
    SYS_CloseDevice();
    EXPECT_EQ(0, USB_IsSuperDevice());
}
