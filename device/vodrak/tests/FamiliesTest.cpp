/*
 * Checks the head-family encoders against the simulated print cards. Each WordCase builds a
 * machine of one card, driver and head type, calls a single export, and compares the export's
 * return value with the words logged on card 0 and on driver 1 of card 0. Check runs every case on
 * a freshly rebuilt fixture. The other tests cover cases a single call can't show: the fire
 * classes that card type 8 keeps for itself, SG widths that are resent only when they change, gray
 * parameters sent to a driver and its card, and Epson settings that card type 24 splits between
 * its cards by head.
 */
#include "device/vodrak/tests/VodrakFixture.h"

#include <cstring>
#include <functional>

using namespace boardproto;

namespace {

// One call of a head-family encoder and the words it must leave: on card 0, or relayed to driver
// 1 of card 0 (bracket words included).
struct WordCase {
    // Label given to SCOPED_TRACE, so a failing expectation names its case.
    const char *name;
    // Passed to Machine together with option 0x3.
    int cardType, driverType, headType;
    // The export under test; its return value is compared with result.
    std::function<INT()> call;
    INT result;
    // Expected words, compared after CardSeen and DriverSeen against the card log filtered by
    // CardOwn and the raw driver 1 log; an empty list means nothing may be logged there.
    Words card0, driver1;
};

// Entry i is 1000 + 50·i, so entry 28 reads as 48 and entry 46 as 66 once divided by 50; the
// fire-wave expectations start from those two values.
std::vector<short> FireTable() {
    std::vector<short> t(64);
    for (int i = 0; i < 64; ++i) t[i] = static_cast<short>(1000 + 50 * i); // /50: 20 + i
    return t;
}

} // namespace

class VodrakFamilies : public VodrakTest {
protected:
    // TearDown and SetUp at the end rebuild the fixture, so the next case starts on its own
    // machine and empty logs rather than on the state this case left behind.
    void Check(const WordCase &c) {
        SCOPED_TRACE(c.name);
        Machine(c.cardType, c.driverType, c.headType, 0x3);
        EXPECT_EQ(c.result, c.call());
        EXPECT_EQ(CardSeen(c.card0), CardOwn(cards->CardWords(0)));
        EXPECT_EQ(DriverSeen(c.driver1), cards->DriverWords(0, 1));
        TearDown();
        SetUp();
    }
};

