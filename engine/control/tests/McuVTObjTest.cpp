#include "engine/control/tests/DeviceFixture.h"

#include <cstdio>
#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

using Calls = std::vector<std::string>;

class McuExchange : public DeviceFixture {
protected:
    void SetUp() override {
        DeviceFixture::SetUp();
        RestartTime();
    }
};

TEST_F(McuExchange, ReadsInChunksAndRetriesAFailedChunkOnceAfter20Ms) {
    Board().resultOfCall[{"SYS_McuRead", 2}] = 0;
    BYTE buffer[70];
    EXPECT_EQ(Mcu().McuRead(buffer, 0x100, 70, 3, 0), 1);
    EXPECT_EQ(Board().CallsOf("SYS_McuRead"),
              (Calls{"SYS_McuRead(256,32,3,0)", "SYS_McuRead(288,32,3,0)",
                     "SYS_McuRead(288,32,3,0)", "SYS_McuRead(320,6,3,0)"}));
    EXPECT_EQ(Elapsed(), 20u);

    standin::Reset();
    Board().resultOfCall[{"SYS_McuWrite", 1}] = 0;
    Board().resultOfCall[{"SYS_McuWrite", 2}] = 0;
    EXPECT_EQ(Mcu().McuWrite(buffer, 0, 40, -1, 1), 0);
    EXPECT_EQ(Board().CallsOf("SYS_McuWrite").size(), 2u);
}

// A bank that never becomes ready fails the check even when the other bank is ready.
TEST_F(McuExchange, WaitMcuReadyNeedsEveryBankInUse) {
    Param().cardType = 8;
    ktx::Device().bankMask = 3;
    Board().SetMcuWord(-1, 0, 3402, 1); // bank 0 stays starting
    Board().SetMcuWord(-1, 1, 3402, 7);
    EXPECT_EQ(Mcu().WaitMcuReady(), 0);

    // Bank 0 becomes ready once restarted: after the restart, 500 ms and one read (200 ms).
    standin::Reset();
    Board().SetMcuWord(-1, 0, 3402, 1);
    Board().SetMcuWord(-1, 1, 3402, 7);
    Board().onExecute = [](standin::Board &b, int command, int, int card) {
        if (command == 3) b.SetMcuWord(-1, card, 3402, 7);
    };
    RestartTime();
    EXPECT_EQ(Mcu().WaitMcuReady(), 1);
    EXPECT_EQ(Elapsed(), 1500u + 500u + 200u);

    // A value other than starting and ready ends the wait at once.
    standin::Reset();
    Board().SetMcuWord(-1, 0, 3402, 9);
    Board().SetMcuWord(-1, 1, 3402, 7);
    EXPECT_EQ(Mcu().WaitMcuReady(), 0);
    EXPECT_EQ(Board().CallsOf("SYS_McuRead(3402,2,-1,0)").size(), 2u);
}

TEST_F(McuExchange, WaitIdleGivesUpAfterFiveSecondsOfMachineTime) {
    ktx::Device().bankMask = 1;
    Board().SetMcuWord(-1, 0, 2278, 1);
    EXPECT_EQ(Mcu().McuWaitIdle(0), 0);
    EXPECT_GT(Elapsed(), 5000u);
    EXPECT_LT(Elapsed(), 5100u);
    EXPECT_EQ(Mcu().McuWaitIdle(1), 0); // not in use: no read
    EXPECT_EQ(Board().CallsOf("SYS_McuRead(2278,2,-1,1)").size(), 0u);
}

class InkCurve : public McuExchange {
protected:
    void SetUp() override {
        McuExchange::SetUp();
        Param().headType = 1;
        Param().cardType = 8;
        const UINT32 enable = 1;
        std::memcpy(Param().inkConfig.reserved, &enable, 4);
        Param().colourCount = 2;
        Param().headsPerColour = 1;
        Param().rowsPerHead = 1;
        Param().channelMap[0][0][0] = 0;
        Param().channelMap[1][0][0] = 9;
        Param().inkConfig.coefficient[1][0] = 2.5f;
        ktx::Device().bankMask = 1;
    }
};

