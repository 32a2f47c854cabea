// Motion of the legacy interface in machine units: the axis configuration record, the X and Y
// moves with their stop waits, positions, switches, run enable, dual Y, the roll clip and the
// carriage vertical motor.
#include "device/vodrak/LegacyDeviceApi.h"

#include "device/ombel/DeviceApi.h"
#include "device/protocol/BoardProtocol.h"
#include "device/vodrak/detail/State.h"
#include "platform/Clock.h"
#include "records/heads/HeadTypes.h"

#include <cstring>

using namespace vodrak;

namespace {

// Bits of St().flags: kFlagRoll turns on the roll-mode handling in MOV_MoveY, and kFlagThirdAxis
// with kFlagSingleBlock decides ThirdAxisOnItsOwn and the cap lifter's axis.
constexpr int kFlagRoll = 0x1, kFlagSingleBlock = 0x8, kFlagThirdAxis = 0x100;
// The mask spans both roll outputs, so SYS_SetRollWorkMode and MOV_MoveRollClip each leave exactly
// one of kOutRollClip and kOutRollMode set.
constexpr DWORD kOutRollMask = 0xC000, kOutRollClip = 0x4000, kOutRollMode = 0x8000;
constexpr DWORD kOutDetector = 0x1000;
// Pulse count used by MOV_MoveRollClip when the distance converts to zero pulses.
constexpr int kRollClipEndless = 2000000;
// Index of the input bit read by MOV_GetRollDubleAxisIsReady: set means 0 (not ready), clear means
// kRollReady.
constexpr int kInRollNotReady = 11;
constexpr int kRollReady = 3;
constexpr DWORD kNineDriverMark = 0x530;

// Pulses (or pulses per second) of a distance (or speed) in machine units, in single precision.
int Pulses(float units, float perUnit) {
    // The cast truncates toward zero: 0.9 units at 1.0 per unit gives 0 pulses, which MOV_MoveX
    // treats as nothing to do; float products lose whole pulses above 2^24.
    return static_cast<int>(units * perUnit);
}

// A named speed 0..4 from the table, any other value as it is.
int Speed(const int32_t (&table)[5], int speed) {
    // Slots 0..4 are looked up: speed 2 gives table[2], while 5000 or -1 pass through unchanged.
    return speed >= 0 && speed <= 4 ? table[speed] : speed;
}

// True only with the third-axis flag set and the single-block flag clear; then axis 2 gets its own
// init and MOV_EnableYOutput forces the second output on with the first.
bool ThirdAxisOnItsOwn() {
    const int flags = St().flags.load();
    return (flags & kFlagThirdAxis) && !(flags & kFlagSingleBlock);
}

// The stop wait of axis 0 or 1; `stopOnZeroCounts`: a run whose remaining count stays 0 is a
// runaway that is stopped (X) rather than a finished move (Y).
INT WaitUntilStop(UINT axis, bool stopOnZeroCounts) {
    // Stop mask bit of this axis, matching MOV_StopXMove (1) and MOV_StopYMove (2).
    const UINT mask = axis == 0 ? 1 : 2;
    // budget counts consecutive not-running reads, zeros counts running reads with a zero count
    // and is never reset, and stalls counts consecutive unchanged nonzero counts.
    int budget = 2, zeros = 0, stalls = 0;
    UINT previous = 0xFFFFFFFF;
    for (;;) {
        UINT remaining = 0;
        // Two not-running reads in a row end the wait with 1; a running read in between restores
        // the budget.
        if (!MOV_AxisIsRuning(axis, nullptr, &remaining)) {
            if (--budget == 0) return 1;
            continue;
        }
        budget = 2;
        // Running with a zero count: after the sixth such read (about 60 ms of sleeps), Y returns
        // 1 as finished, while X stops axis 0 and returns 0.
        if (remaining == 0) {
            Sleep(10);
            if (++zeros > 5) {
                if (!stopOnZeroCounts) return 1;
                MOV_StopAxisRun(1, 1);
                return 0;
            }
        } else if (remaining == previous) {
            Sleep(1);
            if (++stalls > 200) {
                MOV_StopAxisRun(1, mask);
                return 0;
            }
        } else {
            stalls = 0;
        }
        // previous is also updated after a zero read, so a zero followed by a nonzero count never
        // counts as a stall.
        previous = remaining;
    }
}

// One bit of axis 0's limit and zero state word, as 0 or 1.
DWORD SwitchBit(int bit) {
    return (MOV_GetAxisLmtZeroState(0) >> bit) & 1u;
}

// Card 0's card-kind field, shifted down, is compared against kNineDriverMark.
bool SataCard() {
    return (PRT_GetInfo(0, boardproto::kCardKindInfo) >> boardproto::kCardKindShift) ==
           kNineDriverMark;
}

} // namespace

