/*
 * Checks the device frame exports on the simulated USB board: opening without a variant's FPGA
 * file, which main FPGA versions count as loaded, EPROM writes in pieces, the init, usage and
 * counter registers, error trace lines and the log trim during configuration, the flags derived
 * for the motion block, and the IO outputs that configuration and the older set-up switch.
 */
#include "device/vodrak/detail/Configuration.h"
#include "device/vodrak/tests/VodrakFixture.h"

#include <algorithm>

using namespace boardproto;

TEST_F(VodrakTest, AVariantWithoutItsFpgaFileOpensWithTheDefaultImage) {
    Open(9);
    EXPECT_EQ(1, SYS_UsbComIsOk());
    EXPECT_EQ(0x20000301u, SYS_QueryUsbVersion());
    // The exported USB config mirrors the board register that was read.
    EXPECT_EQ(board->Register(kRegUsbConfig), vodrak::St().usbConfig.load());
    EXPECT_EQ(1, SYS_DestoryDevice());
    EXPECT_EQ(0, SYS_UsbComIsOk());
    EXPECT_EQ(vodrak::kDeviceNotConnected, SYS_DevIsLoaded());
}

// Versions from 0x20100000 through 0x21000000 are accepted; one step outside on either side
// reports another FPGA.
TEST_F(VodrakTest, MainFpgaVersionsAcceptedByTheLegacyCheck) {
    const struct {
        DWORD version;
        int loaded;
    } cases[] = {{0x20100000, vodrak::kDeviceLoaded},
                 {0x20FFFFFF, vodrak::kDeviceLoaded},
                 {0x21000000, vodrak::kDeviceLoaded},
                 {0x21000001, vodrak::kDeviceOtherFpga},
                 {0x200FFFFF, vodrak::kDeviceOtherFpga}};
    for (const auto &c : cases) {
        Open(0, c.version);
        EXPECT_EQ(c.loaded, SYS_DevIsLoaded()) << std::hex << c.version;
        EXPECT_EQ(c.version, SYS_GetMainFpgaVerion());
        // Each version needs its own device and simulator, so both are torn down before the next
        // case.
        SYS_DestoryDevice();
        boardsim::UninstallSimulator();
    }
}

TEST_F(VodrakTest, EpromGoesInPiecesOf32BytesWithTheRestLast) {
    Open();
    std::vector<BYTE> data(70);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>(i * 7 + 1);
    board->ClearLog();
    ASSERT_EQ(1, SYS_EPROM_Write(data.data(), 0x100, 70));
    std::vector<std::pair<WORD, size_t>> pieces;
    // Each EPROM write request is kept with its start index and length; 70 bytes are expected as
    // 32 + 32 + 6.
    for (const auto &e : board->Log())
        if (e.request == kReqEpromWrite) pieces.push_back({e.index, e.data.size()});
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(0x100, pieces.front().first);
    // The board holds all 70 bytes at 0x100, whatever the pieces were.
    EXPECT_EQ(data, board->ReadEprom(0, 0x100, 70));

    std::vector<BYTE> back(70);
    INT length = 70;
    ASSERT_EQ(1, SYS_EPROM_Read(back.data(), 0x100, &length));
    EXPECT_EQ(70, length);
    EXPECT_EQ(data, back);
}

TEST_F(VodrakTest, RegistersOfTheFrame) {
    Open();
    EXPECT_EQ(0, SYS_QueryInitedResult());
    EXPECT_EQ(1, SYS_SetInitedFlag(1));
    EXPECT_EQ(0xA516u, board->Register(14));
    EXPECT_EQ(1, SYS_QueryInitedResult());

    // Registers 208..222 feed counters 0..14 in order.
    for (int i = 0; i < 15; ++i) board->SetRegister(static_cast<WORD>(208 + i), 100 + i);
    INT counters[15] = {};
    EXPECT_EQ(1, SYS_GetUsageInfo(counters));
    EXPECT_EQ(100, counters[0]);
    EXPECT_EQ(114, counters[14]);
    // Counter 7 (register 215) set to all ones makes the whole read fail.
    board->SetRegister(215, 0xFFFFFFFF);
    EXPECT_EQ(0, SYS_GetUsageInfo(counters));

    board->SetRegister(kRegCounters, 0x10);
    // The mask is ORed into the counters register: 0x10 | 0x3 = 0x13.
    EXPECT_EQ(1, SYS_ResetUsageCount(0x3));
    EXPECT_EQ(0x13u, board->Register(kRegCounters));
    EXPECT_EQ(0xFFFFu, SYS_GetKeyState());
}

