// Origin reset and homing: the search of the carriage's and the media's mechanical origin, one
// sequence per kind of machine, the return to home around device sequences, and the
// re-attachment to a board that an earlier run initialised and homed.
//
// The searches poll the axes every few milliseconds of machine time. The operator cancels them
// (RequestCancel, the application's Escape): a request made while a search runs ends it.
#include "engine/control/KeObj.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/McuVTObj.h"
#include "records/Units.h"
#include "engine/control/detail/Motion.h"
#include "platform/Clock.h"

#include <cstdlib>

using namespace ktx::detail;
using ktx::MmToDots;


namespace {

constexpr DWORD kPollMs = 10;
constexpr DWORD kLeaveLimitMs = 20000;
constexpr INT32 kHomeAfterZero = kHome - kZeroReset; // added to an encoder reset at its zero
constexpr INT32 kYRebase = kYBase - kZeroReset;

// Counts the polls in which a running axis did not leave its start position or stands on the
// wrong side of it; a poll that counts sleeps 1 ms, motion the right way resets both.
class Stall {
public:
    Stall(INT32 start, bool rising) : m_start(start), m_rising(rising) {}
    // 0, or -1 when not moving more than `stillLimit` polls, -2 when the wrong way more than
    // `wrongLimit` polls.
    int Check(INT32 position, int stillLimit, int wrongLimit) {
        const bool wrong = m_rising ? position < m_start : position > m_start;
        if (position == m_start) {
            ++m_still;
        } else if (wrong) {
            ++m_wrong;
        } else {
            m_still = m_wrong = 0;
            return 0;
        }
        Sleep(1);
        if (m_still > stillLimit) return -1;
        if (m_wrong > wrongLimit) return -2;
        return 0;
    }

private:
    INT32 m_start;
    bool m_rising;
    int m_still = 0, m_wrong = 0;
};

bool XRuns() { return MOV_XIsMoving(nullptr) != 0; }
bool YRuns() { return MOV_YIsMoving(nullptr, nullptr) != 0; }
bool Twice(DWORD (*read)()) { return read() && read(); }

// The dual-Y synchronisation limit in encoder counts.
double SyncLimit() {
    const tag_PRINT_PARAM &p = Param();
    return static_cast<float>(p.yDpi * p.ySyncMaxOffset * 48.0f / 25.4f * p.yEncoderScale);
}

// The preparation of every search: printing and flash printing off, head-board power off, the
// motion taken over by USB. -5 with the crash-stop input active, else 0.
int Prepare() {
    IMG_SetPrintState(0, 3);
    FlashOff();
    SYS_SetPHBPower(0, 3);
    SYS_EnableUsbCtlMotion(1);
    return MOV_GetCrashStopState() ? -5 : 0;
}

// One poll of the carriage's search for its zero switch as the mechanical origin searches it:
// stopped at its negative limit or at the first sight of the switch (found). 0, or after the
// stall stopped the carriage (and the media with stopAll) -2 not moved, -3 the wrong way.
int CarriageSearchPoll(Stall &stall, bool &found, bool stopAll) {
    if (MOV_GetXNegaLmt() || MOV_GetXZeroSignal()) {
        MOV_StopXMove(0);
        found = MOV_GetXZeroSignal() != 0;
    } else if (XRuns()) {
        if (const int s = stall.Check(MOV_GetXPosition(), 50, 50)) {
            if (stopAll)
                MOV_StopAll(1);
            else
                MOV_StopXMove(1);
            return s == -1 ? -2 : -3;
        }
    }
    return 0;
}

void FlashBurst() {
    IMG_SetFlashPrint(100.0f, 1.0f, 1.0f, 3);
    Sleep(200);
    FlashOff();
}

// Waits up to `limitMs` for the carriage to stand (three further polls after it stops). False
// when the operator cancelled.
bool WaitCarriage(DWORD limitMs, const OperatorCancel &cancel) {
    const ULONGLONG start = GetTickCount64();
    int after = 0;
    while (after < 3 && GetTickCount64() - start < limitMs) {
        if (cancel.Requested()) return false;
        if (!XRuns()) ++after;
        Sleep(kPollMs);
    }
    return true;
}

} // namespace

int CKeObj::SetCardInitedResult(int value) { return SYS_SetInitedFlag(value); }

void CKeObj::RequestCancel() {
    m_cancelRequests = m_cancelRequests + 1;
}

