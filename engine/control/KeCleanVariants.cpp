// The cleaning sequences of particular machines: the station of each machine, how it wipes (the
// carriage over a wiper, the media under the heads, a roll-clip wiper, a wiper on a special
// axis) and how it pushes ink (the pump alone, or with the valves of the selected heads).
// Codes: 0 or 1 done as each sequence states; the negative codes name the step that failed.
#include "engine/control/KeObj.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "records/Units.h"
#include "engine/control/detail/Cleaning.h"
#include "platform/Clock.h"
#include "records/heads/HeadTypes.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

using namespace ktx::detail;
using ktx::MmToDots;
using ktx::MmToYUnits;

namespace {

// Threshold for the media position: the Velmo sequence returns media lying beyond 200 units before
// it parks and pushes, and it moves the media to the wipe position only when it is more than 200
// units away from it.
constexpr INT32 kMediaNear = 200;         // media units
// When the operator has not ended the purge within this time, PVDHQX stops the pump and finally
// returns -6.
constexpr DWORD kPushLimitMs = 120000;    // the operator's purge with the pump running
// When the capping state has not been reported within this time, PVDHQX finally returns -7.
constexpr DWORD kStationWaitMs = 60000;   // the capping station's report after a purge
// Also bounds how long CleanHead_VelmoSc waits for an outward roll-clip run to stop.
constexpr DWORD kRollClipLimitMs = 60000; // the roll clip back to the cleaner's home
// Converted to head-height steps as TruncInt(10 / m_headHeightMmPerStep); with 0.01 mm per step
// that is 1000 steps, which CleanHead_VelmoSc3 takes off the cleaning height for its alternate
// height.
constexpr float kRaiseMm = 10.0f;

// Both conditions are needed: with a zero flash time limit no flash fires, even when the flag is
// set.
bool HighFlashSet() {
    return (Param().cleaningFlags & kFlagHighFlash) && Param().flashJetTimeLimit != 0;
}

// The carriage to `target` with the move's wait; the position checked with `tolerance`.
bool CarriageTo(CKeObj &ke, INT32 target, int tolerance) {
    // The distance is the current position minus the target, the sign that every direction-0
    // carriage move in these files uses; a tolerance of 0 requires the exact position.
    ke.MoveCarriage(0, 1, MOV_GetXPosition() - target, 1);
    return ke.CheckCarriagePosition(target, tolerance) != 0;
}

// The roll clip back towards the cleaner's home until the cleaner reports it; false on abort or
// when it does not come within the limit.
bool RollClipHome(int *abort) {
    // The poll runs every 10 ms; the stop below is issued whether the cleaner reported, the limit
    // ran out or the operator aborted, so the motor never keeps running after this returns.
    MOV_MoveRollClip(0, 0.0f);
    bool aborted = false;
    const bool home = PollUntil(10, kRollClipLimitMs, [&] {
        aborted = Aborted(abort);
        return aborted || SYS_GetCleanerState() != 0;
    });
    MOV_StopRollClip();
    return home && !aborted;
}

} // namespace

// Returns 0 on success; -2 when the carriage misses the wipe X, -3 when it cannot reach the
// station height (after homing the head vertically), -4 when it cannot return to the height it had
// on entry.
int CKeObj::CleanHead_ZK(int *abort, int, unsigned) {
    const tag_PRINT_PARAM &p = Param();
    if (GetFlashPrintState()) FlashOff();
    if (!CarriageTo(*this, WipeX(), 0)) return -2;
    SYS_SetCleaner(0);
    const int height = static_cast<INT32>(MCA_GetCarVmPos());
    // This machine keeps its station height (tenths of mm above the zero) in the cycle count.
    const int station = kHeadZero - TruncInt(p.cleanCycles / 10.0 / m_headHeightMmPerStep);
    if (!CMH_CarMoveTo(station, abort, 0)) {
        CMH_CarVHBackZero(abort, 1);
        return -3;
    }
    CMH_SetDetectorPos(1);
    // A push time of 15 s or more skips the push entirely; the push's result, including an abort,
    // is not checked.
    if (p.inkPushTime < 15000) PushInk(10, abort);
    Sleep(2000);
    CMH_SetDetectorPos(0);
    // The cleaner runs for 3 s, after the detector has been put back.
    SYS_SetCleaner(1);
    Sleep(3000);
    SYS_SetCleaner(0);
    if (HighFlashSet()) HighFlashJet(abort);
    return CMH_CarMoveTo(height, abort, 0) ? 0 : -4;
}

