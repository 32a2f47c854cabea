#include "engine/control/tests/machine/MachineFixture.h"

#include "platform/Thread.h"

#include <functional>

using namespace machinetest;

struct HomingVariantAccess {
    static int ResetHQXOrigin(CKeObj &ke) { return ke.ResetHQXOrigin(); }
};

namespace {

class Homing : public MachineTest {};

} // namespace

TEST_F(Homing, FlatbedFindsTheOriginOfCarriageAndBothMediaMotors) {
    Start();
    M().SetAxis(2, Mech(2, kYZero + 51000)); // the second motor stands a little behind
    const ULONGLONG start = GetTickCount64();
    ASSERT_EQ(1, ke.ResetCarriage());
    EXPECT_LT(GetTickCount64() - start, 120000u);
    EXPECT_EQ(1, ke.m_originFound);
    MOV_WaitUntilXStop();
    EXPECT_NEAR(ktx::kCarriageHome, X(), 2);
    EXPECT_EQ(kXHome, M().AxisPosition(0));
    // The media squared on its zero switches: position 0, both encoders 0x80000.
    EXPECT_EQ(0, ke.GetCurYPosition());
    EXPECT_EQ(0x80000, MOV_GetYPosition());
    EXPECT_EQ(0x80000, MOV_GetZPosition());
    EXPECT_TRUE(MOV_GetYZeroSignal());
    EXPECT_TRUE(MOV_GetZZeroSignal());
}

// Both media motors reach their zero switches at once, but the two switches are read one after
// the other and the first read comes a moment too early: it sees only the second motor's switch.
// The search must not take the first motor for one that lags: driven on alone for a poll it would
// leave the media askew by more than the synchronisation limit.
TEST_F(Homing, MotorsReachingTheirSwitchesBetweenTwoReadsStaySquare) {
    class FirstSightSplit : public boardsim::RegisterHandler {
    public:
        DWORD OnRead(boardsim::Board &board, WORD reg, DWORD stored) override {
            DWORD value = board.GetMachine().OnRead(board, reg, stored);
            constexpr DWORD shift = boardproto::kSwitchStateShift;
            constexpr DWORD first = boardproto::kSwitchZero1 << shift;
            constexpr DWORD both = first | boardproto::kSwitchZero2 << shift;
            if (!split && (value & both) == both) {
                split = true;
                value &= ~first;
            }
            return value;
        }
        bool split = false;
    };
    P().ySyncMaxOffset = 0.5f; // below what the media runs in a poll
    Start();
    // The carriage finds its switch long before the media: the media's reads are the only ones.
    M().SetAxis(0, Mech(0, kXHome));
    auto split = std::make_shared<FirstSightSplit>();
    board->AddRegisterHandler(boardproto::kRegLogicState, boardproto::kRegLogicState, split);
    ASSERT_EQ(1, ke.ResetCarriage());
    EXPECT_TRUE(split->split);
    EXPECT_EQ(0x80000, MOV_GetYPosition());
    EXPECT_EQ(0x80000, MOV_GetZPosition());
}

