/*
 * Drives the library's print-card calls against simulated print cards and checks the exact words
 * each card and head driver receives, and what each call returns. The OmbelCards fixture opens a
 * running board, installs cards of a chosen type, marks which drivers are linked and sets the
 * hardware index. Each test then calls the public API and reads the per-card and per-driver word
 * logs. Table-driven tests open and close a fresh board for every case, so no selection or fault
 * carries over between cases. Failures are injected through the simulator: busy cards, wrong
 * echoes, silent drivers, failing register reads.
 */
#include "device/ombel/tests/OmbelFixture.h"
#include "sim/PrintCards.h"

#include <atomic>
#include <functional>
#include <thread>

using boardsim::LogEntry;
using boardsim::PrintCards;
using namespace boardproto;

namespace {

using Words = std::vector<DWORD>;

class OmbelCards : public OmbelTest {
protected:
    // An open board with print cards of `cardType` and drivers of `driverType`; the drivers in
    // `linked` answer on both cards.
    void Start(int cardType, int driverType, DWORD linked = 0xFF, DWORD flags = 0, int model = 0) {
        board = OpenRunningBoard();
        cards = boardsim::InstallPrintCards(*board, {cardType, driverType});
        for (int c = 0; c < kCardCount; ++c)
            for (int d = 0; d < PrintCards::kDrivers; ++d)
                cards->SetDriverLinked(c, d, (linked >> d) & 1u);
        SYS_SetHwDrvIndex(6, cardType, driverType, model, flags);
    }

    // Register writes the host made to a card's command register.
    size_t CommandWrites(int card) const {
        const WORD reg = CardRegister(card, kCardCommand);
        size_t n = 0;
        // Each matching entry adds 1, because the bool converts to 0 or 1. Resends of one command
        // therefore count separately, although the card logs the word only once (see the late-echo
        // test).
        for (const LogEntry &e : board->Log())
            n += e.kind == LogEntry::ControlOut && e.request == kReqRegWrite && e.index == reg;
        return n;
    }

    std::shared_ptr<boardsim::Board> board;
    std::shared_ptr<PrintCards> cards;
};

} // namespace

TEST(OmbelHardwareConfig, TableRowsAndDirectSettings) {
    // The direct setter fixes main 1, card 2, driver 3. Type row 21 is refused with 0 and leaves
    // them unchanged. Row 16 replaces them with 6, 15 and 8. Null out-pointers are accepted.
    SYS_SetHwDrvIndex(1, 2, 3, 4, 0x80);
    EXPECT_EQ(0, SYS_SetHwDrvType(21, 0));
    INT main = 0, card = 0, driver = 0;
    EXPECT_EQ(1, CTL_GetHwCardType(&main, &card, &driver));
    EXPECT_EQ(1, main);
    EXPECT_EQ(2, card);
    EXPECT_EQ(3, driver);
    EXPECT_EQ(1, SYS_SetHwDrvType(16, 0));
    EXPECT_EQ(1, CTL_GetHwCardType(&main, nullptr, nullptr));
    EXPECT_EQ(1, CTL_GetHwCardType(&main, &card, &driver));
    EXPECT_EQ(6, main);
    EXPECT_EQ(15, card);
    EXPECT_EQ(8, driver);
    // After the cards are enabled this becomes 16 (see the enable test).
    EXPECT_EQ(8, CTL_GetMovDrvMaxCount()); // until the cards are enabled
}

