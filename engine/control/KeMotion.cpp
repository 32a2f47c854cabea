// Motion axes of the device controller: positions, the operator's jog moves, the corrective
// positioning loops every device sequence uses, the axis configuration, the dual-Y limit, the
// roll or flat working mode and the Y recount of the print loop.
#include "engine/control/KeObj.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "records/Units.h"
#include "records/SharedField.h"
#include "engine/control/detail/Motion.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

using namespace ktx::detail;
using ktx::MmToDots;
using ktx::MmToYUnits;

namespace ktx::detail {

// Converts in two steps. A non-finite value gives 0. Any other value is first pinned to the INT32
// range and then truncated toward zero. For example, 3.9 gives 3, -3.9 gives -3, and 1e12 gives
// 2147483647.
INT32 TruncInt(double value) {
    if (!std::isfinite(value)) return 0;
    value = std::clamp(value, static_cast<double>(std::numeric_limits<INT32>::min()),
                       static_cast<double>(std::numeric_limits<INT32>::max()));
    return static_cast<INT32>(value);
}

// Returns false and leaves *scale untouched when the encoder scale is zero or not finite. Callers
// start their scale at 0 and return early on false, so no later division uses a zero scale.
bool YScale(double *scale) {
    const double s = Param().yEncoderScale;
    if (!std::isfinite(s) || s == 0.0) return false;
    *scale = s;
    return true;
}

// Gives the encoder counts past the base, divided by the scale and truncated. For example, an
// encoder at base + 960 with scale 2.0 gives 480. Without a usable scale the result is 0.
INT32 MediaUnits(INT32 encoder, INT32 base) {
    double scale = 0;
    if (!YScale(&scale)) return 0;
    return TruncInt((static_cast<double>(encoder) - base) / scale);
}

// The base depends on the transport: mode 2 counts from the take-up base, and every other mode
// counts from the plain Y base.
INT32 MediaPosition() {
    return MediaUnits(MOV_GetYPosition(), Param().yTransportMode == 2 ? kYBaseTakeUp : kYBase);
}

void FlashOff() { IMG_SetFlashPrint(0.0f, 1.0f, 1.0f, 3); }

// The step runs before any time check, so a step that is already true returns at once without
// sleeping. kForever never times out. The result is false only when the limit runs out first.
bool PollUntil(DWORD periodMs, DWORD limitMs, const std::function<bool()> &step) {
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        if (step()) return true;
        if (limitMs != kForever && GetTickCount64() - start >= limitMs) return false;
        Sleep(periodMs);
    }
}

} // namespace ktx::detail

namespace {

// These are the most corrections the carriage and media loops make before giving up. The media
// move is also stopped early once it comes within 40 units of its target.
constexpr int kCarriageCorrections = 6;
constexpr int kMediaCorrections = 7;
constexpr INT32 kMediaWatchTolerance = 40;

// The longest the media may take back to its zero switch.
constexpr DWORD kBackToZeroLimitMs = 10 * 60 * 1000;

// Reads a T at a byte offset of the parameter record through memcpy, so the field needs no
// alignment. The offset plus sizeof(T) must lie inside the record.
template <class T> T FieldAt(const tag_PRINT_PARAM &p, size_t offset) {
    T value;
    std::memcpy(&value, reinterpret_cast<const BYTE *>(&p) + offset, sizeof value);
    return value;
}

// The axis configuration record: the parameter record's axis block with the X and Y values
// and the roll-machine flag of the board.
struct AxisConfig {
    BYTE bytes[88];
};
// The record is sent to the move card as raw bytes, so its size must stay at 88.
static_assert(sizeof(AxisConfig) == 88);
// The axis block is copied from byte 44 of the parameter record. The X, Y and flag offsets count
// from the start of this 88-byte record, not from the parameter record.
constexpr size_t kAxisBlockAt = 44, kRecordX = 48, kRecordY = 52, kRecordFlags = 56;
constexpr UINT32 kRecordRollFlag = 0x20000000;

// The copied block has three words replaced. X gets the acceleration distance in dots times the
// factor over 2000; for example, 600 dots with factor 1000 gives 300. Y gets the same in 1/48 Y
// dots. The roll flag is set or cleared to match the machine.
AxisConfig BuildAxisConfig() {
    const tag_PRINT_PARAM &p = Param();
    AxisConfig r;
    std::memcpy(r.bytes, reinterpret_cast<const BYTE *>(&p) + kAxisBlockAt, sizeof r.bytes);
    const INT32 x = TruncInt(MmToDots(p.xAccelDistance, p.xDpi) * static_cast<double>(p.xAccelFactor) /
                             2000.0);
    const INT32 y = TruncInt(static_cast<double>(MmToDots(p.yAccelDistance, p.yDpi)) * 48.0 *
                             p.yAccelFactor / 2000.0);
    UINT32 flags = 0;
    std::memcpy(&flags, r.bytes + kRecordFlags, 4);
    flags = RollMachine() ? flags | kRecordRollFlag : flags & ~kRecordRollFlag;
    std::memcpy(r.bytes + kRecordX, &x, 4);
    std::memcpy(r.bytes + kRecordY, &y, 4);
    std::memcpy(r.bytes + kRecordFlags, &flags, 4);
    return r;
}

// The axis record goes to the move card together with 300 mm expressed in X dots.
void SendAxisConfig() {
    const AxisConfig record = BuildAxisConfig();
    MOV_UpdateConfig(record.bytes, MmToDots(300, Param().xDpi));
}

bool XRuns() { return MOV_XIsMoving(nullptr) != 0; }
bool YRuns() { return MOV_YIsMoving(nullptr, nullptr) != 0; }

} // namespace