// A controller starved of time looks at the switches after the carriage ran over its zero
// switch: the search must find the origin from the counter the switch reset and end with the
// carriage exactly at home, whether the look on the way back comes in time or is missed too.
// The carriage runs faster than its switch is long between two looks.
TEST_F(Homing, ACarriageThatRanOverItsZeroSwitchUnseenStillFindsHome) {
    // Records that the carriage reached its limit beyond the switch; with `forGood`, hides the
    // switch from every read.
    class LateLook : public boardsim::RegisterHandler {
    public:
        explicit LateLook(bool forGood) : hide(forGood) {}
        DWORD OnRead(boardsim::Board &board, WORD reg, DWORD stored) override {
            DWORD value = board.GetMachine().OnRead(board, reg, stored);
            constexpr DWORD shift = boardproto::kSwitchStateShift;
            if (value & (boardproto::kSwitchLimit0Low | boardproto::kSwitchLimit0High) << shift)
                limitReached = true;
            if (hide) value &= ~(boardproto::kSwitchZero0 << shift);
            return value;
        }
        const bool hide;
        bool limitReached = false;
    };
    struct Case {
        const char *name;
        int mainCardType;   // 8: one media motor
        int speedFactor;    // the carriage's speeds this many times the reference machine's
        bool missedForGood; // the switch never seen
        bool limitReached;  // the carriage ran to its limit beyond the switch
    };
    const Case cases[] = {
        {"two media motors, seen on the way back", 0, 50, false, true},
        {"two media motors, missed both ways", 0, 50, true, true},
        {"one media motor, seen on the way back", 8, 50, false, true},
        {"one media motor, missed both ways", 8, 50, true, true},
        // Stopped on the switch by the look that did not see it: its counter held the reset.
        {"two media motors, standing on it unseen", 0, 8, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.mainCardType) P().mainCardType = c.mainCardType;
        for (INT32 &speed : P().xDistance)
            speed *= c.speedFactor;
        Start();
        auto look = std::make_shared<LateLook>(c.missedForGood);
        board->AddRegisterHandler(boardproto::kRegLogicState, boardproto::kRegLogicState, look);
        EXPECT_EQ(1, ke.ResetCarriage());
        EXPECT_EQ(c.limitReached, look->limitReached);
        MOV_WaitUntilXStop();
        EXPECT_EQ(ktx::kCarriageHome, X());
        EXPECT_EQ(kXHome, M().AxisPosition(0));
    }
}

TEST_F(Homing, OneInjectedFaultPerCode) {
    struct Case {
        const char *fault;
        std::function<void(Homing &)> inject;
        int code;
    };
    const Case cases[] = {
        {"carriage stalls", [](Homing &t) { t.M().StallAxis(0, true); }, -2},
        {"carriage runs the wrong way", [](Homing &t) { t.M().ReverseAxis(0, true); }, -3},
        {"both carriage limits active",
         [](Homing &t) {
             auto x = t.Mech(0, kXHome);
             x.lowLimit = kXHome + 10; // both switches read active where the carriage stands
             x.highLimit = kXHome - 10;
             t.M().SetAxis(0, x);
         },
         -4},
        {"crash stop", [](Homing &t) { t.M().SetLogicInputs(0x80u << 12); }, -5},
        {"media motors out of step", [](Homing &t) { t.M().SetSyncError(true); }, -12},
        {"media motor stalls", [](Homing &t) { t.M().StallAxis(1, true); t.P().ySyncMaxOffset = 1000; }, -7},
        {"media motor runs the wrong way",
         [](Homing &t) {
             t.M().SetAxis(1, t.Mech(1, kYZero + 200000));
             t.M().SetAxis(2, t.Mech(2, kYZero + 200000));
             t.M().ReverseAxis(1, true);
             t.P().ySyncMaxOffset = 1000;
         },
         -8},
        {"carriage zero switch missing",
         [](Homing &t) {
             auto x = t.Mech(0, kXHome - 30000);
             x.zeroFrom = 1, x.zeroTo = 0;
             t.M().SetAxis(0, x);
         },
         -10},
        {"dual-Y offset beyond the limit in the search",
         [](Homing &t) { t.M().SetAxisRate(2, 1.05); }, -15},
        {"second media motor stalls",
         [](Homing &t) {
             t.M().StallAxis(2, true);
             t.P().ySyncMaxOffset = 1000;
         },
         -16},
        {"second media motor runs the wrong way",
         [](Homing &t) {
             t.M().SetAxis(1, t.Mech(1, kYZero + 200000));
             t.M().SetAxis(2, t.Mech(2, kYZero + 200000));
             t.M().ReverseAxis(2, true);
             t.P().ySyncMaxOffset = 1000;
         },
         -17},
        {"dual-Y offset beyond the limit while leaving the switches",
         [](Homing &t) { t.M().SetAxisRate(2, 1.1); }, -14},
        // The second motor stops on its switch; the first runs on without finding its own.
        {"first media zero switch missing",
         [](Homing &t) {
             auto y = t.Mech(1, kYZero + 50000);
             y.zeroFrom = 1, y.zeroTo = 0;
             y.lowLimit = kYZero - 20000; // room to run on past where its switch would be
             t.M().SetAxis(1, y);
         },
         -13},
        {"carriage runs four times as far as asked",
         [](Homing &t) { t.M().SetAxisRate(0, 4.0); }, -18},
        {"roll working does not switch off",
         [](Homing &t) {
             t.ke.EnableRollMode(1);
             t.M().SetInputs(1u << 11);
         },
         -1001},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fault);
        TearDown();
        SetUp();
        Start();
        c.inject(*this);
        EXPECT_EQ(c.code, ke.ResetCarriage());
        EXPECT_EQ(0, ke.m_originFound);
        EXPECT_FALSE(M().AxisRunning(0));
    }
}

