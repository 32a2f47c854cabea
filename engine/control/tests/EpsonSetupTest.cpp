// The Epson gray-mode set-up against the recording stand-in: gray parameters, packing and
// download per board, the refresh by temperature, the voltage rules of head types 28 and 29 with
// the operator's answers, and the failure paths.
#include "editors/common/EnvelopeFile.h"
#include "engine/control/KeObj.h"
#include "engine/control/tests/DeviceFixture.h"
#include "engine/control/tests/EpwTestFile.h"
#include "platform/tests/TempFolder.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

namespace {

using Calls = std::vector<std::string>;

// A waveform whose every step lasts 1 us, starting at the side's peak and falling to a tenth of
// it: it packs without warnings.
std::unique_ptr<ktx::tag_EPWAVECFG> CleanWave(INT32 variant) {
    auto body = std::make_unique<ktx::tag_EPWAVECFG>();
    std::memset(body.get(), 0, sizeof *body);
    std::strcpy(body->name, "clean");
    for (auto &gray : body->gray) {
        gray.pulseCount = 2;
        gray.grayWord = 0x1C0;
        for (auto &colour : gray.colour)
            for (auto &pulse : colour.pulse) {
                pulse.selection = 0x5;
                for (auto &side : pulse.time)
                    std::fill(std::begin(side), std::end(side), WORD(100));
                for (auto &side : pulse.level) {
                    std::fill(std::begin(side), std::end(side), WORD(100));
                    side[0] = 1000;
                }
            }
    }
    body->variant = variant;
    body->checksum = editcommon::EnvelopeBodyChecksum(body.get(), sizeof *body);
    return body;
}

void PutFloat(standin::Board &b, int g, int address, float value) {
    b.SetMcuBytes(g, 0, address, &value, sizeof value);
}

} // namespace

// Two colours of one head of eight rows: channels 0..15 on head-driver boards 0 and 1 of card
// type 6, driver type 15 (head temperature read back at 2100), both heads at 25 degrees.
class EpsonSetup : public DeviceFixture {
protected:
    void Use(int headType, int driverType = 15, int cardType = 6) {
        tag_PRINT_PARAM &p = Param();
        p.headType = headType;
        p.cardType = cardType;
        p.driverType = driverType;
        p.colourCount = 2;
        p.headsPerColour = 1;
        p.rowsPerHead = 8;
        for (int c = 0; c < 2; ++c)
            for (int r = 0; r < 8; ++r) p.channelMap[c][0][r] = 8 * c + r;
        p.channelCount = 16;
        p.fireFrequency = 20000;
        p.grayModeSetting57748 = 25000;
        for (int ch = 0; ch < 16; ++ch) p.voltageA[ch] = 20.0f;
        ktx::Device().bankMask = 1;
        ktx::Device().linkedDrivers = 3;
        Board().linkMask = 3;
        m_ke.m_colDataLen[0] = 32;
        for (int d = 0; d < 2; ++d) {
            m_ke.m_epsonDrvMode[d] = headType == 26 ? 1 : 2;
            Temperature(d, 25.0f);
        }
        const std::string path = m_folder / "wave.epw";
        Write(path, *CleanWave(headType == 26 ? 0 : 1));
        ASSERT_EQ(1, m_ke.LoadPhWaveForm(path.c_str(), nullptr));
        Board().calls.clear();
    }
    void Temperature(int d, float degrees) {
        PutFloat(Board(), d, Param().driverType == 16 ? 2080 : 2100, degrees);
    }
    Calls Take(const std::string &prefix) { return Board().CallsOf(prefix); }

    plat::test::TempFolder m_folder;
    CKeObj m_ke;
};