int CKeObj::CleanHead_Velmo(int *abort, unsigned) {
    const tag_PRINT_PARAM &p = Param();
    const heads::HeadTypeDesc &type = heads::Of(p.headType);
    const OperatorCancel cancel(*this);
    // The head is homed vertically only when the capping height is not safe; if that homing fails,
    // the sequence returns 0 without moving.
    if (!CheckCapingHeightIsSecurity(0) && !CMH_CarVHBackZero(abort, 1)) return 0;
    const INT32 station = StationX();
    // This move does not wait, so the Y move below runs at the same time; WaitWhileMoving then
    // waits for both axes to stand still.
    MoveCarriage(0, 1, MOV_GetXPosition() - station, 0);
    const INT32 media = MediaPosition();
    // Moving back by the current media position brings the media towards zero.
    if (media > kMediaNear) MOV_MoveY(1, 1, media, 0, 1);
    if (!WaitWhileMoving(abort)) return -2;
    // The tolerance is a tenth of xDpi: 60 dots at 600 dpi.
    if (!CheckCarriagePosition(station, TruncInt(p.xDpi / 10))) return 0;
    const int height = CleaningHeightTarget();
    if (!CMH_CarMoveTo(height, abort, 0)) {
        CMH_CarVHBackZero(abort, 1);
        return -2;
    }
    if (p.cleaningFlags & kFlagInkPush) {
        // Media that lies beyond the threshold must be returned to Y zero and confirmed there
        // before the push; otherwise the sequence returns 0.
        if (MediaPosition() > kMediaNear && (!BackYZeroPos() || !CheckYAxisPos(0, abort))) return 0;
        if (!PushInk(10, abort)) return 0;
        Sleep(100);
        if (!Wait(SettleMs(), 10, abort)) return 0;
    }
    // On this machine the wipe position is converted with the Y resolution: the media is moved
    // under the heads to wipe.
    const INT32 wipe = MmToYUnits(p.wipeXPos, p.yDpi);
    if (std::abs(MediaPosition() - wipe) > kMediaNear) {
        MOV_MoveY(0, 1, wipe - MediaPosition(), 0, 1);
        if (!CheckYAxisPos(wipe, abort)) return 0;
    }
    SYS_SetCleaner(1);
    const INT32 stroke = MmToYUnits(p.rollClip, p.yDpi);
    int code = 0;
    // 2 × cleanCycles strokes alternate direction, even strokes forward; cleanCycles 3 gives 6.
    // INT64 keeps the doubling from overflowing. An abort or cancel ends the strokes without
    // setting an error code.
    for (INT64 i = 0; i < 2 * INT64{p.cleanCycles} && code == 0; ++i) {
        const bool forward = (i & 1) == 0;
        // For head types that clean at height, the head is set to the cleaning height again before
        // each forward stroke.
        if (forward && type.cleansAtHeight && !CMH_CarMoveTo(height, abort, 0)) {
            CMH_CarVHBackZero(abort, 1);
            code = -2;
            break;
        }
        MOV_MoveY(static_cast<INT>(i & 1), 0, stroke, 1, 1);
        // A failed vertical return sets -3, which ends the loop after the abort check.
        if (type.cleanReturnsCarriage && !CMH_CarVHMovDest(abort, 0, 1)) code = -3;
        if (Aborted(abort) || cancel.Requested()) break;
    }
    SYS_SetCleaner(0);
    if (code) return code;
    // When a flash time limit is set, the media is first returned to zero, then the flash fires.
    if (p.flashJetTimeLimit != 0) {
        MOV_MoveY(1, 1, MediaPosition(), 0, 1);
        if (!WaitWhileMoving(abort)) return -2;
        BackYZeroPos();
        HighFlashJet(abort);
    }
    Sleep(100);
    return 1;
}

