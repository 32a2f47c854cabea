#include "device/vodrak/tests/VodrakFixture.h"

#include <algorithm>

using namespace boardproto;

// Ricoh boards behind card type 6: drivers 0..3 linked on both cards.
class VodrakCards : public VodrakTest {
protected:
    void SetUp() override {
        VodrakTest::SetUp();
        Machine(6, 1, 10);
    }
};

TEST_F(VodrakCards, LinksAndUnlinkedDriversAnswerWithoutAWord) {
    EXPECT_EQ(0x3u, vodrak::St().enabledCards.load());
    const DWORD links = SYS_GetDrvLinkState();
    EXPECT_EQ(0xFu, links & 0xFF);
    EXPECT_EQ(1, SYS_SendDrvCmd(0x0A000001, 5)); // driver 5 is not linked
    EXPECT_TRUE(cards->DriverWords(0, 5).empty());
    EXPECT_EQ(0u, SYS_QueryDrvInfomation(5, 3));
    EXPECT_EQ(1, SYS_SendDrvCmd(0x0A000001, 2));
    EXPECT_EQ(Words{0x0A000001}, cards->DriverWords(0, 2));
    cards->SetDriverInfo(0, 2, 7, 0x1234);
    EXPECT_EQ(0x1234u, SYS_QueryDrvInfomation(2, 7));
    cards->SetInfo(1, 9, 0x55);
    EXPECT_EQ(0x55u, SYS_QueryMovInfomation(9, 1));
    EXPECT_EQ(0xFFFFFFFFu, SYS_QueryMovInfomation(9, 2));
}

TEST_F(VodrakCards, CardInitialisationWordsByCardType) {
    const struct {
        int cardType;
        DWORD axisFlags;
        Words words;
    } cases[] = {
        {6, 0, {0x81000109}},  {8, 0, {0x81000124}},
        {4, 0, {0x81000104}},  {12, 0, {0x81000102}},   {9, 0, {0x81000100}},
        {13, 0, {0x84000000, 0x85000004}},
    };
    for (const auto &c : cases) {
        vodrak::St().cardType = c.cardType;
        vodrak::St().axisFlags = c.axisFlags;
        cards->ClearLogs();
        EXPECT_EQ(1, SYS_MovCardInit(0x2)) << c.cardType;
        // Ombel adds its own configuration bits to the class-1 word on the way.
        const Words seen = cards->CardWords(1);
        ASSERT_EQ(c.words.size(), seen.size()) << c.cardType;
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_EQ(CardSeen(c.words[i]), seen[i] & CardSeen(c.words[i])) << c.cardType;
        EXPECT_TRUE(cards->CardWords(0).empty());
    }
}

TEST_F(VodrakCards, CommonVoltageWordsAndTheStateTheyLeave) {
    ASSERT_EQ(1, SYS_EnableDrvVcomOut(1, 1, 0, 1));
    EXPECT_EQ(Words{DriverSeen(kGuardVcomOut | 0x1 | 0x8 | 0x10)}, cards->DriverWords(0, 1));
    EXPECT_EQ(1, vodrak::St().vcomOn[1].load());

    // Communication on: the first common-voltage word in its off form, bit 0 from the state.
    cards->ClearLogs();
    ASSERT_EQ(1, SYS_EnableDrvCom(1, 1));
    ASSERT_EQ(1, SYS_EnableDrvCom(2, 1));
    ASSERT_EQ(1, SYS_EnableDrvCom(2, 0));
    EXPECT_EQ(Words{DriverSeen(kGuardVcomOut | 0x1)}, cards->DriverWords(0, 1));
    EXPECT_EQ((Words{DriverSeen(kGuardVcomOut), 0x1B000000}), cards->DriverWords(0, 2));

    // Indexes beyond the first sixteen keep their state too (second card of card type 12).
    vodrak::St().cardType = 12;
    vodrak::St().driverType = 15;
    EXPECT_EQ(1, SYS_EnableDrvVcomOut(40, 1, 1, 0)); // unlinked: counts as set
    EXPECT_EQ(1, vodrak::St().vcomOn[40].load());

    // Other card types switch the whole card.
    vodrak::St().cardType = 9;
    cards->ClearLogs();
    EXPECT_EQ(1, SYS_EnableDrvVcomOut(0, 0, 0, 0));
    EXPECT_EQ(Words{CardSeen(kGuardCardVcomOff)}, cards->CardWords(0));
    EXPECT_EQ(Words{CardSeen(kGuardCardVcomOff)}, cards->CardWords(1));
}

