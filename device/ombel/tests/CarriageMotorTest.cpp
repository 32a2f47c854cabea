/*
 * Drives the carriage vertical motor (axis 3) and the print-card direction and data commands
 * through simulated print cards, and checks the exact words each card receives. Start installs the
 * cards and sets the hardware index. Taken returns one card's word log and clears the logs, so
 * each check sees only the words sent since the last one. TearDown resets the signal source, the
 * hardware index and the module's motion flags, which would otherwise carry into later tests.
 */
#include "device/ombel/detail/Cards.h"
#include "device/ombel/tests/OmbelFixture.h"
#include "device/protocol/BoardProtocol.h"
#include "sim/PrintCards.h"

using namespace boardproto;

namespace {

using Words = std::vector<DWORD>;

// The carriage vertical motor and the print cards' own words, on the card command channel.
class CarriageCardTest : public OmbelTest {
protected:
    void Start(int cardType, DWORD flags = 0) {
        board = OpenRunningBoard();
        cards = boardsim::InstallPrintCards(*board, {cardType, 0});
        SYS_SetHwDrvIndex(6, cardType, 0, 0, flags);
    }

    void TearDown() override {
        SYS_SetCMSigSrc(0);
        SYS_SetHwDrvIndex(0, 0, 0, 0, 0);
        // Clears module-wide motion state that the motor calls set, before the base teardown runs.
        for (auto &f : ombel::Mod().motion.flags)
            f = 0;
        ombel::Mod().motion.limit3 = false;
        ombel::Mod().motion.zeroReset3 = false;
        ombel::Mod().motion.zeroLimitNeg3 = false;
        OmbelTest::TearDown();
    }

    Words Taken(int card) {
        Words words = cards->CardWords(card);
        cards->ClearLogs();
        return words;
    }

    std::shared_ptr<boardsim::Board> board;
    std::shared_ptr<boardsim::PrintCards> cards;
};

} // namespace

TEST_F(CarriageCardTest, NewerCommandSetOnCardType12) {
    Start(12, 0x80);
    ASSERT_EQ(1, MOV_InitAxis(3, 0x10000 | 0x200000 | 6));
    // The init words reach card 0. On card type 12 the init also sets config flag 0x400.
    EXPECT_EQ((Words{0x08000003, 0x0B000028, 0x0100010D}), Taken(0));
    EXPECT_TRUE(ombel::Config().flags & 0x400); // the driver select learns the switch sense

    ASSERT_EQ(1, MOV_Run(3, 1, 500, -1000, 0)); // a negative count turns the direction
    // The count -1000 is sent as its magnitude, 0x3E8. Speed 500 is sent as 0x1F4.
    EXPECT_EQ((Words{0x0B000F08, 0x090001F4, 0x0A0003E8, 0x0B000F0C}), Taken(0));

    // Running while status word 1 has bit 0x400 (card type 12) and pulses remain.
    cards->SetMotorStatus(0, 0x400);
    // Remaining pulses are the low bits of status register +4: 0xAB000123 gives 0x123. When they
    // read 0, the axis counts as stopped.
    board->SetRegister(CardRegister(0, kCardStatus + 4), 0xAB000123);
    INT direction = 1;
    UINT remaining = 0;
    EXPECT_EQ(1, MOV_AxisIsRuning(3, &direction, &remaining));
    EXPECT_EQ(0, direction);
    EXPECT_EQ(0x123u, remaining);
    EXPECT_EQ(0x400u, MOV_GetAxisLmtZeroState(3));
    board->SetRegister(CardRegister(0, kCardStatus + 4), 0xAB000000);
    EXPECT_EQ(0, MOV_AxisIsRuning(3, nullptr, &remaining));
    EXPECT_EQ(0u, remaining);
    EXPECT_EQ(0u, MOV_GetRevPluse(3));

    cards->SetInfo(0, 12, 4321);
    EXPECT_EQ(4321, MOV_GetAxisEncodeVal(3));
    ASSERT_EQ(1, MOV_SetAxisEncodeVal(3, -1));
    ASSERT_EQ(1, MOV_EnableLimitFun(3, 1));
    ASSERT_EQ(1, MOV_StopAxisRun(1, 4));
    ASSERT_EQ(1, MOV_EnableZeroResetEncVal(3, 1));
    // The position query is a card word too (card information 12).
    EXPECT_EQ((Words{0x1D00000C, 0x0D7FFFFF, 0x0B000018, 0x0B00001A, 0x0100010F}), Taken(0));
}

