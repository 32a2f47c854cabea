// The cleaning mechanisms' operations: the scraper, the heads lowered onto the station, the
// homing of a cleaning mechanism on its special axes, the per-head purge through the carriage
// valves and the roll-clip wiper.
#include "engine/control/KeObj.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/detail/Cleaning.h"
#include "platform/Clock.h"

#include <functional>

using namespace ktx::detail;

namespace {

constexpr DWORD kScrapLimitMs = 5000;
constexpr DWORD kDescentLimitMs = 20000;
constexpr DWORD kStageLimitMs = 60000;
constexpr DWORD kRollClipRunLimitMs = 100000;
constexpr DWORD kRollClipBackLimitMs = 60000;
// The axis may stop short three times; a fourth stop ends the stage with -2.
constexpr int kStageRestarts = 3;
constexpr DWORD kHeadBits = 0x60; // the head-height zero switch or the detector

// A scraper bit counts as set only when Confirmed accepts the reading.
bool ScrapBit(DWORD bit) { return Confirmed([bit] { return (SYS_GetScrapState() & bit) != 0; }); }

// One scraper run in `direction` until `bit` reads set twice: 1 there, 0 aborted, -1 late.
int ScrapRun(int direction, DWORD bit, int *abort) {
    SYS_SetScrapMotionRun(1, direction);
    bool aborted = false;
    // Polls every 10 ms for up to 5000 ms. The abort check comes first, so an abort returns 0 even
    // if the bit is set. The motor is stopped on every outcome.
    const bool done = PollUntil(10, kScrapLimitMs, [&] {
        aborted = Aborted(abort);
        return aborted || ScrapBit(bit);
    });
    SYS_SetScrapMotionRun(0, direction);
    return aborted ? 0 : done ? 1 : -1;
}

bool HeadMotorRuns() {
    // Card type 12 reads bit 0x400; other cards read 0x800.
    return (MCA_GetCarVmLmtState() & (Param().cardType == 12 ? 0x400u : 0x800u)) != 0;
}

// One stage of the mechanism's homing: special axis `axis` runs until `reported`; the move is
// started again each time the axis stops short (more than three stops: -2). 1 reported, 0
// aborted, `refused` / `refusedAgain` when the first / a later start is refused.
int Stage(int axis, int direction, INT speed, INT pulses, const std::function<bool()> &reported,
          int refused, int refusedAgain, int *abort) {
    // Axes are numbered from 1, so axis 1 reads the first speed factor.
    const INT factor = Param().specialAxisSpeed[axis - 1];
    int code = MOV_MoveSpcAxis(axis, direction, speed, pulses, 0, factor) ? 1 : refused;
    int stops = 0;
    const ULONGLONG start = GetTickCount64();
    // The stage's start time is not reset when the move restarts: all restarts share the one
    // 60-second limit.
    while (code == 1 && !reported()) {
        if (Aborted(abort)) {
            code = 0;
        } else if (GetTickCount64() - start >= kStageLimitMs) {
            code = -2;
        } else if (!MOV_XIsMoving(nullptr)) {
            if (++stops > kStageRestarts)
                code = -2;
            else if (!MOV_MoveSpcAxis(axis, direction, speed, pulses, 0, factor))
                code = refusedAgain;
        } else {
            Sleep(10);
        }
    }
    // Runs on every outcome, including success.
    MOV_StopXMove(1);
    return code;
}

// The mechanism homed stage by stage (CleanMecBackZero's codes).
int HomeMechanism(int *abort, int withShade) {
    const tag_PRINT_PARAM &p = Param();
    auto cleanerHome = [] { return SYS_GetCleanerState() != 0; };
    int code = 1;
    // Stage 4 runs only when the scraper lifter and the cleaner are not both already home.
    if (!(SYS_GetScraperLifterState() && cleanerHome())) {
        code = Stage(
            4, 0, TruncInt(p.specialAxis4Scale * p.specialAxis4Speed),
            TruncInt(p.specialAxis4Scale * 100), [] { return SYS_GetScraperLifterState() != 0; },
            -1, -1, abort);
        if (code < 1) return code;
    }
    // Pulses are scale times 200, so a scale of 2.5 gives 500. The cap-state stage always runs.
    code = Stage(
        2, 0, TruncInt(p.specialAxis2Scale * p.specialAxis2Speed),
        TruncInt(p.specialAxis2Scale * 200), [] { return SYS_GetCapState() != 0; }, -3, -4, abort);
    if (code < 1) return code;
    // The shade stage runs only when asked for and the shade is not already home; both of its
    // refusal codes are -7.
    if (withShade && !SYS_GetUVShadeState()) {
        code = Stage(
            3, 0, p.specialAxis3Speed, 2 * p.specialAxis3Distance,
            [] { return SYS_GetUVShadeState() != 0; }, -7, -7, abort);
        if (code < 1) return code;
    }
    if (cleanerHome()) return 1;
    // The cleaner axis runs in direction 1 until the cleaner reads home.
    return Stage(1, 1, TruncInt(p.specialAxis1Scale * p.specialAxis1Speed),
                 TruncInt(p.specialAxis1Scale * 100), cleanerHome, -5, -6, abort);
}

} // namespace

