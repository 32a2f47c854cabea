// The Epson gray-mode set-up against the recording stand-in: gray parameters, packing and
// download per board, the refresh by temperature, the voltage rules of head types 28 and 29 with
// the operator's answers, and the failure paths.
#include "formats/EnvelopeFile.h"
#include "engine/control/KeObj.h"
#include "engine/control/tests/DeviceFixture.h"
#include "engine/control/tests/EpwTestFile.h"
#include "testsupport/TempFolder.h"
#include "records/heads/HeadTypes.h"

#include <algorithm>
#include <atomic>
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
        p.grayFireFrequency = 25000;
        for (int ch = 0; ch < 16; ++ch) p.voltageA[ch] = 20.0f;
        ktx::Device().bankMask = 1;
        ktx::Device().linkedDrivers = 3;
        Board().linkMask = 3;
        m_ke.m_colDataLen[0] = 32;
        // The regime waveform's boards run one slot; the others two.
        const bool regime = heads::Of(headType).epsonWave == heads::EpsonWave::kRegime;
        for (int d = 0; d < 2; ++d) {
            m_ke.m_epsonDrvMode[d] = regime ? 1 : 2;
            Temperature(d, 25.0f);
        }
        const std::string path = m_folder / "wave.epw";
        Write(path, *CleanWave(regime ? 0 : 1));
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

TEST_F(EpsonSetup, ThePeriodicRefreshAdjustsHeadType28WhileATaskRuns) {
    struct Case {
        int headType;
        int taskActive;
        Calls downloads;
    };
    const Case cases[] = {{28, 0, {}},
                          {28, 1, {"SYS_DownEpsonWaveData(0,221,221,3)"}},
                          {26, 1, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.headType * 10 + c.taskActive);
        TearDown();
        SetUp();
        m_ke = CKeObj();
        Use(c.headType);
        ASSERT_EQ(1, m_ke.SetPhGrayMode(2, 0, 0));
        Board().calls.clear();
        Temperature(0, 27.0f);
        m_ke.m_taskActive = c.taskActive;
        EXPECT_EQ(1, m_ke.VT_RefreshData(0x1));
        EXPECT_EQ(c.downloads, Take("SYS_DownEpsonWaveData"));
    }
    // Rewritten standard voltages make the next set-up of the same level a full one.
    m_ke.m_taskActive = 0;
    Board().calls.clear();
    ASSERT_EQ(1, m_ke.SetPhGrayMode(2, 0, 0));
    EXPECT_TRUE(Take("SYS_SetRicohGrayParam").empty());
    EXPECT_EQ(1, m_ke.VT_UpdateStdVoltage());
    ASSERT_EQ(1, m_ke.SetPhGrayMode(2, 0, 0));
    EXPECT_EQ(Calls{"SYS_SetRicohGrayParam(2,2,448,1)"}, Take("SYS_SetRicohGrayParam"));
    EXPECT_EQ(0, m_ke.m_waveFileUpdate);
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

namespace {

std::vector<float> McuFloats(standin::Board &b, int g, int card, int address, int count) {
    std::vector<float> v(static_cast<size_t>(count));
    std::memcpy(v.data(), b.Mcu(g, card).data() + address, v.size() * sizeof(float));
    return v;
}

UINT VstWord(const CKeObj &ke, float volts, int d, int side, UINT base) {
    return (static_cast<UINT>(ke.m_waveHelper.VoltsToDac(volts, d, side)) & 0xFFF) << 12 | base;
}

std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const auto &box : plat::MessageBoxQueue::Shown()) texts.push_back(box.text);
    return texts;
}

} // namespace