TEST_F(VodrakFamilies, KjAndKmWords) {
    // Static storage lets the capture-free lambdas in the cases refer to the table.
    static const std::vector<short> table = FireTable();
    // Worked values: the tick interval 0x12345 sits under class 0x21 as 0x21012345; head type 0
    // turns 1234 into 0x7B = 123; head type 7 raises 5 to 0x14 = 20; head type 13 turns 5000 into
    // 100 in both fields; head type 2 shows 500 as 10 and 2500 as 25, each with the 3 taken from
    // 3.5 above it; the advanced widths 1200, 3400 and 5600 appear as 12, 34 and 56.
    const WordCase cases[] = {
        {"KJ tick interval", 9, 0, 1, [] { return SYS_SetKJPrtTickInterVal(0, 0x12345); }, 1,
         {0x21012345}, {}},
        {"KJ tick interval 0", 9, 0, 1, [] { return SYS_SetKJPrtTickInterVal(0, 0); }, 1,
         {0x21000000}, {}},
        {"KJ column data", 9, 0, 1, [] { return SYS_SetKjTickingColData(0, 9, 0x1ABCD); }, 1,
         {0x2001ABCD}, {}},
        {"KJ gray mode by level, four groups on card type 20", 20, 0, 1,
         [] { return SYS_SetKJGrayMode(0, 0, 0x3005); }, 1,
         {0x12000000, 0x0F000010, 0x0EFFF6DD, 0x12000001, 0x0F000010, 0x0EFFF6DD, 0x12000002,
          0x0F000010, 0x0EFFF6DD, 0x12000003, 0x0F000010, 0x0EFFF6DD},
         {}},
        {"KM card gray mode with flag on card type 14", 14, 0, 13,
         [] { return SYS_SetKmGrayMode(1, 0, 0, 3, 9, 0x123, 0); }, 1,
         {0x0E006123, 0x0E017650, 0x0F000312}, {}},
        {"KM card gray mode without flags", 9, 0, 13,
         [] { return SYS_SetKmGrayMode(0, 0, 0, 3, 1, 0, 0); }, 1, {0x0E000248, 0x0E010248}, {}},
        {"KM card gray mode on another head type sends nothing", 9, 0, 1,
         [] { return SYS_SetKmGrayMode(1, 0, 0, 3, 1, 0, 0); }, 1, {}, {}},
        {"KM driver gray mode with flag2", 9, 0, 13,
         [] { return SYS_SetKmDrvGrayMode(1, 0, 1, 3, 0); }, 1, {}, {0x06001490, 0x07000002}},
        {"KM driver gray mode with flag", 9, 0, 13,
         [] { return SYS_SetKmDrvGrayMode(1, 1, 0, 9, 0); }, 1, {}, {0x06007650, 0x07000010}},
        {"KM driver fire waveform, second set", 9, 0, 13,
         [] { return SYS_SetKmDrvFireWave(1, table.data(), 1); }, 1, {},
         // second set: entries 46.. -> 66 + i; group k: t0..t5 = 66 + 6k ..
         {0x05000020, 0xA5000000, 0xA3000000 | 66, 0xA4000000 | 68 << 8 | 67,
          0xA1000000 | 71 << 9 | 69, 0xA2000000 | 70, 0xA5000001, 0xA3000000 | 72,
          0xA4000000 | 74 << 8 | 73, 0xA1000000 | 77 << 9 | 75, 0xA2000000 | 76, 0xA5000002,
          0xA3000000 | 78, 0xA4000000 | 80 << 8 | 79, 0xA1000000 | 83 << 9 | 81,
          0xA2000000 | 82}},
        {"pulse width head type 7 limited to 20", 9, 0, 7,
         [] { return SYS_SetPrintPulseWidth(5, 0, 0, 0, 1); }, 1, {0x03000014}, {}},
        {"pulse width head type 0", 9, 0, 0,
         [] { return SYS_SetPrintPulseWidth(1234, 0, 0, 0, 1); }, 1, {0x0300007B}, {}},
        {"pulse width on another head type sends nothing", 9, 0, 5,
         [] { return SYS_SetPrintPulseWidth(1234, 0, 0, 0, 3); }, 1, {}, {}},
        {"KM fire parameters: q4 below 9 makes q6 9", 8, 0, 13,
         [] {
             // Of these, 5000 and 6000 appear as 50 and 60 in the low fields of the first two
             // words; the 9 in the first word is the value the case name describes.
             const INT r[8] = {5000, 6000, 2500, 3000, 400, 1000, 7000, 8000};
             return SYS_SetKmFireParam(0, r);
         },
         1, {0xC0000000 | 9 << 9 | 50, 0xC0800000 | 160 << 9 | 60, 0xC1000000 | 20 << 8 | 8,
             0xC2000000 | 120 << 12 | 100},
         {}},
        {"pulse widths of head type 13", 14, 0, 13,
         [] { return SYS_SetPrintPulseWidth(5000, 0, 0, 0, 1); }, 1,
         {0xC0000000 | 100 << 10 | 100, 0xC0800000 | 100 << 10 | 100}, {}},
        {"pulse width of head type 2", 8, 0, 2,
         [] { return SYS_SetPrintPulseWidth(500, 3.5f, 2500, 0, 1); }, 1,
         {0x40000000 | (3 << 9 | 25) << 12 | 3 << 9 | 10}, {}},
        {"advanced pulse widths", 14, 0, 1,
         [] { return SYS_AdvSetPWParam(5, 1200, 3400, 5600, 1); }, 1,
         {0x45000000 | 34 << 9 | 12, 0x45800000 | 56}, {}},
        {"PQ widths: more than 8 entries send nothing", 9, 0, 1,
         [] {
             // A count of 9 is over the limit of 8, so the call still returns 1 but sends no word.
             const BYTE e[80] = {};
             return SYS_SetPQFireWidth(e, 9, 0);
         },
         1, {}, {}},
        {"PQ widths: two pairs", 9, 0, 1,
         [] {
             // Entries lie 4 bytes apart and each pair becomes one class 0x03 word: the first
             // entry in bits 0..7, the second in bits 8..15 and the pair index in bit 16, so 0x11,
             // 0x22 give 0x03002211 and 0x33, 0x44 give 0x03014433.
             BYTE e[32] = {};
             e[0] = 0x11;
             e[4] = 0x22;
             e[8] = 0x33;
             e[12] = 0x44;
             return SYS_SetPQFireWidth(e, 4, 0);
         },
         1, {0x03002211, 0x03014433}, {}},
    };
    // Cases run in order, each on a fresh fixture.
    for (const WordCase &c : cases) Check(c);
}

