// The gray-mode set-up of the head families against the recording stand-in.
#include "engine/control/KeObj.h"
#include "engine/control/tests/DeviceFixture.h"
#include "engine/control/tests/HeadLayout.h"

#include <cstring>
#include <functional>

namespace {

using Calls = std::vector<std::string>;

void PutWord(tag_PRINT_PARAM &p, size_t offset, INT32 value) {
    std::memcpy(reinterpret_cast<BYTE *>(&p) + offset, &value, sizeof value);
}

} // namespace

class GrayMode : public DeviceFixture {
protected:
    // One card in use with 32 words per column at level 1, boards 0 and 1 linked.
    void SetUp() override {
        DeviceFixture::SetUp();
        ktx::Device().bankMask = 1;
        ktx::Device().linkedDrivers = 0x3;
        m_ke.m_colDataLen[0] = 32;
        m_ke.m_validDataMask[0] = 0xF;
        Param().fireFrequency = 20000;
        Param().grayFireFrequency = 25000;
    }
    Calls Sent() {
        Calls calls = Board().calls;
        Board().calls.clear();
        return calls;
    }
    CKeObj m_ke;
};

const Calls kStart = {"IMG_SetPrintState(0,3)", "IMG_SetFlashPrint(0,1,1,3)",
                      "IMG_SetColDataLen(64,0)", "SYS_SetFireInteVal(40000)"};
const Calls kStartSameLevel = {"IMG_SetPrintState(0,3)", "IMG_SetFlashPrint(0,1,1,3)",
                               "IMG_SetColDataLen(64,0)"};