TEST_F(EpsonSetup, EveryBoardIsPackedAndDownloadedWithItsSelection) {
    // Downloads: board, VB pair (the base level's DAC: 2.5, 7.0 and 6.0 V), slot mask.
    struct Case {
        int headType;
        Calls downloads, selection, boardSelections;
    };
    const Case cases[] = {
        {26,
         {"SYS_DownEpsonWaveData(0,65,65,1)", "SYS_DownEpsonWaveData(1,65,65,1)"},
         {"SYS_SetEpsonWaveSelection(15)"},
         {}},
        {28,
         {"SYS_DownEpsonWaveData(0,221,221,3)", "SYS_DownEpsonWaveData(1,221,221,3)"},
         {"SYS_SetEpsonWaveSelection(3)"},
         {"SYS_SetEpsonDrvWaveSelection(0,15)", "SYS_SetEpsonDrvWaveSelection(1,15)"}},
        {29,
         {"SYS_DownEpsonWaveData(0,187,187,3)", "SYS_DownEpsonWaveData(1,187,187,3)"},
         {"SYS_SetEpsonWaveSelection(3)"},
         {"SYS_SetEpsonDrvWaveSelection(0,3)", "SYS_SetEpsonDrvWaveSelection(1,3)"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.headType);
        TearDown();
        SetUp();
        m_ke = CKeObj();
        Use(c.headType);
        ASSERT_EQ(1, m_ke.SetPhGrayMode(2, 0, 0));
        EXPECT_EQ("", Missing({"SYS_EnableMovSet(1,1)", "SYS_SetRicohGrayParam(2,2,448,1)",
                               "SYS_GetDrvLinkState()", "SYS_EnableDrvSet(0,1)",
                               c.downloads[0], "SYS_UpdateEpsonMNTbl(0,p)",
                               "SYS_EnableDrvSet(0,0)", "SYS_EnableDrvSet(1,1)", c.downloads[1],
                               "SYS_UpdateEpsonMNTbl(1,p)", "SYS_EnableDrvSet(1,0)",
                               "SYS_EnableMovSet(0,1)"}));
        EXPECT_EQ(c.downloads, Take("SYS_DownEpsonWaveData"));
        EXPECT_EQ(c.selection, Take("SYS_SetEpsonWaveSelection"));
        EXPECT_EQ(c.boardSelections, Take("SYS_SetEpsonDrvWaveSelection"));
        EXPECT_EQ("SYS_EnableMovSet(0,1)", Board().calls.back());
        EXPECT_EQ(25.0f, Info().epsonDownloadTemperature[1]);
        float used = 0;
        std::memcpy(&used, &Info().mcuVoltageWord[9], sizeof used);
        EXPECT_EQ(25.0f, used);
    }
}

TEST_F(EpsonSetup, TheSameLevelRefreshesOnlyBoardsWhoseHeadTemperatureMoved) {
    // Before any set-up there is no table to adjust.
    Use(26);
    EXPECT_EQ(0, m_ke.AdjustWaveFormByTemp());
    EXPECT_TRUE(Board().calls.empty());

    ASSERT_EQ(1, m_ke.SetPhGrayMode(2, 0, 0));
    Board().calls.clear();
    // Nothing moved: no gray parameters, no download, no selection; the set-up still succeeds.
    Temperature(1, 25.9f);
    ASSERT_EQ(1, m_ke.SetPhGrayMode(2, 0, 0));
    EXPECT_TRUE(Take("SYS_SetRicohGrayParam").empty());
    EXPECT_TRUE(Take("SYS_DownEpsonWaveData").empty());
    EXPECT_TRUE(Take("SYS_SetEpsonWaveSelection").empty());
    EXPECT_EQ("SYS_EnableMovSet(0,1)", Board().calls.back());

    // Board 1 warmed by a degree: it alone is repacked and downloaded, without MN tables.
    Board().calls.clear();
    Temperature(1, 26.0f);
    ASSERT_EQ(1, m_ke.SetPhGrayMode(2, 0, 0));
    EXPECT_EQ(Calls{"SYS_DownEpsonWaveData(1,65,65,1)"}, Take("SYS_DownEpsonWaveData"));
    EXPECT_TRUE(Take("SYS_UpdateEpsonMNTbl").empty());
    EXPECT_EQ(Calls{"SYS_SetEpsonWaveSelection(12)"}, Take("SYS_SetEpsonWaveSelection"));
    EXPECT_EQ(26.0f, Info().epsonDownloadTemperature[1]);

    // The periodic refresh does the same inside its own bracket.
    Board().calls.clear();
    Temperature(0, 23.5f);
    EXPECT_EQ(1, m_ke.AdjustWaveFormByTemp());
    EXPECT_EQ((Calls{"SYS_EnableMovSet(1,1)", "SYS_EnableMovSet(0,1)"}), Take("SYS_EnableMovSet"));
    EXPECT_EQ(Calls{"SYS_DownEpsonWaveData(0,65,65,1)"}, Take("SYS_DownEpsonWaveData"));
    EXPECT_EQ(Calls{"SYS_SetEpsonWaveSelection(3)"}, Take("SYS_SetEpsonWaveSelection"));

    // Level 1 with the flag shares table 1: the replicated gray word, then a refresh.
    Board().calls.clear();
    ASSERT_EQ(1, m_ke.SetPhGrayMode(1, 1, 0));
    EXPECT_EQ(Calls{"SYS_SetRicohGrayParam(1,2,4088,1)"}, Take("SYS_SetRicohGrayParam"));
    EXPECT_TRUE(Take("SYS_DownEpsonWaveData").empty());

    // Level 3 uses table 2, which the periodic refresh leaves alone.
    ASSERT_EQ(1, m_ke.SetPhGrayMode(3, 0, 0));
    Board().calls.clear();
    EXPECT_EQ(0, m_ke.AdjustWaveFormByTemp());
    EXPECT_TRUE(Board().calls.empty());
}

TEST_F(EpsonSetup, FailuresLeaveTheRecordedSetUpAndCloseTheBracket) {
    struct Case {
        const char *name;
        std::function<void(standin::Board &)> fault;
        Calls lastCalls; // what the failing step left last before the bracket closed
    };
    const Case cases[] = {
        {"download refused by board 1",
         [](standin::Board &b) { b.resultOfCall[{"SYS_DownEpsonWaveData", 2}] = 0; },
         {"SYS_EnableDrvSet(1,0)", "SYS_EnableMovSet(0,1)"}},
        {"MN table refused by board 1",
         [](standin::Board &b) { b.resultOfCall[{"SYS_UpdateEpsonMNTbl", 2}] = 0; },
         {"SYS_EnableDrvSet(1,0)", "SYS_EnableMovSet(0,1)"}},
        {"gray parameters refused",
         [](standin::Board &b) { b.result["SYS_SetRicohGrayParam"] = 0; },
         {"SYS_SetRicohGrayParam(2,2,448,1)", "SYS_EnableMovSet(0,1)"}},
        {"bracket refused twice",
         [](standin::Board &b) { b.result["SYS_EnableMovSet"] = 0; },
         {"SYS_EnableMovSet(1,1)", "SYS_EnableMovSet(0,1)"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        m_ke = CKeObj();
        Use(26);
        c.fault(Board());
        EXPECT_EQ(0, m_ke.SetPhGrayMode(2, 0, 0));
        const Calls &calls = Board().calls;
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(c.lastCalls, Calls(calls.end() - 2, calls.end()));
        EXPECT_TRUE(Take("SYS_SetEpsonWaveSelection").empty());
        EXPECT_EQ(1000, m_ke.m_epsonLastGrayIndex);
    }
    // No waveform file: nothing is sent beyond the common start.
    TearDown();
    SetUp();
    m_ke = CKeObj();
    Param().headType = 28;
    EXPECT_EQ(0, m_ke.SetPhGrayMode(2, 0, 0));
    EXPECT_TRUE(Take("SYS_EnableMovSet").empty());
    EXPECT_TRUE(Take("SYS_SetRicohGrayParam").empty());
}

TEST_F(EpsonSetup, ABoardWithPackingWarningsStaysOutOfTheDownload) {
    Use(26);
    // Colour 1 (board 1) has a step of 25 us, shortened to 20 us with warning 0x2.
    ktx::EpsonWaveTable().gray[1].colour[1].pulse[0].time[0][3] = 2500;
    ASSERT_EQ(1, m_ke.SetPhGrayMode(2, 0, 0));
    EXPECT_EQ(Calls{"SYS_DownEpsonWaveData(0,65,65,1)"}, Take("SYS_DownEpsonWaveData"));
    EXPECT_EQ(0x2u, Info().epsonWarningFlags[1]);
    EXPECT_EQ(0u, Info().epsonWarningFlags[0]);
    EXPECT_EQ(Calls{"SYS_SetEpsonWaveSelection(3)"}, Take("SYS_SetEpsonWaveSelection"));
}