// Card type 8 takes its fire words, relay bit and all, as its own: nothing reaches the drivers.
TEST_F(VodrakFamilies, KmCardFireClassesOfCardType8) {
    Machine(8, 0, 13, 0x3);
    const std::vector<short> table = FireTable(); // sets: 48 + i and 66 + i
    ASSERT_EQ(1, SYS_SetKmFireParam3(0, table.data()));
    const Words seen = CardOwn(cards->CardWords(0));
    // Three groups of seven words, each group opened by a class 0xC4 word that carries the group
    // index.
    ASSERT_EQ(21u, seen.size());
    // The first group draws 48..53 from the first set and 66..71 from the second.
    EXPECT_EQ(CardSeen(Words{0xC4000000, 0xC2000000 | 66 << 12 | 48, 0xC3000000 | 50 << 8 | 49,
                             0xC3800000 | 68 << 8 | 67, 0xC0000000 | 53 << 9 | 51,
                             0xC0800000 | 71 << 9 | 69, 0xC1000000 | 70 << 8 | 52}),
              Words(seen.begin(), seen.begin() + 7));
    // The third group opens at index 14 with index 2.
    EXPECT_EQ(CardSeen(0xC4000002), seen[14]);
    // Card type 8 relays nothing, so both driver logs stay empty.
    EXPECT_TRUE(cards->DriverWords(0, 0).empty());
    EXPECT_TRUE(cards->DriverWords(0, 1).empty());

    // The first word the card does not take ends the call.
    cards->ClearLogs();
    cards->SetBusyForever(0, true);
    EXPECT_EQ(0, SYS_SetKmFireParam3(0, table.data()));
    // Only the refused first word is logged; nothing after it is tried.
    EXPECT_EQ(1u, cards->CardWords(0).size());
}

TEST_F(VodrakFamilies, SgAndDriverType8Words) {
    const WordCase cases[] = {
        {"driver type 8 pulse widths inside the settings bracket", 12, 8, 1,
         [] {
             const UINT w[2] = {500, 1234};
             return SYS_SetFJMPFirePluseWidth(1, w, 0);
         },
         1, {},
         {kGuardDriverSettings, 0x06080808, 0x08000000 | 12 << 4, kDriverSettingsCloseWord}},
        {"driver type 8 pulse widths on another driver type", 9, 0, 1,
         [] {
             const UINT w[2] = {500, 1234};
             return SYS_SetFJMPFirePluseWidth(1, w, 0);
         },
         1, {}, {}},
        {"SG two-head parameters", 12, 0, 1,
         [] {
             // The a values divided by 100 fill the 0xC6 words in pairs: 100 and 200 give
             // 0xC6000201, 300 and 400 give 0xC6010403 for heads 0 and 1, and 500..800 fill the
             // same words for heads 2 and 3.
             UINT a[8] = {100, 200, 300, 400, 500, 600, 700, 800};
             UINT b[8] = {2100, 300, 0, 0, 2500, 2600, 0, 0};
             return DRV_SetSG_2HParam(1, 2, a, b, 2);
         },
         1, {},
         {kGuardSgSettings, 0xC8000099, 0xCF000000, 0xC6000201, 0xC6010403, 0xC90A0301,
          0xCF000001, 0xC6000201, 0xC6010403, 0xC90A0301, 0xCF000002, 0xC6000605, 0xC6010807,
          0xC90A0605, 0xCF000003, 0xC6000605, 0xC6010807, 0xC90A0605, 0xCD000800, 0xCD000902,
          0xCD000A03, 0xCD000B03, 0xCD000C03, 0xCD000D03, 0xCD000E03, 0xCD000F03,
          kSgSettingsClose}},
    };
    // Same fresh-fixture loop as for the other case lists.
    for (const WordCase &c : cases) Check(c);
}

