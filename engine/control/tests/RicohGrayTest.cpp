// The Ricoh gray-mode set-up against the recording stand-in: gray parameters, segments, the CRC
// check with its retries, and what a repeated set-up leaves out.
#include "engine/control/KeObj.h"
#include "engine/control/tests/DeviceFixture.h"

#include <algorithm>

namespace {

using Calls = std::vector<std::string>;

size_t Count(const Calls &calls, const std::string &prefix) {
    return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&](const auto &c) {
        return c.compare(0, prefix.size(), prefix) == 0;
    }));
}

} // namespace

// One Ricoh head of four rows on board 0 of card type 6 (eight segments per pulse).
class RicohGray : public DeviceFixture {
protected:
    void SetUp() override {
        DeviceFixture::SetUp();
        tag_PRINT_PARAM &p = Param();
        p.headType = 10;
        p.cardType = 6;
        p.driverType = 1;
        p.colourCount = 1;
        p.headsPerColour = 1;
        p.rowsPerHead = 4;
        for (int r = 0; r < 4; ++r) p.channelMap[0][0][r] = r;
        p.channelCount = 4;
        p.fireFrequency = 20000;
        p.grayFireFrequency = 25000;
        for (auto &gray : p.ricohWave.gray) {
            gray.pulseCount = 3;
            gray.grayValue = 0x1C0;
        }
        for (int ch = 0; ch < 4; ++ch) p.voltageA[ch] = 20.0f;
        ktx::Device().bankMask = 1;
        ktx::Device().linkedDrivers = 1;
        Board().linkMask = 1;
        Board().drvInfo[{0, 0}] = 0x1000;
        Board().drvInfo[{0, 31}] = 0x105;
        m_ke.m_colDataLen[0] = 32;
    }
    CKeObj m_ke;
};

TEST_F(RicohGray, SegmentsOfEveryChannelAndNothingTheSecondTime) {
    ASSERT_EQ(1, m_ke.SetPhGrayMode(2, 0, 0));
    const Calls &calls = Board().calls;
    EXPECT_EQ("", Missing({"SYS_EnableMovSet(1,1)", "SYS_SetRicohGrayParam(2,3,448,1)",
                           "SYS_SetRicohGrayParam(2,3,448,1)", "SYS_GetDrvLinkState()",
                           "SYS_EnableDrvSet(0,1)", "SYS_SetRicohVoltageRange(0,20,0)",
                           "SYS_SetRicohWaveSegParam(0,0,0,0.5)", "SYS_QueryDrvInfomation(0,0)",
                           "SYS_SetRicohWaveMNValue(0,0,255)", "SYS_GetRicohWaveSegDataCrc(0)",
                           "SYS_CalDataCrc(256)", "SYS_GetRicohWaveSegDataCrc(0)",
                           "SYS_SetRicohVoltageRange(3,20,0)", "SYS_EnableMovSet(0,1)"}));
    // 8 pulses of 8 segments on each of the four channels; the MN values once per board.
    EXPECT_EQ(4u * 64u, Count(calls, "SYS_SetRicohWaveSegParam("));
    EXPECT_EQ(8u, Count(calls, "SYS_SetRicohWaveMNValue("));
    EXPECT_EQ("SYS_EnableMovSet(0,1)", Board().CallsOf("SYS_EnableMovSet").back());
    for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(20.0f, m_ke.m_stdVoltage[ch]);

    // The same level again: nothing for the heads, unless the standard voltages were rewritten.
    Board().calls.clear();
    ASSERT_EQ(1, m_ke.SetPhGrayMode(2, 0, 0));
    EXPECT_EQ((Calls{"IMG_SetPrintState(0,3)", "IMG_SetFlashPrint(0,1,1,3)",
                     "IMG_SetColDataLen(64,0)"}),
              Board().calls);
    m_ke.m_waveFileUpdate = 1;
    ASSERT_EQ(1, m_ke.SetPhGrayMode(2, 0, 0));
    EXPECT_EQ(4u * 64u, Count(Board().calls, "SYS_SetRicohWaveSegParam("));
    EXPECT_EQ(0, m_ke.m_waveFileUpdate);

    // Level 1 with the flag shares table 1 with level 2: the gray word alone, replicated.
    Board().calls.clear();
    ASSERT_EQ(1, m_ke.SetPhGrayMode(1, 1, 0));
    EXPECT_EQ((Calls{"SYS_SetRicohGrayParam(1,3,4088,1)"}),
              Board().CallsOf("SYS_SetRicohGrayParam"));
    EXPECT_EQ(0u, Count(Board().calls, "SYS_SetRicohWaveSegParam("));
    EXPECT_EQ("SYS_EnableMovSet(0,1)", Board().CallsOf("SYS_EnableMovSet").back());
}