TEST_F(InkCurve, IsWrittenOnceAndSkippedWhileUnchanged) {
    EXPECT_EQ(Mcu().McuUpdateInkCurve(), 1);
    EXPECT_EQ(Board().CallsOf("SYS_McuWrite(8028,4,-1,0)").size(), 1u);
    EXPECT_EQ(Board().CallsOf("SYS_McuWrite(").size(), 51u + 1u); // 1612 bytes, then the checksum
    // Channel 9 is record 1 of the image: floats 3 + 50.
    FLOAT first;
    std::memcpy(&first, Board().Mcu(-1, 0).data() + 6148 + 4 * (3 + 50), 4);
    EXPECT_EQ(first, 2.5f);

    standin::Get().calls.clear();
    EXPECT_EQ(Mcu().McuUpdateInkCurve(), 1);
    EXPECT_TRUE(Board().CallsOf("SYS_McuWrite").empty());
}

TEST_F(InkCurve, DisabledCurveTouchesNothing) {
    std::memset(Param().inkConfig.reserved, 0, 4);
    EXPECT_EQ(Mcu().McuUpdateInkCurve(), 1);
    EXPECT_TRUE(Board().calls.empty());
}

TEST_F(InkCurve, FailedWriteFails) {
    Board().failMcuWriteAt = {6148};
    EXPECT_EQ(Mcu().McuUpdateInkCurve(), 0);
}

class KJ4Wave : public McuExchange {
protected:
    void SetUp() override {
        McuExchange::SetUp();
        ktx::Device().bankMask = 1;
        m_path = std::filesystem::temp_directory_path() /
                 ("ktx-kj4-" + std::to_string(::getpid()) + ".txt");
    }
    void TearDown() override {
        std::filesystem::remove(m_path);
        McuExchange::TearDown();
    }
    void WriteFile(int lines) {
        std::ofstream out(m_path);
        for (int i = 0; i < lines; ++i)
            out << (i % 200) << "\n";
    }
    std::filesystem::path m_path;
};

TEST_F(KJ4Wave, FileLineCountsAndTheUpdateAlwaysCloses) {
    struct Case {
        int lines; // -1: no file
        int result;
        bool blockWritten;
    };
    for (const Case &c : {Case{256, 0, true}, Case{257, -2, false}, Case{-1, 0, false}}) {
        standin::Reset();
        std::filesystem::remove(m_path);
        if (c.lines >= 0) WriteFile(c.lines);
        EXPECT_EQ(Mcu().McuLoadKJ4WaveFile(m_path.c_str(), 0, 0x1, 1), c.result) << c.lines;
        EXPECT_EQ(!Board().CallsOf("SYS_McuWrite(6144,").empty(), c.blockWritten) << c.lines;
        EXPECT_EQ(Missing({"SYS_McuExecute(16,-1,0)", "SYS_McuExecute(17,-1,0)"}), "") << c.lines;
    }
}

TEST_F(KJ4Wave, HeadsAreVerifiedByTheirReadBack) {
    BYTE wave[224];
    for (int i = 0; i < 224; ++i)
        wave[i] = static_cast<BYTE>(i);
    // Head 0 reports 3 and reads back the table; head 1 reports 0 and is not read back; head 2
    // reports 1 but reads back another table.
    Board().onExecute = [&](standin::Board &b, int command, int, int) {
        if (command == 1) {
            const BYTE status[6] = {3, 0, 1, 0, 0, 0};
            b.SetMcuBytes(-1, 0, 2272, status, 6);
        }
        if (command == 5) b.SetMcuBytes(-1, 0, 2298, wave, 224);
        if (command == 7) b.SetMcuBytes(-1, 0, 2298, wave + 1, 223);
    };
    EXPECT_EQ(Mcu().McuLoadKJ4Wave(wave, 0, 0x7, 1), 3);
    EXPECT_TRUE(Board().CallsOf("SYS_McuExecute(6,").empty());
    EXPECT_EQ(Board().CallsOf("SYS_McuExecute(17,").size(), 1u);

    standin::Reset();
    Board().failMcuWriteAt = {6144};
    EXPECT_EQ(Mcu().McuLoadKJ4Wave(wave, 0, 0x1, 1), -3);
    EXPECT_EQ(Board().CallsOf("SYS_McuExecute(17,").size(), 1u);
    EXPECT_EQ(Mcu().McuLoadKJ4Wave(wave, 1, 0x1, 1), 0); // bank not in use
}