// Returns 0 at every failed step and 1 on success.
int CKeObj::CleanHead_VelmoTcm(int *abort, unsigned) {
    const tag_PRINT_PARAM &p = Param();
    const OperatorCancel cancel(*this);
    if (!CheckCapingHeightIsSecurity(0) && (!CMH_CarVHBackZero(abort, 1) || Aborted(abort)))
        return 0;
    // This machine keeps its station position in mm.
    const INT32 station = FromHome(MmToDots(p.cleaningPos, p.xDpi));
    // With direction 1 the distance is the target minus the current position, the opposite sign to
    // direction-0 moves.
    if (!MoveCarriage(1, 1, station - MOV_GetXPosition(), 0)) return 0;
    Sleep(100);
    bool aborted = false;
    // The position is polled every 200 ms. Only an abort stops the X move explicitly; a carriage
    // that is still moving at the limit fails the exact position check below.
    PollUntil(200, kStandStillLimitMs, [&] {
        aborted = Aborted(abort);
        return aborted || !MOV_XIsMoving(nullptr);
    });
    if (aborted) MOV_StopXMove(1);
    if (aborted || !CheckCarriagePosition(station, 0) || Aborted(abort)) return 0;
    // Example: reference 5.0 mm, cap offset 2.0 mm, 0.01 mm per step gives kHeadZero + 300.
    const int capHeight =
        TruncInt((p.headHeightReference - p.capHeightOffset) / m_headHeightMmPerStep) + kHeadZero;
    if (!CMH_CarMoveTo(capHeight, abort, 0)) {
        CMH_CarVHBackZero(abort, 1);
        return 0;
    }
    // The push's result is not checked; the head is homed vertically again before the wipe.
    PushInk(100, abort);
    if (!CMH_CarVHBackZero(abort, 1) || Aborted(abort)) return 0;
    SYS_SetCleaner(1);
    // The cleaner gets at least 1 s before the strokes, or the settle time if that is longer.
    Sleep(std::max<DWORD>(SettleMs(), 1000));
    const INT32 stroke = MmToDots(p.rollClip, p.xDpi);
    const INT32 wipeX = WipeX();
    // The strokes start at the end of the wipe range nearer the station.
    const bool fromFar = station < wipeX - stroke;
    int direction = fromFar ? 1 : 0;
    CarriageTo(*this, fromFar ? wipeX - stroke : wipeX, 0);
    for (INT64 i = 0; i < 2 * INT64{p.cleanCycles}; ++i) {
        MoveCarriage(direction, 0, stroke, 1);
        direction ^= 1;
        Sleep(10);
        if (Aborted(abort) || cancel.Requested()) break;
    }
    SYS_SetCleaner(0);
    // CheckHomePosition must return exactly 1, and the head must reach its print height; otherwise
    // the sequence returns 0.
    if (CheckHomePosition(1, 0) != 1 || !CMH_CarVHMovDest(abort, 0, 1)) return 0;
    if (HighFlashSet()) HighFlashJet(abort);
    return 1;
}

