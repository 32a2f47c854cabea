/*
 * Checks ByteSum and Crc32 on small known inputs, including a running value passed as the third
 * argument.
 */
#include "formats/Checksum.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Checksum, ByteSumCountsUnsignedBytesAndWraps) {
    const unsigned char high[] = {0xFF, 0x80};
    // 97 + 98 + 99 = 294.
    EXPECT_EQ(editcommon::ByteSum("abc", 3), 294u);
    EXPECT_EQ(editcommon::ByteSum(nullptr, 0), 0u);
    EXPECT_EQ(editcommon::ByteSum(high, 2), 0x17Fu);
    // 0xFFFFFF00 + 0x17F passes 2^32 and wraps to 0x7F.
    EXPECT_EQ(editcommon::ByteSum(high, 2, 0xFFFFFF00u), 0x7Fu);
}

TEST(Checksum, Crc32HasNoFinalComplementAndContinues) {
    const char *text = "123456789";
    // The usual CRC-32 of this text is 0xCBF43926; without the final complement:
    EXPECT_EQ(editcommon::Crc32(text, 9), ~0xCBF43926u);
    // Passing the result for the first four bytes as the start value equals one pass over all
    // nine.
    EXPECT_EQ(editcommon::Crc32(text + 4, 5, editcommon::Crc32(text, 4)), ~0xCBF43926u);
    EXPECT_EQ(editcommon::Crc32(text, 0), 0xFFFFFFFFu);
}

} // namespace