int CKeObj::ResetCarriage() {
    const tag_PRINT_PARAM &p = Param();
    if (MOV_HWExtHWModuleReset(TruncInt(p.headHeightStepsPerMm * p.headHeightSpeed))) {
        MOV_SetXPosition(kHome);
        MOV_SetYPosition(kYBase, kYBase);
        m_originFound = 1;
        return 0;
    }
    int result;
    if (!Flatbed())
        result = ResetRollCarriage();
    else if (SingleYDrive())
        result = ResetMecOrigin();
    else
        result = ResetUvOrigin();
    if (result >= 0) SetFlashPrint(1);
    return result;
}

int CKeObj::ResetUvOrigin() {
    const tag_PRINT_PARAM &p = Param();
    const OperatorCancel cancel(*this);
    if (int r = Prepare()) return r;
    MOV_EnablePosCntResetByZero(0, 0);
    if (m_rollModeEnable) {
        SYS_SetRollWorkMode(0);
        Sleep(1000);
        ktx::Device().rollOrFlatMode = 0;
        if (MOV_GetRollDubleAxisIsReady() != 3) return -1001;
    }
    const double sync = SyncLimit();
    double scale = 0;
    const bool scaled = YScale(&scale);

    // Leave the switches.
    MOV_EnableYOutput(1, 1);
    if (!MOV_GetXPosiLmt()) MoveCarriage(0, 0, TruncInt(p.xDpi * 3), 0);
    MOV_SetYPosition(kYBase, 0);
    const INT32 syncStart = MOV_QuerySyncOffset();
    MOV_MoveY(0, 0, TruncInt(p.yDpi * 48 * 2), 0, 1);
    Sleep(100);
    const ULONGLONG leaveStart = GetTickCount64();
    while (XRuns() || YRuns()) {
        if (MOV_GetXPosiLmt()) MOV_StopXMove(1);
        if (cancel.Requested()) {
            MOV_StopAll(0);
            return 0;
        }
        if (GetTickCount64() - leaveStart >= 50000) {
            MOV_StopAll(1);
            break;
        }
        if (std::abs(MOV_QuerySyncOffset() - syncStart) > 3 * sync) {
            MOV_StopYMove(1);
            return -14;
        }
        Sleep(kPollMs);
    }
    if (MOV_GetXPosiLmt() && MOV_GetXNegaLmt()) {
        MOV_StopAll(1);
        return -4;
    }
    if (MOV_GetXZeroSignal()) {
        MOV_StopAll(1);
        return -2;
    }

    // Search the zero switches.
    MOV_SetXPosition(kHalfHome);
    MOV_SetYPosition(0x100000, 0);
    MOV_SetAxisPresetValue(kHome, kYBase);
    MOV_SetAxisPresetValue(kHome, kYBase);
    MOV_EnablePosCntResetByZero(1, 1);
    Sleep(200);
    const INT32 x0 = MOV_GetXPosition(), y0 = MOV_GetYPosition(), z0 = MOV_GetZPosition();
    SetYSyncMaxoff();
    MoveCarriage(1, 0, 2 * p.xTravel, 0);
    MOV_MoveY(1, 0, kYMoveLimit, 0, 1);
    SYS_EnableYLimitFun(1);
    Stall xStall(x0, true), yStall(y0, false), zStall(z0, false);
    bool xFound = false, yFound = false;
    bool yOut = true, zOut = true; // the Y motors still driven
    INT32 yAtTrip = 0, zAtTrip = 0;
    const ULONGLONG searchStart = GetTickCount64();
    while (!(xFound && yFound) && (XRuns() || YRuns())) {
        if (!xFound) {
            if (MOV_GetXNegaLmt()) MOV_StopXMove(0);
            if (MOV_GetXZeroSignal()) {
                MOV_StopXMove(0);
                xFound = true;
            } else if (XRuns()) {
                switch (xStall.Check(MOV_GetXPosition(), 30, 30)) {
                case -1:
                    MOV_StopAll(0);
                    return -2;
                case -2:
                    MOV_StopAll(1);
                    return -3;
                default:
                    break;
                }
            }
        }
        if (!yFound) {
            const bool yz = MOV_GetYZeroSignal() != 0, zz = MOV_GetZZeroSignal() != 0;
            const INT32 y = MOV_GetYPosition(), z = MOV_GetZPosition();
            if (yz && zz) {
                MOV_StopYMove(1);
                yFound = true;
            } else if (YRuns()) {
                const double skew = std::abs(static_cast<double>(MOV_QuerySyncOffset()) - (y0 - z0));
                if (skew > 3 * sync) {
                    Sleep(1);
                    const double again =
                        std::abs(static_cast<double>(MOV_QuerySyncOffset()) - (y0 - z0));
                    if (again > 3 * sync && MOV_GetYPosition() != kZeroReset &&
                        MOV_GetZPosition() != kZeroReset) {
                        MOV_StopAll(1);
                        return -15;
                    }
                }
                if ((!yOut && std::abs(z - zAtTrip) > 3 * sync) ||
                    (!zOut && std::abs(y - yAtTrip) > 3 * sync)) {
                    MOV_StopAll(1);
                    return -13;
                }
                if (yz && yOut && zOut) {
                    MOV_EnableYOutput(0, 1);
                    yOut = false;
                    zAtTrip = z;
                } else if (zz && yOut && zOut) {
                    MOV_EnableYOutput(1, 0);
                    zOut = false;
                    yAtTrip = y;
                }
                const int ys = yOut ? yStall.Check(y, 50, 200) : 0;
                const int zs = zOut ? zStall.Check(z, 50, 200) : 0;
                if (ys || zs) {
                    MOV_StopAll(1);
                    if (ys) return ys == -1 ? -7 : -8;
                    return zs == -1 ? -16 : -17;
                }
            }
        }
        if (GetTickCount64() - searchStart >= 3000000) {
            MOV_StopAll(1);
            MOV_SetXPosition(kHalfHome);
            MOV_SetYPosition(kYSearchPreset, 0);
            return -9;
        }
        if (cancel.Requested()) {
            MOV_StopAll(0);
            return 0;
        }
        Sleep(kPollMs);
    }
    if (!(xFound && yFound)) {
        MOV_SetYPosition(kYSearchPreset, 0);
        return -10;
    }

    // Off the switches, then re-base.
    MOV_SetMaxSyncOffset(TruncInt(sync));
    MOV_EnableYOutput(1, 1);
    MoveCarriage(0, 0, TruncInt(p.xDpi * 2), 0);
    MOV_MoveY(0, 0, TruncInt(p.yDpi * 48 * 1.5), 0, 1);
    const ULONGLONG offStart = GetTickCount64();
    if (!WaitCarriage(60000, cancel)) return 0;
    MOV_WaitUntilYStop();
    Sleep(500);
    MOV_EnablePosCntResetByZero(0, 0);
    if (MOV_QuerySyncError()) return -12;
    const INT32 x = MOV_GetXPosition() + p.xOriginOffset + kHomeAfterZero;
    MOV_SetXPosition(x);
    MOV_SetYPosition(MOV_GetYPosition() + kYRebase, MOV_GetZPosition() + kYRebase);
    if (std::llabs(INT64{kHome} - x) > p.xDpi * 3 + p.xOriginOffset) return -18;
    MoveCarriage(1, 0, kHome - x, 0);
    MOV_WaitUntilYStop();
    Sleep(500);
    SYS_EnableYLimitFun(1);
    if (MOV_QuerySyncError()) return -12;

    // Square the media axis on its zero switches.
    if (scaled && !(MOV_GetYZeroSignal() && MOV_GetZZeroSignal())) {
        MOV_MoveY(1, 0, TruncInt((MOV_GetYPosition() - kYBase) / scale), 0, 1);
        while (!MOV_GetYZeroSignal() && !MOV_GetZZeroSignal() && YRuns()) {
            if (cancel.Requested()) return 0;
            if (GetTickCount64() - offStart >= 60000) break;
            Sleep(kPollMs);
        }
        MOV_StopYMove(1);
        const INT32 y = MOV_GetYPosition(), z = MOV_GetZPosition();
        if (std::abs(y - z) > sync) return -19;
        if (y != z) {
            const bool yBehind = y > z;
            MOV_EnableYOutput(yBehind ? 1 : 0, yBehind ? 0 : 1);
            MOV_MoveY(1, 0, TruncInt(std::abs(y - z) / scale), 0, 1);
            DWORD (*zero)() = yBehind ? MOV_GetYZeroSignal : MOV_GetZZeroSignal;
            while (YRuns() && !MOV_QuerySyncError() && !zero() && !cancel.Requested())
                Sleep(kPollMs);
            MOV_StopYMove(1);
        }
    }
    MOV_EnableYOutput(1, 1);
    SYS_SetPHBPower(1, 3);
    SYS_EnableUsbCtlMotion(0);
    SYS_SetRunOutFlag(1);
    FlashBurst();
    m_originFound = 1;
    Sleep(1000);
    return 1;
}