// The codes of the mechanical (single-Y drive) and roll sequences of their own.
TEST_F(Homing, FaultsOfTheMechanicalAndRollSequences) {
    struct Case {
        const char *fault;
        std::function<void(Homing &)> machine; // the record, before the machine is built
        std::function<void(Homing &)> inject;
        int code;
    };
    auto mechanical = [](Homing &t) { t.P().mainCardType = 8; };
    auto roll = [](Homing &t) { t.P().machineKind = ktx::kMachineRoll; };
    const Case cases[] = {
        {"both media limits active", mechanical,
         [](Homing &t) {
             auto y = t.Mech(1, kYZero + 50000);
             y.lowLimit = kYZero + 60000; // both switches read active where the media stands
             y.highLimit = kYZero + 40000;
             t.M().SetAxis(1, y);
         },
         -6},
        {"media zero switch missing", mechanical,
         [](Homing &t) {
             auto y = t.Mech(1, kYZero + 50000);
             y.zeroFrom = 1, y.zeroTo = 0;
             t.M().SetAxis(1, y);
         },
         -9},
        {"carriage zero switch stuck active", mechanical,
         [](Homing &t) {
             auto x = t.Mech(0, kXHome - 30000);
             x.zeroFrom = 0, x.zeroTo = kXHome * 10;
             t.M().SetAxis(0, x);
         },
         -19},
        {"carriage stops before any switch", roll,
         [](Homing &t) {
             auto x = t.Mech(0, kXHome - 30000);
             x.zeroFrom = 1, x.zeroTo = 0;
             x.highLimit = kXHome * 10;
             t.M().SetAxis(0, x);
         },
         -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fault);
        TearDown();
        SetUp();
        c.machine(*this);
        Start();
        c.inject(*this);
        EXPECT_EQ(c.code, ke.ResetCarriage());
        EXPECT_EQ(0, ke.m_originFound);
        EXPECT_FALSE(M().AxisRunning(0));
        EXPECT_FALSE(M().AxisRunning(1));
    }
}

// The variant homes the carriage on its zero switch, taken as home, and only feeds the media.
TEST_F(Homing, VariantHomesTheCarriageOnItsZeroSwitch) {
    struct Case {
        const char *fault;
        std::function<void(Homing &)> inject;
        int code;
    };
    const Case cases[] = {
        {"none", [](Homing &) {}, 1},
        {"carriage stalls", [](Homing &t) { t.M().StallAxis(0, true); }, -2},
        {"carriage zero switch missing",
         [](Homing &t) {
             auto x = t.Mech(0, kXHome - 30000);
             x.zeroFrom = 1, x.zeroTo = 0;
             t.M().SetAxis(0, x);
         },
         -9},
        {"dual-Y offset beyond the limit", [](Homing &t) { t.M().SetAxisRate(2, 1.05); }, -15},
        {"second media motor stalls",
         [](Homing &t) {
             t.M().StallAxis(2, true);
             t.P().ySyncMaxOffset = 1000;
         },
         -16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fault);
        TearDown();
        SetUp();
        P().xOriginOffset = 0; // the zero switch at the carriage's home
        Start();
        c.inject(*this);
        const LONGLONG media = M().AxisPosition(1);
        EXPECT_EQ(c.code, HomingVariantAccess::ResetHQXOrigin(ke));
        EXPECT_EQ(c.code == 1 ? 1 : 0, ke.m_originFound);
        if (c.code != 1) continue;
        MOV_WaitUntilXStop();
        EXPECT_EQ(ktx::kCarriageHome, X());
        EXPECT_EQ(kXHome, M().AxisPosition(0));
        // The media went forward by 5 inches, away from its zero switch.
        EXPECT_EQ(media + 600 * 48 * 5, M().AxisPosition(1));
    }
}

