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
#include "sim/flatbed/SimFlatbed.h"

#include <functional>

namespace machinetest {

// Mechanical positions of the reference machine (encoder counts): those of the simulated flatbed.
using boardsim::flatbed::kHeadTop;
using boardsim::flatbed::kXHome;
using boardsim::flatbed::kYZero;

// The reference machine: the simulated flatbed on print card type 13 (720 x 600 dpi), with its
// head-height unit. Its carriage is faster than the flatbed's, as the controller's figures were
// first taken with it.
inline void FlatbedRecord(tag_PRINT_PARAM &p) {
    p.xDpi = 720;
    p.yDpi = 600;
    boardsim::flatbed::MotionRecord(p);
    for (int i = 0; i < 5; ++i)
        p.xDistance[i] = 20000 * (i + 1); // dots per second by speed level
    p.machineKind = ktx::kMachineFlatbed;
    p.mainCardType = 6;
    p.cardType = 13;
    p.driverType = 0;
    p.headType = 1;
    p.mainFpgaVersion = 0x20190101;
    p.machineOptions = ktx::kOptHeadHeightModule;
}

// The simulated flatbed's idle flash, at a fire frequency of 20 kHz.
inline void FlashRecord(tag_PRINT_PARAM &p) {
    boardsim::flatbed::FlashRecord(p);
    p.fireFrequency = 20000;
}

// The machine the record describes: the simulated flatbed's mechanics with the switches the
// reference machine was first built with, which the controller's figures are pinned to: the
// carriage's zero switch 1000 counts long, the table's from kYZero up, its negative limit 500
// counts below. The head-height unit only with the record's option for it.
inline void BuildMachine(boardsim::Machine &m, const tag_PRINT_PARAM &p) {
    boardsim::MachineDescription d;
    boardsim::flatbed::Mechanics(d, p);
    d.axis[0].zeroTo = d.axis[0].zeroFrom + 1000;
    d.axis[1].zeroFrom = kYZero;
    d.axis[1].lowLimit = kYZero - 500;
    d.axis[2] = d.axis[1];
    for (int axis = 0; axis < 3; ++axis)
        m.SetAxis(axis, d.axis[axis]);
    if (p.machineOptions & ktx::kOptHeadHeightModule) m.SetHeadHeight(d.headHeight);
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
    // `machineSpeed`: the machine runs that many times faster than the controller's clock, so
    // that the controller looks at it late.
    void Start(double machineSpeed = 1) {
        boardsim::BoardOptions o;
        o.machineSpeed = machineSpeed;
        InstallBoard(o);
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