// A null record returns 1 without changes; otherwise sizeof(AxisRecord) bytes are copied, so the
// caller's buffer must be at least that long. xResolution is not used.
INT MOV_UpdateConfig(const void *record, INT /*xResolution*/) {
    if (!record) return 1;
    AxisRecord r;
    std::memcpy(&r, record, sizeof r);
    const DWORD f = r.flags;
    // Low 16 bits carry the speed factor and the upper bits carry modes taken from record flags:
    // factor 50 with flags 0x1 and 0x100 gives 0x410032.
    UINT x = static_cast<UINT>(r.xSpeedFactor) & 0xFFFF;
    if (f & 0x1) x |= 0x10000;
    if (f & 0x2000) x |= 0x40000;
    if (f & 0x40000) x |= 0x80000;
    if (St().cardType.load() == 9) x |= 0x300000;
    if (f & 0x100) x |= 0x400000;
    MOV_InitAxis(0, x);
    // Axis 0 is the carriage's again: the next special move sets it up for its motor.
    St().lastSpecialAxis = -1;
    UINT y = static_cast<UINT>(r.ySpeedFactor) & 0xFFFF;
    if (f & 0x2) y |= 0x10000;
    if (f & 0x8000) y |= 0x40000;
    if (f & 0x200) y |= 0x400000;
    if (f & 0x400) y |= 0x300000;
    if (f & 0x80000) y |= 0x80000;
    MOV_InitAxis(1, y);
    // Axis 2 gets the Y speed factor alone, without any of Y's mode bits.
    if (ThirdAxisOnItsOwn()) MOV_InitAxis(2, static_cast<UINT>(r.ySpeedFactor) & 0xFFFF);
    // St().axis feeds the move conversions and St().axisFlags feeds the limit, special-axis and
    // carriage-motor code; both must be stored before MCA_InitCarVmCtl, which reads axisFlags.
    St().axis = r;
    St().axisFlags = f;
    MCA_InitCarVmCtl();
    return 1;
}

INT MOV_MoveX(INT direction, INT speed, INT distance, INT wait) {
    if (distance == 0) return 1;
    // The detector is taken out before any nonzero X move, even one under a pulse.
    MCA_SetMHDetectorPos(0);
    // A negative distance flips the direction: direction 1 with -300 becomes direction 0 with 300;
    // any nonzero direction flips to 0.
    if (distance < 0) {
        direction = !direction;
        distance = -distance;
    }
    // Stored after normalising; MOV_XIsMoving reports this value rather than reading it from the
    // board.
    St().lastXDirection = direction;
    const AxisRecord &r = St().axis;
    const int pulses = Pulses(static_cast<float>(distance), r.xPulsesPerUnit);
    if (pulses < 1) return 1;
    // The speed converts with the same factor as the distance, so speed slot values are in units
    // per second.
    const int speedPulses = Pulses(static_cast<float>(Speed(r.xSpeeds, speed)), r.xPulsesPerUnit);
    return MOV_Run(0, direction, speedPulses, pulses, wait ? 1 : 0);
}

