/*
 * Tests the usage counters. Ink is taken per pass from the colours in use into their ink channels,
 * and whole thousands are carried into four counter sets. Two more tests cover the output area
 * rate and the device usage registers read from the simulated board.
 */
#include "engine/print/UsageCounters.h"
#include "engine/print/tests/BoardFixture.h"

#include "dataproc/PassImgDes.h"

#include <cstring>
#include <memory>

namespace {

// Both records start zeroed, so every counter a test checks begins at 0 unless the test sets it.
struct Records {
    Records() {
        std::memset(param.get(), 0, sizeof *param);
        std::memset(info.get(), 0, sizeof *info);
    }
    std::unique_ptr<tag_PRINT_PARAM> param = std::make_unique<tag_PRINT_PARAM>();
    std::unique_ptr<tag_Printer_Info> info = std::make_unique<tag_Printer_Info>();
};

} // namespace

TEST(UsageCounters, InkOfColoursInUseGoesToTheirChannelsOnce) {
    Records r;
    r.param->colourCount = 3;
    r.param->colourSelector[0] = 5;
    r.param->colourSelector[1] = 0;
    r.param->colourSelector[2] = 200; // no ink channel: not counted
    r.param->colourSelector[3] = 7;   // beyond the colour count
    tag_PASSIMG_DES pass{};
    for (int c = 0; c < 16; ++c) pass.fInk[c] = 10.0f + c;
    ktx::InkAccumulators ink;
    // Colour 0 selects channel 5 and takes fInk[5] = 15; colour 1 selects channel 0 and takes
    // fInk[0] = 10.
    ink.AddPass(pass, *r.param);
    EXPECT_FLOAT_EQ(15.0f, ink.Value(5));
    EXPECT_FLOAT_EQ(10.0f, ink.Value(0));
    EXPECT_FLOAT_EQ(0.0f, ink.Value(7));
    EXPECT_EQ(0.0f, pass.fInk[5]);
    EXPECT_EQ(0.0f, pass.fInk[0]);
    EXPECT_FLOAT_EQ(17.0f, pass.fInk[7]) << "values of colours not in use stay";
    // The first AddPass zeroed the taken fInk entries, so this second pass adds 0.
    ink.AddPass(pass, *r.param);
    EXPECT_FLOAT_EQ(15.0f, ink.Value(5)) << "a pass is not counted twice";
}

TEST(UsageCounters, WholeThousandsGoToAllFourCountersAndTheRemainderStays) {
    Records r;
    ktx::InkAccumulators ink;
    ink.Set(3, 2999.5f);
    ink.Set(4, 999.9f);
    ktx::InkCounter(*r.info, 1, 3) = 40;
    // 2999.5 holds two whole thousands: each set gains 2, so set 1 goes from 40 to 42, and 999.5
    // stays. 999.9 has no whole thousand.
    EXPECT_EQ(1, ink.Record(*r.info));
    for (int set = 0; set < 4; ++set) {
        EXPECT_EQ(set == 1 ? 42 : 2, ktx::InkCounter(*r.info, set, 3)) << set;
        EXPECT_EQ(0, ktx::InkCounter(*r.info, set, 4)) << set;
    }
    EXPECT_FLOAT_EQ(999.5f, ink.Value(3));
    EXPECT_FLOAT_EQ(999.9f, ink.Value(4));
    // The counters lie where the application stores them.
    const BYTE *base = reinterpret_cast<const BYTE *>(r.info.get());
    INT32 stored;
    std::memcpy(&stored, base + 15096 + 3 * 4, 4);
    EXPECT_EQ(2, stored);
}

TEST(UsageCounters, OutputRateNeedsPrintingTime) {
    EXPECT_EQ(0.0f, ktx::OutputAreaRate(0.0, 0, 0)) << "before the first pass";
    EXPECT_EQ(0.0f, ktx::OutputAreaRate(2.0, 5000, 5000));
    EXPECT_FLOAT_EQ(10.0f, ktx::OutputAreaRate(2.0, 800000, 80000));
}

using UsageBoard = BoardFixture;

TEST_F(UsageBoard, DeviceRegistersAreReadInTenths) {
    Records r;
    // Register 208 + i holds 1000 * i + 19. Read in tenths, register 208 gives 1 and register 219
    // gives 1101. Registers 220, 221 and 222 fill totals 1, 2 and 0.
    for (int i = 0; i < 15; ++i) board->SetRegister(static_cast<WORD>(208 + i), 1000 * i + 19);
    ASSERT_EQ(1, ktx::UpdateDeviceUsage(*r.info));
    EXPECT_EQ(1, r.info->deviceUsageCounter[0]);
    EXPECT_EQ(1101, r.info->deviceUsageCounter[11]);
    EXPECT_EQ(1201, r.info->deviceUsageTotal[1]);
    EXPECT_EQ(1301, r.info->deviceUsageTotal[2]);
    EXPECT_EQ(1401, r.info->deviceUsageTotal[0]);

    // Ombel gives a register read up to five attempts.
    board->FailRequests(5, {boardproto::kReqRegRead, 215});
    board->SetRegister(208, 5550);
    // Register 208 now holds 5550 and would read as 555, so counter 0 still at 1 shows nothing was
    // stored.
    EXPECT_EQ(0, ktx::UpdateDeviceUsage(*r.info));
    EXPECT_EQ(1, r.info->deviceUsageCounter[0]) << "a failed read changes nothing";
}
