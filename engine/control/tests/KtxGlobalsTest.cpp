/*
 * Checks the process-wide KTX records: after loading they equal freshly default-initialised copies
 * byte for byte, the shared accessors lose no concurrent increment and round-trip floats and the
 * task pointer, and InitKtxGlobals clears the counter and pointer again.
 */
#include "engine/control/KtxGlobals.h"
#include "records/PrintParamInit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>

#include "records/SharedField.h"

TEST(KtxGlobals, HoldTheDefaultsWhenTheLibraryIsLoaded) {
    // The expected records are built by the same default initialisers; memcmp then compares every
    // byte of each whole record.
    auto param = std::make_unique<tag_PRINT_PARAM>();
    auto info = std::make_unique<tag_Printer_Info>();
    ktx::InitPrintParamDefaults(*param);
    ktx::InitPrinterInfoDefaults(*info);
    EXPECT_EQ(std::memcmp(&ktx::PrintParam(), param.get(), sizeof(*param)), 0);
    EXPECT_EQ(std::memcmp(&ktx::PrinterInfo(), info.get(), sizeof(*info)), 0);
    EXPECT_EQ(&ktx::PrintParam(), &ktx::PrintParam()) << "one record for the process";
}

TEST(KtxGlobals, SharedCountersLoseNoUpdateAcrossThreads) {
    tag_Printer_Info &info = ktx::PrinterInfo();
    constexpr int kPerThread = 20000;
    // Zero first so leftovers from earlier tests do not count; two threads adding 20000 each must
    // reach exactly 40000.
    ktx::SharedStore(info.completedTasks, 0);
    auto work = [&] {
        for (int i = 0; i < kPerThread; ++i)
            ktx::SharedAdd(info.completedTasks, 1);
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(ktx::SharedLoad(info.completedTasks), 2 * kPerThread);

    // Floats and the task pointer go through the same accessors.
    ktx::SharedStore(info.headTemperature[3], 41.5f);
    EXPECT_EQ(ktx::SharedLoad(info.headTemperature[3]), 41.5f);
    // Any address of the right type serves here: the pointer is only stored and read back.
    auto *task = reinterpret_cast<tag_PRINT_TASKITEM *>(&info);
    ktx::SharedStore(info.currentTask, task);
    EXPECT_EQ(ktx::SharedLoad(info.currentTask), task);

    InitKtxGlobals();
    EXPECT_EQ(ktx::PrinterInfo().completedTasks, 0);
    EXPECT_EQ(ktx::PrinterInfo().currentTask, nullptr);
}