INT MOV_MoveY(INT direction, INT speed, INT distance, INT wait, INT option) {
    const AxisRecord &r = St().axis;
    // Any nonzero speed, including a raw value, multiplies in yCorrection; speed 0 uses the bare
    // factor.
    float perUnit = r.yPulsesPerUnit;
    if (speed != 0) perUnit *= r.yCorrection;
    // Cleared before the zero-distance return, so MOV_GetLastYPluseIns reports 0 after it.
    St().lastYPulses = 0;
    if (distance == 0) return 1;
    const bool card8 = St().mainCardType.load() == 8;
    // Card type 8 drops the option and, below, skips the readiness check, but still switches to
    // roll pulses.
    if (card8) option = 0;
    if (St().flags.load() & kFlagRoll) {
        const bool roll = St().rollMode.load() != 0;
        if (roll) perUnit = r.yRollPulsesPerUnit;
        if (!card8) {
            if (roll) option = 0;
            const int ready = MOV_GetRollDubleAxisIsReady();
            // In roll mode the move needs the input bit set (ready 0); otherwise it needs the bit
            // clear; a mismatch returns 0 without moving.
            if (roll ? ready != 0 : ready != kRollReady) return 0;
        }
    }
    if (distance < 0) {
        direction = !direction;
        distance = -distance;
    }
    St().lastYDirection = direction;
    // Example: 1000 units at 2.5 per unit gives 2500 pulses; unlike X there is no under-one-pulse
    // check.
    const int pulses = Pulses(static_cast<float>(distance), perUnit);
    St().lastYPulses = pulses;
    const int speedPulses = Pulses(static_cast<float>(Speed(r.ySpeeds, speed)), perUnit);
    // Run mode bits: 2 carries the option and 1 carries wait.
    return MOV_Run(1, direction, speedPulses, pulses, (option ? 2 : 0) | (wait ? 1 : 0));
}

INT MOV_WaitUntilXStop() {
    return WaitUntilStop(0, true);
}

INT MOV_WaitUntilYStop() {
    return WaitUntilStop(1, false);
}

// The result of MOV_AxisIsRuning is ignored; moving means a nonzero remaining count.
INT MOV_XIsMoving(INT *lastDirection) {
    UINT remaining = 0;
    MOV_AxisIsRuning(0, nullptr, &remaining);
    if (lastDirection) *lastDirection = St().lastXDirection.load();
    return remaining != 0 ? 1 : 0;
}

INT MOV_YIsMoving(INT *lastDirection, INT *remaining) {
    UINT left = 0;
    MOV_AxisIsRuning(1, nullptr, &left);
    if (lastDirection) *lastDirection = St().lastYDirection.load();
    if (remaining) *remaining = static_cast<INT>(left);
    return left != 0 ? 1 : 0;
}

INT MOV_ZIsMoving(INT *lastDirection, UINT *remaining) {
    return MOV_AxisIsRuning(3, lastDirection, remaining);
}

INT MOV_CapLifterIsMoving(INT *lastDirection, UINT *remaining) {
    // The cap lifter runs on axis 2 whenever the third-axis flag is set, regardless of the
    // single-block flag, and otherwise shares axis 1.
    return MOV_AxisIsRuning((St().flags.load() & kFlagThirdAxis) ? 2 : 1, lastDirection, remaining);
}

INT MOV_StopXMove(INT mode) {
    return MOV_StopAxisRun(mode, 1);
}
INT MOV_StopYMove(INT mode) {
    return MOV_StopAxisRun(mode, 2);
}
INT MOV_StopAll(INT mode) {
    return MOV_StopAxisRun(mode, 3);
}
INT MOV_StopCappingMove() {
    return MOV_StopYMove(1);
}

// Both the axis encoder and the print encoder are written even if the first write fails; the
// result is 1 only when both return 1.
INT MOV_SetXPosition(INT position) {
    const INT axis = MOV_SetAxisEncodeVal(0, position);
    const INT encoder = SYS_SetPrtEncoderValue(position);
    return axis == 1 && encoder == 1 ? 1 : 0;
}
INT MOV_GetXPosition() {
    // X position comes from the print encoder, not from axis 0's encoder.
    return static_cast<INT>(SYS_GetPrtEncoderValue());
}
INT MOV_SetYPosition(INT y, INT second) {
    const INT first = MOV_SetAxisEncodeVal(1, y);
    // A second value of 0 copies y to axis 2: (500, 0) sets both to 500.
    const INT other = MOV_SetAxisEncodeVal(2, second != 0 ? second : y);
    return first == 1 && other == 1 ? 1 : 0;
}
INT MOV_GetYPosition() {
    return MOV_GetAxisEncodeVal(1);
}
INT MOV_GetZPosition() {
    return MOV_GetAxisEncodeVal(2);
}
DWORD MOV_GetZRevPluse() {
    return MOV_GetRevPluse(2);
}
INT MOV_GetLastYPluseIns() {
    return St().lastYPulses.load();
}

