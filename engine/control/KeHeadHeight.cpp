// The head-height unit: the carriage vertical motor (moves by a distance, to an encoder target,
// back to the zero at the top, to the print height), the media-height measurement with the
// retractable detector, and the safety test every carriage travel asks first.
#include "engine/control/KeObj.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "records/Units.h"
#include "engine/control/detail/Motion.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cmath>

using namespace ktx::detail;
using ktx::MmToDots;


namespace {

// Bits of the vertical motor's limit state word; kTop tests true when either the upper limit or
// the zero switch bit is set.
constexpr DWORD kUpperLimit = 0x80, kZeroSwitch = 0x20, kDetector = 0x40;
constexpr DWORD kTop = kUpperLimit | kZeroSwitch;
// The longest any poll of a vertical move waits; with 100 ms polls in CMH_CarMove, this is about
// 980 polls.
constexpr DWORD kMoveToLimitMs = 98000;
constexpr int kPolls = 2000, kDescentPolls = 1800;
// CMH_CarMoveTo treats a target nearer than kMinMove as already reached; kMinMargin is the least
// margin the safety test adds, whatever the caller passes.
constexpr double kMinMove = 0.1;       // mm
constexpr double kMinMargin = 1.5;     // mm
constexpr int kZeroTolerance = 50;     // encoder counts

// The limit state word, read fresh on each call; loops that test it twice read the board twice.
DWORD State() { return MCA_GetCarVmLmtState(); }

// The motor's run bit of the state word, by card type.
bool Running(DWORD state) {
    // Card type 12 reports its run bit at 0x400, every other card at 0x800.
    return (state & (Param().cardType == 12 ? 0x400u : 0x800u)) != 0;
}

// A state bit that a second reading after `ms` confirms.
bool Confirmed(DWORD bits, DWORD ms) {
    // Returns false at once, without sleeping, when the first read lacks the bits; a set bit must
    // survive the second read to count, so a single-read glitch is ignored.
    if (!(State() & bits)) return false;
    Sleep(ms);
    return (State() & bits) != 0;
}

INT32 Encoder() { return static_cast<INT32>(MCA_GetCarVmPos()); }

double StepsPerMm() { return Param().headHeightStepsPerMm; }

// The motor speed in steps: headHeightSpeed times steps per mm, truncated.
INT Speed() { return TruncInt(Param().headHeightSpeed * StepsPerMm()); }

} // namespace

// Returns 0 when an enabled cleaner or capping input reads 0, or the detector is down; 1 with no
// head-height unit. Otherwise the head position plus the margin (at least 1.5 mm) must not reach
// the media surface or pass 2 mm below the reference. Example: reference 20, thickness 2, position
// 10, margin 0 gives depth 11.5, within both 18 and 22, so 1.
int CKeObj::CheckCapingHeightIsSecurity(float margin) {
    const tag_PRINT_PARAM &p = Param();
    if (HasOption(ktx::kOptCleanerInput) && SYS_GetCleanerState() == 0) return 0;
    if (HasOption(ktx::kOptCappingStation) && SYS_GetCapState() == 0) return 0;
    if (!HeadHeightUnit()) return 1;
    if (MCA_GetMHDectorState() != 0) return 0;
    const double depth = CMH_GetCarVMHPos() + std::max<double>(margin, kMinMargin);
    return depth <= p.headHeightReference - p.mediaThickness &&
                   depth <= p.headHeightReference + 2.0
               ? 1
               : 0;
}

int CKeObj::CMH_CarMove(float mm, int wait, int *abort) {
    // Positive mm runs direction 1, the way that ends at the top bits; negative mm runs direction
    // 0 by the same magnitude.
    INT steps = TruncInt(StepsPerMm() * mm);
    INT direction = 1;
    if (steps < 0) {
        direction = 0;
        steps = -steps;
    }
    // A refused move returns 0, and so does an accepted move without waiting.
    if (!MCA_CarVmMov(direction, Speed(), steps) || !wait) return 0;
    bool aborted = false;
    const bool ended = PollUntil(100, kMoveToLimitMs, [&] {
        const DWORD state = State();
        // An upward run ends on top bits seen in two reads; a downward run ends when the detector
        // bit is set.
        if (direction == 1 ? (state & kTop) && (State() & kTop) : (state & kDetector) != 0)
            return true;
        if (Aborted(abort)) {
            MCA_StopCarVmMov(0);
            aborted = true;
            return true;
        }
        return !Running(State());
    });
    if (!ended) MCA_StopCarVmMov(0); // a motor that runs without end
    // A motor that stopped by itself before a switch also counts as success; only a timeout or an
    // abort gives 0.
    return ended && !aborted ? 1 : 0;
}