// Shared by the Sc2 and Sc3 sequences when the wipe flag is set: returns 0, or -6 when the
// cleaning height is not reached and -7 when the print height is not, each after homing the head
// vertically.
int CKeObj::WipeAtStation(int *abort) {
    const tag_PRINT_PARAM &p = Param();
    if (!CMH_CarMoveTo(CleaningHeightTarget(), abort, 0)) {
        CMH_CarVHBackZero(abort, 1);
        return -6;
    }
    // The strokes' own result is not checked.
    DoCleanShoveInkHead(abort, 1);
    if (p.cleaningFlags & kFlagHighFlash) {
        // The heads stand over the station: the flash fires into it.
        IMG_SetFlashPrint(p.highFlashFrequency, 1.0f, 1.0f, 3);
        // A negative time limit is clamped to no wait.
        Sleep(static_cast<DWORD>(std::max(p.flashJetTimeLimit, 0)));
        FlashOff();
    }
    if (!CMH_CarVHMovDest(abort, 0, 1)) {
        CMH_CarVHBackZero(abort, 1);
        return -7;
    }
    return 0;
}

// Returns 0 on success and a distinct negative code for each failing step, -1 to -10.
int CKeObj::CleanHead_VelmoSc3(int *abort) {
    const tag_PRINT_PARAM &p = Param();
    const int raise = TruncInt(kRaiseMm / m_headHeightMmPerStep);
    const int height = CleaningHeightTarget();
    // When the cleaner's state reads 0, the head goes to the raised height unless it is already
    // there, the cleaner output is set to 0, and after 2 s the state must read non-zero, otherwise
    // -2.
    if (!SYS_GetCleanerState()) {
        if (!CMH_CompareSpecHeight(height - raise) && !CMH_CarMoveTo(height - raise, abort, 0)) {
            CMH_CarVHBackZero(abort, 1);
            return -1;
        }
        SYS_SetCleaner(0);
        Sleep(2000);
        if (!SYS_GetCleanerState()) return -2;
    }
    if (!CarriageTo(*this, StationX(), 0)) return -3;
    if (p.cleaningFlags & kFlagInkPush) {
        // During this push the output is set to 255; CleanHead_VelmoSc2 sets only the bits of the
        // selected heads' valves.
        SYS_SetCarRevOutput(255, 0);
        const bool pushed = PushInk(100, abort);
        SYS_SetCarRevOutput(0, 0);
        if (!pushed) return -4;
        Sleep(3000);
        if (!Wait(SettleMs(), 10, abort)) return -5;
    }
    if (!CarriageTo(*this, WipeX(), 0)) return -3;
    // With the wipe flag set, WipeAtStation does the rest and its code is returned; the cycles
    // below do not run.
    if (p.cleaningFlags & kFlagWipe) return WipeAtStation(abort);

    if (!CMH_CarMoveTo(height, abort, 0)) {
        CMH_CarVHBackZero(abort, 1);
        return -8;
    }
    // NaN is no setting: the shortest cycle.
    const DWORD cycle =
        static_cast<DWORD>((p.rollClip >= 1.0f ? std::min(p.rollClip, 10.0f) : 1.0f) * 1000.0f);
    // Each cycle runs the cleaner at the cleaning height and then waits at the raised height; the
    // last cycle goes to the print height instead of back down. A cleanCycles of zero or less runs
    // no cycle.
    for (INT32 i = 0; i < p.cleanCycles; ++i) {
        const bool last = i + 1 == p.cleanCycles;
        SYS_SetCleaner(1);
        Sleep(cycle);
        const bool up = CMH_CarMoveTo(height - raise, abort, 0) != 0;
        // The cleaner is switched off before the move's failure is handled, so it never stays on
        // after -9.
        SYS_SetCleaner(0);
        if (!up) {
            CMH_CarVHBackZero(abort, 1);
            return -9;
        }
        Sleep(cycle);
        if (last) {
            CMH_CarVHMovDest(abort, 0, 1);
        } else if (!CMH_CarMoveTo(height, abort, 0)) {
            CMH_CarVHBackZero(abort, 1);
            return -10;
        }
    }
    if (p.cleaningFlags & kFlagHighFlash) HighFlashJet(abort);
    // The results of the return and of the home check are not checked; the sequence returns 0.
    CMH_CarVHMovDest(abort, 0, 1);
    CheckHomePosition(1, 0);
    return 0;
}

