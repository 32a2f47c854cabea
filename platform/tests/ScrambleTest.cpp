#include "platform/Scramble.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace plat {

TEST(Scramble, StoredByteIsComplementedThenReducedByItsOffset) {
    struct Case {
        size_t offset;
        BYTE stored;
        BYTE real;
    } cases[] = {
        {0, 0xFF, 0x00},   {0, 0x00, 0xFF},   {1, 0xFF, 0xFF}, // 0 - 1 wraps
        {300, 0x10, 0xC3}, // ~0x10 = 0xEF, minus 44 (300 modulo 256)
        {255, 0x00, 0x00}, {256, 0x00, 0xFF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.offset);
        BYTE b = c.stored;
        Unscramble(&b, 1, c.offset);
        EXPECT_EQ(b, c.real);
        Scramble(&b, 1, c.offset);
        EXPECT_EQ(b, c.stored);
    }
}

TEST(Scramble, BlocksGiveTheSameResultAsTheWhole) {
    std::vector<BYTE> original(5000);
    std::iota(original.begin(), original.end(), 0);
    std::vector<BYTE> whole = original;
    Scramble(whole.data(), whole.size(), 0);
    std::vector<BYTE> blocks = whole;
    for (size_t at = 0; at < blocks.size(); at += 4096)
        Unscramble(blocks.data() + at, std::min<size_t>(4096, blocks.size() - at), at);
    EXPECT_EQ(blocks, original);
}

} // namespace plat