int CKeObj::ResetMecOrigin() {
    const tag_PRINT_PARAM &p = Param();
    const OperatorCancel cancel(*this);
    IMG_SetPrintState(0, 3);
    FlashOff();
    SYS_SetPHBPower(0, 3);
    SYS_EnableUsbCtlMotion(1);
    MOV_SetXPosition(kHome);
    MOV_SetYPosition(kYSearchPreset, 0);
    MOV_EnablePosCntResetByZero(0, 0);
    MOV_EnablePosCntResetByZero(1, 1);
    MOV_EnableYOutput(1, SingleYDrive() ? 0 : 1);
    if (MOV_GetCrashStopState()) return -5;

    // Leave the switches.
    CMH_SetDetectorPos(0);
    if (!MOV_GetXPosiLmt()) MoveCarriage(0, 0, 4000, 0);
    if (!MOV_GetYPosiLmt()) MOV_MoveY(0, 0, 40000, 0, 1);
    const ULONGLONG leaveStart = GetTickCount64();
    while (XRuns() || YRuns()) {
        if (MOV_GetXPosiLmt()) MOV_StopXMove(1);
        if (MOV_GetYPosiLmt()) MOV_StopYMove(1);
        if (cancel.Requested()) {
            MOV_StopAll(0);
            return 0;
        }
        if (GetTickCount64() - leaveStart >= 20000) {
            MOV_StopAll(1);
            break;
        }
        Sleep(kPollMs);
    }
    if (MOV_GetXPosiLmt() && MOV_GetXNegaLmt()) return -4;
    if (MOV_GetYPosiLmt() && MOV_GetYNegaLmt()) return -6;

    // Search the zero switches.
    MOV_SetXPosition(kHalfHome);
    MOV_SetYPosition(kYSearchPreset, 0);
    MOV_SetAxisPresetValue(kHome, kYBase);
    MOV_SetAxisPresetValue(kHome, kYBase);
    MOV_EnablePosCntResetByZero(1, 1);
    Sleep(200);
    Stall xStall(MOV_GetXPosition(), true), yStall(MOV_GetYPosition(), false);
    MoveCarriage(1, 0, p.xTravel + 1000, 0);
    MOV_MoveY(1, 0, kYMoveLimit, 0, 1);
    bool xFound = false, yFound = false;
    const ULONGLONG searchStart = GetTickCount64();
    while (!(xFound && yFound)) {
        if (!xFound) {
            if (const int r = CarriageSearchPoll(xStall, xFound, true)) return r;
        }
        if (!yFound) {
            if (MOV_GetYNegaLmt() || MOV_GetYZeroSignal()) {
                MOV_StopYMove(0);
                yFound = MOV_GetYZeroSignal() != 0;
            } else if (YRuns()) {
                if (const int s = yStall.Check(MOV_GetYPosition(), 100, 200)) {
                    MOV_StopAll(1);
                    return s == -1 ? -7 : -8;
                }
            }
        }
        if (!XRuns() && !YRuns()) break;
        if (GetTickCount64() - searchStart >= 600000) {
            MOV_StopAll(1);
            MOV_SetXPosition(kHalfHome);
            MOV_SetYPosition(kYSearchPreset, 0);
            return -9;
        }
        if (cancel.Requested()) {
            MOV_StopAll(0);
            return 0;
        }
        Sleep(kPollMs);
    }
    if (!(xFound && yFound)) {
        MOV_StopAll(1);
        MOV_SetYPosition(kYSearchPreset, 0);
        return -9;
    }

    // Off the switches, re-base, home.
    MoveCarriage(0, 0, TruncInt(p.xDpi * 2), 0);
    MOV_MoveY(0, 0, TruncInt(p.yDpi * 2 * 48), 0, 1);
    const ULONGLONG offStart = GetTickCount64();
    int after = 0;
    while (after < 3 && GetTickCount64() - offStart < 20000) {
        if (cancel.Requested()) return 0;
        if (!XRuns() && !YRuns()) ++after;
        Sleep(kPollMs);
    }
    MOV_EnablePosCntResetByZero(0, 0);
    MOV_StopAll(0);
    if (Twice(MOV_GetXZeroSignal)) return -19;
    const INT32 x = MOV_GetXPosition() + p.xOriginOffset + kHomeAfterZero;
    MOV_SetXPosition(x);
    MOV_SetYPosition(MOV_GetYPosition() + kYRebase, MOV_GetZPosition() + kYRebase);
    if (std::llabs(INT64{kHome} - x) > p.xDpi * 3) return -18;
    MoveCarriage(1, 0, kHome - x, 0);
    const INT32 o = MOV_GetYPosition() - kYBase;
    if (std::abs(o) > kYMoveLimit) {
        MOV_StopAll(1);
        return -19;
    }
    double scale = 0;
    if (YScale(&scale) && scale > 0) MOV_MoveY(1, 0, TruncInt(o / scale), 0, 1);
    m_originFound = 1;
    MOV_EnablePosCntResetByZero(0, 0);
    SYS_SetPHBPower(1, 3);
    SYS_SetRunOutFlag(1);
    SYS_EnableUsbCtlMotion(0);
    FlashBurst();
    return 1;
}