TEST_F(VodrakFamilies, SgPulseWidthsAreSentOncePerWidth) {
    Machine(12, 0, 1, 0x3);
    const INT widths[3] = {2000, 2000, 5000};
    ASSERT_EQ(1, SYS_SetSGFirePluseWidth(widths, 3, 0x2));
    // Head 0: w = 20 raised to 32; factor 2 gives 64 - 43 = 21, raised to 60 - 32 = 28; the
    // factors of 0 count as 1: 32.
    const DWORD c = 0x09000000 | 28 | 32 << 8 | 32 << 16;
    // Heads 0 and 1 both sit on driver 0 with width 2000, so after the 0x0F selector each head
    // repeats the same block; 0x20 = 32 fills both bytes of the 0x06 words.
    const Words head0 = {0x0F000000, 0x06002020, 0x06012020, c};
    Words driver0 = {kGuardDriverSettings};
    driver0.insert(driver0.end(), head0.begin(), head0.end());
    driver0.insert(driver0.end(), {0x0F000001, 0x06002020, 0x06012020, c, kDriverSettingsCloseWord});
    EXPECT_EQ(DriverSeen(driver0), cards->DriverWords(0, 0));
    // Head 2 on driver 1: w = 50; 2 x 50 - 43 = 57; 50 - 43 = 7 raised to 10.
    const DWORD c2 = 0x09000000 | 57 | 10 << 8 | 10 << 16;
    // Head 2's width of 5000 shows as 0x32 = 50 in both bytes.
    EXPECT_EQ(DriverSeen(Words{kGuardDriverSettings, 0x0F000000, 0x06003232, 0x06013232, c2,
                               kDriverSettingsCloseWord}),
              cards->DriverWords(0, 1));

    cards->ClearLogs();
    // The same widths again: nothing is sent to either driver, because each width already went
    // out.
    ASSERT_EQ(1, SYS_SetSGFirePluseWidth(widths, 3, 0x2));
    EXPECT_TRUE(cards->DriverWords(0, 0).empty());
    EXPECT_TRUE(cards->DriverWords(0, 1).empty());

    // A refused word fails the head, keeps its width unsent and closes the bracket.
    const INT other[1] = {4000};
    // Driver 0 now refuses every class 0x09 word, the last word of a head's block.
    cards->SetDriverRefusedClass(0, 0, 0x09);
    EXPECT_EQ(0, SYS_SetSGFirePluseWidth(other, 1, 0));
    EXPECT_FALSE(cards->DriverSettingsOpen(0, 0));
    // The stored width stays at the last width that went through, so a later call with 4000 still
    // counts as a change.
    EXPECT_EQ(2000u, vodrak::St().sgWidth[0].load());
}

TEST_F(VodrakFamilies, GrayParametersOfEveryLinkedDriver) {
    Machine(12, 0, 1, 0x5);
    // At least three drivers are needed, because the words are expected on driver 2.
    const int d = SYS_GetSataCardDrvCount();
    ASSERT_GT(d, 2);
    ASSERT_EQ(1, SYS_SetSGGrayParam(2, 2, 0x345, 0x67, 0x04030201, 1));
    // Card 0 gets its own two words; the rest go to driver 2 inside the settings bracket.
    EXPECT_EQ(CardSeen(Words{0x8F000100, 0x8E020000}), CardOwn(cards->CardWords(0)));
    Words expected = {kGuardDriverSettings, 0x08000209, 0x07000345, 0x0F000000, 0x0A000067,
                      0x0F000001, 0x0A000067};
    // The four bytes of 0x04030201 go out one per word in index order (1, 2, 3, 4), with the index
    // j in bits 8..10 under 0x800; indexes 4..7 carry 0.
    for (DWORD j = 0; j < 8; ++j) expected.push_back(0x0D000800 | j << 8 | (j < 4 ? j + 1 : 0));
    expected.push_back(kDriverSettingsCloseWord);
    EXPECT_EQ(DriverSeen(expected), cards->DriverWords(0, 2));
    // Card 1 gets nothing from a call aimed at driver 2.
    EXPECT_TRUE(cards->CardWords(1).empty());
    EXPECT_EQ(0, SYS_SetSGGrayParam(0, 2, 0, 0, 0, 1));
}

