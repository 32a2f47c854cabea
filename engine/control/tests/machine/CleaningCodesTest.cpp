// The failure codes of the machines' cleaning variants, one fault injected on the simulated
// machine for each: a stalled or reversed motor, a cleaner away from its home, an abort at a
// moment of machine time. Whatever failed, the cleaner and the pump end off, and the valves
// closed after a push.
#include "engine/control/tests/machine/CleaningFixture.h"

using namespace machinetest;

namespace {

// A failure of one sequence: the cleaning flags, the fault (set up before the call; a returned
// Later injects it during the call) and the code.
struct CodeCase {
    const char *what;
    UINT32 flags;
    std::function<std::unique_ptr<Later>(int &abort)> inject;
    int code;
};

using Sequence = std::function<int(Cleaner &, int *abort)>;

// The abort word set by another thread, as the operator's stop sets it.
std::function<void()> Abort(int &abort) {
    return [&abort] { std::atomic_ref<int>(abort).store(1); };
}

// A fault set up before the call.
std::function<std::unique_ptr<Later>(int &)> Before(std::function<void()> fault) {
    return [fault = std::move(fault)](int &) {
        fault();
        return std::unique_ptr<Later>();
    };
}

// The abort word set before the call.
std::unique_ptr<Later> AbortAtOnce(int &abort) {
    abort = 1;
    return nullptr;
}

} // namespace

class CleaningCodes : public Cleaning {
public:
    // Runs each case on a fresh machine that `machine` readies.
    void Expect(const std::vector<CodeCase> &cases, const std::function<void()> &machine,
                const Sequence &clean) {
        for (const CodeCase &c : cases) {
            SCOPED_TRACE(c.what);
            TearDown();
            SetUp();
            machine();
            P().cleaningFlags = c.flags;
            int abort = 0;
            {
                const std::unique_ptr<Later> later = c.inject(abort);
                EXPECT_EQ(c.code, clean(*cleaner, &abort));
            }
            EXPECT_FALSE(M().CleanerOn());
            EXPECT_FALSE(M().PumpOn());
            if (c.flags & kInkPush) {
                EXPECT_EQ(0u, M().Valves());
            }
        }
    }
    // The machine whose cleaning mechanism runs on the special axes, with three heads in two
    // groups: the wiper (axis 1) at `wiperAt`, which reports the cleaner's home from 1000 counts
    // down; the capping station (axis 2) 1000 counts below its home, which sets input 12; the UV
    // shade (3) and the scraper lifter (4), whose states the board does not report. 10 pulses
    // per mm and 50 mm/s on axes 1, 2 and 4, a purge height of 20 mm.
    void CleaningAxesReady(LONGLONG wiperAt = 500) {
        ThreeHeadsInTwoGroups();
        P().printGap = 43; // this machine's height is counted from below
        P().purgeHeight = 20;
        P().specialAxis1Scale = P().specialAxis2Scale = P().specialAxis4Scale = 10;
        P().specialAxis1Speed = P().specialAxis2Speed = P().specialAxis4Speed = 50;
        P().specialAxis3Speed = 500;
        P().specialAxis3Distance = 300;
        for (INT32 &factor : P().specialAxisSpeed)
            factor = 1000;
        Ready(2);
        auto motor = [this](int n, LONGLONG at, LONGLONG homeFrom, LONGLONG homeTo, DWORD inputs) {
            boardsim::CleaningAxisMechanics m;
            m.axis.position = at;
            m.axis.zeroFrom = homeFrom;
            m.axis.zeroTo = homeTo;
            m.homeInputs = inputs;
            M().InstallCleaningAxis(n, m);
        };
        constexpr LONGLONG kFar = 1000000;
        motor(1, wiperAt, -kFar, 1000, kCleanerHome);
        motor(2, 4000, 5000, kFar, 1u << 12);
        motor(3, 0, 1, 0, 0);
        motor(4, 0, 1, 0, 0);
    }
    // An action `delayMs` after the pump was on and went off again.
    std::unique_ptr<Later> AfterThePush(DWORD delayMs, std::function<void()> action) {
        return std::make_unique<Later>(
            [this, on = false]() mutable {
                on = on || M().PumpOn();
                return on && !M().PumpOn();
            },
            delayMs, std::move(action));
    }
    std::function<void()> StallHeads() {
        return [this] { M().StallHeadHeight(true); };
    }
    std::function<void()> StallCarriage() {
        return [this] { M().StallAxis(0, true); };
    }
    // The carriage at the station, then stalled.
    std::function<void()> StallCarriageAtTheStation() {
        return [this] {
            CarriageAt(StationX());
            M().StallAxis(0, true);
        };
    }
};

