#include "device/protocol/BoardProtocol.h"
#include "sim/HeadDriver.h"

#include <gtest/gtest.h>

using namespace boardsim;
using namespace boardproto;

namespace {

std::vector<WORD> Exchange(Microcontroller &mc, const std::vector<WORD> &words) {
    std::vector<WORD> answers;
    for (WORD w : words)
        answers.push_back(mc.Exchange(w));
    return answers;
}

} // namespace

TEST(SimMicrocontroller, FramesAreCheckedBeforeTheyAct) {
    Microcontroller mc;
    mc.SetBusy(2);
    EXPECT_EQ((std::vector<WORD>{kMcBusy, kMcBusy, kMcReady}),
              Exchange(mc, {kMcSync, kMcSync, kMcSync}));
    // A write with a wrong check word changes nothing and is not acknowledged.
    EXPECT_EQ(0, Exchange(mc, {0xA500, 0x0010, 0x1234, 0xB725, 0}).back());
    EXPECT_EQ(std::vector<WORD>{0}, mc.Words(0x0010, 1));
    EXPECT_EQ(kMcAck, Exchange(mc, {0xA500, 0x0010, 0x1234, 0xB724, 0}).back());
    // A read answers the data, then the header XOR the data; a wrong host check word gets a
    // wrong answer.
    EXPECT_EQ((std::vector<WORD>{0, 0, 0x1234, 0xA540 ^ 0x1234}),
              Exchange(mc, {0xA540, 0x0010, 0, 0xA540 ^ 0x0010}));
    EXPECT_NE(0xA540 ^ 0x1234, Exchange(mc, {0xA540, 0x0010, 0, 0}).back());
    // An execute needs its word twice.
    EXPECT_EQ(0, Exchange(mc, {0xA581, 0xA582, 0}).back());
    EXPECT_EQ(kMcAck, Exchange(mc, {0xA581, 0xA581, 0}).back());
    EXPECT_EQ(std::vector<int>{2}, mc.Executed());
}

TEST(SimOneWire, RomsCheckAndOnlyTheMatchedChipAnswers) {
    OneWireChip chip{MakeOneWireRom(0x2D, 0xA1B2C3), {1, 2, 3, 4}};
    EXPECT_EQ(0, OneWireCrc8(chip.rom.data(), chip.rom.size()));
    OneWirePort port;
    EXPECT_FALSE(port.Reset());
    port.Attach(chip);
    ASSERT_TRUE(port.Reset());
    port.WriteByte(kOwMatchRom);
    for (BYTE b : MakeOneWireRom(0x2D, 0xA1B2C4))
        port.WriteByte(b);
    port.WriteByte(kOwReadMemory);
    EXPECT_EQ(0xFF, port.ReadByte()); // another chip's ROM: nobody drives the bus
    ASSERT_TRUE(port.Reset());
    port.WriteByte(kOwMatchRom);
    for (BYTE b : chip.rom)
        port.WriteByte(b);
    for (BYTE b : {kOwReadMemory, BYTE(2), BYTE(0)})
        port.WriteByte(b);
    EXPECT_EQ(3, port.ReadByte());
    EXPECT_EQ(4, port.ReadByte());
    EXPECT_EQ(0xFF, port.ReadByte()); // past the end of the memory
}

TEST(SimHeadDriver, GuardWordsAreChecked) {
    HeadDriver driver(7);
    DWORD result = 0;
    EXPECT_FALSE(driver.Relay(kGuardDriverEnable, &result)); // another type's guard
    EXPECT_FALSE(driver.Relay(kGuardDriverSettings, &result));
    EXPECT_TRUE(driver.Relay(kGuardDriverEnable7, &result));
    EXPECT_TRUE(driver.Relay(kGuardDriverSettings7, &result));
    EXPECT_TRUE(driver.enabled && driver.settingsOpen);
    EXPECT_TRUE(driver.Relay(kDriverSettingsCloseWord7, &result));
    EXPECT_FALSE(driver.settingsOpen);
    driver.info[9] = 0x99;
    EXPECT_TRUE(driver.Relay(0x03000009, &result));
    EXPECT_EQ(0x99u, result);
    driver.silent = true;
    EXPECT_FALSE(driver.Relay(0x03000009, &result));
}
