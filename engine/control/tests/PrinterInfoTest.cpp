#include "records/PrinterInfo.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/control/tests/RecordImage.h"

TEST(PrinterInfo, DefaultsAreTheStatedFourFieldsOnAZeroRecord) {
    RecordImage expected(15344);
    expected.Put<UINT64>(0, 8192);
    expected.Put<INT32>(124, 1000);
    expected.Put<INT32>(132, 0x8000);
    expected.Put<INT32>(12856, 16);

    auto info = std::make_unique<tag_Printer_Info>();
    std::memset(static_cast<void *>(info.get()), 0xA5, sizeof(*info));
    ktx::InitPrinterInfoDefaults(*info);
    EXPECT_EQ(expected.Diff(info.get()), "");
    EXPECT_EQ(info->words.deviceType, 0u);
    EXPECT_EQ(info->currentTask, nullptr);
}