DWORD MOV_GetXPosiLmt() {
    // Axis flag 0x8 swaps the switch bits of the two X limits; LSN and RSN return the same values.
    return SwitchBit((St().axisFlags.load() & 0x8) ? 1 : 0);
}
DWORD MOV_GetXNegaLmt() {
    return SwitchBit((St().axisFlags.load() & 0x8) ? 0 : 1);
}
DWORD MOV_GetLSNState() {
    return MOV_GetXPosiLmt();
}
DWORD MOV_GetRSNState() {
    return MOV_GetXNegaLmt();
}
DWORD MOV_GetYPosiLmt() {
    // Axis flag 0x4 swaps the switch bits of the two Y limits.
    return SwitchBit((St().axisFlags.load() & 0x4) ? 3 : 2);
}
DWORD MOV_GetYNegaLmt() {
    return SwitchBit((St().axisFlags.load() & 0x4) ? 2 : 3);
}
DWORD MOV_GetXZeroSignal() {
    return SwitchBit(4);
}
DWORD MOV_GetYZeroSignal() {
    return SwitchBit(5);
}
DWORD MOV_GetZZeroSignal() {
    return SwitchBit(6);
}
DWORD MOV_GetCrashStopState() {
    // Either bit 7 or bit 9 of the state word gives 1.
    return (MOV_GetAxisLmtZeroState(0) & 0x280) ? 1 : 0;
}
INT MOV_GetRollDubleAxisIsReady() {
    return (IOS_GetInput() >> kInRollNotReady) & 1u ? 0 : kRollReady;
}

INT MOV_EnableZeroLmtNegaMov(INT x, INT y) {
    // Y is attempted only if the X call with mask 1 succeeds.
    if (MOV_EnableZeroLimitNegMov(x, 1) != 1) return 0;
    return MOV_EnableZeroLimitNegMov(y, 2);
}
INT MOV_EnablePosCntResetByZero(INT x, INT y) {
    const INT first = MOV_EnableZeroResetEncVal(0, x);
    const INT second = MOV_EnableZeroResetEncVal(1, y);
    return first == 1 && second == 1 ? 1 : 0;
}
INT SYS_EnableYLimitFun(INT on) {
    return MOV_EnableLimitFun(1, on);
}
INT MOV_EnableYEmgValid(INT enable, INT option) {
    constexpr int kRegEmergency = 144;
    const DWORD value = USB_RegRead(kRegEmergency);
    // A read of all ones is treated as a failed read and returns 0 without writing.
    if (value == 0xFFFFFFFF) return 0;
    // Bits 4 and 5 are cleared and bit 6 is always set, then bit 4 marks disable and bit 5 the
    // option: 0x35 with enable 1 and option 0 becomes 0x45.
    DWORD next = (value & ~0x30u) | 0x40;
    if (!enable) next |= 0x10;
    if (option) next |= 0x20;
    return USB_RegWrite(kRegEmergency, static_cast<INT>(next));
}

INT MOV_EnableRun(INT on) {
    return MOV_EnableAxisRun(on);
}
INT MOV_EnableYOutput(INT first, INT second) {
    if (ThirdAxisOnItsOwn() && first) second = 1;
    return MOV_EnableDYOutPut(first, second);
}
INT MOV_QuerySyncOffset() {
    // Card type 8, or a value of 2 in bits 12..15 of the USB configuration, returns 0 without
    // querying.
    if (St().mainCardType.load() == 8 || ((St().usbConfig.load() >> 12) & 0xF) == 2) return 0;
    return MOV_QueryDYSyncOffset();
}
INT MOV_QuerySyncError() {
    if (St().mainCardType.load() == 8 || ((St().usbConfig.load() >> 12) & 0xF) == 2) return 0;
    return MOV_QueryDYSyncError();
}
INT MOV_SetMaxSyncOffset(INT offset) {
    return MOV_SetDYSyncCtlMaxOff(offset);
}
INT MOV_HWExtHWModuleReset(INT value) {
    const AxisRecord &r = St().axis;
    // Both reset speeds come from slot 0 of the speed tables, converted with the uncorrected pulse
    // factors.
    const UINT x = static_cast<UINT>(Pulses(static_cast<float>(r.xSpeeds[0]), r.xPulsesPerUnit));
    const UINT y = static_cast<UINT>(Pulses(static_cast<float>(r.ySpeeds[0]), r.yPulsesPerUnit));
    return MOV_HWReset(x, y, static_cast<UINT>(value)) != 0 ? 1 : 0;
}