TEST_F(RicohGray, ACrcMismatchClearsTheBoardAndSendsTheChannelAgain) {
    // Channel 0's first comparison and its second after 1 ms both disagree; the next pass agrees.
    Board().resultOfCall[{"SYS_GetRicohWaveSegDataCrc", 2}] = 0x1234;
    Board().resultOfCall[{"SYS_GetRicohWaveSegDataCrc", 3}] = 0x1234;
    ASSERT_EQ(1, m_ke.SetPhGrayMode(2, 0, 0));
    EXPECT_EQ(128u, Board().CallsOf("SYS_SendDrvCmd").size());
    EXPECT_EQ("SYS_SendDrvCmd(268435456,0)", Board().CallsOf("SYS_SendDrvCmd").front());
    EXPECT_EQ(5u * 64u, Count(Board().calls, "SYS_SetRicohWaveSegParam("));
    // The retried pass agreed: the channel's retry bit is clear again.
    EXPECT_EQ(0, Info().channelState[0] & 0x100);
    EXPECT_TRUE(plat::MessageBoxQueue::Shown().empty());
}

TEST_F(RicohGray, FailuresShowTheirBoxAndCloseTheBracket) {
    struct Case {
        const char *name;
        std::function<void(standin::Board &, tag_PRINT_PARAM &)> fault;
        std::string box;
    };
    const Case cases[] = {
        {"the board's CRC never agrees",
         [](standin::Board &b, tag_PRINT_PARAM &) { b.result["SYS_GetRicohWaveSegDataCrc"] = 5; },
         "CRC ERR:0-0  1"},
        {"compact tables on a board of eight segments",
         [](standin::Board &, tag_PRINT_PARAM &p) { p.ricohWave.format |= 0x2000; },
         "WaveFile not match old card"},
        {"gray parameters refused",
         [](standin::Board &b, tag_PRINT_PARAM &) { b.result["SYS_SetRicohGrayParam"] = 0; },
         "7"},
        {"voltage range refused",
         [](standin::Board &b, tag_PRINT_PARAM &) { b.result["SYS_SetRicohVoltageRange"] = 0; },
         "2"},
        {"a segment refused",
         [](standin::Board &b, tag_PRINT_PARAM &) {
             b.resultOfCall[{"SYS_SetRicohWaveSegParam", 9}] = 0;
         },
         "3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        m_ke = CKeObj();
        m_ke.m_colDataLen[0] = 32;
        c.fault(Board(), Param());
        EXPECT_EQ(0, m_ke.SetPhGrayMode(2, 0, 0));
        const auto shown = plat::MessageBoxQueue::Shown();
        ASSERT_EQ(1u, shown.size());
        EXPECT_EQ(c.box, shown[0].text);
        EXPECT_EQ("Ricoh", shown[0].caption);
        EXPECT_EQ("SYS_EnableMovSet(0,1)", Board().CallsOf("SYS_EnableMovSet").back());
        // Nothing was recorded as set up: the next call tries again.
        EXPECT_EQ(1000, m_ke.m_epsonLastGrayIndex);
        if (c.box == "CRC ERR:0-0  1") {
            EXPECT_EQ(0x100, Info().channelState[0] & 0x100);
            EXPECT_EQ(4u * 64u, Board().CallsOf("SYS_SetRicohWaveSegParam").size());
        }
    }
    EXPECT_EQ(0x200, Info().channelState[0] & 0x200);
}