Calls Plus(Calls a, const Calls &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Level 2 on each family, then the same level again: what is sent each time.
TEST_F(GrayMode, FamiliesSendTheirWordsAndSkipWhatIsUnchanged) {
    struct Case {
        const char *name;
        std::function<void(tag_PRINT_PARAM &, CKeObj &)> setup;
        Calls first, second;
    };
    // The card settings are words of the fire-wave table: a new table brings its own.
    static BYTE newFireWave[144] = {1, 2, 3};
    const INT32 settings[4] = {7, 9, 0x1234, 0x5678};
    std::memcpy(newFireWave + 36, &settings[0], 8);
    std::memcpy(newFireWave + 128, &settings[2], 8);
    const Case cases[] = {
        {"head type 19",
         [](tag_PRINT_PARAM &p, CKeObj &) {
             p.headType = 19;
             p.grayWord = 0x1C0;
         },
         Plus(kStart, {"IMG_SetPrtDrvDataParam2(15,512)", "SYS_SetMovarGrayParam(2,0,448,1)"}),
         kStartSameLevel},
        {"Konica Minolta on the cards, a new fire-wave table handed over",
         [](tag_PRINT_PARAM &p, CKeObj &ke) {
             p.headType = 13;
             p.driverType = 2;
             PutWord(p, ktx::kKmGraySettingsOffset, 5); // replaced by the table handed over
             ke.m_kmFireWaveUpdate = newFireWave;
         },
         Plus(kStart, {"SYS_SetKmGrayMode(1,0,0,7,9,564,1656)", "SYS_CalDataCrc(144)"}),
         {"IMG_SetPrintState(0,3)", "IMG_SetFlashPrint(0,1,1,3)", "IMG_SetColDataLen(64,0)",
          "SYS_SetFireInteVal(40000)", "SYS_SetKmGrayMode(1,0,0,7,9,564,1656)",
          "SYS_CalDataCrc(144)"}},
        {"Konica Minolta on driver type 9",
         [](tag_PRINT_PARAM &p, CKeObj &) {
             p.headType = 13;
             p.driverType = 9;
             HeadLayout(p, 1, 3, 4); // the third head's board is not linked
         },
         Plus(kStart, {"SYS_SetDrvDataLen(256,3)", "SYS_SetKmDrvGrayMode(0,1,0,2,0)",
                       "SYS_SetKmDrvGrayMode(1,1,0,2,0)", "SYS_CalDataCrc(144)"}),
         {}},
        {"Kyocera",
         [](tag_PRINT_PARAM &p, CKeObj &) {
             p.headType = 1;
             p.cardType = 13;
             p.grayWord = 0x1C5;
             p.kjPrintTick = 300;
         },
         Plus(kStart, {"SYS_SetKJGrayMode(1,0,448)", "SYS_SetKjTickingColData(0,5,8)",
                       "SYS_SetKJPrtTickInterVal(0,300)"}),
         Plus(kStartSameLevel, {"SYS_SetKJGrayMode(1,0,448)", "SYS_SetKjTickingColData(0,5,8)",
                                "SYS_SetKJPrtTickInterVal(0,300)"})},
        {"SG head-driver boards",
         [](tag_PRINT_PARAM &p, CKeObj &) {
             p.headType = 1;
             p.driverType = 0;
             for (int k = 0; k < 16; ++k) p.pulseWidth[16 + k] = k + 1;
         },
         Plus(kStart, {"IMG_SetPrtDrvDataParam2(15,256)", "SYS_CalDataCrc(64)",
                       "DRV_SetSG_2HParam(0,2,0 0 0 0 0 0 0 0/0 0 0 0 0 0 0 0,0)",
                       "SYS_CalDataCrc(64)",
                       "DRV_SetSG_2HParam(1,2,1 3 5 0 9 11 13 0/2 4 0 0 10 12 0 0,14)"}),
         Plus(kStartSameLevel,
              {"IMG_SetPrtDrvDataParam2(15,256)", "SYS_CalDataCrc(64)", "SYS_CalDataCrc(64)"})},
        {"driver type 8",
         [](tag_PRINT_PARAM &p, CKeObj &) {
             p.headType = 1;
             p.driverType = 8;
             for (int k = 0; k < 12; ++k) p.pulseWidth[k] = 100 + k;
         },
         Plus(kStart, {"IMG_SetPrtDrvDataParam2(15,192)", "SYS_SetFJMPFirePluseWidth(0,100,105,1)",
                       "SYS_SetFJMPFirePluseWidth(1,106,111,1)"}),
         {}},
        {"a family without a set-up",
         [](tag_PRINT_PARAM &p, CKeObj &) {
             p.headType = 5;
             p.driverType = 4;
         },
         kStart, kStart},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        m_ke = CKeObj();
        m_ke.m_colDataLen[0] = 32;
        m_ke.m_validDataMask[0] = 0xF;
        c.setup(Param(), m_ke);
        EXPECT_EQ(1, m_ke.SetPhGrayMode(2, 0, 0));
        EXPECT_EQ(c.first, Sent());
        EXPECT_EQ(1, m_ke.SetPhGrayMode(2, 0, 0));
        if (!c.second.empty()) {
            EXPECT_EQ(c.second, Sent());
        }
    }
    // The table handed over was taken in and the pointer dropped.
    EXPECT_EQ(nullptr, m_ke.m_kmFireWaveUpdate);
}

TEST_F(GrayMode, FailuresAndLevelZero) {
    Param().headType = 19;
    Board().result["SYS_SetMovarGrayParam"] = 0;
    EXPECT_EQ(0, m_ke.SetPhGrayMode(2, 0, 0));
    Sent();
    EXPECT_EQ(0, m_ke.SetPhGrayMode(0, 0, 0));
    const Calls sent = Sent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(0u, sent[0].find("SYS_ErrorTrace(0,"));

    Param().headType = 13;
    Param().driverType = 2;
    ktx::Device().bankMask = 3;
    Board().resultOfCall[{"SYS_SetKmGrayMode", 1}] = 0;
    EXPECT_EQ(0, m_ke.SetPhGrayMode(2, 0, 0));
    EXPECT_EQ(2u, Board().CallsOf("SYS_SetKmGrayMode").size()); // the second card still gets its

    // A gray fire frequency of 0 divides nothing: the interval is left out and said why.
    Sent();
    Param().headType = 5;
    Param().grayFireFrequency = 0;
    EXPECT_EQ(1, m_ke.SetPhGrayMode(3, 0, 0));
    EXPECT_TRUE(Board().CallsOf("SYS_SetFireInteVal").empty());
    EXPECT_EQ(1u, Board().CallsOf("SYS_ErrorTrace(0,SetPhGrayMode: gray fire frequency").size());
}

// Head types whose boards load their waveforms: the load flags per board.
TEST_F(GrayMode, WaveformLoadFlagsArePerBoard) {
    tag_PRINT_PARAM &p = Param();
    p.headType = 22; // four channels and four voltages per board
    p.cardType = 9;
    p.driverType = 4;
    HeadLayout(p, 2, 1, 4);
    p.colourFlags[1] = 0x4;
    p.voltageA[0] = 20.0f;
    p.voltageB[0] = 1.5f;
    p.voltageB[4] = 3.0f; // A below 1: B alone
    m_ke.m_drvVersionA[0] = 1; // board 0 takes compact tables, board 1 does not

    auto loads = [&] {
        Calls c = Board().CallsOf("SYS_LoadWaveForm");
        Board().calls.clear();
        return c;
    };
    // Level 1 with the flag goes out as level 2 with 0x400; first load: 0x100 and 0x800 too.
    ASSERT_EQ(1, m_ke.SetPhGrayMode(1, 1, 0));
    EXPECT_EQ((Calls{"SYS_LoadWaveForm(-,0,2,0,21.5," + std::to_string(0x81D01) + ")",
                     "SYS_LoadWaveForm(-,1,2,7,3," + std::to_string(0x1D01) + ")"}),
              loads());
    // Nothing changed: the flag alone.
    ASSERT_EQ(1, m_ke.SetPhGrayMode(1, 1, 0));
    EXPECT_EQ((Calls{"SYS_LoadWaveForm(-,0,2,0,21.5," + std::to_string(0x80401) + ")",
                     "SYS_LoadWaveForm(-,1,2,7,3,1025)"}),
              loads());
    // Level 2 without the flag, a new waveform file and a new voltage on board 1.
    m_ke.UpdateWaveFile();
    p.voltageB[5] = 2.0f;
    ASSERT_EQ(1, m_ke.SetPhGrayMode(2, 0, 0));
    EXPECT_EQ((Calls{"SYS_LoadWaveForm(-,0,2,0,21.5," + std::to_string(0x80A01) + ")",
                     "SYS_LoadWaveForm(-,1,2,7,3," + std::to_string(0x1A01) + ")"}),
              loads());
    EXPECT_EQ(0, m_ke.m_waveFileUpdate);

    // Head type 24 passes the print manager's file; head types 14 and 23 start from 3.
    p.headType = 24;
    m_ke.m_waveFilePath = "/tmp/KMAwave.kmw";
    ASSERT_EQ(1, m_ke.SetPhGrayMode(2, 0, 0));
    EXPECT_EQ("SYS_LoadWaveForm(/tmp/KMAwave.kmw,0,2,0,21.5," + std::to_string(0x80001) + ")",
              loads().at(0));
    p.headType = 23;
    ASSERT_EQ(1, m_ke.SetPhGrayMode(2, 0, 0));
    EXPECT_EQ("SYS_LoadWaveForm(-,0,2,0,21.5," + std::to_string(0x80003) + ")", loads().at(0));
}