int CKeObj::ResetRollCarriage() {
    const tag_PRINT_PARAM &p = Param();
    const OperatorCancel cancel(*this);
    m_originFound = 0;
    SYS_SetCapPos(0);
    if (int r = Prepare()) return r;
    MOV_EnableYOutput(1, (p.machineOptions & 0x10000) || !SingleYDrive() ? 1 : 0);
    MOV_SetXPosition(kHalfHome);
    MOV_EnableZeroLmtNegaMov(0, 0);
    const bool roll = RollMachine();

    // Away from home, off the switches.
    if (!MOV_GetXPosiLmt()) {
        const INT32 before = MOV_GetXPosition();
        MoveCarriage(0, 0, TruncInt(p.xDpi * (MOV_GetXNegaLmt() ? 4 : 3)), 0);
        // A carriage that runs without moving must not hold the search for ever.
        const ULONGLONG start = GetTickCount64();
        while (XRuns() && !MOV_GetXPosiLmt() && GetTickCount64() - start < kLeaveLimitMs) {
            if (cancel.Requested()) {
                MOV_StopAll(0);
                return 0;
            }
            Sleep(kPollMs);
        }
        if (MOV_GetXPosiLmt()) MOV_StopAll(1);
        Sleep(500);
        if (MOV_GetXPosition() == before) {
            MOV_StopAll(1);
            return -2;
        }
    }
    Sleep(1000);
    MOV_WaitUntilXStop();
    if (MOV_GetXPosiLmt() && MOV_GetXNegaLmt()) return -4;
    Sleep(300);
    if (roll) {
        MOV_SetAxisPresetValue(kHome, kYBase);
        MOV_EnablePosCntResetByZero(1, 1);
    }

    // Towards home until the reference switch.
    Stall stall(MOV_GetXPosition(), true);
    MoveCarriage(1, 0, TruncInt(p.xDpi * 500), 0);
    Sleep(10);
    int atLimit = 0; // 1 the negative limit, 2 the zero switch
    while (!atLimit) {
        if (roll && MOV_GetXZeroSignal()) {
            atLimit = 2;
        } else if (Twice(MOV_GetXNegaLmt)) {
            if (roll && !MOV_GetXZeroSignal()) {
                MOV_StopAll(1);
                return -18;
            }
            atLimit = roll ? 2 : 1;
        } else if (!XRuns()) {
            return -1;
        } else if (const int s = stall.Check(MOV_GetXPosition(), 50, 50)) {
            Sleep(1);
            MOV_StopAll(0);
            if (s == -1) return MOV_GetCrashStopState() ? -5 : -2;
            return -3;
        } else if (cancel.Requested()) {
            MOV_StopAll(0);
            return 0;
        } else {
            Sleep(1);
        }
    }
    MOV_StopAll(atLimit == 1 ? 1 : 0);
    MOV_EnableZeroLmtNegaMov(0, 0);

    if (roll) {
        MoveCarriage(0, 0, TruncInt(p.xDpi * 1.8), 0);
        const ULONGLONG start = GetTickCount64();
        while (XRuns() && GetTickCount64() - start < 20000) {
            if (cancel.Requested()) {
                MOV_StopAll(0);
                return 0;
            }
            Sleep(kPollMs);
        }
        Sleep(500);
        if (MOV_GetXZeroSignal()) return -19;
        if (std::abs(MOV_GetXPosition() - kZeroReset) > p.xDpi * 2.2) return -18;
        const INT32 x = MOV_GetXPosition() + p.xOriginOffset + kHomeAfterZero;
        MOV_SetXPosition(x);
        MOV_SetYPosition(MOV_GetYPosition() + kYRebase, MOV_GetZPosition() + kYRebase);
    } else {
        MOV_SetXPosition(kHome + p.xOriginOffset);
    }
    MOV_EnablePosCntResetByZero(0, 0);
    const INT32 x = MOV_GetXPosition();
    if (std::abs(x - kHome) > 1) {
        MoveCarriage(1, 0, kHome - x, 1);
    }
    m_originFound = 1;
    MOV_SetYPosition(kYBase, 0);
    SYS_SetPHBPower(1, 3);
    SYS_EnableUsbCtlMotion(0);
    SYS_SetRunOutFlag(1);
    SetFlashPrint(1);
    SYS_EnableYLimitFun(0);
    return 1;
}

