// A simulated printer for the device controller's machine sequences: the board with its print
// cards, and the machine behind it (carriage, two media motors, head-height unit, capping
// station) built from the parameter record, so that a test picks a machine by filling the record.
// The platform clock is stepped: minutes of machine time take a fraction of a second.
#pragma once

#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/KeObj.h"
#include "engine/control/KtxGlobals.h"
#include "engine/control/tests/KtxBoardFixture.h"
#include "platform/Thread.h"
#include "sim/Machine.h"
#include "sim/PrintCards.h"

#include <functional>

namespace machinetest {

// Mechanical positions of the reference machine (encoder counts, see BuildMachine).
inline constexpr LONGLONG kXHome = 1000000; // the carriage at its home
inline constexpr LONGLONG kYZero = 100000;  // the media's zero switch
inline constexpr LONGLONG kHeadTop = 0x8000; // the head-height zero switch's lower edge

// A flatbed machine with two media motors and the head-height unit, on print card type 13:
// 720 x 600 dpi, 100 inches of carriage travel, a table of 1000 mm.
inline void FlatbedRecord(tag_PRINT_PARAM &p) {
    p.xDpi = 720;
    p.yDpi = 600;
    p.ySyncMaxOffset = 1.0f;
    p.xTravel = 72000;
    p.xOriginOffset = 500;
    for (int i = 0; i < 5; ++i) {
        p.xDistance[i] = 20000 * (i + 1); // dots per second by speed level
        p.yDistance[i] = 100000 * (i + 1); // media units per second
    }
    p.xAccelFactor = 1.0f; // pulses per dot
    p.yAccelFactor = 1.0f; // pulses per media unit
    p.axisTail108 = 1.0f;  // the media speed correction
    p.axisFlags = 0x2 | 0x4; // the media motor turns the other way; its limit switches swapped
    p.yEncoderScale = 1.0f;
    p.mediaDistance = ktx::MmToYUnits(1000, 600);
    p.machineKind = ktx::kMachineFlatbed;
    p.mainCardType = 6;
    p.cardType = 13;
    p.driverType = 0;
    p.headType = 1;
    p.mainFpgaVersion = 0x20190101;
    p.machineOptions = ktx::kOptHeadHeightModule;
    p.headHeightStepsPerMm = 100;
    p.headHeightTravel = 50;
    p.headHeightSpeed = 20;
    p.headHeightReference = 40;
    p.mediaThickness = 2;
    p.printGap = 2;
    p.detectorGapLimit = 5;
    p.capHeightOffset = 5;
    p.cappingXPos = 2000;
    p.cleaningPos = 3000;
}

// Idle flash at 500 Hz in bursts, a 3 s high flash at 8 kHz, a 2 s ink push.
inline void FlashRecord(tag_PRINT_PARAM &p) {
    p.fireFrequency = 20000;
    p.flashFrequency = 500;
    p.flashBurstTime1 = 100;
    p.flashBurstTime2 = 300;
    p.highFlashFrequency = 8000;
    p.flashJetTimeLimit = 3000;
    p.inkPushTime = 2000;
}

// The machine the record describes. The carriage's positions rise towards home; its zero switch
// lies the home offset beyond home, the negative limit just behind it, the positive limit at the
// far end of the travel. The media's zero switch starts at kYZero, its negative limit below it.
// The heads' zero switch is at the top, the upper limit 20 counts above it, the media surface
// (reference - thickness) below it.
inline void BuildMachine(boardsim::Machine &m, const tag_PRINT_PARAM &p) {
    boardsim::AxisMechanics x;
    x.countsPerPulse = 1.0 / p.xAccelFactor;
    x.position = kXHome - p.xTravel / 2;
    x.zeroFrom = kXHome + p.xOriginOffset;
    x.zeroTo = x.zeroFrom + 1000;
    x.highLimit = x.zeroFrom + 1500;
    x.lowLimit = kXHome - p.xTravel - 500;
    m.SetAxis(0, x);
    boardsim::AxisMechanics y;
    y.countsPerPulse = p.yEncoderScale / p.yAccelFactor;
    y.position = kYZero + 50000;
    y.zeroFrom = kYZero;
    y.zeroTo = kYZero + 3000;
    y.lowLimit = kYZero - 500;
    y.highLimit = kYZero + p.mediaDistance + 10000;
    m.SetAxis(1, y);
    m.SetAxis(2, y);
    if (p.machineOptions & ktx::kOptHeadHeightModule) {
        const double steps = p.headHeightStepsPerMm;
        boardsim::HeadHeightMechanics h;
        h.position = kHeadTop + 1000;
        h.zeroFrom = kHeadTop - 40;
        h.zeroTo = kHeadTop;
        h.upperLimit = kHeadTop - 20;
        h.lowerLimit = kHeadTop + static_cast<LONGLONG>(p.headHeightTravel * steps);
        h.media =
            kHeadTop + static_cast<LONGLONG>((p.headHeightReference - p.mediaThickness) * steps);
        m.SetHeadHeight(h);
    }
}

// An action after `ms` of machine time, from a thread of its own that the stepped clock wakes at
// that time (the operator's keys, a fault of the machine).
class AfterMachineTime {
public:
    AfterMachineTime(DWORD ms, std::function<void()> action)
        : m_ms(ms), m_action(std::move(action)) {
        m_thread = CreateThread(nullptr, 0, &AfterMachineTime::Run, this, 0, nullptr);
    }
    ~AfterMachineTime() {
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
    }

private:
    static DWORD WINAPI Run(LPVOID self) {
        auto *me = static_cast<AfterMachineTime *>(self);
        Sleep(me->m_ms);
        me->m_action();
        return 0;
    }
    DWORD m_ms;
    std::function<void()> m_action;
    HANDLE m_thread;
};

// The operator cancels (the application's Escape) after `ms` of machine time.
class CancelAfter : public AfterMachineTime {
public:
    CancelAfter(CKeObj &ke, DWORD ms) : AfterMachineTime(ms, [&ke] { ke.RequestCancel(); }) {}
};

// The simulated machine and the controller's motion set up on it, for a fixture that owns the
// controller (Ke()): the device controller's tests hold a CKeObj, the print manager's a CKTX.
class MachineTestBase : public KtxBoardFixture {
public:
    void SetUp() override {
        KtxBoardFixture::SetUp();
        ktx::Device().rollOrFlatMode = 0;
        ktx::Device().lastSyncOffset = 0;
        FlatbedRecord(P());
    }