// Head type 28 with the delay selector: the highest head voltage (+0.5) drives both sides, the
// pairs are written to the board's microcontroller, and the board's adjustment is awaited.
TEST_F(EpsonSetup, HeadType28SetsItsBoardsVoltagesAndAwaitsTheAdjustment) {
    struct Case {
        WORD state;
        std::string box;
        INT32 stateBits;
    };
    // The state word's bits 12..15 hold the code of the last adjustment (an earlier 3 here).
    for (const Case &c : {Case{2, "调压成功", 0}, Case{5, "调压失败", 0x5000}}) {
        SCOPED_TRACE(c.box);
        TearDown();
        SetUp();
        m_ke = CKeObj();
        Use(28);
        m_ke.m_drvDelaySelector[0] = 1;
        const float a[8] = {20, 22, 19, 25, 17, 30, 21, 21};
        std::copy(a, a + 8, Param().voltageA);
        Board().SetMcuWord(0, 0, 6188, c.state);
        Info().channelState[0] = 0x3000;

        ASSERT_EQ(1, m_ke.SetPhGrayMode(2, 0, 0));
        const std::string word = std::to_string(VstWord(m_ke, 30.5f, 0, 0, 221));
        EXPECT_EQ("", Missing({"SYS_EnableDrvSet(0,1)", "SYS_SetEpsonWaveVstAndVB(0,0," + word + ")",
                               "SYS_SetEpsonWaveVstAndVB(0,1," + word + ")",
                               "SYS_EnableEpsonVstOutput(0,1)", "SYS_McuWrite(6148,32,0,0)",
                               "SYS_McuWrite(6180,4,0,0)", "SYS_McuExecute(1,0,0)",
                               "SYS_EnableDrvSet(0,0)", "SYS_McuRead(6188,2,0,0)",
                               "SYS_EnableEpsonVstOutput(0,0)"}));
        // The peak, then the pairs' larger values (17 raised to 18 first): 0, 2, 4, 6, 1, 3, ...
        EXPECT_EQ((std::vector<float>{30.5f, 22, 25, 30, 21, 22, 25, 30, 21}),
                  McuFloats(Board(), 0, 0, 6148, 9));
        EXPECT_EQ(std::vector<std::string>{c.box}, BoxTexts());
        EXPECT_EQ(c.stateBits, Info().channelState[0] & 0xF000);
        // Board 1 has no delay selector: nothing adjusted there.
        EXPECT_TRUE(Board().CallsOf("SYS_SetEpsonWaveVstAndVB(1").empty());

        // A refresh never touches the voltages.
        Board().calls.clear();
        Temperature(0, 28.0f);
        ASSERT_EQ(1, m_ke.SetPhGrayMode(2, 0, 0));
        EXPECT_TRUE(Take("SYS_SetEpsonWaveVstAndVB").empty());
        EXPECT_EQ(1u, Take("SYS_DownEpsonWaveData").size());
    }
}

// Head type 29 on driver type 16: the operator closes "ready" before the voltages are written.
TEST_F(EpsonSetup, HeadType29WaitsForTheOperatorBeforeWritingTheVoltages) {
    Use(29, 16);
    m_ke.m_drvDelaySelector[0] = 1;
    const float a[4] = {20, 19, 21, 22}; // W0 = 20, W1 = 22, W2 = 19, W3 = 21
    std::copy(a, a + 4, Param().voltageA);
    Board().SetMcuWord(0, 0, 6172, 2);
    ASSERT_EQ(1, m_ke.SetPhGrayMode(2, 0, 0));
    EXPECT_EQ("", Missing({"SYS_SetEpsonWaveVstAndVB(0,0," +
                               std::to_string(VstWord(m_ke, 24.0f, 0, 0, 187)) + ")",
                           "SYS_SetEpsonWaveVstAndVB(0,1," +
                               std::to_string(VstWord(m_ke, 23.0f, 0, 1, 187)) + ")",
                           "SYS_EnableEpsonVstOutput(0,1)", "SYS_McuWrite(6144,24,0,0)",
                           "SYS_McuExecute(1,0,0)", "SYS_EnableDrvSet(0,0)",
                           "SYS_McuRead(6172,2,0,0)", "SYS_EnableEpsonVstOutput(0,0)"}));
    EXPECT_EQ((std::vector<float>{24, 23, 20, 22, 19, 21}), McuFloats(Board(), 0, 0, 6144, 6));
    EXPECT_EQ((std::vector<std::string>{"电压准备就绪，关闭窗口开始调压", "I3200调压中", "调压成功"}),
              BoxTexts());
}