// The variant of one machine model (no machine kind selects it): the carriage homes on its zero
// switch, the media is only fed forward. The board's preset of the axis value does nothing, so the
// carriage is re-based here from its zero-reset value, with the zero switch at home.
int CKeObj::ResetHQXOrigin() {
    const tag_PRINT_PARAM &p = Param();
    const OperatorCancel cancel(*this);
    IMG_SetPrintState(0, 3);
    FlashOff();
    SYS_SetPHBPower(0, 3);
    if (MOV_GetCrashStopState()) return -5;
    MOV_EnableYOutput(1, 1);
    if (!MOV_GetXPosiLmt()) MoveCarriage(0, 0, 4000, 0);
    MOV_SetYPosition(kYBase, 0);
    const ULONGLONG leaveStart = GetTickCount64();
    while (XRuns() && GetTickCount64() - leaveStart < 50000) {
        if (MOV_GetXPosiLmt()) MOV_StopXMove(1);
        if (cancel.Requested()) {
            MOV_StopAll(0);
            return 0;
        }
        Sleep(kPollMs);
    }
    if (MOV_GetXPosiLmt() && MOV_GetXNegaLmt()) return -4;

    // Search the carriage's zero switch while the media feeds forward.
    MOV_SetXPosition(kHalfHome);
    SYS_EnableYLimitFun(0);
    MOV_SetAxisPresetValue(kHome, kYBase);
    MOV_EnablePosCntResetByZero(1, 0);
    Sleep(200);
    const double sync = SyncLimit();
    SetYSyncMaxoff();
    Stall xStall(MOV_GetXPosition(), true);
    Stall yStall(MOV_GetYPosition(), true), zStall(MOV_GetZPosition(), true);
    MoveCarriage(1, 0, p.xTravel + 1000, 0);
    MOV_MoveY(0, 0, TruncInt(p.yDpi * 48 * 5), 0, 1);
    bool xFound = false, yDone = false;
    const ULONGLONG searchStart = GetTickCount64();
    while (!(xFound && yDone)) {
        if (!xFound) {
            if (const int r = CarriageSearchPoll(xStall, xFound, false)) return r;
        }
        if (!yDone) {
            if (!YRuns()) {
                yDone = true;
            } else if (std::abs(MOV_QuerySyncOffset()) > 2 * sync) {
                MOV_StopYMove(1);
                return -15;
            } else {
                const int ys = yStall.Check(MOV_GetYPosition(), 50, 200);
                const int zs = zStall.Check(MOV_GetZPosition(), 50, 200);
                if (ys || zs) {
                    MOV_StopYMove(1);
                    if (ys) return ys == -1 ? -7 : -8;
                    return zs == -1 ? -16 : -17;
                }
            }
        }
        if (!XRuns() && !YRuns() && !xFound) break;
        if (GetTickCount64() - searchStart >= 3000000) {
            MOV_StopAll(1);
            MOV_SetXPosition(kHalfHome);
            MOV_SetYPosition(kYSearchPreset, 0);
            return -9;
        }
        if (cancel.Requested()) return 0;
        Sleep(kPollMs);
    }
    if (!(xFound && yDone)) return -9;

    // Off the switch, re-based with the zero switch at home, then home.
    MOV_SetMaxSyncOffset(TruncInt(sync));
    MoveCarriage(0, 0, TruncInt(p.xDpi) * 5, 0);
    if (!WaitCarriage(60000, cancel)) return 0;
    Sleep(500);
    MOV_EnablePosCntResetByZero(0, 0);
    const INT32 x = MOV_GetXPosition() + kHomeAfterZero;
    MOV_SetXPosition(x);
    if (std::llabs(INT64{kHome} - x) > p.xDpi * 8) return -18;
    MoveCarriage(1, 1, kHome - x, 0);
    if (MOV_QuerySyncError()) return -12;
    m_originFound = 1;
    SYS_SetPHBPower(1, 3);
    return 1;
}