// A failed read returns -1, which the caller sees as 0xFFFFFFFF after the unsigned cast.
unsigned CKeObj::GetCarriagePosition() {
    const INT position = MOV_GetXPosition();
    // A read that failed on a lost link (or a board never found) raises the reconnect request,
    // which the application's status poll serves (it reads the carriage every cycle).
    if (position == -1 && !SYS_UsbComIsOk()) ktx::SharedStore(Info().printState[0], 1);
    return static_cast<unsigned>(position);
}

unsigned CKeObj::GetMaterialPosition() { return static_cast<unsigned>(MOV_GetYPosition()); }

// Returns 0 until the origin has been found, because the media count has no reference before then.
int CKeObj::GetCurYPosition() { return m_originFound ? MediaPosition() : 0; }

int CKeObj::GetAxisYPosition(int &y, int &y2) {
    y = MediaUnits(MOV_GetYPosition(), kYBase);
    y2 = MediaUnits(MOV_GetZPosition(), kYBase);
    return 1;
}

// Jogs one axis and returns 1 when the jog is issued. Axes 5, 6 and 7 return 0 even when a move
// was sent. Nothing moves while the crash stop is latched.
int CKeObj::ManualMove(unsigned axis, int direction, unsigned speed, unsigned distance,
                       unsigned index, unsigned flags) {
    if (MOV_GetCrashStopState()) return 0;
    const tag_PRINT_PARAM &p = Param();
    const INT spd = static_cast<INT>(speed);
    const INT wait = static_cast<INT>(index);
    switch (axis) {
    case 0: {
        // The jog mark records the direction the operator asked for, before the head-option
        // inversion.
        m_jogMarkX = direction;
        if (p.headOption != 0) direction = !direction;
        MOV_StopXMove(0);
        MOV_WaitUntilXStop();
        // The X stop is awaited first. A capped carriage, or heads below the safe height, refuses
        // the jog.
        if (m_capped || !CheckCapingHeightIsSecurity(0)) return 0;
        FlashOff();
        const INT64 position = MOV_GetXPosition();
        // The room is the distance to the travel end in the chosen direction. Direction 1 runs
        // toward home; the other direction runs toward home plus the origin offset minus the
        // travel. For example, at kHome - 1000 with direction 1, a 5000-dot jog is cut to 1000
        // unless flag bit 0 lifts the limit.
        INT64 room = direction ? kHome - position
                               : position - (INT64{kHome} + p.xOriginOffset - p.xTravel);
        room = std::max<INT64>(room, 0);
        INT64 d = distance;
        if (!(flags & 1)) d = std::min(d, room);
        CMH_SetDetectorPos(0);
        MoveCarriage(direction, spd, static_cast<INT>(d), wait);
        return 1;
    }
    case 1: {
        m_jogMarkY = direction;
        // The Y direction is inverted, and the jog limited by media distance, only on a flatbed in
        // flat mode (mode 0).
        const bool flat = Flatbed() && ktx::Device().rollOrFlatMode.load() == 0;
        if (flat) direction = !direction;
        MOV_StopYMove(0);
        INT64 d = distance;
        if (flat) {
            const INT64 position = MediaPosition();
            INT64 room = direction ? position : INT64{p.mediaDistance} - position;
            room = std::max<INT64>(room, 0);
            if (!(flags & 1)) d = std::min(d, room);
        }
        // The shared manual-move flag is raised only when a real distance remains after clipping.
        if (d != 0) ktx::SharedStore(Info().manualMoveFlag, 1);
        INT option = 1;
        // On a dual-Y machine, flag bits 2 and 3 disable the first and second Y outputs, and bit 1
        // selects option 0. Driver type 8 forces option 1 on every machine.
        if (!SingleYDrive()) {
            MOV_EnableYOutput(!(flags & 4), !(flags & 8));
            option = (flags & 2) ? 0 : 1;
        }
        if (p.driverType == 8) option = 1;
        CMH_SetDetectorPos(0);
        m_lastYDirection = direction;
        MOV_MoveY(direction, spd, static_cast<INT>(d), wait, option);
        // Direction 0 arms the TCM Y move and clears its line stop. Any other direction disarms
        // it.
        if (direction == 0) {
            m_tcmYMoveEnable = 1;
            m_tcmLineStop = 0;
        } else {
            m_tcmYMoveEnable = 0;
        }
        return 1;
    }
    case 2:
        m_jogMarkHead = direction;
        // Without a head-height unit, this axis drives the roll clip. With one, direction 1 raises
        // the head by the full travel. Lowering first sets the detector position when axis-flag
        // bit 30 is on.
        if (!HeadHeightUnit()) return MOV_MoveRollClip(direction, p.rollClip);
        MCA_EnableNegLimit(1);
        if (direction == 1) return CMH_CarMove(p.headHeightTravel, 0, nullptr);
        if (p.axisFlags & 0x40000000u) CMH_SetDetectorPos(1);
        return CMH_CarMove(-p.headHeightTravel, 0, nullptr);
    case 5: {
        INT sp = spd, dist = static_cast<INT>(distance);
        // Indices 1 to 4 replace the caller's speed and distance with values taken from the
        // parameter record. The speed factor is 0 for any other index.
        switch (index) {
        case 1:
            sp = TruncInt(p.specialAxis1Scale * p.specialAxis1Speed);
            dist = TruncInt(p.specialAxis1Scale * 20);
            break;
        case 2:
            sp = TruncInt(p.specialAxis2Scale * p.specialAxis2Speed);
            dist = TruncInt(p.specialAxis2Scale * 20);
            break;
        case 3:
            sp = FieldAt<INT32>(p, 57740);
            dist = FieldAt<INT32>(p, 57744);
            break;
        case 4:
            sp = TruncInt(FieldAt<float>(p, 57728) * FieldAt<float>(p, 57724));
            dist = TruncInt(FieldAt<float>(p, 57728) * 20);
            break;
        default:
            break;
        }
        const INT factor = index >= 1 && index <= 4 ? p.specialAxisSpeed[index - 1] : 0;
        // Marks the jog so that the next carriage move restores the X axis mask and configuration
        // through EndSpecialAxisJog.
        m_specialAxisJog = 1;
        MOV_MoveSpcAxis(static_cast<INT>(index), direction, sp, dist, 0, factor);
        return 0;
    }
    case 6:
        MOV_MoveRollClip(direction, 100.0f);
        return 0;
    case 7:
        MOV_MoveCapLifter(1000.0f, 0, direction);
        return 0;
    default:
        return 0;
    }
}