TEST_F(McuExchange, StandardVoltagesOfDriverType0AreNotRewrittenWhenUnchanged) {
    Param().cardType = 6;
    Param().driverType = 0;
    Param().headType = 11;
    ktx::Device().linkedDrivers = 0x3;
    Param().voltageA[16] = 20.5f;
    EXPECT_EQ(Mcu().McuUpdateStdVoltage(), 1);
    EXPECT_EQ(Board().CallsOf("SYS_McuWrite(6148,16,"),
              (Calls{"SYS_McuWrite(6148,16,0,0)", "SYS_McuWrite(6148,16,1,0)"}));
    FLOAT first;
    std::memcpy(&first, Board().Mcu(1, 0).data() + 6148, 4);
    EXPECT_EQ(first, 20.5f);
    Board().calls.clear();
    EXPECT_EQ(Mcu().McuUpdateStdVoltage(), 1);
    EXPECT_TRUE(Board().CallsOf("SYS_McuWrite").empty());
    Param().voltageA[20] = 1.0f; // driver 1's second value
    EXPECT_EQ(Mcu().McuUpdateStdVoltage(), 1);
    EXPECT_EQ(Board().CallsOf("SYS_McuWrite"), (Calls{"SYS_McuWrite(6148,16,1,0)"}));
}

TEST_F(McuExchange, CardType13TemperatureOfZeroIsTheSlotDefault) {
    Param().cardType = 13;
    Param().headType = 2;
    Param().driverType = 4;
    ktx::Device().bankMask = 1;
    Param().temperatureSetPoint[16] = 30.0f;
    EXPECT_EQ(Mcu().McuUpdateTemperatures(), 1);
    FLOAT sent[6];
    std::memcpy(sent, Board().Mcu(-1, 0).data() + 6144 + 8, sizeof(sent));
    EXPECT_EQ(sent[0], 21.0f);
    EXPECT_EQ(sent[1], 30.0f);
    EXPECT_EQ(sent[5], 26.0f);
    EXPECT_EQ(Missing({"SYS_McuWrite(6144,32,-1,0)", "SYS_McuWrite(6176,4,-1,0)",
                       "SYS_McuExecute(4,-1,0)", "SYS_McuRead(2272,6,-1,0)"}),
              "");
}