    tag_PRINT_PARAM &P() { return ktx::PrintParam(); }
    boardsim::Machine &M() { return board->GetMachine(); }

    // The board, the machine of the record, and the controller's motion set up as the start-up
    // leaves it (without the head-driver boards): axis configuration, runs enabled, the carriage
    // and media counters preset until the origin is found.
    void Start() {
        InstallBoard();
        cards = boardsim::InstallPrintCards(*board, {P().cardType, P().driverType}, 1);
        BuildMachine(M(), P());
        ASSERT_NE(0, Ke().ConnectDevice(nullptr, 0, (Dir() + "/").c_str(), 0));
        // The configuration first, as the start-up sends it: the cards are enabled by their type.
        SYS_SetHwConfig(P().mainCardType, P().cardType, P().driverType, P().headType,
                        static_cast<INT>(Ke().GetAppCtlflag()), static_cast<INT>(P().axisFlags));
        ASSERT_EQ(1, SYS_EnableFilberCom(1));
        Ke().m_deviceInitialised = 1;
        Ke().m_headHeightMmPerStep = 1.0f / P().headHeightStepsPerMm;
        Ke().m_carriageTolerance = static_cast<INT32>(P().xDpi * 0.25);
        Ke().UpdateMovConfig();
        MOV_SetXPosition(40000000);
        MOV_SetYPosition(0x40000, 0);
        MOV_EnableRun(1);
        SYS_EnableYLimitFun(P().machineKind == ktx::kMachineFlatbed ? 1 : 0);
        if (P().machineOptions & ktx::kOptHeadHeightModule) {
            MCA_InitCarVmCtl();
            MCA_EnableNegLimit(1);
        }
    }

    // The machine as an origin reset leaves it: counters on the mechanics (home 80,000,000,
    // media zero 0x80000, heads' zero 0x8000), the origin found.
    void Homed() {
        Start();
        M().SetAxis(0, Mech(0, kXHome));
        M().SetAxis(1, Mech(1, kYZero + 3000));
        M().SetAxis(2, Mech(2, kYZero + 3000));
        MOV_SetXPosition(ktx::kCarriageHome);
        MOV_SetYPosition(0x80000, 0);
        if (P().machineOptions & ktx::kOptHeadHeightModule) {
            auto h = M().HeadMechanics();
            h.position = kHeadTop;
            M().SetHeadHeight(h);
            MCA_SetCarVmPos(0x8000);
        }
        Ke().m_originFound = 1;
    }

    // An axis' mechanics with the carriage (media) put at `position`.
    boardsim::AxisMechanics Mech(int axis, LONGLONG position) {
        boardsim::AxisMechanics a = M().MechanicsOf(axis);
        a.position = position;
        return a;
    }

    INT32 X() { return MOV_GetXPosition(); }

protected:
    virtual CKeObj &Ke() = 0;
};

class MachineTest : public MachineTestBase {
public:
    void SetUp() override {
        MachineTestBase::SetUp();
        ke = CKeObj();
    }
    CKeObj ke;

protected:
    CKeObj &Ke() override { return ke; }
};

} // namespace machinetest
