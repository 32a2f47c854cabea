// The usage record: which file is taken, and what each start clears.
#include "app/core/ConfigChecksums.h"
#include "app/core/UsageRecord.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace zira;

namespace {

SYSTEMTIME Day(int year, int month, int day) {
    SYSTEMTIME t{};
    t.wYear = WORD(year);
    t.wMonth = WORD(month);
    t.wDay = WORD(day);
    return t;
}

// Reads the four bytes at a byte offset through memcpy, so any offset works, whatever its
// alignment, and the word comes out in host byte order.
UINT32 Word(const BYTE *block, size_t at) {
    UINT32 v;
    std::memcpy(&v, block + at, 4);
    return v;
}

// A block with every counter set and its last use on the given day.
std::vector<BYTE> Used(const SYSTEMTIME &last) {
    // Every byte is 0x11, so a counter word reads 0x11111111 until PrepareUsageBlock clears it to
    // 0.
    std::vector<BYTE> block(kUsageBlockSize, 0x11);
    const WORD year = last.wYear;
    std::memcpy(&block[usage::kLastUseDate], &year, 2);
    block[usage::kLastUseDate + 2] = BYTE(last.wMonth);
    block[usage::kLastUseDate + 3] = BYTE(last.wDay);
    return block;
}

} // namespace

TEST(UsageRecord, FileTwinOrNone) {
    plat::test::TempFolder folder;
    const std::string path = folder / "QZUSAGE.dat";
    std::vector<BYTE> block = Used(Day(2024, 5, 3));
    ASSERT_TRUE(WriteUsageRecord(path, block.data()));
    std::vector<BYTE> read(kUsageBlockSize, 0);
    ASSERT_TRUE(ReadUsageRecord(path, read.data()));
    EXPECT_EQ(block, read);

    // A damaged record file gives way to its ".bak" twin.
    std::string damaged = plat::test::TempFolder::Read(path);
    // One flipped bit spoils the main file, yet the read still returns the whole block, so it came
    // from the ".bak" twin that WriteUsageRecord wrote.
    damaged[10] ^= 1;
    folder.Write("QZUSAGE.dat", damaged);
    std::fill(read.begin(), read.end(), 0);
    ASSERT_TRUE(ReadUsageRecord(path, read.data()));
    EXPECT_EQ(block, read);

    // Both damaged: nothing read.
    folder.Write("QZUSAGE.dat.bak", damaged.substr(0, 100));
    // The 0x77 fill shows that a failed read leaves the caller's buffer untouched.
    std::fill(read.begin(), read.end(), 0x77);
    EXPECT_FALSE(ReadUsageRecord(path, read.data()));
    EXPECT_EQ(0x77, read[0]);
}

TEST(UsageRecord, WhatEachStartClears) {
    const BYTE colours[3] = {2, 5, 17};
    struct Case {
        const char *name;
        bool valid;
        SYSTEMTIME last;
        bool monthCleared, dayCleared, totalsCleared;
    };
    // Today is 2024-05-03. A valid block from another day of May clears only its day counters. One
    // from April clears its month counters and keeps its day counters. A block that is not valid
    // clears everything.
    const Case cases[] = {
        {"same day", true, Day(2024, 5, 3), false, false, false},
        {"same month, other day", true, Day(2024, 5, 1), false, true, false},
        {"other month", true, Day(2024, 4, 3), true, false, false},
        {"fresh", false, Day(2024, 5, 3), true, true, true},
    };
    const SYSTEMTIME today = Day(2024, 5, 3);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> block = Used(c.last);
        PrepareUsageBlock(block.data(), c.valid, today, colours, 3);
        const BYTE *b = block.data();
        // In every case the session counter at offset 60 and the extra word at 8 are cleared, and
        // the last-use date becomes today.
        EXPECT_EQ(0u, Word(b, usage::kSessionCounters + 60));
        EXPECT_EQ(c.monthCleared, Word(b, usage::kMonthCounters) == 0);
        EXPECT_EQ(c.dayCleared, Word(b, usage::kDayCounters + 60) == 0);
        EXPECT_EQ(c.totalsCleared, Word(b, usage::kTotalCounters) == 0);
        EXPECT_EQ(0u, Word(b, usage::kSessionExtra + 8));
        EXPECT_EQ(c.valid ? 0x11111111u : 0u, Word(b, usage::kSessionExtra + 12));
        EXPECT_EQ(3, b[usage::kLastUseDate + 3]);
        EXPECT_EQ(5, b[usage::kLastUseDate + 2]);
        // Colour 17 is beyond the mask: it marks colour 0.
        EXPECT_EQ((1u << 2) | (1u << 5) | 1u, Word(b, usage::kColourMask));
        // Only a block that is not valid gets today's year as its first use, read low byte first,
        // and has its first word cleared.
        if (!c.valid) {
            EXPECT_EQ(2024, b[usage::kFirstUseDate] | (b[usage::kFirstUseDate + 1] << 8));
            EXPECT_EQ(0u, Word(b, 0));
        }
    }
}