TEST_F(McuExchange, HeadType15SendsClampedTemperatureAndVoltageCodes) {
    Param().headType = 15;
    ktx::Device().bankMask = 1;
    Mcu().m_validHeadMask[0] = 0x7;
    Param().voltageA[0] = 30.0f;  // head 0: above 28 degrees
    Param().voltageA[8] = 20.0f;  // head 1: below 24 degrees
    Param().voltageA[16] = 25.0f; // head 2
    Param().voltageB[0] = -20.0f;
    Param().voltageB[8] = 1.25f;
    BYTE temperatureBlock[32] = {};
    Board().onExecute = [&](standin::Board &b, int command, int, int) {
        const BYTE done[6] = {3, 3, 3, 3, 3, 3};
        if (command == 2) std::memcpy(temperatureBlock, b.Mcu(-1, 0).data() + 6144, 32);
        if (command == 2 || command == 3) b.SetMcuBytes(-1, 0, 2272, done, 6);
    };
    EXPECT_EQ(Mcu().McuUpdateStdVoltage(), 1);
    // Pairs of heads are swapped in the block.
    EXPECT_EQ(temperatureBlock[0], 0x7);
    EXPECT_EQ(temperatureBlock[1], 3);
    EXPECT_EQ(temperatureBlock[9], 40);
    EXPECT_EQ(temperatureBlock[8], 0);
    EXPECT_EQ(temperatureBlock[11], 10);
    const BYTE *voltages = Board().Mcu(-1, 0).data() + 6144;
    EXPECT_EQ(static_cast<signed char>(voltages[9]), -127);
    EXPECT_EQ(voltages[8], 12);
    EXPECT_EQ(Missing({"SYS_McuExecute(16,-1,0)", "SYS_McuExecute(2,-1,0)",
                       "SYS_McuExecute(3,-1,0)", "SYS_McuExecute(17,-1,0)"}),
              "");

    // A head that does not report done fails the update, which is still closed.
    standin::Reset();
    EXPECT_EQ(Mcu().McuUpdateStdVoltage(), 0);
    EXPECT_EQ(Board().CallsOf("SYS_McuExecute(17,").size(), 1u);
}

TEST_F(McuExchange, VoltageReadBackPlacementByDriverType) {
    Param().cardType = 6;
    ktx::Device().linkedDrivers = 0x2; // board 1
    const INT32 words[3] = {101, 102, 103};
    struct Case {
        int driverType;
        int address;
        std::vector<std::pair<int, INT32>> expected; // channel, word
    };
    const Case cases[] = {
        {0, 2052, {{16, 101}, {24, 102}, {17, 0}}},
        {5, 2060, {{32, 103}, {33, 102}, {34, 101}, {63, 102}}},
        {15, 2100, {{8, 101}, {10, 102}, {9, 0}}},
    };
    for (const Case &c : cases) {
        standin::Reset();
        InitKtxGlobals();
        Param().cardType = 6;
        Param().driverType = static_cast<UINT16>(c.driverType);
        Board().SetMcuBytes(1, 0, c.address, words, sizeof(words));
        EXPECT_EQ(Mcu().McuReadVoltages(), 1);
        for (auto [channel, word] : c.expected)
            EXPECT_EQ(Info().mcuVoltageWord[channel], word)
                << "driver type " << c.driverType << " channel " << channel;
    }
    // A failed read marks the board's channels.
    Board().failMcuReadAt = {2100};
    EXPECT_EQ(Mcu().McuReadVoltages(), 1);
    for (int channel = 8; channel < 16; ++channel)
        EXPECT_EQ(Info().channelState[channel] & 0x4, 0x4) << channel;
    EXPECT_EQ(Info().channelState[16], 0);
}

// Each board gets its four values written until they read back unchanged, then is asked to apply
// them until its acceptance word reads 1 or 2.
TEST_F(McuExchange, ChannelVoltagesAreVerifiedAndAcceptedPerBoard) {
    Param().cardType = 12;
    Param().driverType = 4;
    ktx::Device().linkedDrivers = 0x5; // boards 0 and 2
    FLOAT values[12] = {10, 11, 12, 13, 0, 0, 0, 0, 14, 15, 16, 17};
    // Board 0 accepts on its second command; board 2 never does.
    int commands = 0;
    Board().onExecute = [&](standin::Board &b, int command, int g, int) {
        if (command == 3 && g == 0 && ++commands == 2) b.SetMcuWord(0, 0, 6164, 2);
    };
    // Board 0's first read-back fails: its values are written again.
    Board().resultOfCall[{"SYS_McuRead", 1}] = 0;
    Board().resultOfCall[{"SYS_McuRead", 2}] = 0;
    EXPECT_EQ(Mcu().McuSetChannelVoltages(values, 0x7), 0);
    EXPECT_EQ(Mcu().m_lastVoltageMask, 0x7u);
    EXPECT_EQ(Board().CallsOf("SYS_McuWrite(6148,16,0,0)").size(), 2u);
    EXPECT_EQ(Board().CallsOf("SYS_McuExecute(3,0,0)").size(), 2u);
    EXPECT_EQ(Board().CallsOf("SYS_McuExecute(3,2,0)").size(), 4u);
    EXPECT_TRUE(Board().CallsOf("SYS_McuWrite(6148,16,1,0)").empty()); // not linked
    FLOAT written[4];
    std::memcpy(written, Board().Mcu(2, 0).data() + 6148, sizeof(written));
    EXPECT_EQ(written[3], 17.0f);

    Board().SetMcuWord(2, 0, 6164, 1);
    EXPECT_EQ(Mcu().McuSetChannelVoltages(values, 0x5), 1);
}

