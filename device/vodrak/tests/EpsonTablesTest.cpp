#include "device/vodrak/tests/VodrakFixture.h"

#include <algorithm>

namespace {

// Tables of four heads: 256 points each, the second table a copy of the first.
std::vector<INT> Tables() {
    std::vector<INT> t(1024);
    for (int h = 0; h < 4; ++h)
        for (int j = 0; j < 128; ++j) t[256 * h + j] = t[256 * h + 128 + j] = 0x40000 | (j * 997);
    return t;
}

DWORD Crc(const INT *points) {
    std::vector<uint32_t> words(128);
    for (int j = 0; j < 128; ++j) words[j] = static_cast<DWORD>(points[j]) & 0x3FFFF;
    return IMG_CalDataCrc(words.data(), 512);
}

size_t Count(const Words &words, DWORD cls) {
    return static_cast<size_t>(
        std::count_if(words.begin(), words.end(), [cls](DWORD w) { return boardproto::WordClass(w) == cls; }));
}

} // namespace

TEST_F(VodrakTest, EpsonBoardTablesAreCheckedByTheirCrcWithinThreeTries) {
    Machine(6, 1, 28, 0x2);
    const std::vector<INT> tables = Tables();
    const INT vst[8] = {0x101, 0x102, 0x103, 0x104, 0, 0, 0, 0};
    const INT vb[2] = {0x201, 0x202};
    cards->SetDriverInfo(0, 1, 20, 0x1);
    cards->SetDriverInfo(0, 1, 14, Crc(tables.data()));
    ASSERT_EQ(1, SYS_DownEpsonWaveData(1, tables.data(), vst, vb, 0x1));
    Words seen = cards->DriverWords(0, 1);
    // Point j sits in bits 18..24 of its word: classes 0x0A and 0x0B after the relay.
    EXPECT_EQ(256u, Count(seen, 0x0A) + Count(seen, 0x0B)); // two tables of 128 points
    EXPECT_EQ((Words{0x0E000001, 0x0E000003}), [&] {                  // option bit 0 set, bit 1 clear
        Words commits;
        for (DWORD w : seen) if (boardproto::WordClass(w) == 0x0E) commits.push_back(w);
        return commits;
    }());
    EXPECT_NE(seen.end(), std::find(seen.begin(), seen.end(), 0x09101201u)); // VST 0x101, VB 0x201

    // A first table that never checks uses the three tries; the next head's first table still
    // gets one attempt, and no second table is written.
    cards->ClearLogs();
    cards->SetDriverInfo(0, 1, 14, 0);
    EXPECT_EQ(0, SYS_DownEpsonWaveData(1, tables.data(), vst, vb, 0x3));
    seen = cards->DriverWords(0, 1);
    EXPECT_EQ(4u, Count(seen, 0x0E));
    EXPECT_EQ(4u * 128, Count(seen, 0x0A) + Count(seen, 0x0B));
}

namespace {

// The drive tables a card holds for its sub-table `t`, as the points sent.
std::vector<INT> Held(const boardsim::PrintCards &cards, int card, int t) {
    const boardsim::WaveTables w = cards.Waves(card, -1);
    return std::vector<INT>(w.entries[t].begin(), w.entries[t].end());
}

std::vector<INT> Points(const std::vector<INT> &tables, size_t from) {
    std::vector<INT> points(tables.begin() + from, tables.begin() + from + 128);
    for (INT &p : points)
        p &= 0x3FFFF;
    return points;
}

} // namespace

// Card type 24 carries the Epson heads itself: each enabled card takes its requested sub-tables,
// commits each by its own options byte and checks it by its own CRC.
TEST_F(VodrakTest, EpsonPrintCardTablesOfEveryEnabledCard) {
    Machine(24, 0, 29, 0);
    std::vector<INT> tables(8192);
    for (size_t p = 0; p < tables.size(); ++p)
        tables[p] = static_cast<INT>((p * 7919) & 0x3FFFF);
    std::vector<INT> vst(32, 0xEEE);
    for (int r = 0; r < 8; ++r)
        vst[4 * r] = 0x100 + r; // the first value of each record
    const INT vb[2] = {0x201, 0x202};
    const UINT masks[4] = {0x1, 0x2, 0x0, 0x3};
    const BYTE mn[4] = {1, 2, 3, 4};
    cards->SetInfo(0, 40, 0x01); // sub-table 0 of card 0 commits with 1, the others with 3

    ASSERT_EQ(1, SYS_SetEpsonPrtWaveData(tables.data(), vst.data(), vb, masks, mn));
    const struct {
        int card, subTable;
        size_t from;
    } placed[] = {{0, 0, 0},    {0, 3, 1024 + 256},  {0, 6, 3072},       {0, 7, 3072 + 256},
                  {1, 0, 4096}, {1, 3, 4096 + 1280}, {1, 7, 4096 + 3328}};
    for (const auto &t : placed)
        EXPECT_EQ(Points(tables, t.from), Held(*cards, t.card, t.subTable))
            << t.card << " " << t.subTable;
    const Words card0 = cards->CardWords(0);
    const auto has = [](const Words &w, DWORD x) {
        return std::find(w.begin(), w.end(), x) != w.end();
    };
    EXPECT_TRUE(has(card0, 0x25000001));
    EXPECT_TRUE(has(card0, 0x25000003));
    EXPECT_TRUE(has(card0, 0x29000000 | 0x103 << 12 | 0x201));               // card 0, head group 3
    EXPECT_TRUE(has(cards->CardWords(1), 0x29000000 | 0x104 << 12 | 0x201)); // card 1, group 0
    EXPECT_TRUE(has(card0, 0x20000B04));                                     // the MN words
    EXPECT_EQ(Count(card0, 0x20), 4u * 4);

    // A card that takes nothing leaves its requested tables unchecked.
    cards->SetBusyForever(1, true);
    EXPECT_EQ(0, SYS_SetEpsonPrtWaveData(tables.data(), vst.data(), vb, masks, nullptr));
    // Other head types have no such tables.
    vodrak::St().headType = 28;
    EXPECT_EQ(1, SYS_SetEpsonPrtWaveData(tables.data(), vst.data(), vb, masks, nullptr));
}

TEST_F(VodrakTest, EpsonCardLevelTablesOfOneHeadPair) {
    Machine(24, 0, 26, 0);
    const std::vector<INT> tables = Tables();
    const INT vst[2] = {0x111, 0x112};
    const INT vb[2] = {0x221, 0x222};
    cards->SetInfo(0, 40, 0x2 << 2); // head 1: first table commits with 3, the second with 1
    ASSERT_EQ(1, SYS_DownEpsonWaveData(1, tables.data(), vst, vb, 0));
    EXPECT_EQ(Points(tables, 0), Held(*cards, 0, 2));
    EXPECT_EQ(Points(tables, 128), Held(*cards, 0, 3));
    const Words card0 = cards->CardWords(0);
    Words other;
    for (DWORD w : card0)
        if (boardproto::CardClass(w) != 0x22 && boardproto::CardClass(w) != 0x23 &&
            boardproto::CardClass(w) != boardproto::CardInfoClass(24))
            other.push_back(w);
    EXPECT_EQ(CardSeen(Words{0x92000002, 0xA5000003, 0xA1000000 | 0x111 << 12 | 0x221, 0x92000003,
                             0xA5000001, 0xA1000000 | 0x112 << 12 | 0x222}),
              other);
}
