// The cleaning sequences' test machine: the controller with its machine sequences reachable and
// the print manager's purge pass recorded, the reference machine with the station's wiper, and
// actions run on a thread of their own at a moment of machine time.
#pragma once

#include "engine/control/tests/machine/MachineFixture.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace machinetest {

// The controller with its machine sequences reachable, and the print manager's purge pass
// recorded.
class Cleaner : public CKeObj {
public:
    explicit Cleaner(const CKeObj &ke) : CKeObj(ke) {}
    using CKeObj::CarriageMovToCleanPos;
    using CKeObj::CleanHead_JapanRicoh;
    using CKeObj::CleanHead_PVDHQX;
    using CKeObj::CleanHead_STD_WIPE;
    using CKeObj::CleanHead_VelmoSc;
    using CKeObj::CleanHead_VelmoSc2;
    using CKeObj::CleanMecBackZero;
    using CKeObj::CleanRollClipBackZero;
    using CKeObj::CleanRollClipRun;
    using CKeObj::DoCleanShoveInkHead;

    struct Pass {
        int x;
        unsigned gray;
        float length;
    };
    std::vector<Pass> purgePasses;
    int PurgePass(int startX, unsigned grayLevel, float lengthMm) override {
        purgePasses.push_back({startX, grayLevel, lengthMm});
        return 1;
    }
};

inline constexpr UINT32 kHighFlash = 0x1, kInkPush = 0x2, kWipe = 0x4;
inline constexpr DWORD kCleanerHome = 1u << 9;
inline constexpr DWORD kMediaStartButton = 1u << 11;

// Runs `action` on a thread of its own once `when` holds (polled every 10 ms of machine time, for
// at most ten minutes) and `delayMs` more have passed; the stepped clock wakes it.
class Later {
public:
    Later(std::function<bool()> when, DWORD delayMs, std::function<void()> action)
        : m_when(std::move(when)), m_delayMs(delayMs), m_action(std::move(action)) {
        m_thread = CreateThread(nullptr, 0, &Later::Run, this, 0, nullptr);
    }
    Later(DWORD delayMs, std::function<void()> action)
        : Later([] { return true; }, delayMs, std::move(action)) {}
    ~Later() {
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
    }

private:
    static DWORD WINAPI Run(LPVOID self) {
        auto *me = static_cast<Later *>(self);
        for (int polls = 0; !me->m_when(); ++polls) {
            if (polls == 60000) return 0;
            Sleep(10);
        }
        Sleep(me->m_delayMs);
        me->m_action();
        return 0;
    }
    std::function<bool()> m_when;
    DWORD m_delayMs;
    std::function<void()> m_action;
    HANDLE m_thread;
};

class Cleaning : public MachineTest {
public:
    void SetUp() override {
        MachineTest::SetUp();
        P().wipeXPos = 100; // mm from home
        P().rollClip = 20;  // mm per stroke
        P().cleanCycles = 3;
        P().cleaningHeight = 30; // 10 mm below the zero
        P().purgeTime = 1.5f;
        FlashRecord(P());
        ktx::Device().headVoltageOk = 1;
    }
    void TearDown() override {
        ktx::Device().headVoltageOk = 0;
        MachineTest::TearDown();
    }

    // The homed machine with the station's wiper between the wipe X and one stroke beyond it,
    // the valves on the carriage card's outputs from bit `valveShift`.
    void Ready(int valveShift = 0) {
        Homed();
        boardsim::CleaningMechanics c;
        c.wiper = kXHome - WipeDots() - StrokeDots() / 2;
        c.valveShift = valveShift;
        M().InstallCleaningStation(c);
        cleaner = std::make_unique<Cleaner>(ke);
        ASSERT_EQ(1, cleaner->CMH_CarVHMovDest(nullptr, 0, 1));
    }
    // A machine whose third axis runs on its own block and turns the roll-clip wiper: the clip's
    // pulses per mm and speed are special axis 1's (10 per mm, 100 mm/s). Call before Ready().
    void RollClipRecord() {
        P().machineKind = 0;
        P().machineOptions |= ktx::kOptAppControl100;
        P().specialAxis1Scale = 10;
        P().specialAxis1Speed = 100;
    }
    // After Ready(): the clip `at` counts past its home (2000 counts a turn of 200 mm, 2 s; the
    // home sensor over the first 100).
    void InstallRollClip(LONGLONG at = 0) {
        boardsim::AxisMechanics clip;
        clip.position = at;
        M().SetAxis(2, clip);
        M().InstallRollClip(boardsim::RollClipMechanics{});
    }
    // The roll-clip machine with three heads in two groups, the clip at its home.
    void RollClipReady() {
        RollClipRecord();
        ThreeHeadsInTwoGroups();
        for (int c = 0; c < 3; ++c)
            P().colourSelector[c] = static_cast<BYTE>(c);
        Ready();
        InstallRollClip();
    }
    // Three colours on heads 0, 1 and 2 (channels 0, 4, 8); colours 0 and 1 lie 5 dots apart,
    // colour 2 100 mm farther: with groups 10 mm wide, two groups.
    void ThreeHeadsInTwoGroups() {
        P().colourCount = 3;
        P().headsPerColour = 1;
        for (int c = 0; c < 3; ++c)
            P().channelMap[c][0][0] = 4 * c;
        P().cleaningPosition[0] = 1000;
        P().cleaningPosition[4] = 1005;
        P().cleaningPosition[8] = 1000 + FarHead();
        P().headGroupSpacing = 10;
    }
    INT32 FarHead() { return ktx::MmToDots(100, P().xDpi); }
    // The carriage's mechanical position at controller position `x`.
    static LONGLONG Mechanical(INT32 x) { return kXHome - (ktx::kCarriageHome - x); }
    INT32 WipeDots() { return ktx::MmToDots(P().wipeXPos, P().xDpi); }
    INT32 StrokeDots() { return ktx::MmToDots(P().rollClip, P().xDpi); }
    INT32 WipeX() { return ktx::kCarriageHome - WipeDots(); }
    INT32 StationX() { return ktx::kCarriageHome - P().cleaningPos; }
    // The heads' depth below the zero, mm.
    float Depth() { return cleaner->CMH_GetCarVMHPos(); }
    float PrintDepth() { return P().headHeightReference - P().printGap - P().mediaThickness; }
    // The carriage moved to `x` (it stands there afterwards).
    void CarriageAt(INT32 x) { ASSERT_EQ(1, cleaner->CheckCarriagePosition(x, 1)); }

    std::unique_ptr<Cleaner> cleaner;
};

} // namespace machinetest