TEST_F(CarriageCardTest, OlderCommandSetAndTheCarriageCard) {
    Start(5, 0x80 | 0x2);
    // With the signal source set to 1, every motor word goes to card 1 and card 0 stays silent.
    ASSERT_EQ(1, SYS_SetCMSigSrc(1)); // the carriage motor hangs on card 1
    ASSERT_EQ(1, MOV_InitAxis(3, 0x1000000));
    EXPECT_EQ((Words{0x080124F8, 0x090002EE, 0x0A000000, 0x0B000020, 0x01000104}), Taken(1));
    EXPECT_TRUE(Taken(0).empty());
    ASSERT_EQ(1, MOV_Run(3, 1, 500, 10, 0));
    // On this card type speed 500 goes out as 0x7530 (30000), where type 12 sent 0x1F4.
    EXPECT_EQ((Words{0x0B000F00, 0x09007530, 0x0A00000A, 0x0B000F05}), Taken(1));
    cards->SetMotorStatus(1, 0x01230000);
    // The encoder is read from the high 16 bits of the motor status: 0x01230000 gives 0x0123.
    EXPECT_EQ(0x0123, MOV_GetAxisEncodeVal(3));
    ASSERT_EQ(1, CTL_ResetCarEmgSig());
    EXPECT_EQ((Words{0x0C000000}), Taken(1));

    // A refused word ends the sequence with 0.
    cards->SetWrongEcho(1, true);
    EXPECT_EQ(0, MOV_Run(3, 1, 500, 10, 0));
    EXPECT_EQ(0, MOV_InitAxis(3, 0));
}

TEST_F(CarriageCardTest, PrintCardDirectionAndDataWords) {
    Start(16, 0x1000000);
    ASSERT_EQ(1, IMG_SetPrintParam(1, 0x80000, 10, 20, 1));
    ASSERT_EQ(1, IMG_SetPrintParam(1, 0x80000, 10, 20, 0));
    // Direction 1 sends 0x22000000 and direction 0 sends 0x220000FF.
    EXPECT_EQ((Words{0x22000000, 0x220000FF}), Taken(1));
    ASSERT_EQ(1, IMG_SetPrtDrvDataParam(1, 0x12345678, 0x1234));
    // Only the low 16 bits of the first value, 0x5678, are sent on card type 16.
    EXPECT_EQ((Words{0x07005678}), Taken(1));
    cards->SetWrongEcho(1, true);
    board->SetRegister(44, 7);
    EXPECT_EQ(0, IMG_SetPrintParam(1, 0x80000, 10, 20, 1));
    // A refused word returns 0 and leaves register 44 unchanged.
    EXPECT_EQ(7u, board->Register(44)); // the channel is left alone

    struct Case {
        int cardType;
        Words words;
    };
    const Case cases[] = {
        {15, {0x07005678, 0x07011234, 0x0F000234}},
        {12, {0x12005678, 0x0F000234}},
        {8, {0x52000078}},
    };
    for (const Case &c : cases) {
        SYS_SetHwDrvIndex(6, c.cardType, 0, 0, 0);
        cards->SetWrongEcho(1, false);
        Taken(0);
        ASSERT_EQ(1, IMG_SetPrtDrvDataParam(0, 0x12345678, 0x1234)) << c.cardType;
        EXPECT_EQ(c.words, Taken(0)) << c.cardType;
    }
    SYS_SetHwDrvIndex(6, 7, 0, 0, 0);
    // Card type 7 has no data words and is refused. Card 2 is refused as well.
    EXPECT_EQ(0, IMG_SetPrtDrvDataParam(0, 1, 1)); // no words for this card type
    EXPECT_EQ(0, IMG_SetPrtDrvDataParam(2, 1, 1));
}