void CKeObj::ManualStopMove(unsigned axis, int mode) {
    // Axis values with bit 1 set (2, 3, 6 and 7) stop the TCM line and disarm its Y move.
    if (axis & 2) {
        m_tcmLineStop = 1;
        m_tcmYMoveEnable = 0;
    }
    // The stop codes do not follow ManualMove's axis numbers. Here 0 stops the head-height
    // carriage, 1 stops X, 2 stops Y, 3 stops everything and 6 stops the roll.
    switch (axis & 7) {
    case 0:
        if (HeadHeightUnit()) {
            MCA_StopCarVmMov(mode);
            CMH_SetDetectorPos(0);
        }
        break;
    case 1:
        MOV_StopXMove(mode);
        break;
    case 2:
        MOV_StopYMove(mode);
        break;
    case 3:
        MOV_StopAll(mode);
        break;
    case 6:
        MOV_StopRollMove();
        MOV_StopRollClip();
        break;
    default:
        break;
    }
    if ((axis & 7) == 1 || (axis & 7) == 3) EndSpecialAxisJog();
    // A zero test-stop flag triggers a full stop once and then sets the flag, so later calls skip
    // this until the flag is cleared again.
    if (ktx::Device().xTestStop.load() == 0) {
        MOV_StopAll(0);
        ktx::Device().xTestStop = 1;
    }
    // A non-zero stop mode re-enables both Y outputs on dual-Y machines, undoing any output
    // disabled by the jog flags.
    if (!SingleYDrive() && mode != 0) MOV_EnableYOutput(1, 1);
}