namespace {

HANDLE g_release = nullptr;
std::atomic<int> g_presenting{0};

// An operator who leaves the "ready" box open until the test releases it.
int SlowOperator(HWND, const char *text, const char *, UINT) {
    if (std::string(text) != "电压准备就绪，关闭窗口开始调压") return 0;
    ++g_presenting;
    WaitForSingleObject(g_release, INFINITE);
    --g_presenting;
    return IDOK;
}

} // namespace

// A box nobody closes holds the set-up for a bounded time only; the voltages are then not written.
TEST_F(EpsonSetup, AnUnansweredBoxDoesNotHoldTheSetUpForEver) {
    Use(29, 16);
    m_ke.m_drvDelaySelector[0] = 1;
    Board().SetMcuWord(0, 0, 6172, 2);
    g_release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    plat::SetMessageBoxPresenter(SlowOperator);
    RestartTime();
    EXPECT_EQ(1, m_ke.SetPhGrayMode(2, 0, 0));
    EXPECT_GE(Elapsed(), ktx::detail::kDeviceBoxWaitMs);
    EXPECT_TRUE(Board().CallsOf("SYS_McuWrite(6144,24").empty());
    EXPECT_EQ(1u, Board().CallsOf("SYS_DownEpsonWaveData(0").size());
    SetEvent(g_release);
    while (g_presenting.load()) Sleep(1);
    plat::SetMessageBoxPresenter(nullptr);
    CloseHandle(g_release);
}

// Card type 24: the boards' voltages are set in one batch and the cards confirm the adjustment.
TEST_F(EpsonSetup, CardType24AdjustsInOneBatchOnlyWhenNotRefreshing) {
    Use(29, 15, 24);
    const float a[8] = {20, 19, 21, 22, 0, 0, 0, 0};
    std::copy(a, a + 8, Param().voltageA);
    std::copy(a, a + 8, Param().voltageA + 8);
    Board().SetMcuWord(-1, 0, 6292, 2);
    ASSERT_EQ(1, m_ke.SetPhGrayMode(2, 0, 0));
    EXPECT_EQ(16u, Take("SYS_SetEpsonWaveVstAndVB").size()); // boards 0..7, both sides
    EXPECT_EQ("", Missing({"SYS_SetEpsonWaveVstAndVB(1,1," +
                               std::to_string(VstWord(m_ke, 23.0f, 1, 1, 187)) + ")",
                           "SYS_SetEpsonWaveVstAndVB(2,0," +
                                                               std::to_string(187 << 12 | 187) + ")",
                           "SYS_EnableEpsonVstOutput(0,1)", "SYS_EnableEpsonVstOutput(1,1)",
                           "SYS_McuWrite(6144,32,-1,0)", "SYS_McuExecute(1,-1,0)",
                           "SYS_EnableEpsonVstOutput(0,0)", "SYS_EnableEpsonVstOutput(1,0)",
                           "SYS_McuRead(6292,2,-1,0)", "SYS_SetEpsonPrtWaveData(65,3,1)"}));
    // Boards 0 and 1 in the block's first word, then the maxima M1, M1, M2, M2 of each.
    UINT32 mask = 0;
    std::memcpy(&mask, Board().Mcu(-1, 0).data() + 6144, 4);
    EXPECT_EQ(0xFFu, mask);
    EXPECT_EQ((std::vector<float>{24, 24, 23, 23, 24, 24, 23, 23}),
              McuFloats(Board(), -1, 0, 6148, 8));
    EXPECT_TRUE(Take("SYS_SetEpsonWaveSelection").empty());

    // A refresh runs no batch step; a card that does not confirm fails the set-up.
    Board().calls.clear();
    Temperature(0, 28.0f);
    ASSERT_EQ(1, m_ke.SetPhGrayMode(2, 0, 0));
    EXPECT_TRUE(Take("SYS_SetEpsonWaveVstAndVB").empty());
    m_ke.m_waveFileUpdate = 1;
    Board().SetMcuWord(-1, 0, 6292, 1);
    EXPECT_EQ(0, m_ke.SetPhGrayMode(2, 0, 0));
    EXPECT_EQ(std::vector<std::string>{"调压失败"}, BoxTexts());
    EXPECT_EQ("SYS_EnableMovSet(0,1)", Board().calls.back());
}
