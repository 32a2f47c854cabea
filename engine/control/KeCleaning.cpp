// Cleaning: the heads go to the cleaning station, ink is pushed through them, the nozzle plates
// are wiped and a high flash fires, then the carriage returns. CleanHead is the cleaning the
// application's maintenance page and the print thread call; its steps are chosen by the cleaning
// flag word. The standard wipe of head-height machines and the cleaning at the capping station
// are here too; the customers' variants are in KeCleanVariants.cpp.
#include "engine/control/KeObj.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "records/Units.h"
#include "engine/control/detail/Cleaning.h"
#include "platform/Clock.h"
#include "records/heads/HeadTypes.h"

#include <algorithm>
#include <cstdlib>

using namespace ktx::detail;
using ktx::MmToDots;

namespace {

// Upper bound for SettleMs.
constexpr DWORD kSettleLimitMs = 10000;
// How long CleanHead waits for the operator's push at the station, after a fixed 3 s.
constexpr DWORD kPushWaitMs = 10000;

} // namespace

namespace ktx::detail {

// The wipe position, wipeXPos in mm, converted to dots and taken from the carriage's home.
INT32 WipeX() {
    const tag_PRINT_PARAM &p = Param();
    return FromHome(MmToDots(p.wipeXPos, p.xDpi));
}

// purgeTime in seconds, truncated to ms and clamped to 0–10000: 2.5 gives 2500, 30 gives 10000 and
// a negative time gives 0.
DWORD SettleMs() {
    const double ms = Param().purgeTime * 1000.0;
    return static_cast<DWORD>(std::clamp<INT32>(TruncInt(ms), 0, kSettleLimitMs));
}

bool Wait(DWORD ms, DWORD periodMs, int *abort) {
    bool aborted = false;
    // The assignment makes the lambda return the abort reading, so an abort ends the poll early;
    // only an abort makes Wait return false.
    PollUntil(periodMs, ms, [&] { return aborted = Aborted(abort); });
    return !aborted;
}

DWORD PushMs() {
    // A negative push time gives no push.
    return static_cast<DWORD>(std::max<INT32>(Param().inkPushTime, 0));
}

// The pump is switched off after the push whether it ran out or was aborted; false means aborted.
bool PushInk(DWORD periodMs, int *abort) {
    SYS_SetPumpInk(1);
    const bool pushed = Wait(PushMs(), periodMs, abort);
    SYS_SetPumpInk(0);
    return pushed;
}

bool RollClipRuns() {
    // True only while both the roll and the cap lifter report movement.
    return MOV_RollIsMoving() && MOV_CapLifterIsMoving(nullptr, nullptr);
}

bool Confirmed(const std::function<bool()> &reading) {
    // Both readings, 1 ms apart, must be true; a single true reading is not enough.
    if (!reading()) return false;
    Sleep(1);
    return reading();
}

bool WaitWhileMoving(int *abort) {
    bool aborted = false;
    // X and Y are polled every 10 ms; on abort or at the limit all axes are stopped and the result
    // is false.
    const bool stood = PollUntil(10, kStandStillLimitMs, [&] {
        aborted = Aborted(abort);
        return aborted || (!MOV_XIsMoving(nullptr) && !MOV_YIsMoving(nullptr, nullptr));
    });
    if (aborted || !stood) {
        MOV_StopAll(0);
        return false;
    }
    return true;
}

std::vector<CleaningHead> SelectedHeads(unsigned mask, const HeadSelection &how, INT32 *smallest) {
    const tag_PRINT_PARAM &p = Param();
    const int colours = std::clamp(p.colourCount, 0, kMaxColours);
    const int perHead = heads::Of(p.headType).cleaningChannelsPerHead;
    const int heads = std::clamp(p.headsPerColour, 0, kMaxHeadsPerColour);
    std::vector<CleaningHead> found;
    UINT32 seen = 0;
    for (int c = 0; c < colours; ++c) {
        // With maskBitFromSelector the colour's selector value picks the mask bit, otherwise the
        // colour index does; bits of 32 or more are skipped.
        const int bit = how.maskBitFromSelector ? p.colourSelector[c] : c;
        if (bit >= 32 || !((mask >> bit) & 1u)) continue;
        for (int h = 0; h < heads; ++h) {
            const UINT32 channel = static_cast<UINT32>(p.channelMap[c][h][0]);
            if (channel >= static_cast<UINT32>(kMaxChannels)) continue;
            // Example: channel 13 on four-channel heads gives head index 3 and offset channel 12;
            // with channelIsIndex the index is 13. Channel 13 on eight-channel heads gives index
            // 1, and with wideHeadOffsets offset channel 8.
            UINT32 index = channel / 4, first = channel & 0xFC;
            // Heads of more than four channels are counted (and their offsets taken) whole.
            if (const UINT32 n = static_cast<UINT32>(perHead); n != 4) {
                index = channel / n;
                if (how.wideHeadOffsets) first = channel & ~(n - 1);
            } else if (how.channelIsIndex) {
                index = channel;
            }
            // Each head index is taken once, for the first colour and head that reach it; indexes
            // of 32 or more are skipped.
            if (index >= 32 || ((seen >> index) & 1u)) continue;
            seen |= 1u << index;
            found.push_back({static_cast<int>(index), p.cleaningPosition[first], c});
        }
    }
    // After the stable sort by offset the smallest offset is subtracted, so the first head's
    // offset is 0 and *smallest receives the subtracted value; no heads give 0.
    std::stable_sort(found.begin(), found.end(),
                     [](const CleaningHead &a, const CleaningHead &b) { return a.offset < b.offset; });
    const INT32 least = found.empty() ? 0 : found.front().offset;
    for (CleaningHead &head : found) head.offset -= least;
    if (smallest) *smallest = least;
    return found;
}

std::vector<std::vector<CleaningHead>> HeadGroups(const std::vector<CleaningHead> &heads) {
    const tag_PRINT_PARAM &p = Param();
    const INT32 spacing = MmToDots(p.headGroupSpacing, p.xDpi);
    std::vector<std::vector<CleaningHead>> groups;
    for (const CleaningHead &head : heads) {
        // Heads are compared with their group's first head: with a spacing of 1000 dots, offsets
        // 0, 400, 1200 and 1900 form the groups {0, 400} and {1200, 1900}.
        if (!groups.empty() && head.offset - groups.back().front().offset < spacing)
            groups.back().push_back(head);
        else
            groups.push_back({head});
    }
    return groups;
}

} // namespace ktx::detail