int CKeObj::CheckHomePosition(int carriage, int media) {
    const tag_PRINT_PARAM &p = Param();
    if ((HasOption(ktx::kOptCappingStation) && !CheckCapingHeightIsSecurity(0)) || m_capped)
        return 0;
    if (Flatbed()) {
        if (!CheckCapingHeightIsSecurity(0) && !CMH_CarVHMovDest(nullptr, 0, 1)) return 0;
        SYS_EnableYLimitFun(1);
        const INT32 media0 = MediaPosition();
        if (media && media0 > p.yDpi * 48 / 20) {
            MOV_MoveY(1, 2, media0, 0, 1);
        } else {
            media = 0;
        }
        const INT32 x = MOV_GetXPosition();
        if (carriage && std::abs(x - kHome) > p.xDpi / 10) {
            FlashOff();
            MoveCarriage(0, 1, x - kHome, 0);
        } else {
            carriage = 0;
        }
        const ULONGLONG start = GetTickCount64();
        while ((XRuns() || YRuns()) && GetTickCount64() - start < kStandStillLimitMs) {
            if (media && (Twice(MOV_GetYZeroSignal) ||
                          (MOV_GetYPosition() < kYBase && MOV_GetYPosition() < kYBase))) {
                MOV_StopYMove(1);
                media = 0;
            }
            if (carriage && (MOV_GetXZeroSignal() || MOV_GetXPosition() > kHome)) {
                MOV_StopXMove(1);
                carriage = 0;
            }
            Sleep(kPollMs);
        }
        if (carriage) {
            Sleep(300);
            if (!CheckCarriagePosition(kHome, TruncInt(p.xDpi / 10))) return -1;
            if (media && !BackYZeroPos()) return -1;
        }
    } else if (carriage) {
        CheckCarriagePosition(kHome, 0);
    }
    if (p.flashFrequency > 0)
        IMG_SetFlashPrint(p.flashFrequency, p.flashBurstTime2 / 1000.0f,
                          p.flashBurstTime1 / 1000.0f, 3);
    return 1;
}

