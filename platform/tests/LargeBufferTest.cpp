#include "platform/LargeBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Heap-sized and mapped buffers alike come zero-filled and keep what is written into them.
TEST(LargeBuffer, BuffersComeZeroFilledAndGoBack) {
    for (size_t size : {size_t(1), size_t(4096), size_t(3) << 20}) {
        SCOPED_TRACE(size);
        BYTE *buffer = plat::AllocLarge(size);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(plat::LargeSize(buffer), size);
        EXPECT_TRUE(std::all_of(buffer, buffer + size, [](BYTE b) { return b == 0; }));
        buffer[0] = buffer[size - 1] = 0x5A;
        EXPECT_EQ(buffer[size - 1], 0x5A);
        plat::FreeLarge(buffer);
    }
    EXPECT_EQ(plat::AllocLarge(0), nullptr);
    plat::FreeLarge(nullptr);
    EXPECT_EQ(plat::LargeSize(nullptr), 0u);
}

// A kept buffer is handed back with what its last user left in it while it is large enough, and
// replaced by fresh zero-filled memory when more is asked of it.
TEST(LargeBuffer, AKeptBufferIsReusedUntilMoreIsAsked) {
    plat::LargeBuffer kept;
    ASSERT_TRUE(kept.Reserve(2 << 20));
    EXPECT_TRUE(kept.Fresh());
    BYTE *first = kept.Data();
    first[100] = 7;
    ASSERT_TRUE(kept.Reserve(1 << 20));
    EXPECT_FALSE(kept.Fresh());
    EXPECT_EQ(kept.Data(), first);
    EXPECT_EQ(kept.Data()[100], 7);
    ASSERT_TRUE(kept.Reserve(4 << 20));
    EXPECT_TRUE(kept.Fresh());
    EXPECT_EQ(kept.Size(), size_t(4) << 20);
    EXPECT_EQ(kept.Data()[100], 0);
    kept.Release();
    EXPECT_EQ(kept.Data(), nullptr);
}

} // namespace