int CKeObj::PurgePass(int, unsigned, float) { return 0; }

int CKeObj::CleaningHeightTarget() const {
    const tag_PRINT_PARAM &p = Param();
    // Example: reference 5.0 mm, cleaning height 1.5 mm, 0.01 mm per step gives kHeadZero + 350.
    return TruncInt((p.headHeightReference - p.cleaningHeight) / m_headHeightMmPerStep) + kHeadZero;
}

int CKeObj::CleanHead(int *abort, int, unsigned) {
    const tag_PRINT_PARAM &p = Param();
    const UINT32 flags = p.cleaningFlags;
    const INT32 wipeX = WipeX();
    UV_SetLampDoor(0, 0, 0);
    // Read before idle flash goes off, or the flash would never be put back on.
    const int flashing = GetFlashPrintState();
    SetFlashPrint(0);
    CMH_SetDetectorPos(0);
    MOV_WaitUntilXStop();
    const INT32 start = MOV_GetXPosition();

    int result = 1;
    // The carriage goes to the wipe X for a push, or for a flash without the wipe; the wipe
    // positions the carriage itself.
    if ((flags & kFlagInkPush) || ((flags & kFlagHighFlash) && !(flags & kFlagWipe))) {
        MoveCarriage(0, 1, start - wipeX, 1);
        MOV_WaitUntilXStop();
    }
    // The operator pushes ink at the station meanwhile.
    if (flags & kFlagInkPush) {
        Sleep(3000);
        if (!Wait(kPushWaitMs, 10, abort)) result = 0;
    }
    // The wipe must return exactly 1; each later step runs only while the result is still 1.
    if (result && (flags & kFlagWipe) && DoCleanShoveInkHead(abort, 0) != 1) result = 0;
    if (result && (flags & kFlagHighFlash) && p.flashJetTimeLimit != 0) {
        if (!CheckCarriagePosition(wipeX, 0) || !HighFlashJet(abort) || Aborted(abort)) result = 0;
    }
    if (!m_taskActive && !CheckCarriagePosition(start, 0)) result = 0;
    // Idle flash is restored on every outcome when it was on at entry.
    if (flashing) SetFlashPrint(1);
    return result;
}

