// The cleaning sequences on the simulated machine: the carriage over the station's wiper, the
// heads at the cleaning height, the pump and the carriage valves, the high flash at home.
#include "engine/control/tests/machine/CleaningFixture.h"

using namespace machinetest;

TEST_F(Cleaning, CleanHeadStepsByTheFlagWord) {
    struct Case {
        const char *what;
        UINT32 flags;
        INT32 flashTime;
        DWORD wipes;      // passes over the wiper
        ULONGLONG minMs;  // machine time at least
        bool flashed;     // the high flash fired (the carriage was brought home for it)
    };
    const Case cases[] = {
        {"no step", 0, 3000, 0, 0, false},
        {"high flash only", kHighFlash, 3000, 0, 3000, true},
        {"high flash without a flash time", kHighFlash, 0, 0, 0, false},
        {"ink push wait", kInkPush, 3000, 0, 13000, false},
        {"wipe", kWipe, 3000, 6, 0, false},
        {"wipe and high flash", kWipe | kHighFlash, 3000, 6, 3000, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        P().cleaningFlags = c.flags;
        P().flashJetTimeLimit = c.flashTime;
        Ready();
        const INT32 start = ktx::kCarriageHome - 20000;
        CarriageAt(start);
        cleaner->SetFlashPrint(1); // idle flash on: the cleaning puts it back on
        const ULONGLONG began = GetTickCount64();
        EXPECT_EQ(1, cleaner->CleanHead(nullptr));
        EXPECT_GE(GetTickCount64() - began, c.minMs);
        EXPECT_EQ(c.wipes, M().Wipes());
        EXPECT_FALSE(M().CleanerOn());
        // Back where it started, flash printing on again, heads at the print height.
        EXPECT_NEAR(start, X(), ke.m_carriageTolerance);
        EXPECT_EQ(1, cleaner->GetFlashPrintState());
        EXPECT_NEAR(PrintDepth(), Depth(), 0.05f);
    }
}

TEST_F(Cleaning, CleanHeadDuringATaskStaysWhereTheStepsLeftIt) {
    P().cleaningFlags = kHighFlash;
    P().flashJetTimeLimit = 0;
    Ready();
    cleaner->m_taskActive = 1;
    EXPECT_EQ(1, cleaner->CleanHead(nullptr));
    EXPECT_NEAR(WipeX(), X(), ke.m_carriageTolerance);
    // Idle flash that was off stays off.
    EXPECT_EQ(0, cleaner->GetFlashPrintState());
    P().flashJetTimeLimit = 3000;
    EXPECT_EQ(1, cleaner->CleanHead(nullptr));
    EXPECT_EQ(ktx::kCarriageHome, X());
    cleaner->m_taskActive = 0;
}

TEST_F(Cleaning, CleanHeadFailsWhenAStepFailsOrIsAborted) {
    // An abort during the wipe: the cleaner goes off and the heads up, the result is 0.
    P().cleaningFlags = kWipe | kHighFlash;
    Ready();
    int abort = 1;
    cleaner->SetFlashPrint(1);
    EXPECT_EQ(0, cleaner->CleanHead(&abort));
    EXPECT_EQ(1u, M().Wipes()); // the first stroke ran before the abort was seen
    EXPECT_FALSE(M().CleanerOn());
    EXPECT_NEAR(PrintDepth(), Depth(), 0.05f);
    EXPECT_EQ(1, cleaner->GetFlashPrintState());

    // No high flash while the head voltages are not known to be in order.
    abort = 0;
    P().cleaningFlags = kHighFlash;
    ktx::Device().headVoltageOk = 0;
    EXPECT_EQ(0, cleaner->CleanHead(&abort));
    ktx::Device().headVoltageOk = 1;

    // A carriage that cannot move: the positioning fails.
    P().cleaningFlags = kWipe;
    CarriageAt(ktx::kCarriageHome - 20000);
    M().StallAxis(0, true);
    EXPECT_EQ(0, cleaner->CleanHead(nullptr));
    EXPECT_EQ(1u, M().Wipes());
    EXPECT_FALSE(M().CleanerOn());
}

TEST_F(Cleaning, WipeStrokesStartAtTheEndOfTheRangeNearerTheCarriage) {
    Ready();
    // From beyond the range: one stroke short of the wipe X, the first stroke towards home.
    CarriageAt(WipeX() - 3 * StrokeDots());
    EXPECT_EQ(1, cleaner->DoCleanShoveInkHead(nullptr, 0));
    EXPECT_EQ(6u, M().Wipes());
    EXPECT_NEAR(WipeX() - StrokeDots(), X(), ke.m_carriageTolerance);
    // From home, with the return to the start.
    CarriageAt(ktx::kCarriageHome);
    EXPECT_EQ(1, cleaner->DoCleanShoveInkHead(nullptr, 1));
    EXPECT_EQ(12u, M().Wipes());
    EXPECT_NEAR(ktx::kCarriageHome, X(), ke.m_carriageTolerance);
    // No cycles: the wiper goes up and down without strokes.
    P().cleanCycles = 0;
    EXPECT_EQ(1, cleaner->DoCleanShoveInkHead(nullptr, 0));
    EXPECT_EQ(12u, M().Wipes());
    EXPECT_NEAR(WipeX(), X(), ke.m_carriageTolerance);
    EXPECT_FALSE(M().CleanerOn());
}

TEST_F(Cleaning, WipeNeedsTheCleaningHeight) {
    Ready();
    CarriageAt(ktx::kCarriageHome);
    // Heads above the cleaning height go down to it; lower heads stay where they are.
    ASSERT_EQ(1, cleaner->CMH_CarVHBackZero(nullptr, 1));
    M().StallHeadHeight(true);
    EXPECT_EQ(-2, cleaner->DoCleanShoveInkHead(nullptr, 0));
    EXPECT_EQ(0u, M().Wipes());
    EXPECT_FALSE(M().CleanerOn());
}

TEST_F(Cleaning, StandardWipePushesInkAndLimitsTheSettleTime) {
    P().cleaningFlags = kInkPush;
    P().purgeTime = 30; // limited to 10 s
    P().cleanCycles = 2;
    Ready();
    const ULONGLONG began = GetTickCount64();
    EXPECT_EQ(1, cleaner->CleanHead_STD_WIPE(nullptr, 0));
    const ULONGLONG took = GetTickCount64() - began;
    EXPECT_GE(M().PumpMs(), 2000u);
    EXPECT_LT(M().PumpMs(), 2100u);
    EXPECT_FALSE(M().PumpOn());
    EXPECT_FALSE(M().CleanerOn());
    // Push 2 s, settle 10 s, the wiper up for 1 + 3 s, the flash 3 s.
    EXPECT_GE(took, 19000u);
    EXPECT_LT(took, 40000u);
    // The flash fired at home; the heads went back to the print height.
    EXPECT_EQ(ktx::kCarriageHome, X());
    EXPECT_NEAR(PrintDepth(), Depth(), 0.05f);

    // Aborted during the push: the pump stops at once.
    int abort = 0;
    ULONGLONG pumped = M().PumpMs();
    {
        Later stop([this] { return M().PumpOn(); }, 500, [&abort] { std::atomic_ref<int>(abort).store(1); });
        EXPECT_EQ(0, cleaner->CleanHead_STD_WIPE(&abort, 0));
    }
    EXPECT_FALSE(M().PumpOn());
    EXPECT_NEAR(500.0, static_cast<double>(M().PumpMs() - pumped), 30.0);
    // Aborted on the way to the wipe X.
    pumped = M().PumpMs();
    CarriageAt(ktx::kCarriageHome);
    EXPECT_EQ(-2, cleaner->CleanHead_STD_WIPE(&abort, 0));
    EXPECT_EQ(pumped, M().PumpMs());
    // Heads that cannot reach the cleaning height.
    ASSERT_EQ(1, cleaner->CMH_CarVHMovDest(nullptr, 0, 1));
    M().StallHeadHeight(true);
    EXPECT_EQ(-2, cleaner->CleanHead_STD_WIPE(nullptr, 0));
    EXPECT_EQ(pumped, M().PumpMs());
}

TEST_F(Cleaning, OperatorEndsThePurgeWithTheMediaStartButton) {
    Ready();
    M().SetInputs(kCleanerHome);
    cleaner->SetFlashPrint(0);
    auto pumping = [this] { return M().PumpOn(); };
    {
        Later press(pumping, 3000, [this] { M().SetInputs(kMediaStartButton | kCleanerHome); });
        EXPECT_EQ(1, cleaner->CleanHead_PVDHQX(nullptr));
    }
    // The pump ran until the button, then the settle time more.
    EXPECT_NEAR(4500.0, static_cast<double>(M().PumpMs()), 50.0);
    EXPECT_FALSE(M().PumpOn());
    EXPECT_NEAR(PrintDepth(), Depth(), 0.05f);
    EXPECT_EQ(1, cleaner->GetFlashPrintState());

    // Nobody presses the button: the pump stops after two minutes and the heads go back up.
    M().SetInputs(kCleanerHome);
    ULONGLONG pumped = M().PumpMs();
    EXPECT_EQ(-6, cleaner->CleanHead_PVDHQX(nullptr));
    EXPECT_NEAR(120000.0, static_cast<double>(M().PumpMs() - pumped), 200.0);
    EXPECT_FALSE(M().PumpOn());
    EXPECT_NEAR(PrintDepth(), Depth(), 0.05f);

    // An abort is cleared before the heads return.
    int abort = 0;
    pumped = M().PumpMs();
    {
        Later stop(pumping, 1000, [&abort] { std::atomic_ref<int>(abort).store(1); });
        EXPECT_EQ(1, cleaner->CleanHead_PVDHQX(&abort));
    }
    EXPECT_EQ(0, abort);
    EXPECT_NEAR(1000.0, static_cast<double>(M().PumpMs() - pumped), 30.0);

    // A capping station that never reports after the purge: the wait ends after a minute.
    M().SetInputs(0);
    {
        Later press(pumping, 1000, [this] { M().SetInputs(kMediaStartButton); });
        Later release(pumping, 1100, [this] { M().SetInputs(0); });
        EXPECT_EQ(-7, cleaner->CleanHead_PVDHQX(nullptr));
    }
    EXPECT_FALSE(M().PumpOn());
    EXPECT_NEAR(PrintDepth(), Depth(), 0.05f);
}

TEST_F(Cleaning, AtTheCappingStationTheMediaComesAndGoes) {
    P().cleaningFlags = kWipe | kHighFlash;
    Ready();
    ASSERT_EQ(1, cleaner->MoveYToDestPos(50000));
    cleaner->SetFlashPrint(1);
    EXPECT_EQ(1, cleaner->CleanHead_Caping(nullptr, 0, 0));
    EXPECT_EQ(6u, M().Wipes());
    EXPECT_NEAR(50000, cleaner->GetCurYPosition(), 40);
    EXPECT_EQ(ktx::kCarriageHome, X()); // the flash fired at home
    EXPECT_EQ(1, cleaner->GetFlashPrintState());
    // Media that runs the wrong way: 0 before the carriage goes anywhere.
    M().ReverseAxis(1, true);
    M().ReverseAxis(2, true);
    EXPECT_EQ(0, cleaner->CleanHead_Caping(nullptr, 0, 0));
    EXPECT_EQ(ktx::kCarriageHome, X());
}

TEST_F(Cleaning, ZkPushesAtTheStationHeightAndReturnsToTheHeadHeight) {
    P().cleaningFlags = kHighFlash;
    P().cleanCycles = 0; // the station height, tenths of mm above the zero
    Ready();
    EXPECT_EQ(0, cleaner->CleanHead_ZK(nullptr, 0, 0));
    EXPECT_NEAR(2000.0, static_cast<double>(M().PumpMs()), 20.0);
    EXPECT_FALSE(M().CleanerOn());
    EXPECT_NEAR(PrintDepth(), Depth(), 0.05f);
    EXPECT_EQ(ktx::kCarriageHome, X());
    // A push of 15 s or more is left out.
    P().inkPushTime = 15000;
    EXPECT_EQ(0, cleaner->CleanHead_ZK(nullptr, 0, 0));
    EXPECT_NEAR(2000.0, static_cast<double>(M().PumpMs()), 20.0);
    // A carriage that cannot reach the wipe X.
    M().StallAxis(0, true);
    EXPECT_EQ(-2, cleaner->CleanHead_ZK(nullptr, 0, 0));
}

TEST_F(Cleaning, VelmoWipesWithTheMediaUnderTheHeads) {
    P().cleaningFlags = kInkPush;
    P().flashJetTimeLimit = 1000;
    Ready();
    ASSERT_EQ(1, cleaner->MoveYToDestPos(50000));
    EXPECT_EQ(1, cleaner->CleanHead_Velmo(nullptr, 0));
    EXPECT_NEAR(2000.0, static_cast<double>(M().PumpMs()), 20.0);
    EXPECT_FALSE(M().CleanerOn());
    EXPECT_EQ(0u, M().Wipes()); // the carriage stood at the station
    // The flash at home with the media back at its zero.
    EXPECT_EQ(ktx::kCarriageHome, X());
    EXPECT_NEAR(0, cleaner->GetCurYPosition(), 2000);
    // Heads that cannot reach the cleaning height.
    ASSERT_EQ(1, cleaner->CMH_CarVHBackZero(nullptr, 1));
    M().StallHeadHeight(true);
    EXPECT_EQ(-2, cleaner->CleanHead_Velmo(nullptr, 0));
    EXPECT_NEAR(2000.0, static_cast<double>(M().PumpMs()), 20.0);
}

TEST_F(Cleaning, TakeUpMachineStrokesFromTheEndNearerTheStation) {
    P().cleaningPos = 200; // mm on this machine: farther from home than the wipe range
    P().cleaningFlags = kHighFlash;
    Ready();
    EXPECT_EQ(1, cleaner->CleanHead_VelmoTcm(nullptr, 0));
    EXPECT_EQ(6u, M().Wipes());
    EXPECT_NEAR(2000.0, static_cast<double>(M().PumpMs()), 100.0);
    EXPECT_FALSE(M().CleanerOn());
    EXPECT_EQ(ktx::kCarriageHome, X());
    EXPECT_NEAR(PrintDepth(), Depth(), 0.05f);
    // An abort stops the carriage on its way to the station: 0, nothing pushed.
    int abort = 1;
    const ULONGLONG pumped = M().PumpMs();
    EXPECT_EQ(0, cleaner->CleanHead_VelmoTcm(&abort, 0));
    EXPECT_FALSE(M().AxisRunning(0));
    EXPECT_EQ(pumped, M().PumpMs());
}

TEST_F(Cleaning, RollClipMachinesPushThroughTheSelectedValves) {
    // Colours 0..2 on heads 0, 1, 2; on the last machine colour c answers to mask bit 2 - c and
    // mask bit b opens valve b + 4.
    auto record = [this] {
        P().colourCount = 3;
        P().headsPerColour = 1;
        for (int c = 0; c < 3; ++c) {
            P().channelMap[c][0][0] = 4 * c;
            P().colourSelector[c] = static_cast<BYTE>(2 - c);
            P().valveBit[c] = static_cast<BYTE>(c + 4);
        }
        P().cleaningFlags = kInkPush | kWipe;
    };
    struct Case {
        const char *what;
        std::function<int(Cleaner &)> clean;
        int result;
        DWORD valves; // the valves that pushed ink
    };
    const Case cases[] = {
        {"all eight valves", [](Cleaner &k) { return k.CleanHead_VelmoSc3(nullptr); }, 0, 0xFF},
        {"the valves of the mask", [](Cleaner &k) { return k.CleanHead_VelmoSc(nullptr, 0x5); }, 0,
         0x5},
        {"the valves of the selected colours",
         [](Cleaner &k) { return k.CleanHead_VelmoSc2(nullptr, 0x1); }, 0, 0x10},
    };
    constexpr DWORD kScrapHome = 1u << 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        record();
        Ready();
        M().SetInputs(kCleanerHome | kScrapHome);
        EXPECT_EQ(c.result, c.clean(*cleaner));
        for (int v = 0; v < boardsim::CleaningStation::kValves; ++v)
            EXPECT_NEAR((c.valves >> v) & 1 ? 2000.0 : 0.0,
                        static_cast<double>(M().PushedMs(v)), 200.0)
                << "valve " << v;
        EXPECT_FALSE(M().PumpOn());
        EXPECT_EQ(0u, M().Valves());
        EXPECT_EQ(6u, M().Wipes());
        EXPECT_NEAR(PrintDepth(), Depth(), 0.05f);
    }
    // Without the cleaner at its home the first two refuse.
    M().SetInputs(0);
    EXPECT_EQ(-2, cleaner->CleanHead_VelmoSc3(nullptr));
    EXPECT_EQ(-2, cleaner->CleanHead_VelmoSc(nullptr, 0x1));
}