// In zero mode the encoder is preset travel plus 100 mm above zero and the run goes up over travel
// plus 20 mm, with the board's zero reset on. Only the top switch ends it with success, because
// the reached test is skipped there.
int CKeObj::CMH_CarMoveTo(int target, int *abort, int) {
    const tag_PRINT_PARAM &p = Param();
    const double mmPerCount = m_headHeightMmPerStep;
    const bool zeroMode = target == kHeadZero;
    double distance = 0; // mm, positive downwards
    if (zeroMode) {
        MCA_SetCarVmPos(kHeadZero + TruncInt((p.headHeightTravel + 100) / mmPerCount));
        distance = -(p.headHeightTravel + 20.0);
        MCA_EnableZeroResetEncVal(1);
    } else {
        // Positive means the target count is larger, so the move is downwards (direction 0).
        // Example: target 1500, encoder 1000, 0.01 mm per count gives 5 mm down.
        distance = (static_cast<double>(target) - Encoder()) * mmPerCount;
        if (std::fabs(distance) < kMinMove) return 1;
    }
    INT steps = TruncInt(StepsPerMm() * distance);
    // With axis flag 0x80 the step count is doubled.
    if (p.axisFlags & 0x80) steps *= 2;
    INT direction = 0;
    if (steps < 0) {
        steps = -steps;
        direction = 1;
    }
    if (direction == 0) {
        // A descent with a gap above the detector limit lowers the detector to guard the way down.
        // Otherwise the negative limit is disabled and the detector raised.
        if (p.printGap > p.detectorGapLimit) {
            CMH_SetDetectorPos(1); // the detector guards the descent
            Sleep(500);
        } else {
            MCA_EnableNegLimit(0);
            CMH_SetDetectorPos(0);
        }
    }
    MCA_CarVmMov(direction, Speed(), steps);
    const ULONGLONG start = GetTickCount64();
    Sleep(100);
    int result = 0;
    for (;;) {
        const INT32 encoder = Encoder();
        const bool reached = direction == 1 ? encoder <= target : encoder >= target;
        if (reached && !zeroMode) {
            result = 1;
            break;
        }
        // An upward run that meets the top switch succeeds in both modes.
        if (direction == 1 && Confirmed(kTop, 1)) {
            result = 1;
            break;
        }
        if (GetTickCount64() - start > kMoveToLimitMs) break;
        // The run bit is read twice; either read showing it running keeps the loop going.
        if (Running(State()) || Running(State())) {
            if (Aborted(abort)) break;
            Sleep(10);
            continue;
        }
        // A motor that stopped on its own: success for a target move, failure in zero mode, which
        // needs the top switch.
        result = zeroMode ? 0 : 1;
        break;
    }
    if (zeroMode) MCA_EnableZeroResetEncVal(1);
    MCA_StopCarVmMov(0);
    MCA_EnableZeroResetEncVal(0);
    // The detector is raised after every end of the move, success or not.
    CMH_SetDetectorPos(0);
    return result;
}

int CKeObj::CMH_CarMoveTo(float mm, int *abort) {
    // Subtracting mm in counts makes the target smaller, so positive mm raises the heads by that
    // distance.
    return CMH_CarMoveTo(Encoder() - TruncInt(mm / m_headHeightMmPerStep), abort, 0);
}

// Runs up with the negative limit on. An encoder that stays unchanged for more than 10 consecutive
// polls counts as standing at the top: the motor is stopped, the counter preset to kHeadZero and 1
// returned. A motor stop, an abort or 2000 polls give 0.
int CKeObj::CMH_CarMoveToZeroNoLmt(int *abort) {
    INT32 last = Encoder();
    MCA_EnableNegLimit(1);
    if (!MCA_CarVmMov(1, Speed(), TruncInt(Param().headHeightTravel * StepsPerMm()))) return 0;
    Sleep(10);
    int result = 0, unchanged = 0;
    for (int poll = 0; poll < kPolls; ++poll) {
        const INT32 encoder = Encoder();
        if (encoder == last) {
            Sleep(50);
            if (++unchanged > 10) {
                MCA_StopCarVmMov(0);
                MCA_SetCarVmPos(kHeadZero);
                result = 1;
                break;
            }
        } else {
            unchanged = 0;
        }
        last = encoder;
        if (!Running(State()) || Aborted(abort)) break;
        Sleep(100);
    }
    MCA_StopCarVmMov(0);
    return result;
}

