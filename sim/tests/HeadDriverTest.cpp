#include "device/protocol/BoardProtocol.h"
#include "sim/HeadDriver.h"
#include "sim/HeadReadings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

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

namespace {

// The host's side of a type 1 driver's microcontroller: one relayed word per 16-bit word.
class RicohHost {
public:
    explicit RicohHost(HeadDriver &driver) : m_driver(driver) {}
    std::vector<WORD> Words(const std::vector<WORD> &words) {
        std::vector<WORD> answers;
        for (WORD w : words) {
            DWORD result = 0;
            EXPECT_TRUE(m_driver.Relay(DriverMcWord(1) | w, &result));
            answers.push_back(static_cast<WORD>(result));
        }
        return answers;
    }
    float Read(WORD address) {
        const WORD header = kMcReadHeader | 1;
        const std::vector<WORD> a = Words({header, address, 0, 0, WORD(header ^ address)});
        float value = 0;
        const WORD data[2] = {a[2], a[3]};
        std::memcpy(&value, data, sizeof value);
        return value;
    }
    void SetPoint(float value) {
        WORD data[2];
        std::memcpy(data, &value, sizeof data);
        const WORD header = kMcWriteHeader | 1, at = HeadReadings::kSetPointWord;
        EXPECT_EQ(
            kMcAck,
            Words({header, at, data[0], data[1], WORD(header ^ at ^ data[0] ^ data[1]), 0}).back());
        const WORD run = kMcExecuteHeader; // command 1
        EXPECT_EQ(kMcAck, Words({run, run, 0}).back());
    }

private:
    HeadDriver &m_driver;
};

} // namespace

// A Ricoh board's readings: its head warms towards the heater's set point on the board's clock
// (one thermal lag) and cools back to the room once the heater is off; each channel reports the
// drive voltage its waveform's range word set, the others none.
TEST(SimHeadDriver, RicohBoardReportsItsHeadTemperatureAndDriveVoltages) {
    HeadDriver driver(1);
    RicohHost host(driver);
    const float lag = static_cast<float>(HeadReadings::kTimeConstantMs);
    driver.now = 1000;
    EXPECT_EQ(25.0f, host.Read(HeadReadings::kTemperatureWord));
    host.SetPoint(40.0f);
    const struct {
        ULONGLONG at;
        float setPoint; // < 0: unchanged
        float expected;
    } course[] = {
        {1000, -1, 25.0f},
        {1000 + ULONGLONG(lag), -1, 40.0f - 15.0f / std::exp(1.0f)},
        {1000 + ULONGLONG(20 * lag), 0.0f, 40.0f}, // the heater off from here
        {1000 + ULONGLONG(21 * lag), -1, 25.0f + 15.0f / std::exp(1.0f)},
    };
    for (const auto &step : course) {
        driver.now = step.at;
        EXPECT_NEAR(step.expected, host.Read(HeadReadings::kTemperatureWord), 0.01) << step.at;
        if (step.setPoint >= 0) host.SetPoint(step.setPoint);
    }

    DWORD result = 0;
    ASSERT_TRUE(driver.Relay(0x01000020, &result));              // channel 2 selected
    ASSERT_TRUE(driver.Relay(0x0E000000 | 930u << 12, &result)); // 930 / 46.5 V
    for (int c = 0; c < HeadReadings::kChannels; ++c)
        EXPECT_EQ(c == 2 ? 20.0f : 0.0f, host.Read(WORD(HeadReadings::kVoltageWord + 2 * c))) << c;
}