TEST_F(Cleaning, WithoutTheWipeTheWiperRunsInCyclesUnderTheHeads) {
    P().cleaningFlags = 0;
    P().rollClip = 2; // s a half cycle
    P().cleanCycles = 2;
    Ready();
    M().SetInputs(kCleanerHome);
    const ULONGLONG began = GetTickCount64();
    EXPECT_EQ(0, cleaner->CleanHead_VelmoSc3(nullptr));
    EXPECT_GE(GetTickCount64() - began, 8000u);
    EXPECT_FALSE(M().CleanerOn());
    EXPECT_EQ(0u, M().Wipes());
    EXPECT_NEAR(PrintDepth(), Depth(), 0.05f);
    EXPECT_EQ(ktx::kCarriageHome, X());
    // Heads that cannot reach the cleaning height.
    M().StallHeadHeight(true);
    EXPECT_EQ(-8, cleaner->CleanHead_VelmoSc3(nullptr));
}

TEST_F(Cleaning, PurgePerHeadGroupThenThePrintManagersPurgePass) {
    ThreeHeadsInTwoGroups();
    P().cleaningFlags = kWipe;
    P().purgePassLength = 50;
    P().cleaningSetting = 20;
    P().printGap = 43; // this machine's height is counted from below
    ke.m_lastGrayMode = 3;
    Ready(2);
    M().SetInputs(kCleanerHome);
    EXPECT_EQ(1, cleaner->CleanHead_JapanRicoh(nullptr, 0x7));
    // Valve c opened for colour c: the first group's two colours together, then the third.
    EXPECT_NEAR(2000.0, static_cast<double>(M().PushedMs(0)), 100.0);
    EXPECT_NEAR(2000.0, static_cast<double>(M().PushedMs(1)), 100.0);
    EXPECT_NEAR(2000.0, static_cast<double>(M().PushedMs(2)), 100.0);
    EXPECT_NEAR(4000.0, static_cast<double>(M().PumpMs()), 200.0);
    EXPECT_FALSE(M().PumpOn());
    EXPECT_FALSE(M().CleanerOn());
    ASSERT_EQ(1u, cleaner->purgePasses.size());
    EXPECT_EQ(ktx::kCarriageHome - ktx::MmToDots(70, P().xDpi), cleaner->purgePasses[0].x);
    EXPECT_EQ(3u, cleaner->purgePasses[0].gray);
    EXPECT_EQ(50.0f, cleaner->purgePasses[0].length);
    EXPECT_EQ(ktx::kCarriageHome, X());

    // Only colour 2: one group, one valve.
    EXPECT_EQ(1, cleaner->CleanHead_JapanRicoh(nullptr, 0x4));
    EXPECT_NEAR(4000.0, static_cast<double>(M().PushedMs(2)), 200.0);
    EXPECT_NEAR(2000.0, static_cast<double>(M().PushedMs(0)), 100.0);

    // Aborted: no purge pass, result 0.
    int abort = 1;
    EXPECT_EQ(0, cleaner->CleanHead_JapanRicoh(&abort, 0x7));
    EXPECT_EQ(2u, cleaner->purgePasses.size());
}