TEST_F(CleaningCodes, StationWiperMachine) {
    const std::vector<CodeCase> cases = {
        {"the heads cannot rise off the station with the cleaner away", 0, Before([this] {
             M().SetInputs(0);
             M().StallHeadHeight(true);
         }),
         -1},
        {"the carriage cannot reach the station", 0, Before(StallCarriage()), -3},
        {"aborted push", kInkPush, AbortAtOnce, -4},
        {"aborted settle", kInkPush,
         [this](int &abort) { return AfterThePush(3500, Abort(abort)); }, -5},
        {"the heads cannot reach the cleaning height for the wipe", kWipe, Before(StallHeads()),
         -6},
        {"the heads cannot go back up after the wipe", kWipe,
         [this](int &) {
             return std::make_unique<Later>([this] { return M().Wipes() >= 1; }, 0, StallHeads());
         },
         -7},
        {"the heads cannot rise between cycles", 0,
         [this](int &) {
             return std::make_unique<Later>([this] { return M().CleanerOn(); }, 500, StallHeads());
         },
         -9},
        {"the heads cannot go back down for the next cycle", 0,
         [this](int &) {
             return std::make_unique<Later>(
                 [this, on = false]() mutable {
                     on = on || M().CleanerOn();
                     return on && !M().CleanerOn();
                 },
                 500, StallHeads());
         },
         -10},
    };
    Expect(
        cases,
        [this] {
            P().rollClip = 2; // s a half cycle
            P().cleanCycles = 2;
            Ready();
            M().SetInputs(kCleanerHome);
        },
        [](Cleaner &k, int *abort) { return k.CleanHead_VelmoSc3(abort); });
}

TEST_F(CleaningCodes, RollClipUnderTheMovingCarriage) {
    const std::vector<CodeCase> cases = {
        {"aborted while the clip returns to its home", 0,
         [this](int &abort) {
             InstallRollClip(500);
             return AbortAtOnce(abort);
         },
         -1},
        {"aborted push", kInkPush, AbortAtOnce, -3},
        {"the carriage stalls at the station", 0, Before(StallCarriageAtTheStation()), -4},
        {"aborted with the clip out", 0,
         [this](int &abort) {
             return std::make_unique<Later>(
                 [this] { return M().CleanerOn() && !M().RollClipHome(); }, 0, Abort(abort));
         },
         -6},
        {"aborted with the clip at its home", 0,
         [this](int &abort) {
             P().rollClip = 0.5f; // the clip's stroke stays within its home
             return std::make_unique<Later>([this] { return M().CleanerOn(); }, 0, Abort(abort));
         },
         -7},
        {"the carriage cannot reach the station", 0, Before(StallCarriage()), -8},
    };
    Expect(
        cases, [this] { RollClipReady(); },
        [](Cleaner &k, int *abort) { return k.CleanHead_VelmoSc(abort, 0x7); });
}

TEST_F(CleaningCodes, RollClipTurningUnderEachGroup) {
    const std::vector<CodeCase> cases = {
        {"aborted before the clip is home", 0, AbortAtOnce, -1},
        {"the heads cannot go to zero", 0, Before(StallHeads()), -2},
        {"aborted push", kInkPush,
         [this](int &abort) {
             return std::make_unique<Later>([this] { return M().PumpOn(); }, 500, Abort(abort));
         },
         -3},
        {"the carriage stalls at the station", 0, Before(StallCarriageAtTheStation()), -4},
        {"aborted settle", kInkPush,
         [this](int &abort) { return AfterThePush(3500, Abort(abort)); }, -5},
        {"the carriage cannot reach the station", 0, Before(StallCarriage()), -8},
    };
    Expect(
        cases, [this] { RollClipReady(); },
        [](Cleaner &k, int *abort) { return k.CleanHead_VelmoSc2(abort, 0x7); });
}