// Every carriage move first ends any special-axis jog, so X runs with its own mask and
// configuration.
int CKeObj::MoveCarriage(int direction, int speed, int distance, int wait) {
    EndSpecialAxisJog();
    return MOV_MoveX(direction, speed, distance, wait);
}

void CKeObj::EndSpecialAxisJog() {
    // Waits for X to stop before switching the axis mask back and resending the configuration. It
    // does nothing when no jog is active.
    if (!m_specialAxisJog) return;
    MOV_WaitUntilXStop();
    SYS_SwitchRicohXAxisMask(1);
    SendAxisConfig();
    m_specialAxisJog = 0;
}

// x is measured from home and y is the media position; each is first cut to its travel. X moves
// only beyond a tenth of an inch (xDpi/10, so 60 dots at 600 dpi). Y moves only on a flatbed and
// only beyond 1000 units. The result is 1 whether or not the poll was aborted or timed out.
int CKeObj::MoveCMVToSpecialPos(int x, int y, int wait, int *abort) {
    const tag_PRINT_PARAM &p = Param();
    x = std::min(x, p.xTravel);
    y = std::min(y, p.mediaDistance);
    FlashOff();
    const INT64 xMove = INT64{MOV_GetXPosition()} + x - kHome;
    const bool xStarted = std::llabs(xMove) > p.xDpi / 10;
    if (xStarted) MoveCarriage(0, 1, static_cast<INT>(xMove), 0);
    bool yStarted = false;
    if (Flatbed()) {
        const INT64 yMove = INT64{y} - MediaPosition();
        yStarted = std::llabs(yMove) > 1000;
        if (yStarted) MOV_MoveY(0, 1, static_cast<INT>(yMove), 0, 0);
    }
    Sleep(100);
    if (!wait) return 1;
    PollUntil(10, kStandStillLimitMs, [&] {
        if (Aborted(abort)) {
            MOV_StopXMove(0);
            if (Flatbed()) MOV_StopYMove(0);
            return true;
        }
        return !((xStarted && XRuns()) || (yStarted && YRuns()));
    });
    return 1;
}

// Corrects the carriage position step by step. After each move, the ratio of commanded to actual
// travel scales the next move. For example, an error of 1000 that leaves 200 moved 800, so the
// ratio is 1.25 and the next move is 250. The loop fails on a move beyond the travel, no motion, a
// ratio outside 0.1 to 5, or six corrections.
int CKeObj::CheckCarriagePosition(int target, int tolerance) {
    const tag_PRINT_PARAM &p = Param();
    MOV_WaitUntilXStop();
    Sleep(100);
    // A tolerance below 1 falls back to the member value, which InitKTX sets to a quarter inch of
    // dots.
    if (tolerance < 1) tolerance = m_carriageTolerance;
    INT64 error = INT64{MOV_GetXPosition()} - target;
    INT64 move = error;
    for (int corrections = 0; std::llabs(error) > tolerance;) {
        if (std::llabs(move) > p.xTravel) return 0;
        MoveCarriage(0, 0, static_cast<INT>(move), 1);
        Sleep(100);
        MOV_WaitUntilXStop();
        Sleep(800);
        const INT64 newError = INT64{MOV_GetXPosition()} - target;
        const INT64 moved = std::llabs(error - newError);
        if (moved == 0) return 0;
        const double ratio = std::fabs(static_cast<float>(move) / static_cast<float>(moved));
        if (ratio > 5 || ratio < 0.1) return 0;
        if (++corrections >= kCarriageCorrections) return 0;
        move = static_cast<INT64>(std::trunc(newError * ratio));
        error = newError;
    }
    return 1;
}