TEST_F(Cleaning, MechanismHomingCodes) {
    Ready();
    // The capping station never reports: its axis stops short more than three times.
    M().SetInputs(0);
    EXPECT_EQ(-2, cleaner->CleanMecBackZero(nullptr, 0));
    EXPECT_EQ(-2, cleaner->CleanHead_JapanRicoh(nullptr, 0x1));
    EXPECT_TRUE(cleaner->purgePasses.empty());
    // An abort gives 0.
    int abort = 1;
    EXPECT_EQ(0, cleaner->CleanMecBackZero(&abort, 0));
    M().SetInputs(kCleanerHome);
    EXPECT_EQ(1, cleaner->CleanMecBackZero(nullptr, 1));
}

TEST_F(Cleaning, ScraperRunsHomeToItsEndAndBack) {
    constexpr DWORD kScrapHome = 1u << 10, kScrapEnd = 1u << 11;
    struct Case {
        const char *what;
        DWORD inputs;
        int result;
    };
    const Case cases[] = {
        {"home and end reported", kScrapHome | kScrapEnd, 1},
        {"never home", kScrapEnd, -1},
        {"never at its end", kScrapHome, -2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Ready();
        M().SetInputs(c.inputs);
        EXPECT_EQ(c.result, cleaner->DoScrapHead(nullptr));
        // The work position output (14) is off again.
        EXPECT_EQ(0u, SYS_GetOutputIO() & (1u << 14));
    }
    TearDown();
    SetUp();
    Ready();
    M().SetInputs(kScrapHome | kScrapEnd);
    {
        // Leaves home during the scrape and does not come back.
        Later away(1000, [this] { M().SetInputs(kScrapEnd); });
        EXPECT_EQ(-3, cleaner->DoScrapHead(nullptr));
    }
    int abort = 1;
    M().SetInputs(kScrapEnd);
    EXPECT_EQ(0, cleaner->DoScrapHead(&abort));
}

TEST_F(Cleaning, RollClipRunCountsTheCleanersReturns) {
    Ready();
    // The cleaner leaves its home and comes back every 500 ms.
    struct Toggle {
        static DWORD WINAPI Run(LPVOID machine) {
            auto *m = static_cast<boardsim::Machine *>(machine);
            for (int i = 0; i < 12; ++i) {
                Sleep(250);
                m->SetInputs(i % 2 ? kCleanerHome : 0);
            }
            return 0;
        }
    };
    M().SetInputs(kCleanerHome);
    HANDLE toggle = CreateThread(nullptr, 0, &Toggle::Run, &M(), 0, nullptr);
    const ULONGLONG began = GetTickCount64();
    EXPECT_EQ(1, cleaner->CleanRollClipRun(2, nullptr));
    // Away at 250 ms, home at 500, away at 750, home at 1000 (and three readings).
    const ULONGLONG took = GetTickCount64() - began;
    EXPECT_GE(took, 1000u);
    EXPECT_LT(took, 1250u);
    WaitForSingleObject(toggle, INFINITE);
    CloseHandle(toggle);
    // No more returns: the run gives up after 100 s.
    EXPECT_EQ(0, cleaner->CleanRollClipRun(1, nullptr));

    // Back to the cleaner's home: at once with the scraper reporting, else the cleaner's state;
    // a cleaner that never reports gives up after 60 s.
    EXPECT_EQ(1, cleaner->CleanRollClipBackZero(nullptr));
    M().SetInputs(0);
    const ULONGLONG back = GetTickCount64();
    EXPECT_EQ(0, cleaner->CleanRollClipBackZero(nullptr));
    EXPECT_GE(GetTickCount64() - back, 60000u);
    M().SetInputs(1u << 10);
    EXPECT_EQ(1, cleaner->CleanRollClipBackZero(nullptr));
}

TEST_F(Cleaning, HeadsLoweredOntoTheStationUntilTheirSwitchAndBackOff) {
    struct Case {
        const char *what;
        std::function<void(Cleaning &)> inject;
        int result;
    };
    const Case cases[] = {
        {"lower limit found", [](Cleaning &) {}, 0},
        {"motor stalled", [](Cleaning &t) { t.M().StallHeadHeight(true); }, -2},
        {"crash stop", [](Cleaning &t) { t.M().SetLogicInputs(0x80u << 12); }, -5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Ready();
        c.inject(*this);
        EXPECT_EQ(c.result, cleaner->CarriageMovToCleanPos(nullptr));
        EXPECT_FALSE(M().HeadHeightRunning());
    }
    // Off the switch again, just above the lower limit.
    TearDown();
    SetUp();
    Ready();
    ASSERT_EQ(0, cleaner->CarriageMovToCleanPos(nullptr));
    EXPECT_NEAR(P().headHeightTravel, Depth(), 0.5f);
    EXPECT_EQ(0u, MCA_GetCarVmLmtState() & 0x60);
    int abort = 1;
    EXPECT_EQ(-1, cleaner->CarriageMovToCleanPos(&abort));
}