int CKeObj::CleanHead_VelmoSc2(int *abort, unsigned mask) {
    const tag_PRINT_PARAM &p = Param();
    // CleanRollClipBackZero must report at least 1 both before and after the wipe, otherwise -1.
    if (CleanRollClipBackZero(abort) < 1) return -1;
    HeadSelection how;
    how.maskBitFromSelector = true;
    INT32 smallest = 0;
    const std::vector<CleaningHead> heads = SelectedHeads(mask, how, &smallest);
    UINT32 valves = 0;
    for (const CleaningHead &head : heads) {
        // Example: a head of colour 2 whose selector is 0x13 uses valveBit[3]; a value of 5 opens
        // bit 5. Valve bits of 32 or more are dropped.
        const BYTE bit = p.valveBit[p.colourSelector[head.colour] & 0xF];
        if (bit < 32) valves |= 1u << bit;
    }
    const INT32 station = StationX();
    if (!CarriageTo(*this, station, 0)) return -8;
    // The push runs only with a non-zero mask, and only the selected heads' valves are open during
    // it.
    if ((p.cleaningFlags & kFlagInkPush) && mask) {
        SYS_SetCarRevOutput(static_cast<INT>(valves), 0);
        const bool pushed = PushInk(100, abort);
        SYS_SetCarRevOutput(0, 0);
        if (!pushed) return -3;
        Sleep(3000);
        if (!Wait(SettleMs(), 10, abort)) return -5;
    }
    if (p.cleaningFlags & kFlagWipe) return WipeAtStation(abort);

    const int height = CleaningHeightTarget();
    // When the head is not already at the cleaning height it is homed vertically first; failure
    // returns -2.
    if (!CMH_CompareSpecHeight(height) && !CMH_CarVHBackZero(abort, 1)) return -2;
    // SelectedHeads returns offsets relative to the smallest cleaning position, so start is where
    // the first head meets the wiper.
    const INT32 start = WipeX() - smallest;
    MoveCarriage(0, p.xDistance[1] / 4, MOV_GetXPosition() - start, 1);
    if (!CheckCarriagePosition(start, TruncInt(p.xDpi / 10))) return -4;
    if (!CMH_CarMoveTo(height, abort, 0)) {
        CMH_CarVHBackZero(abort, 1);
        return -2;
    }
    // Each group of nearby heads is wiped in turn: the carriage to the group's first head (within
    // a twentieth of xDpi, or the sequence returns 0), then the cleaner and cleanCycles roll-clip
    // runs. A zero run result ends the groups but not the sequence.
    for (const auto &group : HeadGroups(heads)) {
        const INT32 target = start - group.front().offset;
        MoveCarriage(0, 1, MOV_GetXPosition() - target, 1);
        if (!CheckCarriagePosition(target, TruncInt(p.xDpi / 20))) return 0;
        SYS_SetCleaner(1);
        Sleep(1000);
        const int wiped = CleanRollClipRun(static_cast<unsigned>(std::max(p.cleanCycles, 0)), abort);
        SYS_SetCleaner(0);
        Sleep(1000);
        if (!wiped) break;
    }
    if (CleanRollClipBackZero(abort) < 1) return -1;
    MoveCarriage(0, 1, MOV_GetXPosition() - station, 1);
    // The flash fires only when the carriage stands exactly at the station.
    if (CheckCarriagePosition(station, 0)) HighFlashJet(abort);
    CheckHomePosition(1, 0);
    // The head returns to its print height only without an abort; the sequence returns 0 in either
    // case.
    if (!Aborted(abort)) CMH_CarVHMovDest(abort, 0, 1);
    return 0;
}