INT SYS_SetRollWorkMode(INT on) {
    // Stored first, because MOV_MoveY reads it to choose roll pulses and the readiness rule.
    St().rollMode = on;
    // On card type 8 roll mode turns the first dual-Y output off and the second on.
    if (St().mainCardType.load() == 8) return MOV_EnableDYOutPut(!on, on);
    return IOS_SetOutPut(static_cast<INT>(on ? kOutRollMode : kOutRollClip),
                         static_cast<INT>(kOutRollMask));
}
INT MOV_MoveRollClip(INT direction, FLOAT distance) {
    // Selecting the clip output clears the roll-mode output within the shared mask.
    IOS_SetOutPut(static_cast<INT>(kOutRollClip), static_cast<INT>(kOutRollMask));
    const AxisRecord &r = St().axis;
    int pulses = Pulses(distance, r.rollClipPulsesPerUnit);
    const int speed = Pulses(r.rollClipSpeed, r.rollClipPulsesPerUnit);
    // Example: -1.5 units at 200 per unit gives -300, which becomes 300 pulses in the other
    // direction; zero pulses becomes kRollClipEndless.
    if (pulses < 0) {
        direction = !direction;
        pulses = -pulses;
    }
    if (pulses == 0) pulses = kRollClipEndless;
    // Axis flag 0x200000 reverses the clip's direction after the sign has been handled.
    if (St().axisFlags.load() & 0x200000) direction = !direction;
    return MOV_Run(2, direction, speed, pulses, 2);
}
INT MOV_StopRollClip() {
    return MOV_StopAxisRun(0, 8);
}
INT MOV_RollIsMoving() {
    // Motion is judged from the clip output bit, not from axis 2's count.
    return (IOS_GetOutput() & kOutRollClip) ? 1 : 0;
}
INT MOV_StopRollMove() {
    return IOS_SetOutPut(0, static_cast<INT>(kOutRollClip));
}

// Five motors share axis 0's pulse output, chosen by outputs 12..16.
INT MOV_MoveSpcAxis(INT axis, INT direction, INT speed, INT pulses, INT wait,
                    INT speedFactorThousandths) {
    using boardproto::kOutputMotorSelectMask;
    using boardproto::kOutputMotorSelectShift;
    // Zero pulses return 1 without touching the motor select outputs.
    if (pulses == 0) return 1;
    if (pulses < 0) {
        direction = !direction;
        pulses = -pulses;
    }
    // Sets the one select bit for this motor within the mask; an axis whose bit lies outside the
    // mask clears every select bit.
    IOS_SetOutPut(
        static_cast<INT>((1u << (kOutputMotorSelectShift + axis)) & kOutputMotorSelectMask),
        static_cast<INT>(kOutputMotorSelectMask));
    // Axis 0 is reinitialised only when the motor changes; MOV_UpdateConfig resets lastSpecialAxis
    // to -1 to force this.
    if (axis != St().lastSpecialAxis.load()) {
        const DWORD f = St().axisFlags.load();
        // Thousandths are truncated to a whole factor of at least 1: 2500 gives 2 and 500 gives 1.
        UINT flags = static_cast<UINT>(speedFactorThousandths / 1000);
        if (flags < 1) flags = 1;
        flags &= 0xFFFF;
        if (f & 0x1) flags |= 0x10000;
        if (f & 0x2000) flags |= 0x40000;
        if (f & 0x100) flags |= 0x400000;
        if (St().mainCardType.load() == 8) flags |= 0x80000;
        MOV_InitAxis(0, flags);
        St().lastSpecialAxis = axis;
        // The 100 ms pause follows each reinitialisation, before the run starts.
        Sleep(100);
    }
    // Every motor except 4 runs with its direction inverted.
    if (axis != 4) direction = !direction;
    return MOV_Run(0, direction, speed, pulses, wait ? 1 : 0);
}