// Switches the X-axis mask back and reloads the motion configuration. CleanMecBackZero calls it
// after homing, whatever the homing code.
void CKeObj::SelectCarriageMotor() {
    SYS_SwitchRicohXAxisMask(1);
    UpdateMovConfig();
}

int CKeObj::DoScrapHead(int *abort) {
    if (!(SYS_GetScrapState() & 1)) {
        // The scraper is homed first only when bit 1 is clear.
        const int home = ScrapRun(0, 0x1, abort);
        if (home < 1) return home;
    }
    SYS_SetScrapDevicePos(1);
    // The 2-second waits follow each change of device position.
    Sleep(2000);
    const int end = ScrapRun(1, 0x2, abort);
    if (end < 0) {
        SYS_SetScrapDevicePos(0);
        return -2;
    }
    SYS_SetScrapDevicePos(0);
    Sleep(2000);
    // Only a late return gives -3; an abort on this last run still gives 1.
    return ScrapRun(0, 0x1, abort) < 0 ? -3 : 1;
}

int CKeObj::CarriageMovToCleanPos(int *abort) {
    const tag_PRINT_PARAM &p = Param();
    // Example: 30 mm of travel at 200 steps per mm gives 6000 pulses.
    const INT pulses = TruncInt(p.headHeightTravel * p.headHeightStepsPerMm);
    const INT speed = TruncInt(p.headHeightSpeed * p.headHeightStepsPerMm);
    auto bits = [] { return (MCA_GetCarVmLmtState() & kHeadBits) != 0; };
    MCA_CarVmMov(0, speed, pulses);
    Sleep(10);
    int code = 0;
    const ULONGLONG start = GetTickCount64();
    // Each check takes precedence over the later ones: abort -1, crash stop -5, late -2, head
    // motor stopped -3.
    while (!Confirmed(bits)) {
        if (Aborted(abort)) code = -1;
        else if (MOV_GetCrashStopState()) code = -5;
        else if (GetTickCount64() - start >= kDescentLimitMs) code = -2;
        else if (!HeadMotorRuns()) code = -3;
        if (code) break;
        Sleep(10);
    }
    MCA_StopCarVmMov(1);
    if (code) return code;
    // After reaching the switch, the head moves back the other way until the bits clear. Success
    // returns 0, not 1.
    MCA_CarVmMov(1, speed, pulses);
    bool aborted = false;
    const bool clear = PollUntil(10, kDescentLimitMs, [&] {
        aborted = Aborted(abort);
        return aborted || !bits();
    });
    MCA_StopCarVmMov(1);
    return aborted ? -1 : clear ? 0 : -2;
}

int CKeObj::CleanMecBackZero(int *abort, int withShade) {
    const int code = HomeMechanism(abort, withShade);
    SelectCarriageMotor();
    return code;
}

int CKeObj::DoJapanRicohPurge(unsigned valves, int *abort) {
    // The valve mask is shifted up by two bits: valves 3 sends 12.
    SYS_SetCarRevOutput(static_cast<INT>(valves * 4), 0);
    SYS_SetPumpInk(1);
    Wait(PushMs(), 100, abort);
    SYS_SetCarRevOutput(0, 0);
    SYS_SetPumpInk(0);
    // The purge time is in seconds. Example: 1.5 waits 1500 ms after the pump stops.
    const LONGLONG settle = TruncInt(Param().purgeTime * 1000.0);
    if (settle > 0) Wait(static_cast<DWORD>(settle), 100, abort);
    return Aborted(abort) ? 0 : 1;
}

int CKeObj::CleanRollClipRun(unsigned cycles, int *abort) {
    // Zero cycles returns 1 without moving.
    if (cycles == 0) return 1;
    if (!MOV_MoveRollClip(1, 5000.0f)) return 0;
    Sleep(100);
    // A cycle is the cleaner leaving its home (three readings away) and coming back (three
    // readings home).
    int home = 0, away = 0;
    bool left = false;
    unsigned done = 0;
    int result = 0;
    const ULONGLONG start = GetTickCount64();
    // The loop also ends, with 0, when the roll clip stops before enough cycles, when the 100
    // seconds run out, or on abort.
    while (RollClipRuns()) {
        if (Aborted(abort) || GetTickCount64() - start >= kRollClipRunLimitMs) break;
        if (SYS_GetCleanerState()) {
            away = 0;
            // A cycle counts only after at least three away readings, followed by three
            // consecutive home readings.
            if (++home >= 3 && left) {
                left = false;
                if (++done >= cycles) {
                    result = 1;
                    break;
                }
            }
        } else {
            home = 0;
            if (++away >= 3) left = true;
        }
        Sleep(10);
    }
    MOV_StopRollClip();
    return result;
}

int CKeObj::CleanRollClipBackZero(int *abort) {
    // A non-zero scrap state counts as home already, and returns 1 without moving.
    if (SYS_GetScrapState()) return 1;
    if (!MOV_MoveRollClip(1, 500.0f)) return 0;
    Sleep(100);
    bool aborted = false;
    const bool home = PollUntil(10, kRollClipBackLimitMs, [&] {
        aborted = Aborted(abort);
        return aborted || Confirmed([] { return SYS_GetCleanerState() != 0; });
    });
    MOV_StopRollClip();
    // On success, the cleaner reading read afresh is returned.
    return home && !aborted ? static_cast<int>(SYS_GetCleanerState()) : 0;
}
