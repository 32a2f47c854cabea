// Capping: the guard the application and the print manager call before they move the carriage
// (and to cap or uncap), and the capping sequences of the capping mechanisms: heads lowered into
// fixed caps by the head-height unit, caps raised by a cap lifter, and a capping station driven
// by the cleaner output.
//
// How a machine picks its sequence (the parameter record's option word): no capping station
// (0x200 clear): nothing to do; with the head-height unit (0x10): the heads are lowered into the
// caps; with the cleaner station (0x100): the cleaner output raises the capping station; else the
// cap lifter. The customer variant of the lifter sequence is kept for the machines that ask for
// it by name.
#include "engine/control/KeObj.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/detail/Motion.h"
#include "platform/Clock.h"

#include <cstdlib>

using namespace ktx::detail;

namespace {

constexpr DWORD kLifterLimitMs = 30000;
constexpr DWORD kStationLimitMs = 10000;
constexpr float kLifterExtra = 100.0f; // mm below the cap offset when the lifter goes home

DWORD CapState() { return SYS_GetCapState(); }

// A non-zero reading confirmed by a second one 1 ms later.
bool CapBits(DWORD bits) {
    if (!(CapState() & bits)) return false;
    Sleep(1);
    return (CapState() & bits) != 0;
}

// The lifter sequences' first step: the lifter down to its home position, unless there already.
// 0 when home, else the code.
int LifterHome(DWORD homeBit, const std::function<bool()> &moving, int *abort) {
    if (CapBits(homeBit)) return 0;
    if (!MOV_MoveCapLifter(Param().capHeightOffset + kLifterExtra, 0, 0)) return -1;
    Sleep(50);
    int code = 0;
    const ULONGLONG start = GetTickCount64();
    while (code == 0 && moving()) {
        if (CapBits(homeBit)) {
            MOV_StopCappingMove();
            Sleep(500);
            break;
        }
        if (Aborted(abort)) {
            MOV_StopCappingMove();
            code = -2;
        } else if (GetTickCount64() - start >= kLifterLimitMs) {
            MOV_StopCappingMove();
            code = -7;
        } else {
            Sleep(10);
        }
    }
    if (code) return code;
    return (CapState() & homeBit) ? 0 : -3;
}

// The lifter's raise: waits until `done` (polled with `moving`); 1, or -5 on abort, -7 late.
int LifterRaise(const std::function<bool()> &done, int *abort) {
    if (!MOV_MoveCapLifter(Param().capHeightOffset, 0, 1)) return -4;
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        if (done()) return 1;
        if (Aborted(abort)) {
            MOV_StopCappingMove();
            return -5;
        }
        if (GetTickCount64() - start >= kLifterLimitMs) {
            MOV_StopCappingMove();
            return -7;
        }
        Sleep(10);
    }
}

bool YStands() {
    if (MOV_YIsMoving(nullptr, nullptr)) return false;
    Sleep(1);
    return !MOV_YIsMoving(nullptr, nullptr);
}

} // namespace

int CKeObj::DoPrintHeadCaping(int request, int *abort) {
    if (!HasOption(ktx::kOptCappingStation)) return 1;
    if (request && !m_originFound) return -1;
    // Uncapping heads that are not capped moves nothing: the guard is consulted before every
    // carriage travel.
    if (!request && !m_capped) return 1;
    return CappingSequence(request ? 1 : 0, abort);
}

int CKeObj::GetCappingState() { return m_capped; }

int CKeObj::CappingSequence(int cap, int *abort) {
    if (HeadHeightUnit()) return DoStdHeadCaping(cap, abort);
    if (HasOption(ktx::kOptCleanerInput)) return DoDravlinCapping(cap, abort);
    return DoGHCaping(cap, abort);
}

int CKeObj::CarriageToCappingPos() {
    const tag_PRINT_PARAM &p = Param();
    const INT32 target = FromHome(p.cappingXPos);
    const INT32 tolerance = TruncInt(p.xDpi / 20);
    FlashOff();
    const INT32 distance = MOV_GetXPosition() - target;
    if (std::abs(distance) > tolerance) MoveCarriage(0, 1, distance, 1);
    return CheckCarriagePosition(target, tolerance) ? 1 : -1;
}