TEST_F(CleaningCodes, OperatorsPurgeAtTheCappingStack) {
    const std::vector<CodeCase> cases = {
        {"the carriage runs the wrong way", 0, Before([this] { M().ReverseAxis(0, true); }), -1},
        {"the heads cannot return after the purge", 0,
         [this](int &) {
             return std::make_unique<Later>([this] { return M().PumpOn(); }, 1000,
                                            [this] {
                                                M().StallHeadHeight(true);
                                                M().SetInputs(kMediaStartButton | kCleanerHome);
                                            });
         },
         -3},
        // With the cleaner input the heads may travel only with the cleaner at its home.
        {"unsafe heads that cannot move", 0, Before([this] {
             EXPECT_EQ(1, cleaner->CMH_CarVHBackZero(nullptr, 1));
             P().machineOptions |= ktx::kOptCleanerInput;
             M().SetInputs(0);
             M().StallHeadHeight(true);
         }),
         -4},
        {"unsafe heads still unsafe at the print height", 0, Before([this] {
             P().machineOptions |= ktx::kOptCleanerInput;
             M().SetInputs(0);
         }),
         -5},
    };
    Expect(
        cases,
        [this] {
            Ready();
            M().SetInputs(kCleanerHome);
        },
        [](Cleaner &k, int *abort) { return k.CleanHead_PVDHQX(abort); });
}

TEST_F(CleaningCodes, MediaStrokesWithHeadsRaisedAfterEach) {
    // Head type 14 raises the heads to the print height after each media stroke.
    const std::vector<CodeCase> cases = {
        {"the heads cannot rise after a stroke", 0,
         [this](int &) {
             P().headType = 14;
             return std::make_unique<Later>(
                 [this] { return M().CleanerOn() && M().AxisRunning(1); }, 0, StallHeads());
         },
         -3},
    };
    Expect(
        cases, [this] { Ready(); },
        [](Cleaner &k, int *abort) { return k.CleanHead_Velmo(abort, 0); });
}

TEST_F(CleaningCodes, CleaningAxesHandThePulseOutputBackToTheCarriage) {
    CleaningAxesReady(2000);
    P().cleaningFlags = kWipe;
    EXPECT_EQ(1, cleaner->CleanHead_JapanRicoh(nullptr, 0x7));
    // Homed: the capping station at its home, the wiper down to its home, then its stroke of
    // 3 + 20 mm; the shade 300 pulses; the lifter up to 31 mm, 35 mm for the groups, 28 mm for
    // each purge and back.
    EXPECT_GE(M().CleaningAxisPosition(2), 5000);
    EXPECT_NEAR(1000 - 230, M().CleaningAxisPosition(1), 10);
    EXPECT_EQ(-300, M().CleaningAxisPosition(3));
    EXPECT_EQ(350, M().CleaningAxisPosition(4));
    // Meanwhile the carriage went to each group and home.
    EXPECT_NEAR(2000.0, static_cast<double>(M().PushedMs(0)), 100.0);
    EXPECT_NEAR(2000.0, static_cast<double>(M().PushedMs(2)), 100.0);
    EXPECT_EQ(1u, cleaner->purgePasses.size());
    EXPECT_EQ(ktx::kCarriageHome, X());
}

TEST_F(CleaningCodes, MechanismOnTheCleaningAxes) {
    const std::vector<CodeCase> cases = {
        {"the heads cannot reach the print height", kWipe, Before(StallHeads()), -10},
        {"the carriage cannot reach the first head", kWipe, Before(StallCarriage()), -11},
        {"the scraper lifter does not move", kWipe,
         Before([this] { M().StallCleaningAxis(4, true); }), -12},
        {"the wiper does not run", kWipe, Before([this] { M().StallCleaningAxis(1, true); }), -14},
        {"the carriage cannot reach the next group", kWipe,
         [this](int &) {
             return std::make_unique<Later>([this] { return M().Valves() != 0; }, 0,
                                            StallCarriage());
         },
         -15},
    };
    Expect(
        cases, [this] { CleaningAxesReady(); },
        [](Cleaner &k, int *abort) { return k.CleanHead_JapanRicoh(abort, 0x7); });
}