// Y error is target minus position, the reverse of the carriage sign. Here the ratio is damped by
// 0.98 and may range from 0.1 to 10, with seven corrections allowed. For example, an error of 2000
// that leaves 400 moved 1600, so the ratio is 1.25 × 0.98 = 1.225 and the next move is 490.
int CKeObj::CheckYAxisPos(int target, int *abort) {
    double scale = 0;
    if (!YScale(&scale)) return 0;
    Sleep(50);
    MOV_WaitUntilYStop();
    INT64 error = INT64{target} - MediaPosition();
    INT64 move = error;
    for (int corrections = 0; std::llabs(error) > kYTolerance;) {
        if (std::llabs(move) > kYMoveLimit) return 0;
        // A roll machine returns success when a backward correction would be needed, so any
        // overshoot is accepted as it stands.
        if (RollMachine() && move < 0) return 1; // the media never goes back on a roll
        MOV_MoveY(0, 0, static_cast<INT>(move), 0, 1);
        Sleep(100);
        bool aborted = false;
        PollUntil(1, kStandStillLimitMs, [&] {
            if (Aborted(abort)) {
                MOV_StopYMove(0);
                aborted = true;
                return true;
            }
            if (!YRuns()) return true;
            if (std::llabs(INT64{target} - MediaPosition()) <= kMediaWatchTolerance) {
                MOV_StopYMove(1);
                return true;
            }
            return false;
        });
        if (aborted) return 0;
        Sleep(200);
        const INT64 newError = INT64{target} - MediaPosition();
        const INT64 moved = std::llabs(error - newError);
        if (moved == 0) return 0;
        const double ratio =
            std::fabs(static_cast<float>(move) / static_cast<float>(moved) * 0.98f);
        if (ratio > 10 || ratio < 0.1) return 0;
        if (++corrections >= kMediaCorrections) return 0;
        move = static_cast<INT64>(std::trunc(newError * ratio));
        error = newError;
    }
    return 1;
}

// Settles for 300 ms only if Y was running. In task feed mode 2 nothing moves: the signed
// difference is returned for the caller to apply, and a backward difference on a roll machine is
// refused.
int CKeObj::MoveYToDestPos(int target) {
    double scale = 0;
    if (!YScale(&scale)) return 0;
    const bool ran = YRuns();
    MOV_WaitUntilYStop();
    if (ran) Sleep(300);
    const INT64 difference = INT64{target} - MediaPosition();
    if (std::llabs(difference) <= kYTolerance) return 1;
    if (std::llabs(difference) > kYMoveLimit) return 0;
    if (m_taskFeedMode == 2) {
        if (RollMachine() && difference < 0) {
            AfxMessageBox("Non counting travel set too large", MB_OK);
            return 0;
        }
        return static_cast<int>(difference);
    }
    return MOV_MoveY(0, 1, static_cast<INT>(difference), 0, 1);
}

// Near means within a tenth of an inch in 1/48 Y dots; for example, 600 dpi gives 2880. The return
// move runs back by the position plus a third of an inch, so the zero switch is passed even if the
// count is off. It stops on the switch, on reaching near, when Y stops, or after ten minutes.
int CKeObj::BackYZeroPos() {
    double scale = 0;
    if (!YScale(&scale)) return 0;
    auto atZero = [] { return MOV_GetYZeroSignal() || MOV_GetZZeroSignal(); };
    if (atZero()) return 1;
    const INT32 near = TruncInt(Param().yDpi * 48.0 / 10);
    INT32 position = MediaPosition();
    if (position < near) return 1;
    SYS_EnableYLimitFun(1);
    MOV_MoveY(1, 1, position + TruncInt(Param().yDpi * 48.0 / 3), 0, 1);
    Sleep(1);
    bool reached = false;
    PollUntil(1, kBackToZeroLimitMs, [&] {
        if (atZero() || MediaPosition() < near) {
            reached = true;
            return true;
        }
        return !YRuns();
    });
    MOV_StopYMove(1);
    return reached || atZero() ? 1 : 0;
}

// Returns 1 only if both axes stood still within the limit and no abort came first.
int CKeObj::WaitXYMovStop(int *abort) {
    bool aborted = false;
    const bool stood = PollUntil(100, kStandStillLimitMs, [&] {
        if (Aborted(abort)) {
            aborted = true;
            return true;
        }
        return !XRuns() && !YRuns();
    });
    return stood && !aborted ? 1 : 0;
}