int CKeObj::CMH_CarVHBackZero(int *abort, int) {
    MCA_StopCarVmMov(1);
    if (!CMH_CarMoveTo(kHeadZero, abort, 0)) return 0;
    // The capped flag is cleared only when the move to zero succeeded.
    m_capped = 0;
    return 1;
}

int CKeObj::CMH_CarVHMovDest(int *abort, int withoutThickness, int capCheck) {
    const tag_PRINT_PARAM &p = Param();
    if (m_capped && capCheck) DoPrintHeadCaping(0, abort);
    // Example: reference 20, gap 2, thickness 1 gives 17 mm; at 0.01 mm per count the target is
    // 1700 counts past kHeadZero.
    const double depth =
        p.headHeightReference - p.printGap - (withoutThickness ? 0.0 : p.mediaThickness);
    const int target = TruncInt(depth / m_headHeightMmPerStep) + kHeadZero;
    CMH_SetDetectorPos(0);
    const int result = CMH_CarMoveTo(target, abort, 0);
    // The negative limit and the mechanical height lock are re-enabled whatever the move returned.
    MCA_EnableNegLimit(1);
    MCA_LockMecHeight(1);
    if (result) m_capped = 0;
    return result;
}

int CKeObj::CMH_AutoDetected(int *abort, int raiseFull) {
    const tag_PRINT_PARAM &p = Param();
    MCA_EnableNegLimit(1);
    // The measuring position: window high minus the print origin and 500 mm, but never below
    // FromHome(xTravel).
    INT32 x = p.carriageWindowHigh - MmToDots(p.printOriginX, p.xDpi) - MmToDots(500, p.xDpi);
    x = std::max(x, FromHome(p.xTravel));
    auto fail = [&](int code) {
        MCA_StopCarVmMov(1);
        CMH_SetDetectorPos(0);
        return code;
    };
    auto aborted = [&] {
        MOV_StopAll(0);
        return fail(-6);
    };

    // Raise the heads first.
    const INT32 start = Encoder();
    // Only with the top axis flag set are the heads raised before measuring. raiseFull raises over
    // the whole travel and then requires the encoder within 50 counts of zero.
    const bool raise = (p.axisFlags & 0x80000000u) != 0;
    if (raise) {
        FlashOff();
        MCA_EnableZeroResetEncVal(1);
        const double mm = raiseFull ? p.headHeightTravel : p.headHeightReference;
        MCA_CarVmMov(1, Speed(), TruncInt(mm * StepsPerMm()));
        Sleep(10);
        int ended = 0; // 1 at the top, -1 stopped short (with raiseFull: a fault)
        for (int poll = 0; poll < kPolls && !ended; ++poll) {
            if (Confirmed(kTop, 10)) {
                MCA_StopCarVmMov(1);
                ended = 1;
            } else if (!Running(State())) {
                ended = -1;
            } else if (Aborted(abort)) {
                MCA_EnableZeroResetEncVal(0);
                return aborted();
            } else {
                Sleep(100);
            }
        }
        MCA_EnableZeroResetEncVal(0);
        if (ended == -1 && raiseFull) return fail(-1);
        if (ended == 0) return fail(-2);
        if (raiseFull && std::abs(Encoder() - kHeadZero) > kZeroTolerance) return fail(-3);
    }

    // The carriage to the measuring position, on machines that move it.
    if (p.machineKind != ktx::kMachineFlatbed && p.machineKind != ktx::kMachineRoll) {
        // After a raise, an encoder still at its start, unless that start was zero, means the
        // motor did not move (-9).
        if (raise && Encoder() == start && start != kHeadZero) return fail(-9);
        if (!CheckCapingHeightIsSecurity(0)) return fail(-10);
        MoveCarriage(0, MmToDots(200, p.xDpi), MOV_GetXPosition() - x, 1);
        bool stood = false;
        while (!stood) {
            if (Aborted(abort)) return aborted();
            const INT32 before = MOV_GetXPosition();
            Sleep(100);
            // The carriage stands when it reports no motion and its position is unchanged over 100
            // ms.
            stood = !MOV_XIsMoving(nullptr) && MOV_GetXPosition() == before;
        }
    }

    // Down with the lowered detector until it touches the media.
    return MeasureDescent(kDescentPolls, abort);
}