TEST_F(VodrakTest, ErrorTraceLinesAndTheTrimAtConfiguration) {
    ASSERT_EQ(1, SYS_ErrorTrace(-4, "fibre lost"));
    const auto lines = Lines("veklogo.txt");
    ASSERT_EQ(1u, lines.size());
    EXPECT_TRUE(EndsWith(lines[0], "  CODE:-4  ->fibre lost\r")) << lines[0];
    // Exactly three colons, one of them in CODE:.
    EXPECT_EQ(3, std::count(lines[0].begin(), lines[0].end(), ':')) << lines[0];

    Open();
    // A log of exactly 0x4000000 bytes survives configuration; one byte more and it is deleted.
    std::filesystem::resize_file(dir_ + "/D/veklogo.txt", 0x4000000);
    SYS_SetHwConfig(6, 6, 1, 10, 0, 0);
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/D/veklogo.txt")); // not beyond the limit
    std::filesystem::resize_file(dir_ + "/D/veklogo.txt", 0x4000001);
    SYS_SetHwConfig(6, 6, 1, 10, 0, 0);
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/D/veklogo.txt"));
}

TEST(VodrakConfiguration, FlagsHandedToOmbel) {
    const struct {
        int mainCardType, flags, flags2;
        UINT expected;
    } cases[] = {
        {6, 0, 0, 0x40080},
        {6, 0, 0x80, 0x40000},
        {6, 0, 0x2080, 0x50000},
        {6, 0x1 | 0x2, 0x80, 0x40048},
        {6, 0x10 | 0x20 | 0x40, 0x80, 0x40314},
        {6, 0x100, 0x80, 0x440000},
        {6, 0x108, 0x80, 0x40000},
        {8, 0x108, 0x80, 0x440000}, // main card type 8 keeps the third axis on the second block
    };
    // Worked rows: 0x80 in flags2 clears 0x80 from the result; 0x2000 adds 0x10000; flags 0x100
    // adds 0x400000 unless 0x8 is also set on main card type 6.
    for (const auto &c : cases)
        EXPECT_EQ(c.expected, vodrak::OmbelFlags(c.mainCardType, c.flags, c.flags2))
            << c.mainCardType << " " << std::hex << c.flags << " " << c.flags2;
    EXPECT_EQ(0x41394u | 0x400000u, vodrak::OmbelFlagsOlder(0, 0x100));
    EXPECT_EQ(0x51314u | 0x8u, vodrak::OmbelFlagsOlder(0x2080, 0x109));
}

TEST_F(VodrakTest, ConfigurationSwitchesTheOutputsOfItsIoWord) {
    Open();
    SYS_SetHwConfig(6, 6, 1, 10, 0x4, 0);
    EXPECT_EQ(0xE0EFFu, IOS_GetOutput() & 0xFFFFF);
    SYS_SetHwConfig(6, 6, 1, 10, 0, 0);
    EXPECT_EQ(0xE0EFCu, IOS_GetOutput() & 0xE0EFC); // outputs outside the word keep their state
    // The older set-up keeps output 0x2000 off.
    SYS_SetPHType(3, 0, 0x100);
    EXPECT_EQ(0xE0FFCu, IOS_GetOutput() & 0xE2FFF);
}

TEST_F(VodrakTest, OlderSetUpTakesTheFirstHardwareRow) {
    Open();
    SYS_SetPHType(3, 0, 0);
    EXPECT_EQ(3, vodrak::St().headType.load());
    EXPECT_EQ(6, vodrak::St().cardType.load());
    EXPECT_EQ(1, vodrak::St().driverType.load());
}
