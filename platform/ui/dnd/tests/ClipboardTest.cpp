#include "platform/ui/dnd/Clipboard.h"
#include "platform/ui/dnd/DropFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

HGLOBAL TextBlock(const char *text) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
    std::memcpy(GlobalLock(memory), text, std::strlen(text) + 1);
    GlobalUnlock(memory);
    return memory;
}

std::string TextOf(HANDLE memory) {
    const char *text = static_cast<const char *>(GlobalLock(memory));
    std::string copy = text ? std::string(text, strnlen(text, GlobalSize(memory))) : "";
    GlobalUnlock(memory);
    return copy;
}

class ClipboardTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            CloseClipboard();
        }
    }
};

TEST_F(ClipboardTest, TextAndFileListRoundTripAfterClose) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_NE(SetClipboardData(CF_TEXT, TextBlock("墨水 ink")), nullptr);
    ASSERT_NE(SetClipboardData(CF_HDROP, plat::ui::MakeDropFiles({"/a/one.pcm", "/b/two.ifg"})),
              nullptr);
    ASSERT_TRUE(CloseClipboard());

    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_HDROP));
    EXPECT_EQ(CountClipboardFormats(), 2);

    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(TextOf(GetClipboardData(CF_TEXT)), "墨水 ink");
    HDROP drop = static_cast<HDROP>(GetClipboardData(CF_HDROP));
    ASSERT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 2u);
    char name[64];
    EXPECT_EQ(DragQueryFile(drop, 1, name, sizeof name), 10u);
    EXPECT_STREQ(name, "/b/two.ifg");
    EXPECT_EQ(EnumClipboardFormats(0), static_cast<UINT>(CF_TEXT));
    EXPECT_EQ(EnumClipboardFormats(CF_TEXT), static_cast<UINT>(CF_HDROP));
    EXPECT_EQ(EnumClipboardFormats(CF_HDROP), 0u);
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
    CloseClipboard();
}

TEST_F(ClipboardTest, ReplacingAndEmptyingFreesTheOldBlocks) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL first = TextBlock("first");
    SetClipboardData(CF_TEXT, first);
    SetClipboardData(CF_TEXT, TextBlock("second"));
    EXPECT_EQ(GlobalSize(first), 0u) << "the replaced block belongs to nobody and is freed";
    EXPECT_EQ(TextOf(GetClipboardData(CF_TEXT)), "second");
    HANDLE second = GetClipboardData(CF_TEXT);
    EmptyClipboard();
    EXPECT_EQ(GlobalSize(second), 0u);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    CloseClipboard();
}

TEST_F(ClipboardTest, WithoutOpeningOrWhileAnotherThreadHoldsItCallsFail) {
    HGLOBAL block = TextBlock("x");
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_FALSE(CloseClipboard());
    EXPECT_EQ(SetClipboardData(CF_TEXT, reinterpret_cast<HANDLE>(0x1234)), nullptr);

    ASSERT_TRUE(OpenClipboard(nullptr));
    BOOL openedElsewhere = TRUE;
    std::thread([&] { openedElsewhere = OpenClipboard(nullptr); }).join();
    EXPECT_FALSE(openedElsewhere);
    // A foreign handle is refused and not taken.
    EXPECT_EQ(SetClipboardData(CF_TEXT, reinterpret_cast<HANDLE>(0x1234)), nullptr);
    CloseClipboard();
    GlobalFree(block);
}

TEST_F(ClipboardTest, RegisteredFormatsAreStablePerNameIgnoringCase) {
    UINT format = RegisterClipboardFormat("Zira Layout");
    EXPECT_GE(format, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormat("zira layout"), format);
    EXPECT_NE(RegisterClipboardFormat("Other"), format);
    EXPECT_EQ(RegisterClipboardFormat(""), 0u);
}

} // namespace