// Codes: 0 when the detector touched, -4 when the motor stopped without touching, -6 on abort, -5
// when the polls ran out. Only on 0 is the encoder, read after a 500 ms settle, stored as the
// head-height position.
int CKeObj::MeasureDescent(int polls, int *abort) {
    CMH_SetDetectorPos(1);
    Sleep(500);
    MCA_CarVmMov(0, Speed(), TruncInt(StepsPerMm() * Param().headHeightTravel));
    int code = -5;
    for (int poll = 0; poll < polls && code == -5; ++poll) {
        if (Confirmed(kDetector, 1)) {
            MCA_StopCarVmMov(1);
            code = 0;
        } else if (!Running(State())) {
            code = -4;
        } else if (Aborted(abort)) {
            MOV_StopAll(0);
            code = -6;
        } else {
            Sleep(100);
        }
    }
    if (code != 0) MCA_StopCarVmMov(1);
    CMH_SetDetectorPos(0);
    if (code != 0) return code;
    Sleep(500);
    Info().headHeightPosition = Encoder();
    return 0;
}

int CKeObj::CMH_SetPosVal(int value) { return MCA_SetCarVmPos(value); }

// For cards 6, 8, 12, 14 and 16, value is the encoder; for others it is the upper 16 bits of the
// state word. The whole state word is returned either way.
unsigned CKeObj::CMH_GetModuleState(unsigned &value) {
    const DWORD state = MCA_GetCarVmLmtState();
    switch (Param().cardType) {
    case 6:
    case 8:
    case 12:
    case 14:
    case 16:
        value = MCA_GetCarVmPos();
        break;
    default:
        value = state >> 16;
        break;
    }
    return state;
}

float CKeObj::CMH_GetCarVMHPos() {
    return static_cast<float>((Encoder() - kHeadZero) * static_cast<double>(m_headHeightMmPerStep));
}

int CKeObj::CMH_SetDetectorPos(int lower) {
    if (!HeadHeightUnit()) return 1;
    // While a task is active, the detector is always raised, whatever the caller asks.
    return MCA_SetMHDetectorPos(m_taskActive ? 0 : lower);
}

// 1 while the encoder is below the target count.
int CKeObj::CMH_CompareSpecHeight(int target) { return Encoder() < target ? 1 : 0; }

// --- The variants of one customer's machines -----------------------------------------------------

namespace {

constexpr DWORD kVariantLimitMs = 60000;
constexpr int kVariantDescentPolls = 1200;

// Polls a running motor until `done`; false on abort, a stop short of it or after 60 s.
bool RunUntil(const std::function<bool()> &done, int *abort) {
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        if (done()) return true;
        if (Aborted(abort) || !Running(State()) || GetTickCount64() - start >= kVariantLimitMs)
            return false;
        Sleep(10);
    }
}

} // namespace

