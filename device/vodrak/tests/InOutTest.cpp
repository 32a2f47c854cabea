/*
 * Checks the IO exports on the simulated machine. Each output switch sets only its own bits of the
 * output word, and the single-purpose readers pick their bits from the raw inputs. PackedInputs
 * packs two raw words into one, and StableReading keeps reading until it gets a steady value or
 * reaches its limit.
 */
#include "device/vodrak/detail/InOut.h"
#include "device/vodrak/tests/VodrakFixture.h"

#include "sim/Machine.h"

TEST_F(VodrakTest, SwitchesWriteTheirOutputBitsOnly) {
    Machine(9, 0, 1, 0x1);
    // Clearing every output first makes each expected word build on the one before it.
    ASSERT_EQ(1, SYS_SetOutputIO(0));
    const struct {
        const char *name;
        std::function<INT()> call;
        DWORD outputs;
    } cases[] = {
        {"cap down", [] { return SYS_SetCapPos(0); }, 0x200000},
        {"cap up", [] { return SYS_SetCapPos(1); }, 0x100000},
        {"Y fixture on clears bit 13", [] { return SYS_VelmoTcmSetYFixture(1); }, 0x100000},
        {"Y fixture off sets bit 13", [] { return SYS_VelmoTcmSetYFixture(0); }, 0x102000},
        {"switch group", [] { return SYS_VelmoTcmSetSwitch(0x5); }, 0x105000},
        {"UV power", [] { return UV_SetPowerMode(1); }, 0x125000},
        {"pump", [] { return SYS_SetPumpInk(1); }, 0x125002},
        {"print-out", [] { return SYS_SetPrtOutFlag(1); }, 0x135002},
    };
    for (const auto &c : cases) {
        // Expected words add up: the cap moves between bits 21 and 20, the switch group 0x5 sets
        // bits 12 and 14, then UV 0x20000, pump 0x2 and print-out 0x10000.
        EXPECT_EQ(1, c.call()) << c.name;
        EXPECT_EQ(c.outputs, SYS_GetOutputIO()) << c.name;
    }
    EXPECT_EQ(1u, UV_GetPowerState());
}

TEST_F(VodrakTest, ReadingsOfInputsAndLogicState) {
    Machine(9, 0, 1, 0x1);
    boardsim::Machine &m = board->GetMachine();
    m.SetInputs(0);
    m.SetLogicInputs(0);
    EXPECT_EQ(0x0Cu, SYS_GetInputIO() & 0xFF);
    EXPECT_EQ(1u, SYS_GetBRQOriginState()); // input 7 steadily 0, inverted
    // Inputs 9, 10 and 12 raised together; manual purge shows input 9 as 0x200.
    m.SetInputs(1u << 10 | 1u << 9 | 1u << 12);
    EXPECT_EQ(1, SYS_GetMediumException());
    EXPECT_EQ(0x200u, SYS_GetManualPurgeState());
    EXPECT_EQ(0xBu, SYS_GetCapState());
    EXPECT_EQ(1u, SYS_GetScrapState());
}

TEST(VodrakInputs, PackedWordAndBoundedStableReadings) {
    EXPECT_EQ(0x0Cu, vodrak::PackedInputs(0, 0));
    EXPECT_EQ(0x3Fu << 26 | 0x3FFu << 16 | 0xFFu << 8 | 0x80 | 0x40 | 0x2,
              vodrak::PackedInputs(0xFFC00000 | 1u << 19 | 1u << 12 | 1u << 13,
                                   0x3F00000 | 1u << 19 | 1u << 17 | 0xFF0 | 0x30000000));

    std::vector<DWORD> readings = {1, 0, 0, 1, 1, 1};
    size_t next = 0;
    // The result is settled only by three equal reads in a row: the two 0s are not enough, and the
    // 1s at reads 4..6 return 1 after six reads.
    EXPECT_EQ(1u, vodrak::StableReading([&] { return readings[next++]; }));
    EXPECT_EQ(6u, next);

    int reads = 0;
    // Reads alternate and never agree, so reading stops at exactly the limit.
    vodrak::StableReading([&] { return DWORD(++reads & 1); }); // chattering: never agrees
    EXPECT_EQ(vodrak::kStableReadingLimit, reads);
}