int CKeObj::DoCleanShoveInkHead(int *abort, int returnBack) {
    const tag_PRINT_PARAM &p = Param();
    MOV_WaitUntilXStop();
    const INT32 start = MOV_GetXPosition();
    const OperatorCancel cancel(*this);
    const INT32 stroke = MmToDots(p.rollClip, p.xDpi);
    // The strokes run between the wipe X and one stroke beyond it, away from home; a carriage
    // that stands beyond that range starts at the far end.
    INT32 move = start - WipeX();
    int direction = 0;
    if (move < 0 && -move > stroke / 2) {
        move += stroke;
        direction = 1;
    }
    MoveCarriage(0, 1, move, 1);
    Sleep(100);
    if (!CheckCarriagePosition(start - move, 0)) return 0;
    if (HeadHeightUnit()) {
        const int height = CleaningHeightTarget();
        if (p.cleaningHeight != 0 && CMH_CompareSpecHeight(height) &&
            !CMH_CarMoveTo(height, abort, 0)) {
            CMH_CarVHBackZero(abort, 1);
            return -2;
        }
    }
    SYS_SetCleaner(1);
    bool stopped = false;
    // 2 × cleanCycles strokes with 210 ms of pause each; an abort or cancel is checked after each
    // stroke.
    for (INT64 i = 0; i < 2 * INT64{p.cleanCycles} && !stopped; ++i) {
        MoveCarriage(direction, 0, stroke, 1);
        Sleep(10);
        direction ^= 1;
        stopped = Aborted(abort) || cancel.Requested();
        Sleep(200);
    }
    SYS_SetCleaner(0);
    // Machines without the head-height unit have no print height to go back to.
    if (HeadHeightUnit()) CMH_CarVHMovDest(nullptr, 0, 1);
    Sleep(100);
    if (stopped) return 0;
    // With returnBack the result is the check that the carriage stands exactly where it started; a
    // stopped wipe gives 0.
    return returnBack ? CheckCarriagePosition(start, 0) : 1;
}

int CKeObj::CleanHead_STD_WIPE(int *abort, unsigned) {
    const tag_PRINT_PARAM &p = Param();
    const INT32 wipeX = WipeX();
    const DWORD settle = SettleMs();
    const OperatorCancel cancel(*this);
    // When the capping height is not safe, the head goes to its print height first; failure
    // returns 0.
    if (!CheckCapingHeightIsSecurity(0) && !CMH_CarVHMovDest(abort, 0, 1)) return 0;
    const INT32 tolerance = TruncInt(p.xDpi / 10);
    const INT32 distance = MOV_GetXPosition() - wipeX;
    // The carriage moves only when it is more than a tenth of xDpi away from the wipe X.
    if (std::abs(distance) > tolerance) {
        MoveCarriage(0, 1, distance, 0);
        if (!WaitWhileMoving(abort)) return -2;
        if (!CheckCarriagePosition(wipeX, tolerance)) return 0;
    }
    if (!CMH_CarMoveTo(CleaningHeightTarget(), abort, 0)) {
        CMH_CarVHBackZero(abort, 1);
        return -2;
    }
    if (p.cleaningFlags & kFlagInkPush) {
        if (!PushInk(10, abort)) return 0;
        Sleep(100);
        if (!Wait(settle, 10, abort)) return 0;
    }
    SYS_SetCleaner(1);
    Sleep(1000);
    // The cleaner runs 1 s plus cleanCycles + 1 further seconds: cleanCycles 3 gives 5 s, a
    // negative count 1 s.
    for (INT64 i = 0; i <= INT64{p.cleanCycles}; ++i) {
        if (Aborted(abort) || cancel.Requested()) break;
        Sleep(1000);
    }
    SYS_SetCleaner(0);
    Sleep(100);
    // The flash fires here without a check of the flag; the result is the return to the print
    // height.
    HighFlashJet(abort);
    return CMH_CarVHMovDest(abort, 0, 1);
}

int CKeObj::CleanHead_Caping(int *abort, int, unsigned) {
    const tag_PRINT_PARAM &p = Param();
    MOV_WaitUntilYStop();
    const INT32 media = MediaPosition();
    const INT32 target = ktx::MmToYUnits(p.wipeXPos, p.yDpi);
    const int flashing = GetFlashPrintState();
    FlashOff();
    CMH_SetDetectorPos(0);
    // The media moves to the wipe position at speed 3; the carriage must then stand within a
    // twentyfifth of xDpi of the station.
    MOV_MoveY(0, 3, target - media, 0, 1);
    if (!CheckYAxisPos(target, abort)) return 0;
    MOV_WaitUntilXStop();
    const INT32 station = StationX();
    MoveCarriage(0, 1, MOV_GetXPosition() - station, 1);
    if (!CheckCarriagePosition(station, TruncInt(p.xDpi / 25))) return 0;
    if (p.cleaningFlags & kFlagWipe) DoCleanShoveInkHead(abort, 0);
    if ((p.cleaningFlags & kFlagHighFlash) && p.flashJetTimeLimit != 0) HighFlashJet(abort);
    // Idle flash is restored only when the media is confirmed back at its position on entry; the
    // sequence returns 1 whatever the wipe and flash returned.
    if (CheckYAxisPos(media, abort) && flashing) SetFlashPrint(1);
    return 1;
}