// Zero mode presets the counter above zero, then optionally raises up to 10 mm to the upper limit.
// It then runs down with the negative limit off until the zero switch is confirmed or the board's
// reset makes the encoder read kHeadZero.
int CKeObj::CMH_CarMoveTo_KASPO(int target, int *abort, int raiseFirst) {
    const tag_PRINT_PARAM &p = Param();
    const double mmPerCount = m_headHeightMmPerStep;
    int result = 1;
    if (target == kHeadZero) {
        MCA_SetCarVmPos(kHeadZero + TruncInt((p.headHeightTravel + 100) / mmPerCount));
        CMH_SetDetectorPos(0);
        if (raiseFirst && !(State() & kUpperLimit)) {
            // At most 10 mm up: a motor that stops short goes on with the search below.
            MCA_CarVmMov(1, Speed(), TruncInt(10 * StepsPerMm()));
            RunUntil([] { return (State() & kUpperLimit) != 0; }, abort);
            // A raise still running after RunUntil, timed out, or an abort skips the search and
            // returns 0.
            result = Aborted(abort) || Running(State()) ? 0 : 1;
            MCA_StopCarVmMov(0);
        }
        if (result) {
            MCA_EnableZeroResetEncVal(1);
            MCA_EnableNegLimit(0);
            MCA_CarVmMov(0, Speed(), TruncInt(p.headHeightTravel * StepsPerMm()));
            result = RunUntil([] { return Confirmed(kZeroSwitch, 1) || Encoder() == kHeadZero; },
                              abort)
                         ? 1
                         : 0;
        }
    } else {
        const double distance = (static_cast<double>(Encoder()) - target) * mmPerCount;
        const DWORD limit = distance > 0 ? (kZeroSwitch | kDetector) : kUpperLimit;
        // Already on the limit in the direction of travel, or with no distance: 1 without moving.
        if (distance == 0 || (State() & limit)) return 1;
        if (State() & kZeroSwitch) MCA_EnableZeroResetEncVal(1);
        const INT direction = distance > 0 ? 1 : 0;
        // The step count is 1.2 times the distance so the motor does not stop before the encoder
        // passes the target; the encoder test stops it.
        MCA_CarVmMov(direction, Speed(), TruncInt(std::fabs(distance) * 1.2 * StepsPerMm()));
        result = RunUntil(
                     [&] { return direction ? Encoder() <= target : Encoder() >= target; }, abort)
                     ? 1
                     : 0;
    }
    MCA_StopCarVmMov(0);
    MCA_EnableNegLimit(1);
    MCA_EnableZeroResetEncVal(0);
    return result;
}

int CKeObj::CMH_CarVHMovDest_KasPO(int *abort, int withoutThickness) {
    const tag_PRINT_PARAM &p = Param();
    const double mmPerCount = m_headHeightMmPerStep;
    // The sign is opposite to CMH_CarVHMovDest: gap plus thickness minus reference.
    const double depth =
        p.printGap + (withoutThickness ? 0.0 : p.mediaThickness) - p.headHeightReference;
    const int target = TruncInt(depth / mmPerCount) + kHeadZero;
    double distance = (static_cast<double>(target) - Encoder()) * mmPerCount; // down positive
    if (std::fabs(distance) < 0.2) return 1;
    CMH_SetDetectorPos(0);
    MCA_EnableNegLimit(0);
    auto start = [&](double factor) {
        const INT steps = TruncInt(distance * factor * StepsPerMm());
        MCA_CarVmMov(steps < 0 ? 1 : 0, Speed(), std::abs(steps));
    };
    // Starts with 10% extra. When the motor stops short, it restarts with 1% over the remaining
    // distance, until the target, the zero switch on the way up (result 0), an abort or 60 s.
    start(1.1);
    const bool up = distance < 0;
    const ULONGLONG begin = GetTickCount64();
    int result = 0;
    for (;;) {
        if (up ? Encoder() <= target : Encoder() >= target) {
            result = 1;
            break;
        }
        if (up && Confirmed(kZeroSwitch, 1)) break;
        if (Aborted(abort) || GetTickCount64() - begin >= kVariantLimitMs) break;
        if (!Running(State())) {
            distance = (static_cast<double>(target) - Encoder()) * mmPerCount;
            start(1.01);
        }
        Sleep(10);
    }
    MCA_StopCarVmMov(0);
    MCA_EnableNegLimit(1);
    if (result) m_capped = 0;
    return result;
}

// The raise goes up by detectorDistance until the upper limit is confirmed: -2 when 2000 polls
// pass without it, -6 on abort. The descent then gets 1200 polls.
int CKeObj::CMH_AutoDetected_KASPO(int *abort, int raiseFirst) {
    const tag_PRINT_PARAM &p = Param();
    auto fail = [&](int code) {
        MCA_StopCarVmMov(1);
        CMH_SetDetectorPos(0);
        return code;
    };
    if (raiseFirst) {
        MCA_CarVmMov(1, Speed(), TruncInt(p.detectorDistance * StepsPerMm()));
        bool top = false;
        for (int poll = 0; poll < kPolls && !top; ++poll) {
            if (Confirmed(kUpperLimit, 10)) {
                MCA_StopCarVmMov(1);
                top = true;
            } else if (Aborted(abort)) {
                return fail(-6);
            } else {
                Sleep(100);
            }
        }
        if (!top) return fail(-2);
    }
    return MeasureDescent(kVariantDescentPolls, abort);
}