// A media motor so slow that the search outlasts its ten minutes: stopped, counters preset.
TEST_F(Homing, MechanicalSearchTimesOutWithTheCountersPreset) {
    P().mainCardType = 8;
    for (auto &speed : P().yDistance) speed = 1000; // media units per second
    Start();
    auto y = Mech(1, kYZero + 50000);
    y.zeroFrom = 1, y.zeroTo = 0;
    y.lowLimit = kYZero - 10000000;
    M().SetAxis(1, y);
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(-9, ke.ResetCarriage());
    EXPECT_GE(GetTickCount64() - start, 600000u);
    EXPECT_FALSE(M().AxisRunning(1));
    EXPECT_EQ(40000000, X());
    EXPECT_EQ(0x40000, MOV_GetYPosition());
}

TEST_F(Homing, EscapeCancelsTheSearchWithTheAxesStopped) {
    Start();
    {
        CancelAfter cancel(ke, 1500);
        EXPECT_EQ(0, ke.ResetCarriage());
    }
    EXPECT_EQ(0, ke.m_originFound);
    EXPECT_FALSE(M().AxisRunning(0));
    EXPECT_FALSE(M().AxisRunning(1));
    // The request ended that search only: the next one runs to its end.
    EXPECT_EQ(1, ke.ResetCarriage());
}

TEST_F(Homing, MechanicalOriginOfTheSingleYDrive) {
    P().mainCardType = 8;
    Start();
    ASSERT_EQ(1, ke.ResetCarriage());
    MOV_WaitUntilXStop();
    MOV_WaitUntilYStop();
    EXPECT_NEAR(ktx::kCarriageHome, X(), 2);
    EXPECT_NEAR(0, ke.GetCurYPosition(), 2);

    TearDown();
    SetUp();
    P().mainCardType = 8;
    Start();
    M().StallAxis(1, true);
    EXPECT_EQ(-7, ke.ResetCarriage());
}

TEST_F(Homing, RollMachineHomesOnTheCarriageZeroSwitch) {
    P().machineKind = ktx::kMachineRoll;
    Start();
    ASSERT_EQ(1, ke.ResetCarriage());
    EXPECT_EQ(1, ke.m_originFound);
    EXPECT_NEAR(ktx::kCarriageHome, X(), 2);
    EXPECT_EQ(kXHome, M().AxisPosition(0));

    // A failed roll reset leaves the machine un-homed.
    M().StallAxis(0, true);
    EXPECT_EQ(-2, ke.ResetCarriage());
    EXPECT_EQ(0, ke.m_originFound);
}

TEST_F(Homing, OutsideMotionModuleAbsentAndCheckHomePosition) {
    Homed();
    // Carriage and media away, then back home.
    MOV_MoveX(0, 1, 30000, 1);
    MOV_MoveY(0, 1, 40000, 1, 1);
    ASSERT_EQ(1, ke.CheckHomePosition(1, 1));
    EXPECT_NEAR(ktx::kCarriageHome, X(), P().xDpi / 10);
    EXPECT_LT(ke.GetCurYPosition(), P().yDpi * 48 / 10);

    // Capped heads move nothing.
    MOV_MoveX(0, 1, 30000, 1);
    const INT32 away = X();
    ke.m_capped = 1;
    EXPECT_EQ(0, ke.CheckHomePosition(1, 1));
    EXPECT_EQ(away, X());
}

TEST_F(Homing, QueryIsSysInitedReattachesOnlyAtHome) {
    Homed();
    ke.m_channelsPerCard = 16;
    P().colourCount = 1;
    P().headsPerColour = 1;
    P().rowsPerHead = 1;
    P().channelMap[0][0][0] = 0;
    P().channelCount = 1;
    P().channelColumnBits = 64;
    ke.m_deviceInitialised = 0;
    EXPECT_EQ(0, ke.QueryIsSysInited()); // the board's initialised marker is not set
    ASSERT_EQ(1, ke.SetCardInitedResult(1));
    MOV_MoveX(0, 1, 100, 1);
    EXPECT_EQ(0, ke.QueryIsSysInited()); // 100 dots from home
    MOV_MoveX(1, 1, 100, 1);
    EXPECT_EQ(1, ke.QueryIsSysInited());
    EXPECT_EQ(1, ke.m_deviceInitialised);
}
