#include "platform/GlobalMemory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(GlobalMemory, StaleAndForeignHandlesFailSafely) {
    HGLOBAL block = GlobalAlloc(GHND, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 16u);
    BYTE *bytes = static_cast<BYTE *>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    EXPECT_NE(static_cast<void *>(bytes), block);
    EXPECT_EQ(bytes[15], 0);
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalFree(block), block);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    int local = 0;
    EXPECT_EQ(GlobalSize(&local), 0u);
    EXPECT_EQ(GlobalFree(&local), static_cast<HGLOBAL>(&local));
}

TEST(GlobalMemory, AFixedBlocksHandleIsItsAddress) {
    char *text = static_cast<char *>(GlobalAlloc(GPTR, 6));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text[5], 0);
    std::memcpy(text, "zira", 5);
    EXPECT_EQ(GlobalLock(text), static_cast<void *>(text));
    EXPECT_FALSE(GlobalUnlock(text));
    EXPECT_EQ(GlobalSize(text), 6u);
    EXPECT_EQ(GlobalFree(text), nullptr);
    HGLOBAL empty = GlobalAlloc(GMEM_FIXED, 0); // still a block of its own
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GlobalSize(empty), 0u);
    EXPECT_EQ(GlobalFree(empty), nullptr);
}

} // namespace