TEST_F(McuExchange, TemperatureReadBackPlacement) {
    struct Case {
        int cardType, driverType, headType;
        int target, address; // g (-1: bank 0) and address of the readings
        std::vector<FLOAT> words;
        std::vector<std::pair<int, FLOAT>> temperature, voltage; // channel, value
    };
    const Case cases[] = {
        // Card type 6, driver type 3: one word per board of 8 channels (board 1).
        {6, 3, 2, 1, 2080, {33.5f}, {{8, 33.5f}, {15, 33.5f}, {16, 0.0f}}, {}},
        // Head type 13 on driver type 9 (6 words, 4 channels): voltage word i, temperature
        // word 4 + i / 2.
        {6, 9, 13, 1, 2064, {20, 21, 22, 23, 40, 41}, {{4, 40}, {5, 40}, {6, 41}}, {{7, 23}}},
        // Card type 8: six floats per head, bank 0.
        {8, 0, 1, -1, 2048, {1, 2, 3, 4, 30, 31}, {{0, 30}, {1, 30}, {2, 31}, {3, 31}}, {{2, 3}}},
    };
    for (const Case &c : cases) {
        standin::Reset();
        InitKtxGlobals();
        Param().cardType = static_cast<UINT16>(c.cardType);
        Param().driverType = static_cast<UINT16>(c.driverType);
        Param().headType = c.headType;
        ktx::Device().bankMask = 1;
        ktx::Device().linkedDrivers = 0x2;
        Board().SetMcuBytes(c.target, 0, c.address, c.words.data(), 4 * c.words.size());
        EXPECT_EQ(Mcu().McuReadTemperatures(), 1);
        const std::string what = "card " + std::to_string(c.cardType) + " driver " +
                                 std::to_string(c.driverType);
        for (auto [channel, value] : c.temperature)
            EXPECT_EQ(Info().headTemperature[channel], value) << what << " channel " << channel;
        for (auto [channel, value] : c.voltage)
            EXPECT_EQ(Info().headVoltage[channel], value) << what << " channel " << channel;
    }
}

TEST_F(McuExchange, HeadIdentityValuesOutsideTheirRangeAreZero) {
    Param().driverType = 1;
    ktx::Device().linkedDrivers = 0x1;
    Board().SetMcuBytes(0, 0, 2544, "HEAD-0001234", 12);
    Board().SetMcuBytes(0, 0, 2556, "15.5xx", 6);
    Board().SetMcuBytes(0, 0, 2592, "000231", 6); // five letters: 23, outside 10 < v < 23
    Board().SetMcuBytes(0, 0, 2628, "11", 3);
    Board().failMcuReadAt = {2664};
    Info().headIdentityValue[0][3] = 99.0f;
    EXPECT_EQ(Mcu().McuReadHeadIdentity(), 1);
    EXPECT_STREQ(Info().driverIdentity[0], "HEAD-0001234");
    EXPECT_EQ(Info().headIdentityValue[0][0], 15.0f);
    EXPECT_EQ(Info().headIdentityValue[0][1], 0.0f);
    EXPECT_EQ(Info().headIdentityValue[0][2], 11.0f);
    EXPECT_EQ(Info().headIdentityValue[0][3], 0.0f); // not read: stays cleared
}

} // namespace