TEST_F(VodrakFamilies, RicohAndEpsonWords) {
    const WordCase cases[] = {
        {"Ricoh segment from a negative slope", 6, 1, 10,
         [] {
             INT word = 0;
             FLOAT error = 1;
             const INT r = SYS_SetRicohWaveSegParam(5, 5, -10.0f, 0.01f, &word, &error);
             EXPECT_EQ(0x25D, word); // t 2, 11 in bits 3..7, 5 in bits 0..2, bit 17 clear
             EXPECT_EQ(0.0f, error);
             return r;
         },
         1, {}, {0xC1000010, 0x8F14025D}},
        {"Ricoh closing segment from an amount", 6, 1, 10,
         [] {
             INT word = 0;
             const INT r = SYS_SetRicohWaveSegParam2(4, 0x1047, 100, 1.0f, &word);
             EXPECT_EQ(0x20000 | 40 << 8 | 2 << 3 | 4, word); // rate 100 / 40 = 2.5
             return r;
         },
         1, {}, {0xC1000000, 0x8F000000 | 0x7 << 18 | 0x20000 | 40 << 8 | 2 << 3 | 4}},
        {"Ricoh voltage range limited", 6, 1, 10,
         [] { return SYS_SetRicohVoltageRange(6, 30.0f, 10.0f); }, 1, {},
         // the driver's information word 14 is read first
         {0x1D00000E, 0xC1000020, 0x8E000000 | 1023 << 12 | 465}},
        {"Ricoh MN value", 6, 1, 10, [] { return SYS_SetRicohWaveMNValue(7, 9, 0x1AB); }, 1, {},
         {0xC1000030, 0x910009AB}},
        {"Ricoh gray parameters of driver type 1", 6, 1, 10,
         [] { return SYS_SetRicohGrayParam(2, 3, 0x123456, 1); }, 1,
         {0x8F000000 | (320 & 0x3FF), 0x8E020000},
         {kGuardDriverSettings, 0x0D023456, 0x0C000123, kDriverSettingsCloseWord}},
        {"Epson driver selection", 6, 1, 28, [] { return SYS_SetEpsonDrvWaveSelection(1, 6); },
         1, {}, {0x14000006}},
        {"Epson VST and VB of the second table on a board", 6, 1, 28,
         [] { return SYS_SetEpsonWaveVstAndVB(5, 1, 0x1234567); }, 1, {},
         {0xCF000001, 0xC9234567}},
        {"Epson head output on a board", 6, 1, 27, [] { return SYS_EnableEpsonVstOutput(4, 1); },
         1, {}, {kGuardDriverVcom2 | 0x3}},
        {"Epson MN tables of head type 28", 6, 1, 28,
         [] {
             // With a count of 4, bytes 0..3 fill the first table (indexes 8..11) and bytes 16..19
             // the second (indexes 12..15), each after its 0xCF selector.
             BYTE data[24] = {1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 6, 7, 8};
             return SYS_UpdateEpsonMNTbl(4, data);
         },
         1, {},
         {0xCF000000, 0xCD000801, 0xCD000902, 0xCD000A03, 0xCD000B04, 0xCF000001, 0xCD000C05,
          0xCD000D06, 0xCD000E07, 0xCD000F08}},
    };
    for (const WordCase &c : cases) Check(c);
}

// Card type 24 takes the Epson settings itself, each head on card h / 4.
TEST_F(VodrakFamilies, EpsonHeadsOnCardType24) {
    Machine(24, 0, 29, 0);
    // The low byte 05 goes to card 0 as 0xA8000005 and the high byte 03 to card 1 as 0xA8000003.
    EXPECT_EQ(1, SYS_SetEpsonWaveSelection(0x0305));
    // Head 5 lies on card 1 (5 / 4), so the output guard word appears in card 1's log.
    EXPECT_EQ(1, SYS_EnableEpsonVstOutput(5, 1));
    // The selector 0x12 carries 2·head + table: head 2, table 1 gives 5, ahead of the 0x21 value
    // word.
    EXPECT_EQ(1, SYS_SetEpsonWaveVstAndVB(2, 1, 0x345678));
    BYTE data[24] = {9, 8, 7, 6};
    // Head 1's two tables are selected as 2 and 3, and both receive the bytes 9, 8, 7, 6 as 0x20
    // words with their index in bits 8..9.
    EXPECT_EQ(1, SYS_UpdateEpsonMNTbl(1, data));
    EXPECT_EQ(CardSeen(Words{0xA8000005, 0x12000005, 0x21345678, 0x12000002, 0x20000009,
                             0x20000108, 0x20000207, 0x20000306, 0x12000003, 0x20000009,
                             0x20000108, 0x20000207, 0x20000306}),
              CardOwn(cards->CardWords(0)));
    EXPECT_EQ(CardSeen(Words{0xA8000003, kGuardCardHeadOutputOn}), CardOwn(cards->CardWords(1)));

    // A selection whose second card refuses it fails; without a second byte card 1 is not asked.
    cards->ClearLogs();
    cards->SetBusyForever(1, true);
    // The high byte 01 has to be taken by card 1, which is busy, so the call returns 0.
    EXPECT_EQ(0, SYS_SetEpsonWaveSelection(0x0105));
    EXPECT_EQ(1, SYS_SetEpsonWaveSelection(0x0005));
    // Head 4 is on busy card 1, so enabling it fails.
    EXPECT_EQ(0, SYS_EnableEpsonVstOutput(4, 0));
}