// The words a card and a head-driver board accept for a few commands of each card family.
TEST_F(OmbelCards, GoldenWordSequencesPerCardFamily) {
    struct Case {
        const char *name;
        int cardType, driverType;
        DWORD flags;
        std::function<void()> run;
        Words card0, driver3;
    };
    const Case cases[] = {
        {"type 12: one select for two commands to the same driver",
         12,
         0,
         0x480,
         [] {
             EXPECT_EQ(1, DRV_SendCommand(0, 3, 0x0A000001));
             EXPECT_EQ(1, DRV_SendCommand(0, 3, 0x0A000002));
         },
         {0x01000039 | 0x100 | 0x4, 0x4A000001, 0x4A000002},
         {0x0A000001, 0x0A000002}},
        {"type 12: another driver is selected again",
         12,
         0,
         0,
         [] {
             EXPECT_EQ(1, DRV_SendCommand(0, 3, 0x0A000001));
             EXPECT_EQ(1, DRV_SendCommand(0, 4, 0x0A000001));
             EXPECT_EQ(1, DRV_SendCommand(0, 3, 0x0A000003));
         },
         {0x01000039, 0x4A000001, 0x01000049, 0x4A000001, 0x01000039, 0x4A000003},
         {0x0A000001, 0x0A000003}},
        {"type 15 selects with its own word",
         15,
         8,
         0,
         [] { EXPECT_EQ(1, DRV_SendCommand(0, 3, 0x05000007)); },
         {0x12000003, 0x45000007},
         {0x05000007}},
        {"type 6: a class-1 card word carries the configuration and forgets the selection",
         6,
         1,
         0x80,
         [] {
             EXPECT_EQ(1, DRV_SendCommand(0, 3, 0x05000000));
             EXPECT_EQ(1, PRT_SendCommand(0, 0x01000000));
             EXPECT_EQ(1, DRV_SendCommand(0, 3, 0x05000001));
         },
         {0x01000139, 0x45000000, 0x01000109, 0x01000139, 0x45000001},
         {0x05000000, 0x05000001}},
        {"type 9: no select, the card relays to its drivers",
         9,
         0,
         0,
         [] { EXPECT_EQ(1, DRV_SendCommand(0, 3, 0x0A000005)); },
         {0x4A000005},
         {0x0A000005}},
        {"information queries by card type",
         10,
         0,
         0,
         [] { EXPECT_EQ(0u, PRT_GetInfo(0, 7)); },
         {0x5D000007},
         {}},
        {"information queries by card and driver type",
         13,
         1,
         0,
         [] {
             EXPECT_EQ(0u, PRT_GetInfo(0, 7));
             EXPECT_EQ(0u, DRV_GetInfo(0, 3, 9));
         },
         {0x03000007, 0x5D000009},
         {0x1D000009}},
        {"reverse outputs",
         14,
         0,
         0,
         [] { EXPECT_EQ(1, PRT_SetRevOutput(0x7FF)); },
         {0x040003FF},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case opens its own board, and the loop closes and uninstalls it, so a selection
        // never leaks into the next case.
        Start(c.cardType, c.driverType, 0xFF, c.flags);
        c.run();
        EXPECT_EQ(c.card0, cards->CardWords(0));
        EXPECT_EQ(c.driver3, cards->DriverWords(0, 3));
        SYS_CloseDevice();
        boardsim::UninstallSimulator();
    }
}

TEST_F(OmbelCards, CardsAndDriversAreEnabledWithTheirGuardWords) {
    Start(12, 0, 0x25);
    // 3 means both cards were enabled, as the next line checks.
    EXPECT_EQ(3, CTL_EnablePrtModule(1));
    EXPECT_TRUE(cards->CardEnabled(0) && cards->CardEnabled(1));
    EXPECT_EQ(Words({kGuardCardEnable, 0x1D000000}), cards->CardWords(0));
    EXPECT_EQ(16, CTL_GetMovDrvMaxCount());
    // Card 0's link bits sit in the low 16 bits and card 1's in the high 16. With 0x25 both cards
    // report drivers 0, 2 and 5.
    EXPECT_EQ(0x25u | 0x25u << 16, CTL_GetDrvLinkState());

    // Returns the linked-driver mask. Each linked driver gets the settings guard, the enable guard
    // and the close word, so its settings bracket ends closed.
    EXPECT_EQ(0x25, CTL_EnablePrtDrv(0, 1));
    for (int d : {0, 2, 5}) {
        EXPECT_TRUE(cards->DriverEnabled(0, d)) << d;
        EXPECT_FALSE(cards->DriverSettingsOpen(0, d)) << d;
        EXPECT_EQ(Words({kGuardDriverSettings, kGuardDriverEnable, kDriverSettingsCloseWord}),
                  cards->DriverWords(0, d));
    }
    // The host forgets its selection; the next relayed command selects again.
    cards->ClearLogs();
    EXPECT_EQ(1, DRV_SendCommand(0, 5, 0x0A000000));
    // Driver 5 is selected with 0x59 before the relayed word.
    EXPECT_EQ(Words({0x01000059, 0x4A000000}), cards->CardWords(0));

    EXPECT_EQ(0x25, CTL_EnablePrtDrv(0, 0));
    EXPECT_FALSE(cards->DriverEnabled(0, 2));
    cards->ClearLogs();
    EXPECT_EQ(3, CTL_EnablePrtModule(0));
    EXPECT_FALSE(cards->CardEnabled(0));
    // After the module is disabled, card 1's first word is the disable word.
    EXPECT_EQ(kCardDisableWord, cards->CardWords(1).at(0));
}

TEST_F(OmbelCards, NineDriverCardsAndLinkStatesOfTheOtherFamilies) {
    Start(6, 1, 0x1FF);
    // Marks card 0 as a nine-driver card. With register 1 reading 1, only card 0 is enabled, so
    // the enable returns 1 and card 1 gets no words.
    cards->SetInfo(0, kCardKindInfo, kNineDriverCardMark << kCardKindShift);
    board->SetRegister(kRegLinks, 1); // card 1 is not linked
    EXPECT_EQ(1, CTL_EnablePrtModule(1));
    EXPECT_TRUE(cards->CardWords(1).empty());
    EXPECT_EQ(9, CTL_GetMovDrvMaxCount());
    EXPECT_EQ(0x1FFu, CTL_GetDrvLinkState());
    EXPECT_EQ(0, PRT_SendCommand(1, 0x02000000));
    // The type-1 drivers get their start words after the enable.
    EXPECT_EQ(0x1FF, CTL_EnablePrtDrv(0, 1));
    const Words expected = {
        kGuardDriverSettings, kGuardDriverEnableOther, 0x05000001, 0x05001002, 0x05002001,
        0x05003002,           kDriverSettingsCloseWord};
    // Driver 8, the ninth driver, gets the type-1 start words between its enable guard and the
    // close word.
    EXPECT_EQ(expected, cards->DriverWords(0, 8));
    SYS_CloseDevice();
    boardsim::UninstallSimulator();

    Start(15, 8, 0x1F | 0x7u << 16);
    EXPECT_EQ(0x1Fu | 0x7u << 16, CTL_GetDrvLinkState());
    SYS_CloseDevice();
    boardsim::UninstallSimulator();

    // With card type 5, card 1's link bits start at bit 8, not 16, so 0x0F on both cards reads
    // 0x0F0F.
    Start(5, 0, 0x0F); // information word 5 carries drivers 0..7; card 1's start at bit 8
    EXPECT_EQ(0x0F0Fu, CTL_GetDrvLinkState());
}

// Every failure of the channel gives its result, in bounded time.
TEST_F(OmbelCards, FailuresOfTheChannel) {
    struct Case {
        const char *name;
        std::function<void(PrintCards &, boardsim::Board &)> fault;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"an unlinked card", [](PrintCards &, boardsim::Board &b) { b.SetRegister(kRegLinks, 1); },
         [] {
             EXPECT_EQ(0, PRT_SendCommand(1, 0x02000000));
             EXPECT_EQ(0, DRV_SendCommand(1, 0, 0x02000000));
             EXPECT_EQ(0xFFFFFFFFu, PRT_GetInfo(1, 0));
         }},
        {"a card that stays busy",
         [](PrintCards &p, boardsim::Board &) { p.SetBusyForever(0, true); },
         [] {
             EXPECT_EQ(0, PRT_SendCommand(0, 0x02000000));
             // A card that stays busy gives -2 for a status read.
             EXPECT_EQ(-2, DRV_GetStatus(0, 3));
             EXPECT_EQ(0xFFFFFFFFu, DRV_GetInfo(0, 3, 1));
         }},
        {"a card that echoes a wrong word",
         [](PrintCards &p, boardsim::Board &) { p.SetWrongEcho(0, true); },
         [] { EXPECT_EQ(0, PRT_SendCommand(0, 0x02000000)); }},
        {"register 1 unreadable",
         [](PrintCards &, boardsim::Board &b) {
             // 1000 failures covers every retry of the link register and card 0's driver-status
             // register. The enable then returns 0, the link state 0 and the status -1.
             b.FailRequests(1000, boardsim::RequestMatch{kReqRegRead, kRegLinks});
             b.FailRequests(
                 1000, boardsim::RequestMatch{kReqRegRead, CardRegister(0, kCardDriverStatus)});
         },
         [] {
             EXPECT_EQ(0, CTL_EnablePrtModule(1));
             EXPECT_EQ(0u, CTL_GetDrvLinkState());
             EXPECT_EQ(-1, DRV_GetStatus(0, -1));
         }},
        {"a driver that never echoes",
         [](PrintCards &p, boardsim::Board &) { p.SetDriverSilent(0, 3, true); },
         [] {
             EXPECT_EQ(0, DRV_SendCommand(0, 3, 0x0A000000));
             // Only the silent driver fails; driver 2 on the same card still answers.
             EXPECT_EQ(1, DRV_SendCommand(0, 2, 0x0A000000));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Start(12, 0);
        c.fault(*cards, *board);
        c.check();
        SYS_CloseDevice();
        boardsim::UninstallSimulator();
    }
}

TEST_F(OmbelCards, EchoesThatComeLateAreWaitedForAndTheCommandRunsOnce) {
    Start(12, 0);
    cards->SetEchoDelay(0, 25); // past several resends of the command
    EXPECT_EQ(1, PRT_SendCommand(0, 0x02000001));
    EXPECT_EQ(Words({0x02000001}), cards->CardWords(0));
    // The command register was written more than once, yet the card logged the word once: a late
    // echo is waited for and the command is not repeated.
    EXPECT_GT(CommandWrites(0), 1u);
}

// A driver the card reports unlinked is refused without a word sent; one that stops answering
// loses its linked bit, so the next command reads the link state again.
TEST_F(OmbelCards, UnlinkedDriversAreRefusedAndTheLinkStateIsReadAgain) {
    // Only driver 3 is linked (bit 3 of 0x08).
    Start(12, 0, 0x08);
    EXPECT_EQ(3, CTL_EnablePrtModule(1)); // a newer card: it reports its drivers
    board->ClearLog();
    // The card reported driver 4 unlinked after the enable. No command-register write goes out for
    // it, and queries to it give 0xFFFFFFFF.
    EXPECT_EQ(0, DRV_SendCommand(0, 4, 0x0A000000));
    EXPECT_EQ(0u, CommandWrites(0));
    EXPECT_EQ(0xFFFFFFFFu, DRV_GetInfo(0, 4, 0));

    EXPECT_EQ(1, DRV_SendCommand(0, 3, 0x0A000000));
    const WORD status = CardRegister(0, kCardLinkStatus);
    // Baseline count of link-status reads, taken once driver 3 is known to be linked.
    const size_t reads = board->CountRequests(kReqRegRead, status);
    EXPECT_EQ(1, DRV_SendCommand(0, 3, 0x0A000001)); // known linked: no status read
    EXPECT_EQ(reads, board->CountRequests(kReqRegRead, status));
    cards->SetDriverSilent(0, 3, true);
    // A failed command clears driver 3's linked bit. The next command therefore reads the link
    // status exactly once more (checked below).
    EXPECT_EQ(0, DRV_SendCommand(0, 3, 0x0A000002));
    cards->SetDriverSilent(0, 3, false);
    EXPECT_EQ(1, DRV_SendCommand(0, 3, 0x0A000003));
    EXPECT_EQ(reads + 1, board->CountRequests(kReqRegRead, status));
}

TEST_F(OmbelCards, DriverStatusAndSettingsBrackets) {
    Start(12, 7);
    ASSERT_EQ(3, CTL_EnablePrtModule(1));
    cards->SetDriverStatus(0, 3, 0x1234);
    cards->SetDriverStatus(0, 0, 0x9999);
    EXPECT_EQ(0x1234, DRV_GetStatus(0, 3));
    cards->ClearLogs();
    // A driver of -1 means the selected driver, driver 3 here. It is read without sending any
    // select word, so the card log stays empty.
    EXPECT_EQ(0x1234, DRV_GetStatus(0, -1)); // the selected driver, without a selection
    EXPECT_TRUE(cards->CardWords(0).empty());

    // Global index 19 splits into card 1, driver 3, at 16 drivers per card. Driver type 7 opens
    // and closes the bracket with its own guard and close words.
    EXPECT_EQ(1, DRV_EnableDrvSet(16 + 3, 1)); // global index: card 1 (16 drivers per card)
    EXPECT_TRUE(cards->DriverSettingsOpen(1, 3));
    EXPECT_EQ(1, DRV_EnableDrvSet(16 + 3, 0));
    EXPECT_EQ(Words({kGuardDriverSettings7, kDriverSettingsCloseWord7}), cards->DriverWords(1, 3));
    EXPECT_EQ(0, DRV_GetWaveFormInfo(0, 0, nullptr));
    EXPECT_EQ(1, DRV_SetWaveFormGray(0, 0, 0));
}

// --- Microcontrollers ----------------------------------------------------------------------------

namespace {

// The relayed words of microcontroller exchanges: the 16-bit words sent, in order.
std::vector<WORD> McSent(const Words &words) {
    // Keeps the low 16 bits of each word and drops the class bits above: 0x0100A541 becomes
    // 0xA541.
    std::vector<WORD> sent;
    for (DWORD w : words)
        sent.push_back(static_cast<WORD>(w));
    return sent;
}

} // namespace

TEST_F(OmbelCards, MicrocontrollerFramesWordByWord) {
    Start(12, 0);
    cards->SetMcWords(0, 3, 0x0100, {0x1234, 0xABCD});
    BYTE data[4] = {};
    // The driver's words are returned little-endian. data[0] is 0x34, the low byte of 0x1234, and
    // data[3] is 0xAB, the high byte of 0xABCD.
    ASSERT_EQ(1, SYS_McRead(data, 0x0100, 4, 0, 3));
    EXPECT_EQ(0x34, data[0]);
    EXPECT_EQ(0xAB, data[3]);
    // After the sync word, a 2-word read is sent as 0xA541. The 40-byte read below shows the low
    // nibble is the word count minus one: 16 words give 0xA54F.
    Words expected = {0x01000013, 0x0100A541, 0x01000100, 0x01000000, 0x01000000, 0x0100A441};
    EXPECT_EQ(expected, cards->DriverWords(0, 3));

    struct Case {
        const char *name;
        std::function<INT()> call;
        std::vector<WORD> sent; // after the synchronisation
    };
    const BYTE pair[2] = {0x34, 0x12};
    const Case cases[] = {
        {"write",
         [&] { return SYS_McWrite(pair, 0x0010, 2, 0, 3); },
         {0xA500, 0x0010, 0x1234, 0xB724, 0}},
        {"execute", [] { return SYS_McExecute(2, 0, 3); }, {0xA581, 0xA581, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cards->ClearLogs();
        EXPECT_EQ(1, c.call());
        std::vector<WORD> sent = McSent(cards->DriverWords(0, 3));
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(kMcSync, sent.front());
        EXPECT_EQ(c.sent, std::vector<WORD>(sent.begin() + 1, sent.end()));
    }
    EXPECT_EQ(std::vector<WORD>{0x1234}, cards->McWords(0, 3, 0x0010, 1));
    EXPECT_EQ(std::vector<int>{2}, cards->McExecuted(0, 3));

    // Lengths: below 2 nothing to do; 40 bytes read 16 words; 40 bytes written in two frames.
    cards->ClearLogs();
    // A read of 1 byte and a write of 0 bytes return 1 without sending anything. An execute with 0
    // returns 0, also without sending anything.
    EXPECT_EQ(1, SYS_McRead(data, 0, 1, 0, 3));
    EXPECT_EQ(1, SYS_McWrite(data, 0, 0, 0, 3));
    EXPECT_EQ(0, SYS_McExecute(0, 0, 3));
    EXPECT_TRUE(cards->DriverWords(0, 3).empty());
    std::vector<WORD> words(20);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = WORD(0x1000 + i);
    cards->SetMcWords(0, 3, 0x2000, words);
    BYTE big[40] = {};
    ASSERT_EQ(1, SYS_McRead(big, 0x2000, 40, 0, 3));
    EXPECT_EQ(0xA54F, McSent(cards->DriverWords(0, 3)).at(1));
    // big[30] is 0x0F, the low byte of word 15 (0x100F). Byte 32 stays 0 because a read stops at
    // 32 bytes.
    EXPECT_EQ(0x0F, big[30]);
    EXPECT_EQ(0x00, big[32]); // at most 32 bytes
    std::vector<BYTE> bytes(40);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = BYTE(i + 1);
    ASSERT_EQ(1, SYS_McWrite(bytes.data(), 0x3000, 40, 0, 3));
    const std::vector<WORD> back = cards->McWords(0, 3, 0x3000, 21);
    // Bytes 1 and 2 make word 0x0201, and bytes 39 and 40 make word 19, 0x2827. Word 20 stays 0,
    // so exactly 20 words were written.
    EXPECT_EQ(0x0201, back[0]);
    EXPECT_EQ(0x2827, back[19]);
    EXPECT_EQ(0, back[20]);
    EXPECT_EQ(0, SYS_McWrite(bytes.data(), 0x3100, 3, 0, 3)); // odd: refused, not cut
    EXPECT_EQ(std::vector<WORD>{0}, cards->McWords(0, 3, 0x3100, 1));
}

TEST_F(OmbelCards, MicrocontrollersOfCardsAndOfDriversThatAnswerInAnInformationWord) {
    // Card type 9 has no driver select, and only driver 3 is linked. Driver -1 addresses the
    // card's own microcontroller.
    Start(9, 1, 0x08); // a card without a driver select talks to all its drivers: one linked
    cards->SetMcWords(0, -1, 0x0040, {0xBEEF});
    cards->SetMcWords(0, 3, 0x0040, {0xCAFE});
    BYTE data[2] = {};
    ASSERT_EQ(1, SYS_McRead(data, 0x0040, 2, 0, -1));
    EXPECT_EQ(0xBE, data[1]);
    EXPECT_EQ(0x01000013u, cards->CardWords(0).front()); // card type 9: class 1 words
    ASSERT_EQ(1, SYS_McRead(data, 0x0040, 2, 0, 3));
    EXPECT_EQ(0xCA, data[1]);
    // The card's frame goes out in class-1 words (0x01......). Driver type 1's frame goes out in
    // class-4 words (0x04......).
    EXPECT_EQ(0x04000013u, cards->DriverWords(0, 3).front()); // driver type 1: class 4 words
}

TEST_F(OmbelCards, MicrocontrollerFailures) {
    struct Case {
        const char *name;
        std::function<void(PrintCards &)> fault;
        INT read, write, execute;
    };
    // Per fault, the results expected from the read, the write and the execute, in that order.
    const Case cases[] = {
        {"busy for a while", [](PrintCards &p) { p.SetMcBusy(0, 3, 3); }, 1, 1, 1},
        {"busy for ever", [](PrintCards &p) { p.SetMcBusy(0, 3, -1); }, 0, 0, 0},
        {"wrong check word", [](PrintCards &p) { p.SetMcBadCheck(0, 3, true); }, 0, 1, 1},
        {"no acknowledge", [](PrintCards &p) { p.SetMcNoAck(0, 3, true); }, 1, 0, 0},
        {"wrong exchange echo", [](PrintCards &p) { p.SetDriverWrongExchangeEcho(0, 3, true); }, 0,
         0, 0},
        {"unlinked driver", [](PrintCards &p) { p.SetDriverLinked(0, 3, false); }, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Start(12, 0);
        ASSERT_EQ(3, CTL_EnablePrtModule(1));
        cards->SetMcWords(0, 3, 0x10, {0x5555});
        c.fault(*cards);
        BYTE data[2] = {0xEE, 0xEE};
        const BYTE value[2] = {1, 2};
        EXPECT_EQ(c.read, SYS_McRead(data, 0x10, 2, 0, 3));
        if (!c.read) {
            EXPECT_EQ(0xEE, data[0]); // nothing copied
        }
        EXPECT_EQ(c.write, SYS_McWrite(value, 0x20, 2, 0, 3));
        EXPECT_EQ(c.execute, SYS_McExecute(5, 0, 3));
        if (std::string(c.name) == "busy for ever") {
            // A microcontroller that never stops being busy gets 20 sync words per call, so 60
            // over the three calls.
            EXPECT_EQ(3 * 20u, cards->DriverWords(0, 3).size()); // 20 synchronisations each
        }
        SYS_CloseDevice();
        boardsim::UninstallSimulator();
    }
}

// The lock holds a frame together: two threads never interleave the words of their frames.
TEST_F(OmbelCards, FramesOfTwoThreadsDoNotInterleave) {
    Start(12, 0);
    cards->SetMcWords(0, 3, 0x100, {1, 2, 3, 4});
    std::atomic<int> failures{0};
    auto reader = [&] {
        for (int i = 0; i < 10; ++i) {
            BYTE data[8];
            // data[6] is the low byte of the fourth word, 4. Any interleaving with the writer's
            // frame would break the read or change this byte.
            if (!SYS_McRead(data, 0x100, 8, 0, 3) || data[6] != 4) ++failures;
        }
    };
    auto writer = [&] {
        const BYTE value[2] = {9, 0};
        for (int i = 0; i < 10; ++i)
            if (!SYS_McWrite(value, 0x200, 2, 0, 3)) ++failures;
    };
    std::thread a(reader), b(writer);
    a.join();
    b.join();
    EXPECT_EQ(0, failures.load());
}

// --- 1-Wire memories -----------------------------------------------------------------------------

namespace {

// Builds a 1-Wire chip with family 0x2D and the given serial. Memory byte i is serial + 7*i,
// truncated to a byte.
boardsim::OneWireChip Chip(ULONGLONG serial, size_t size) {
    boardsim::OneWireChip chip;
    chip.rom = boardsim::MakeOneWireRom(0x2D, serial);
    for (size_t i = 0; i < size; ++i)
        chip.memory.push_back(BYTE(serial + i * 7));
    return chip;
}

} // namespace

TEST_F(OmbelCards, OneWireMemoriesAreReadAfterTheirRomChecks) {
    Start(12, 0);
    const boardsim::OneWireChip chip = Chip(0x123456, 64);
    cards->AttachOneWire(0, 2, 0, chip);
    std::vector<BYTE> data(32);
    // Index 2 reaches card 0, driver 2, port 0. The first three driver words are the bus reset
    // start, the reset end and the query, before the memory is read.
    ASSERT_EQ(1, DRV_LoadOwData(2, data.data(), 32));
    EXPECT_EQ(std::vector<BYTE>(chip.memory.begin(), chip.memory.begin() + 32), data);
    const Words sent = cards->DriverWords(0, 2);
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(Words({kOwResetStart, kOwResetEnd, kOwQuery}), Words(sent.begin(), sent.begin() + 3));

    boardsim::OneWireChip bad = chip;
    // Flipping one bit of ROM byte 7 makes the ROM check fail, and the load returns 0.
    bad.rom[7] ^= 1;
    cards->AttachOneWire(0, 2, 0, bad);
    EXPECT_EQ(0, DRV_LoadOwData(2, data.data(), 32));
    EXPECT_EQ(0, DRV_LoadOwData(5, data.data(), 32)); // no chip: the bus reads all ones
    cards->SetDriverLinked(0, 2, false);
    EXPECT_EQ(0, DRV_LoadOwData(2, data.data(), 32));

    // Driver type 1: one port.
    SYS_SetHwDrvIndex(6, 12, 1, 0, 0);
    cards->SetDriverLinked(0, 2, true);
    cards->AttachOneWire(0, 2, 0, chip);
    std::vector<BYTE> first(8), second(8);
    void *out[] = {first.data(), second.data()};
    // With driver type 1 the result is bit 0 only: 1 means the single port read.
    EXPECT_EQ(1, DRV_LoadOwData2(0, 2, out, 2, 8));
}

TEST_F(OmbelCards, OneWirePortsOfDriverType8) {
    Start(15, 8);
    cards->AttachOneWire(0, 1, 0, Chip(0x11, 16));
    cards->AttachOneWire(0, 1, 2, Chip(0x22, 16));
    std::vector<BYTE> p0(16), p1(16), p2(16);
    void *out[] = {p0.data(), p1.data(), p2.data()};
    // 0x5 sets bits 0 and 2, the two ports with chips attached. Each port is reached by OR-ing its
    // number into the port-select word.
    EXPECT_EQ(0x5, DRV_LoadOwData2(0, 1, out, 3, 16));
    EXPECT_EQ(Chip(0x22, 16).memory, p2);
    const Words sent = cards->DriverWords(0, 1);
    EXPECT_NE(sent.end(), std::find(sent.begin(), sent.end(), kOwPortSelect | 2));
    // A count of 1 reads port 0 only, so the result is 0x1.
    EXPECT_EQ(0x1, DRV_LoadOwData2(0, 1, out, 1, 16)); // at most `count` ports
}