int CKeObj::CleanHead_VelmoSc(int *abort, unsigned mask) {
    const tag_PRINT_PARAM &p = Param();
    const INT32 remembered = MOV_GetXPosition();
    const bool station = HasOption(ktx::kOptCappingStation);
    // With a capping station, DoGHCaping must return 1 before the cleaning and again after it.
    if (station && DoGHCaping(0, abort) != 1) return -1;
    if (!SYS_GetCleanerState()) {
        // A roll clip that fails to come home without an abort falls through to the state check,
        // which returns -2 if the cleaner still reads 0.
        if (!RollClipHome(abort) && Aborted(abort)) return -1;
        if (!SYS_GetCleanerState()) return -2;
    }
    if (!CarriageTo(*this, StationX(), 0)) return -8;
    if (p.cleaningFlags & kFlagInkPush) {
        // Here the raw head mask drives the valve output; after a successful push the valves stay
        // open another 200 ms.
        SYS_SetCarRevOutput(static_cast<INT>(mask), 0);
        const bool pushed = PushInk(100, abort);
        if (pushed) Sleep(200);
        SYS_SetCarRevOutput(0, 0);
        if (!pushed) return -3;
        Sleep(3000);
    }
    // With the wipe flag set, the carriage strokes and the optional flash replace the roll-clip
    // pass, and the sequence returns 0 without the settle wait.
    if (p.cleaningFlags & kFlagWipe) {
        DoCleanShoveInkHead(abort, 1);
        if (p.cleaningFlags & kFlagHighFlash) HighFlashJet(abort);
        return 0;
    }
    if (!Wait(SettleMs(), 10, abort)) return 0;
    HeadSelection how;
    how.channelIsIndex = true;
    how.wideHeadOffsets = true;
    INT32 smallest = 0;
    const std::vector<CleaningHead> heads = SelectedHeads(mask, how, &smallest);
    const INT32 start = WipeX() - smallest;
    // Example: xDpi 600 gives a span of 9000 dots; a wipe position under 35 turns at start − 9000,
    // any other at start + 9000, capped at kCarriageHome. INT64 keeps the sum from overflowing.
    const INT32 span = TruncInt(15 * p.xDpi);
    const INT32 turn = std::min<INT64>(p.wipeXPos < 35 ? INT64{start} - span : INT64{start} + span,
                                       ktx::kCarriageHome);
    if (!CarriageTo(*this, start, 0)) return -4;
    SYS_SetCleaner(1);
    const ULONGLONG on = GetTickCount64();
    bool aborted = false;
    // For each group: the carriage to its first head, the roll clip out at the rollClip setting
    // until it stops, the carriage to the turning point, then the roll clip home. An abort ends
    // the groups and finally returns -7.
    for (const auto &group : HeadGroups(heads)) {
        CarriageTo(*this, start - group.front().offset, 0);
        MOV_MoveRollClip(1, p.rollClip);
        PollUntil(10, kRollClipLimitMs, [] { return !RollClipRuns(); });
        CarriageTo(*this, turn, 0);
        RollClipHome(abort);
        if (Aborted(abort)) {
            aborted = true;
            break;
        }
    }
    const ULONGLONG held = GetTickCount64() - on;
    if (held < 2000) Sleep(static_cast<DWORD>(held));
    SYS_SetCleaner(0);
    // A cleaner that reads 0 after switching off requires the roll clip to come home, otherwise
    // -6.
    if (!SYS_GetCleanerState() && !RollClipHome(abort)) return -6;
    if (station && DoGHCaping(0, abort) != 1) return -3;
    // The abort is reported only after the station has been capped again.
    if (aborted) return -7;
    MoveCarriage(0, 1, MOV_GetXPosition() - remembered, 1);
    // The flash fires when the carriage is back within xDpi dots of its position on entry.
    if (CheckCarriagePosition(remembered, TruncInt(p.xDpi))) HighFlashJet(abort);
    return 1;
}

