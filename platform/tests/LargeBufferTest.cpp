#include "platform/LargeBuffer.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <vector>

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

// Populating a mapped buffer gives it its pages and changes no byte, also of pages another thread
// writes meanwhile; a heap buffer has nothing to populate.
TEST(LargeBuffer, PopulatingKeepsEveryByteAndGivesThePages) {
    const size_t size = size_t(8) << 20, page = size_t(sysconf(_SC_PAGESIZE));
    BYTE *buffer = plat::AllocLarge(size);
    ASSERT_NE(buffer, nullptr);
    std::thread writer([&] {
        for (size_t at = 0; at < size; at += 3 * page)
            buffer[at + 17] = BYTE(at / page);
    });
    const bool populated = plat::PopulateLarge(buffer, size);
    writer.join();
    for (size_t at = 0; at < size; at += page)
        ASSERT_EQ(buffer[at + 17], at % (3 * page) == 0 ? BYTE(at / page) : 0) << at;
    if (populated) {
        // Every page of the buffer is there now (on a system that cannot populate, they come as
        // they are touched).
        BYTE *fresh = plat::AllocLarge(size);
        ASSERT_NE(fresh, nullptr);
        ASSERT_TRUE(plat::PopulateLarge(fresh, size));
        std::vector<unsigned char> resident((size + page - 1) / page);
        ASSERT_EQ(mincore(fresh, size, resident.data()), 0);
        EXPECT_TRUE(
            std::all_of(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }));
        EXPECT_TRUE(std::all_of(fresh, fresh + size, [](BYTE b) { return b == 0; }));
        plat::FreeLarge(fresh);
    }
    plat::FreeLarge(buffer);
    BYTE *small = plat::AllocLarge(4096);
    EXPECT_FALSE(plat::PopulateLarge(small, 4096));
    plat::FreeLarge(small);
    EXPECT_FALSE(plat::PopulateLarge(nullptr, 4096));
}

} // namespace