int CKeObj::QueryIsSysInited() {
    const tag_PRINT_PARAM &p = Param();
    tag_Printer_Info &info = Info();
    if (SYS_DevIsLoaded() != vodrak::kDeviceLoaded || !SYS_QueryInitedResult()) return 0;
    if (std::abs(MOV_GetXPosition() - kHome) >= 100) return 0;
    MOV_SetOrientParam(0);
    UpdateMovConfig();
    if (p.mainFpgaVersion < 0x20190101u)
        SYS_SetPHType(p.headType, 2, static_cast<INT>(GetAppCtlflag()));
    else
        SYS_SetHwConfig(p.mainCardType, p.cardType, p.driverType, p.headType,
                        static_cast<INT>(GetAppCtlflag()), static_cast<INT>(p.axisFlags));
    info.mainFpgaVersion = SYS_GetMainFpgaVerion();
    SYS_GetMovCrdFpgaVerion(reinterpret_cast<INT *>(info.moveCardFpgaVersion));
    if (!SYS_EnableFilberCom(1)) return 0;
    if (m_channelsPerCard <= 0) return 0;
    CalCVPDMask();
    const UINT32 banks = ktx::Device().bankMask;
    for (int card = 0; card < 2; ++card)
        if ((banks >> card & 1) && !IMG_SetValidDataMask(m_validDataMask[card], card)) return 0;
    for (int card = 0; card < 4; ++card) {
        m_colDataLen[card] = m_channelsUsed[card] * p.channelColumnBits / 32;
        if (banks >> card & 1) IMG_SetColDataLen(m_colDataLen[card], card);
    }
    ktx::McuObj().McuReadStatusWords(info.headBoardStatus, -1);
    m_deviceInitialised = 1;
    return 1;
}