int CKeObj::CleanHead_JapanRicoh(int *abort, unsigned mask) {
    const tag_PRINT_PARAM &p = Param();
    const int home = CleanMecBackZero(abort, 0);
    // The cleaning mechanism's own code is passed on when it does not reach home.
    if (home < 1) return home;
    UV_SetLampDoor(0, 0, 0);
    // The special axes take the carriage's pulse output: each of their moves ends before the
    // carriage is selected again.
    auto special = [&](int axis, int direction, INT speed, INT pulses) {
        const int done = MOV_MoveSpcAxis(axis, direction, speed, pulses, 1,
                                         p.specialAxisSpeed[static_cast<size_t>(axis - 1)]);
        SelectCarriageMotor();
        return done != 0;
    };
    // Special axis 3 moves only when the UV shade state reads non-zero; its result is not checked.
    if (SYS_GetUVShadeState()) special(3, 1, p.specialAxis3Speed, p.specialAxis3Distance);
    if (!CMH_CarVHMovDest_KasPO(abort, 0)) return -10;
    INT32 smallest = 0;
    const std::vector<CleaningHead> heads = SelectedHeads(mask, HeadSelection(), &smallest);
    const INT32 start = WipeX() - smallest;
    if (!CarriageTo(*this, start, 0)) return -11;

    // The scraper lifter (special axis 4) is positioned in mm above its home.
    const double scale = p.specialAxis4Scale;
    const INT speed4 = TruncInt(p.specialAxis4Scale * p.specialAxis4Speed);
    double lifter = 0.0;
    // lifter holds the lifter's last height and changes only after a successful move. Example: at
    // 2.0 mm with scale 100, a move to 5.0 mm is 300 pulses in direction 1; from 5.0 to 0 it is
    // 500 pulses in direction 0.
    auto lifterTo = [&](double mm) {
        const INT pulses = TruncInt((mm - lifter) * scale);
        if (!special(4, pulses >= 0 ? 1 : 0, speed4, std::abs(pulses))) return false;
        lifter = mm;
        return true;
    };
    int code = 0;
    // Example: cleaning height 3 mm and media thickness 1 mm set the lifter to 3 mm.
    if (!lifterTo(p.cleaningHeight + p.mediaThickness - 1)) code = -12;
    // With a print gap above 8 mm, 8 mm comes off the height between purges and is added to the
    // purge height.
    const float gapLift = p.printGap > 8 ? 8.0f : 0.0f;
    if (code == 0 && (p.cleaningFlags & kFlagWipe)) {
        SYS_SetCleaner(1);
        // Example: cleanCycles 3, rollClip 2.5 and scale 200 give 600 + 500 = 1100 pulses.
        const INT wiperPulses = TruncInt(p.cleanCycles * p.specialAxis1Scale) +
                                TruncInt(p.rollClip * p.specialAxis1Scale);
        // The wiper's run ends before the carriage moves: they share one pulse output.
        if (!special(1, 1, TruncInt(p.specialAxis1Scale * p.specialAxis1Speed), wiperPulses))
            code = -14;
        const auto groups = HeadGroups(heads);
        if (code == 0 && !groups.empty()) {
            if (!CarriageTo(*this, start - groups.front().front().offset, 0) ||
                !lifterTo(p.printGap - gapLift))
                code = -14;
        }
        for (size_t g = 0; code == 0 && g < groups.size() && !Aborted(abort); ++g) {
            UINT32 valves = 0;
            // Each head's colour index (modulo 32) is a valve bit of its group's purge.
            for (const CleaningHead &head : groups[g]) valves |= 1u << (head.colour & 31);
            if (!lifterTo(p.purgeHeight + gapLift)) {
                code = -12;
                break;
            }
            DoJapanRicohPurge(valves, abort);
            // Down until the scraper lifter reports its lower position.
            if (!SYS_GetScraperLifterState()) lifterTo(0.0);
            // After each group the lifter returns to the print-gap height, unless the carriage
            // could not reach the next group, which sets -15.
            if (g + 1 < groups.size() && !CarriageTo(*this, start - groups[g + 1].front().offset, 0))
                code = -15;
            else if (!lifterTo(p.printGap - gapLift))
                code = -12;
        }
    }
    // The pump and the cleaner are switched off whatever the code.
    SYS_SetPumpInk(0);
    SYS_SetCleaner(0);
    const bool aborted = Aborted(abort);
    if (code == 0 && !aborted) {
        const INT32 x = FromHome(MmToDots(p.purgePassLength + p.cleaningSetting, p.xDpi));
        PurgePass(x, static_cast<unsigned>(m_lastGrayMode), p.purgePassLength);
    }
    CheckHomePosition(1, 0);
    Sleep(1000);
    // The mechanism is homed again in every case; a step's error code comes first, then an abort
    // returns 0, then the homing's result.
    const int again = CleanMecBackZero(abort, 0);
    if (code) return code;
    if (aborted) return 0;
    return again < 1 ? again : 1;
}

