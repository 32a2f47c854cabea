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