TEST_F(VodrakCards, RowDelaysInOneBracketAndARefusedRowIsAFailure) {
    const INT delays[4] = {0x11, 0x22, 0x33, 0x44};
    ASSERT_EQ(1, SYS_SetRicohJetRowDelay(2, 0x5, delays));
    const Words seen = cards->DriverWords(0, 2);
    ASSERT_EQ(4u, seen.size());
    EXPECT_EQ(DriverSeen(kGuardDriverSettings), seen[0]);
    EXPECT_EQ(0x05000011u, seen[1]);
    EXPECT_EQ(0x05002033u, seen[2]);
    EXPECT_EQ(kDriverSettingsCloseWord, seen[3]);
    EXPECT_FALSE(cards->DriverSettingsOpen(0, 2));

    cards->SetDriverRefusedClass(0, 2, 0x05);
    EXPECT_EQ(0, SYS_SetRicohJetRowDelay(2, 0x1, delays));
    EXPECT_FALSE(cards->DriverSettingsOpen(0, 2));
}

TEST_F(VodrakCards, MicrocontrollersOfCardsAndDrivers) {
    cards->SetMcWords(1, -1, 0x40, {0x1234, 0x5678});
    BYTE data[4] = {};
    ASSERT_EQ(1, SYS_McuRead(data, 0x40, 4, -1, 1));
    EXPECT_EQ(0x34, data[0]);
    EXPECT_EQ(0x56, data[3]);

    // An unlinked driver is no reading: zeros and a failure, nothing sent.
    BYTE other[4] = {9, 9, 9, 9};
    EXPECT_EQ(0, SYS_McuRead(other, 0x40, 4, 6, 0));
    EXPECT_EQ(0, other[0] | other[1] | other[2] | other[3]);
    EXPECT_EQ(0, SYS_McuWrite(data, 0x40, 4, 6, 0));
    EXPECT_EQ(0, SYS_McuExecute(3, 6, 0));
    EXPECT_TRUE(cards->DriverWords(0, 6).empty());

    // A failed command of a driver's microcontroller leaves one trace line.
    EXPECT_EQ(1, SYS_McuExecute(3, 2, 0));
    EXPECT_EQ(std::vector<int>{3}, cards->McExecuted(0, 2));
    cards->SetMcNoAck(0, 2, true);
    EXPECT_EQ(0, SYS_McuExecute(5, 2, 0));
    const auto lines = Lines("veka.txt");
    ASSERT_EQ(1u, lines.size());
    EXPECT_TRUE(EndsWith(lines[0], "  PRTID:0 DRVID:02,CMD:0X00000005\r"))
        << lines[0];
}

TEST_F(VodrakTest, FpgaVersionsOfTheEnabledCardsOnly) {
    Open();
    cards = boardsim::InstallPrintCards(*board, {6, 1, 0x20200202}, 0x2);
    SYS_SetHwConfig(6, 6, 1, 10, 0, 0);
    ASSERT_EQ(1, SYS_EnableFilberCom(1));
    EXPECT_EQ(0x2u, vodrak::St().enabledCards.load());
    INT versions[2] = {-7, -7};
    EXPECT_EQ(0x20200202u, SYS_GetMovCrdFpgaVerion(versions));
    EXPECT_EQ(-7, versions[0]);
    EXPECT_EQ(0x20200202, versions[1]);
}

// Card type 15 carries 32 drivers a card: the second card's drivers are global indexes 32..63
// and are reached when linked, skipped when not.
TEST_F(VodrakTest, SecondCardOfCardType15HasItsDriversAboveIndex31) {
    Machine(15, 8, 1, 0x7);
    ASSERT_EQ(32, SYS_GetSataCardDrvCount());
    EXPECT_EQ(0x7u, SYS_GetDrvLinkState()); // the export carries the first card's drivers
    EXPECT_EQ(1, SYS_SendDrvCmd(0x0A000001, 33));
    EXPECT_EQ(Words{0x0A000001}, cards->DriverWords(1, 1));
    EXPECT_TRUE(cards->DriverWords(0, 1).empty());
    EXPECT_EQ(1, SYS_SendDrvCmd(0x0A000002, 40)); // not linked: nothing is sent
    EXPECT_TRUE(cards->DriverWords(1, 8).empty());
    cards->SetDriverSilent(1, 2, true);
    EXPECT_EQ(0, SYS_SendDrvCmd(0x0A000003, 34)); // linked but silent: a failure, not a skip
}