INT SYS_SwitchRicohXAxisMask(INT select) {
    using boardproto::kOutputMotorSelectMask;
    // select is shifted into the motor select field, and bits beyond the mask are dropped.
    return IOS_SetOutPut(static_cast<INT>((DWORD(select) << boardproto::kOutputMotorSelectShift) &
                                          kOutputMotorSelectMask),
                         static_cast<INT>(kOutputMotorSelectMask));
}

INT MCA_InitCarVmCtl() {
    const DWORD f = St().axisFlags.load();
    // Axis 3 setup takes its bits from St().axisFlags, so it must run after MOV_UpdateConfig
    // stores them.
    UINT flags = 0x20;
    if (f & 0x1000) flags |= 0x10000;
    if (!(f & kAxisNoPolarity)) flags |= 0x1000000;
    if (f & 0x10) flags |= 0x200000;
    return MOV_InitAxis(3, flags);
}
INT MCA_SetCarVmPos(INT position) {
    return MOV_SetAxisEncodeVal(3, position);
}
INT MCA_CarVmMov(INT direction, INT speed, INT pulses) {
    return MOV_Run(3, direction, speed, pulses, 0);
}
INT MCA_StopCarVmMov(INT mode) {
    return MOV_StopAxisRun(mode, 4);
}
INT MCA_EnableNegLimit(INT on) {
    return MOV_EnableLimitFun(3, on);
}
INT MCA_EnableZeroResetEncVal(INT on) {
    return MOV_EnableZeroResetEncVal(3, on);
}
DWORD MCA_GetCarVmPos() {
    // Card 0 not enabled gives all ones; otherwise the info index depends on card type: 12 for
    // types 6 and 12, 18 for type 8, 13 for the rest.
    if (!(St().enabledCards.load() & 1u)) return 0xFFFFFFFF;
    const int cardType = St().cardType.load();
    const int n = cardType == 6 || cardType == 12 ? 12 : cardType == 8 ? 18 : 13;
    return PRT_GetInfo(0, n);
}
DWORD MCA_GetCarVmLmtState() {
    const DWORD status = PRT_GetStatus(0, 1);
    // Bit 15 of the board status is replaced by the detector state held in software.
    return (status & ~0x8000u) | (St().detectorIn.load() ? 0x8000u : 0u);
}
INT MCA_SetMHDetectorPos(INT in) {
    const int cardType = St().cardType.load();
    // Card types 4 and 5 drive the detector through output 0x1000 directly.
    if (cardType == 4 || cardType == 5) {
        IOS_SetOutPut(static_cast<INT>(in ? kOutDetector : 0), static_cast<INT>(kOutDetector));
        St().detectorIn = in;
        return 1;
    }
    const bool compact = cardType == 13 || cardType == 14 || cardType == 16;
    DWORD status = PRT_GetStatus(0, compact ? 4 : 6);
    if (compact) status &= 0xFFFF;
    // Other cards rebuild the outputs from status word 4 (low 16 bits, for types 13, 14 and 16) or
    // word 6, shifted by the head type's output position; only bit 0 changes, or on SATA cards the
    // word becomes 0x100 or 0, and 10 bits are sent.
    DWORD outputs = status >> heads::Of(St().headType.load()).outputStatusShift;
    if (SataCard())
        outputs = in ? 0x100 : 0;
    else
        outputs = in ? outputs | 1u : outputs & ~1u;
    St().detectorIn = in;
    return PRT_SetRevOutput(static_cast<INT>(outputs & 0x3FF));
}
INT MCA_GetMHDectorState() {
    return St().detectorIn.load();
}
INT SYS_IsSataMovCard() {
    return SataCard() ? 1 : 0;
}