int CKeObj::DoStdHeadCaping(int cap, int *abort) {
    const tag_PRINT_PARAM &p = Param();
    SYS_SetPVDCapStatck(0, 0, 1);
    int signal = 0;
    if (!cap) {
        if (!CMH_CarVHMovDest(abort, 0, 0)) return -3;
    } else {
        if (!CheckCapingHeightIsSecurity(0)) {
            if (!CMH_CarVHBackZero(abort, 1)) return -2;
            if (!CheckCapingHeightIsSecurity(0)) return -5;
        }
        SYS_SetPVDCapStatck(0, 0, 3);
        const INT32 nearZero = TruncInt(p.yDpi * 48.0 / 20);
        if (Flatbed()) {
            SYS_EnableYLimitFun(1);
            const INT32 media = MediaPosition();
            if (media > nearZero) MOV_MoveY(1, 1, media, 0, 1);
        }
        const INT32 target = FromHome(p.cleaningPos);
        const INT32 tolerance = TruncInt(p.xDpi / 10);
        const INT32 distance = MOV_GetXPosition() - target;
        if (std::abs(distance) > tolerance) {
            MoveCarriage(0, 1, distance, 0);
            bool aborted = false;
            PollUntil(10, kStandStillLimitMs, [&] {
                aborted = Aborted(abort);
                return aborted || (!MOV_XIsMoving(nullptr) && !MOV_YIsMoving(nullptr, nullptr));
            });
            if (aborted) {
                MOV_StopAll(0);
                return -2;
            }
        }
        if (!CheckCarriagePosition(target, tolerance)) return -1;
        if (Flatbed()) {
            MOV_WaitUntilYStop();
            if (MediaPosition() > nearZero && !BackYZeroPos()) return -1;
        }
        const int capDepth = TruncInt((p.headHeightReference - p.capHeightOffset) /
                                      m_headHeightMmPerStep) +
                             kHeadZero;
        if (!CMH_CarMoveTo(capDepth, abort, 0)) {
            CMH_CarVHBackZero(abort, 1);
            return -2;
        }
        signal = 1;
    }
    SYS_SetPVDCapStatck(signal, 0, 3);
    m_capped = cap;
    if (p.options2 & ktx::kOpt2CappingSequence) SetFlashPrint(cap);
    return 1;
}

int CKeObj::DoGHCaping(int cap, int *abort) {
    const int home =
        LifterHome(0xF, [] { return MOV_CapLifterIsMoving(nullptr, nullptr) != 0; }, abort);
    if (home) return home;
    if (!cap) {
        m_capped = 0;
        return 1;
    }
    FlashOff();
    if (HasOption(ktx::kOptCleanerInput)) {
        if (!SYS_GetCleanerState()) return -6;
        Sleep(1);
        if (!SYS_GetCleanerState()) return -6;
    }
    if (CarriageToCappingPos() != 1) return -1;
    const int raised = LifterRaise(YStands, abort);
    if (raised == 1) m_capped = cap;
    return raised;
}

int CKeObj::DoQVPhCapping(int cap, int *abort) {
    const int home = LifterHome(1, [] { return MOV_RollIsMoving() != 0; }, abort);
    if (home) return home;
    if (cap) {
        if (CarriageToCappingPos() != 1) return -1;
        const int raised = LifterRaise(
            [] {
                if (CapBits(2)) {
                    MOV_StopCappingMove();
                    return true;
                }
                return MOV_RollIsMoving() == 0;
            },
            abort);
        if (raised != 1) return raised;
    }
    m_capped = cap;
    return 1;
}

int CKeObj::DoDravlinCapping(int cap, int *abort) {
    if (!CapBits(1)) {
        SYS_SetCleaner(0);
        Sleep(1000);
        const ULONGLONG start = GetTickCount64();
        while (!CapBits(1)) {
            if (Aborted(abort)) return -2;
            if (GetTickCount64() - start >= kStationLimitMs) return -7;
            Sleep(10);
        }
        if (!(CapState() & 1)) return -3;
    }
    if (cap) {
        if (CarriageToCappingPos() != 1) return -1;
        SYS_SetCleaner(1);
    } else {
        SYS_SetCleaner(0);
    }
    m_capped = cap;
    return 1;
}
