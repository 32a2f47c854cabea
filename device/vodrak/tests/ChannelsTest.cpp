/*
 * Tests against the simulated board: bank addresses, a pass written into image memory and read
 * back, the print-mode word sent when a pass is set up, the range check of the fire interval, and
 * the print state of channels with and without flash printing.
 */
#include "device/vodrak/detail/Banks.h"
#include "device/vodrak/tests/VodrakFixture.h"

using namespace boardproto;

TEST(VodrakBanks, AddressesOfTheThreeBanksAndTheLastSixteenMiB) {
    // Bank 1 on main card type 9 lands at 0x20000000, twice the address for main card type 6.
    // Banks outside 0..2, negative ones included, fall to 0x0F000000.
    const struct {
        int bank, mainCardType;
        DWORD address;
    } cases[] = {
        {0, 6, 0}, {1, 6, 0x10000000}, {2, 6, 0x20000000}, {1, 9, 0x20000000}, {2, 9, 0x40000000},
        {5, 6, 0x0F000000},
        // (0x20000000 - 16 MiB) AND 0x0FFFF000: the mask keeps the same 0x0F000000.
        {3, 9, 0x0F000000}, {-1, 6, 0x0F000000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.address, vodrak::BankAddress(c.bank, c.mainCardType)) << c.bank << " " << c.mainCardType;
}

TEST_F(VodrakTest, APassGoesIntoItsBankAndTheChannelReportsItsSetUp) {
    Machine(9, 0, 2, 0x1);
    std::vector<BYTE> pass(0x10000);
    // Multiplying by 13 makes neighbouring bytes differ, so a shifted or dropped byte fails the
    // comparison.
    for (size_t i = 0; i < pass.size(); ++i) pass[i] = static_cast<BYTE>(i * 13);
    INT address = -1;
    ASSERT_EQ(1, IMG_WriteImgMemory(pass.data(), 1, INT(pass.size()), &address));
    EXPECT_EQ(0x10000000, address);
    while (!IMG_WritePDIsOver()) Sleep(1);
    EXPECT_EQ(1, IMG_VerifyLastWD());
    EXPECT_EQ(pass, board->ReadMemory(0x10000000, pass.size()));

    // Head type 2: the print-mode word follows the channel set-up; axis flag 0x40 inverts the
    // direction, so a reverse pass goes without 0x80.
    vodrak::St().axisFlags = 0x40;
    ASSERT_EQ(1, IMG_SetPrintParams(1, 100, 0, 1, 0, 0x80));
    const Words seen = CardOwn(cards->CardWords(0));
    Words modes;
    for (DWORD w : cards->CardWords(0))
        if (WordClass(w) == kClassCardConfig) modes.push_back(w);
    ASSERT_FALSE(modes.empty());
    // Only the bits under the mask are compared, because other set-up bits may also be set.
    EXPECT_EQ(0x0100015Eu, modes.back() & 0x0100015E); // 0x1E, 0x40 (head type 2), 0x100
    EXPECT_EQ(0u, modes.back() & 0x80);

    // A channel that does not exist is no pass set up.
    EXPECT_EQ(0, IMG_SetPrintParams(1, 100, 0, 0, 5, 0));
}

TEST_F(VodrakTest, FireIntervalOnlyInItsRange) {
    Machine(9, 0, 1, 0x1);
    board->ClearLog();
    EXPECT_EQ(1, SYS_SetFireInteVal(5000));
    EXPECT_EQ(1, SYS_SetFireInteVal(100000));
    size_t writes = 0;
    for (const auto &e : board->Log()) writes += e.request == kReqRegWrite;
    // 5000 and 100000 lie outside the range and write no register.
    EXPECT_EQ(0u, writes);
    EXPECT_EQ(1, SYS_SetFireInteVal(5001));
    std::vector<DWORD> values;
    for (const auto &e : board->Log())
        if (e.request == kReqRegWrite)
            values.push_back(DWORD(e.data[0]) | DWORD(e.data[1]) << 8 | DWORD(e.data[2]) << 16 |
                             DWORD(e.data[3]) << 24);
    // 5001 is accepted and shows up as two register writes of 500 each.
    EXPECT_EQ((std::vector<DWORD>{500, 500}), values);
}

TEST_F(VodrakTest, StatesAndFlashOfTheEnabledChannels) {
    Machine(9, 0, 1, 0x1);
    EXPECT_EQ(0, IMG_GetPrintState(0, nullptr, nullptr));
    EXPECT_EQ(1, IMG_PrintIsOver(0, nullptr));
    EXPECT_EQ(1, IMG_SetFlashPrint(100.0f, 1.0f, 1.0f, 3));
    // Flash printing on channel 0 reports state 2, while IMG_PrintIsOver still answers 1.
    EXPECT_EQ(2, IMG_GetPrintState(0, nullptr, nullptr)); // flash printing
    EXPECT_EQ(1, IMG_PrintIsOver(0, nullptr));
    EXPECT_EQ(1, IMG_SetFlashPrint(0, 0, 0, 3));
    EXPECT_EQ(0, IMG_GetPrintState(0, nullptr, nullptr));
    EXPECT_EQ(4, IMG_GetPrintState(7, nullptr, nullptr));
}