int CKeObj::CleanHead_PVDHQX(int *abort) {
    const tag_PRINT_PARAM &p = Param();
    SYS_SetPVDCapStatck(0, 0, 1);
    if (!CheckCapingHeightIsSecurity(0)) {
        // When the capping height is not safe, the head goes to its print height and the check
        // must pass then: -4 or -5 otherwise.
        if (!CMH_CarVHMovDest(abort, 0, 1)) return -4;
        SYS_SetPVDCapStatck(0, 0, 3);
        if (!CheckCapingHeightIsSecurity(0)) return -5;
    }
    SYS_SetPVDCapStatck(0, 0, 3);
    const INT32 wipeX = WipeX();
    MoveCarriage(0, 1, MOV_GetXPosition() - wipeX, 0);
    if (!WaitWhileMoving(abort)) return -2;
    if (!CheckCarriagePosition(wipeX, TruncInt(p.xDpi / 10))) return -1;
    if (!CMH_CarMoveTo(CleaningHeightTarget(), abort, 0)) {
        CMH_CarVHBackZero(abort, 1);
        return -2;
    }
    SYS_SetPVDCapStatck(1, 0, 3);
    Sleep(500);
    SYS_SetPumpInk(1);
    Sleep(100);
    // The operator ends the purge with the media-start button; a purge nobody ends stops.
    bool aborted = false;
    // The media-start button is polled every 10 ms; Confirmed needs two readings 1 ms apart.
    const bool ended = PollUntil(10, kPushLimitMs, [&] {
        aborted = Aborted(abort);
        return aborted || Confirmed([] { return SYS_GetManualYStart() != 0; });
    });
    // The settle wait follows only a purge the operator ended.
    if (ended && !aborted) Wait(SettleMs(), 10, abort);
    SYS_SetPumpInk(0);
    aborted = Aborted(abort);
    if (!aborted) SYS_SetPVDCapStatck(1, 1, 3);
    Sleep(3000);
    SYS_SetPVDCapStatck(0, 1, 1);
    // The station's report is polled every 100 ms; an abort also ends this wait.
    const bool reported = PollUntil(100, kStationWaitMs, [&] {
        return Aborted(abort) || SYS_GetCapState() != 0;
    });
    if (Aborted(abort)) {
        // The caller's abort flag is cleared, so the vertical moves that follow, which are given
        // the same flag, see no abort.
        std::atomic_ref<int>(*abort).store(0, std::memory_order_relaxed);
        CMH_CarVHBackZero(abort, 1);
    }
    if (!CMH_CarVHMovDest(abort, 0, 1)) return -3;
    Sleep(100);
    SYS_SetPVDCapStatck(0, 0, 3);
    Sleep(1000);
    SetFlashPrint(1);
    // A purge nobody ended returns -6 even when the station reported.
    if (!ended) return -6;
    return reported ? 1 : -7;
}