// Refuses without a loaded board or a found origin, or when the capping position lies farther away
// than the whole travel. Otherwise it returns 1 whatever the correction loop reports.
int CKeObj::GoProtectedPos() {
    const tag_PRINT_PARAM &p = Param();
    if (SYS_DevIsLoaded() < 0 || !m_originFound) return 0;
    const INT32 target = FromHome(p.cappingXPos);
    if (std::llabs(INT64{MOV_GetXPosition()} - target) > p.xTravel) return 0;
    FlashOff();
    CheckCarriagePosition(target, 0);
    return 1;
}

int CKeObj::UpdateMovConfig() {
    // The axis configuration is not resent while a task is active.
    if (!m_taskActive) SendAxisConfig();
    return 1;
}

// Applies only to initialised dual-Y machines. The millimetre limit becomes encoder units as yDpi
// × mm × 48 / 25.4 × scale; for example, 600 dpi, 1 mm and scale 1 give 1133. The value is sent
// only when it differs from the last one sent.
int CKeObj::SetYSyncMaxoff() {
    const tag_PRINT_PARAM &p = Param();
    if (SingleYDrive() || !m_deviceInitialised) return 1;
    const float value = p.yDpi * p.ySyncMaxOffset * 48.0f / 25.4f * p.yEncoderScale;
    const INT32 offset = TruncInt(value);
    if (offset != ktx::Device().lastSyncOffset.load()) {
        MOV_SetMaxSyncOffset(offset);
        ktx::Device().lastSyncOffset = offset;
    }
    return 1;
}

// Restarting the processor is followed by a Y position reset to the base and by resending the sync
// offset.
int CKeObj::ResetDoubleYSyncCtl() {
    MOV_StopYMove(1);
    SYS_RestartDSP();
    MOV_SetYPosition(kYBase, 0);
    SetYSyncMaxoff();
    return 1;
}

// The mode is stored even on non-flatbeds, which return 1 without telling the board. For a
// non-zero mode the board is put in mode 0 first. The media is then brought to the roll position
// when more than 144 units away. A failed correction returns 0 and leaves the board in mode 0.
int CKeObj::SetRollOrFlatMode(int mode) {
    const tag_PRINT_PARAM &p = Param();
    ktx::Device().rollOrFlatMode = mode;
    if (!Flatbed()) return 1;
    MOV_StopYMove(1);
    if (mode != 0) {
        SYS_SetRollWorkMode(0);
        const INT32 target = MmToYUnits(p.rollPosition, p.yDpi);
        const INT64 away = INT64{target} - MediaPosition();
        if (std::llabs(away) > 144) {
            MOV_MoveY(0, p.ySpeedLevel, static_cast<INT>(away), 1, 1);
            Sleep(100);
            MOV_WaitUntilYStop();
            if (!CheckYAxisPos(target, nullptr)) return 0;
        }
    }
    return SYS_SetRollWorkMode(mode);
}

int CKeObj::GetRollMode() { return ktx::Device().rollOrFlatMode.load(); }

void CKeObj::EnableRollMode(int on) { m_rollModeEnable = on; }

// The first call resets the encoder to the base and zeroes the totals. Each later call adds the
// encoder change to the total; for example, base to base + 500 gives a step of 500. When the
// encoder leaves 0x400000 to 0xC00000 it is reset to the base, so the count never wraps while the
// total keeps growing.
void CKeObj::Low_ReCountYML() {
    tag_Printer_Info &info = Info();
    m_yRecountLock.Lock();
    const INT32 y = MOV_GetYPosition();
    if (y == info.yRecountLastEncoder) {
        info.yRecountStep = 0;
    } else if (info.yRecountStarted) {
        const INT32 delta = y - info.yRecountLastEncoder;
        info.yRecountStep = delta;
        info.yRecountTotal += delta;
        if (y < 0x400000 || y > 0xC00000) {
            MOV_SetYPosition(kYBase, 0);
            info.yRecountLastEncoder = kYBase;
        } else {
            info.yRecountLastEncoder = y;
        }
    } else {
        MOV_SetYPosition(kYBase, 0);
        info.yRecountLastEncoder = kYBase;
        info.yRecountTotal = 0;
        info.yRecountStarted = 1;
        info.yRecountStep = 0;
    }
    m_yRecountLock.Unlock();
}
