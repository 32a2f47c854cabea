// The motion axes of the board: axis 0 (carriage) on the first motion block, axes 1 and 2 (media,
// third axis) sharing its second half or, for axis 2, the second motion block; axes taken over by
// the outside motion module are driven through it.
#include "device/ombel/DeviceApi.h"
#include "device/ombel/detail/Cards.h"
#include "device/ombel/detail/Module.h"
#include "device/ombel/detail/RegisterBits.h"
#include "device/protocol/BoardProtocol.h"

#include "platform/Clock.h"

#include <algorithm>

namespace ombel {

namespace {

using namespace boardproto;
using ExtGuard = std::lock_guard<std::recursive_mutex>;

// Used when MOV_Run gets speed 0, which also keeps the time-out division in MOV_Run from dividing
// by zero.
constexpr DWORD kDefaultSpeed = 100;
constexpr DWORD kFailedStartPauseMs = 10;
constexpr DWORD kWaitStartMs = 100;
constexpr DWORD kPollMs = 10;

// Shorthand for the motion state held in the module; every function below shares it: per-axis
// flags, encoder offsets, the run switch, limit1 and the outside-module binding.
Motion &M() {
    return Mod().motion;
}

// Bit n of ExtAxes() stands for axis n; axes at or beyond kMotionAxes are never taken.
bool Taken(unsigned axis) {
    return axis < kMotionAxes && (ExtAxes() & (1u << axis));
}

// Calls an entry of the outside motion module while it stays bound; `otherwise` when it is not.
template <class F> INT WithExt(INT otherwise, F call) {
    // The lock is held for the whole call, so the loaded check and the call see the same binding
    // for any code that takes the same lock; being recursive, it lets a thread that already holds
    // it call in again.
    ExtGuard guard(M().ext.lock);
    return M().ext.loaded ? call(M().ext) : otherwise;
}

bool SecondBlock() {
    return Config().flags & kCfgSecondMotionBlock;
}

// Two starts of the first motion block are at least one tick apart.
void WaitTickChange() {
    // Sleeps in 1 ms steps until GetTickCount reports a new value, so it returns after at least
    // one step even when the tick is coarse.
    const DWORD tick = GetTickCount();
    do
        Sleep(1);
    while (GetTickCount() == tick);
}

// Starts a move of axes 0..2 on the board; 1 when it started.
bool StartOnBoard(unsigned axis, bool direction, DWORD speed, DWORD pulses, INT options) {
    // The control word is read first so the bits of the other axis are written back unchanged.
    DWORD control = 0;
    if (!RegRead(kRegMotion, &control)) return false;
    const DWORD flags = M().flags[axis];
    bool option = false;
    // An inverted axis normally has its direction flipped; with kAxisOptionInsteadOfInvert the
    // direction stays and the option bit is set instead.
    if (flags & kAxisInvert) {
        if (flags & kAxisOptionInsteadOfInvert)
            option = true;
        else
            direction = !direction;
    }
    // Direction, option, speed and pulses are written while the run bit is clear; the run and mode
    // bits go in only in the last write, after the tick wait.
    if (axis == 0) {
        control &= ~kMotionAxis0Bits;
        if (direction) control |= kMotionDirection0;
        if (option) control |= kMotionOption0;
        RegWrite(kRegMotion, control);
        if (!RegWrite(kRegMotion, control) || !RegWrite(kRegSpeed0, speed) ||
            !RegWrite(kRegPulses0, pulses))
            return false;
        control |= kMotionRun0 | ((flags & kAxisRunMode) ? kMotionMode0 : 0);
        WaitTickChange();
        return RegWrite(kRegMotion, control);
    }
    // Axis 2 on the second block uses its own control register; the enable bit is always set along
    // with the new direction and mode, and the run bit is added in the final write.
    if (axis == 2 && SecondBlock()) {
        DWORD second = 0;
        if (!RegRead(kRegMotion2, &second)) return false;
        second = (second & ~kMotion2Bits) | kMotion2Enable;
        if (direction) second |= kMotion2Direction;
        if (flags & kAxisRunMode) second |= kMotion2Mode;
        if (!RegWrite(kRegMotion2, second) || !RegWrite(kRegSpeed2, speed) ||
            !RegWrite(kRegPulses2, pulses))
            return false;
        WaitTickChange();
        return RegWrite(kRegMotion2, second | kMotion2Run);
    }
    // Axis 1, and axis 2 without a second block, share the second half of the first block.
    control &= ~kMotionAxis1Bits;
    if (direction) control |= kMotionDirection1;
    if (option) control |= kMotionOption1;
    // Bit 2 of options sets a move option only on this shared path.
    if (options & 2) control |= kMotionMoveOption1;
    RegWrite(kRegMotion, control);
    if (!RegWrite(kRegMotion, control) || !RegWrite(kRegSpeed1, speed) ||
        !RegWrite(kRegPulses1, pulses))
        return false;
    // The run mode is taken from axis 1's flags even when axis 2 is started here.
    control |= kMotionRun1 | ((M().flags[1] & kAxisRunMode) ? kMotionMode1 : 0);
    WaitTickChange();
    // Only this path reads the control word back, and it reports success only if the run bit is
    // still set.
    DWORD check = 0;
    return RegWrite(kRegMotion, control) && RegRead(kRegMotion, &check) && (check & kMotionRun1);
}

// The switch state bits with an axis' two limit switches swapped.
DWORD SwapBits(DWORD state, DWORD low, DWORD high) {
    // For example, with low 0x1, high 0x2 and state 0x5, only low is set, so the result is 0x4 |
    // 0x2 = 0x6; when both bits are set or both are clear, the state is unchanged.
    const DWORD both = state & (low | high);
    DWORD swapped = 0;
    if (both & low) swapped |= high;
    if (both & high) swapped |= low;
    return (state & ~(low | high)) | swapped;
}

} // namespace

} // namespace ombel

using namespace ombel;

INT MOV_InitAxis(UINT axis, UINT flags) {
    if (axis >= kMotionAxes) return 0;
    // f is written to the factor registers below; the outside module is given f * 2000.
    const DWORD f = Factor(flags);
    if (Taken(axis))
        WithExt(0, [&](ExtMotion &e) {
            return e.initAxis(static_cast<INT>(axis), static_cast<INT>(f * 2000));
        });
    // The carriage is left entirely to CarriageInit; its flags are not stored in M().flags.
    if (axis == kCarriageAxis) return CarriageInit(flags);
    DWORD system = 0, logic = 0;
    if (!RegRead(kRegSystem, &system) || !RegRead(kRegLogicState, &logic)) return 0;
    // Stored before any register write, so StartOnBoard and the switch query use these flags even
    // if a write below fails.
    M().flags[axis] = flags;
    const bool option = flags & kAxisDirectionOption;
    // Axis 0 owns its direction option bit, its factor register and logic bits 0x1, 0x2, 0x10 and
    // 0x40; those bits are cleared first so that an option turned off takes effect.
    if (axis == 0) {
        RegWrite(kRegSystem,
                 option ? system | kSysDirectionOption0 : system & ~kSysDirectionOption0);
        logic &= ~kLogicAxis0Options;
        RegWrite(kRegFactor0, f);
        if (flags & kAxisSwitchOption1) logic |= 0x10;
        if (flags & kAxisSwitchOption2) logic |= 0x1;
        if (flags & kAxisSwitchInverted) logic |= 0x2;
        if (flags & kAxisSwitchOption3) logic |= 0x40;
    } else if (axis == 2 && SecondBlock()) {
        RegWrite(kRegFactor2, f);
        const DWORD set = kMotion2Enable | (M().limit1 ? kMotion2LimitFunction : 0);
        RegModify(kRegMotion2, 0, set);
    } else {
        // Axes 1 and 2 on the shared half use one direction option and logic bits 0x4, 0x8, 0x20
        // and 0x80, and both factor registers get the same factor.
        RegWrite(kRegSystem,
                 option ? system | kSysDirectionOption12 : system & ~kSysDirectionOption12);
        if (!SecondBlock()) RegWrite(kRegMotion2, 0);
        logic &= ~kLogicAxis12Options;
        RegWrite(kRegFactor1, f);
        RegWrite(kRegFactor2, f);
        if (flags & kAxisSwitchOption1) logic |= 0x20;
        if (flags & kAxisSwitchOption2) logic |= 0x4;
        if (flags & kAxisSwitchInverted) logic |= 0x8;
        if (flags & kAxisSwitchOption3) logic |= 0x80;
    }
    // Only the final logic write decides the result; the earlier writes are not checked.
    return RegWrite(kRegLogicState, logic) ? 1 : 0;
}

INT MOV_Run(UINT axis, INT direction, INT speed, INT pulses, INT options) {
    // Zero pulses and a disabled run switch (MOV_EnableAxisRun(0)) both report success without
    // moving; these checks come before the axis range check.
    if (pulses == 0 || !M().runEnabled) return 1;
    const DWORD rate = speed == 0 ? kDefaultSpeed : static_cast<DWORD>(speed);
    bool dir = direction != 0;
    DWORD count = static_cast<DWORD>(pulses);
    // A negative count reverses the direction and uses its magnitude: pulses -500 with direction 1
    // moves 500 pulses with direction 0.
    if (pulses < 0) {
        dir = !dir;
        count = 0u - count;
    }
    if (axis >= kMotionAxes) return 0;
    if (Taken(axis))
        return WithExt(0, [&](ExtMotion &e) {
            // Only the low byte of the module's answer decides success.
            return (e.run(static_cast<INT>(axis), dir ? 1 : 0, static_cast<INT>(rate),
                          static_cast<INT>(count), options) &
                    0xFF)
                       ? 1
                       : 0;
        });
    const bool started = axis == kCarriageAxis ? CarriageRun(dir, rate, count) != 0
                                               : StartOnBoard(axis, dir, rate, count, options);
    // A failed start pauses briefly before it reports failure.
    if (!started) {
        Sleep(kFailedStartPauseMs);
        return 0;
    }
    // Bit 1 of options waits for the move to end.
    if (options & 1) {
        Sleep(kWaitStartMs);
        // The longest a move may take: three times its pulses at its speed.
        const ULONGLONG limit = static_cast<ULONGLONG>(count) * 3000 / rate;
        // For example, count 1000 at rate 100 gives 1000 * 3000 / 100 = 30000 ms; the limit is
        // capped at the UINT range.
        return MOV_WaitAxisStop(static_cast<INT>(axis),
                                static_cast<UINT>(std::min<ULONGLONG>(limit, 0xFFFFFFFFu)),
                                nullptr);
    }
    // Without the wait, the call still returns only after the tick has moved on.
    WaitTickChange();
    return 1;
}

INT MOV_WaitAxisStop(INT axis, UINT timeoutMs, INT *cancel) {
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        // The time is taken before the board is asked: the wait fails only when the axis still
        // ran after its time-out, however long the thread was held up in between.
        const ULONGLONG now = GetTickCount64();
        // Polls every kPollMs; with timeoutMs 0 the axis is asked once, and the wait fails if it
        // still runs. A set cancel flag ends the wait with 0, and it is checked only after the
        // axis has been seen running.
        if (!MOV_AxisIsRuning(static_cast<UINT>(axis), nullptr, nullptr)) return 1;
        if (cancel && *cancel) return 0;
        if (now - start >= timeoutMs) return 0;
        Sleep(kPollMs);
    }
}

INT MOV_AxisIsRuning(UINT axis, INT *lastDirection, UINT *remaining) {
    if (axis >= kMotionAxes) return 0;
    if (Taken(axis))
        return WithExt(0, [&](ExtMotion &e) {
            const bool running = e.isRunning(static_cast<INT>(axis)) != 0;
            // Callers watching the remaining count see it change while the module runs the axis.
            if (running && remaining) *remaining = e.calls++;
            return running ? 1 : 0;
        });
    if (axis == kCarriageAxis) return CarriageRunning(lastDirection, remaining);
    DWORD control = 0;
    if (!RegRead(kRegMotion, &control)) return 1; // unknown counts as running: waits time out
    DWORD runningBit = kMotionRunning1, directionBit = kMotionDirection1;
    int remainingReg = kRegRemaining1;
    if (axis == 0) {
        runningBit = kMotionRunning0;
        directionBit = kMotionDirection0;
        remainingReg = kRegRemaining0;
    } else if (axis == 2 && SecondBlock()) {
        runningBit = kMotionRunning2;
        remainingReg = kRegRemaining2;
    }
    const bool running = control & runningBit;
    if (lastDirection) *lastDirection = (control & directionBit) ? 1 : 0;
    // remaining is 0 when the axis is stopped, and it stays 0 if the register read fails.
    if (remaining) {
        DWORD left = 0;
        if (running) RegRead(remainingReg, &left);
        *remaining = left;
    }
    return running ? 1 : 0;
}

DWORD MOV_GetRevPluse(UINT axis) {
    if (Taken(axis)) return MOV_AxisIsRuning(axis, nullptr, nullptr);
    static constexpr WORD kRemaining[] = {kRegRemaining0, kRegRemaining1, kRegRemaining2};
    if (axis == kCarriageAxis) return 0;
    DWORD value = 0;
    // The raw remaining-pulse register is returned; 0xFFFFFFFF marks an axis beyond 2 or a failed
    // read, and the carriage returns 0.
    if (axis > 2 || !RegRead(kRemaining[axis], &value)) return 0xFFFFFFFFu;
    return value;
}

INT MOV_GetAxisEncodeVal(UINT axis, INT a, INT b, INT c) {
    // Axes 1 and 2 go to the outside module only when axis 1 is taken. Its position and the offset
    // last set by MOV_SetAxisEncodeVal are added as DWORD, so the sum wraps: 0xFFFFFFFF plus 2
    // gives 1.
    if ((axis == 1 || axis == 2) && Taken(1))
        return WithExt(0, [&](ExtMotion &e) {
            return static_cast<INT>(
                static_cast<DWORD>(e.position(static_cast<INT>(axis), a, b, c)) +
                static_cast<DWORD>(M().offsets[axis].load()));
        });
    if (axis == kCarriageAxis) return CarriagePosition();
    if (axis > 2) return 0;
    DWORD value = 0;
    // A failed read returns -1, the same value an encoder reading of 0xFFFFFFFF gives.
    if (!RegRead(kRegEncoder0 + static_cast<int>(axis), &value)) return -1;
    return static_cast<INT>(value);
}

INT MOV_SetAxisEncodeVal(UINT axis, INT value) {
    if (axis >= kMotionAxes) return 0;
    // The offset is recorded for every axis, including those the outside module drives, where
    // MOV_GetAxisEncodeVal adds it.
    M().offsets[axis] = value;
    if (axis == kCarriageAxis) return CarriageSetPosition(value);
    static constexpr DWORD kStrobe[] = {kSysLoadEncoder0, kSysLoadEncoder1, kSysLoadEncoder2};
    // The preset is loaded by setting this axis' strobe bit and clearing it again; all strobe bits
    // are cleared first so that only this axis loads.
    RegWrite(kRegPresetValue, static_cast<DWORD>(value));
    DWORD system = 0;
    if (!RegRead(kRegSystem, &system)) return 0;
    system &= ~kSysLoadEncoders;
    RegWrite(kRegSystem, system | kStrobe[axis]);
    return RegWrite(kRegSystem, system) ? 1 : 0;
}

DWORD MOV_GetAxisLmtZeroState(INT axis) {
    if (axis == static_cast<INT>(kCarriageAxis)) return CarriageSwitches();
    DWORD logic = 0;
    if (!RegRead(kRegLogicState, &logic)) return 0;
    // The switch bits come from a field of the logic register; a failed read yields 0, the same as
    // no active switch.
    DWORD state = (logic >> kSwitchStateShift) & kSwitchStateMask;
    // Only axes 0 and 1 have swappable limits.
    if (M().flags[0] & kAxisSwapLimits)
        state = SwapBits(state, kSwitchLimit0Low, kSwitchLimit0High);
    if (M().flags[1] & kAxisSwapLimits)
        state = SwapBits(state, kSwitchLimit1Low, kSwitchLimit1High);
    return state;
}

INT MOV_StopAxisRun(INT immediate, UINT mask, INT a, INT b) {
    // Taken axes are stopped by the outside module and removed from the mask; its answer does not
    // affect the result.
    const DWORD taken = ExtAxes() & mask;
    if (taken) {
        WithExt(0, [&](ExtMotion &e) {
            return e.stop(immediate ? 1 : 0, static_cast<INT>(taken), a, b);
        });
        mask &= ~taken;
    }
    // The result is that of the last stop write made; a mask with no board axes returns 1.
    bool last = true;
    if (mask & 4) last = CarriageStop(immediate != 0) != 0;
    // An immediate stop clears the run bit; otherwise the run bit stays and the stop bit is set.
    auto stopBits = [immediate](DWORD value, DWORD run, DWORD stop) {
        return immediate ? value & ~run : value | stop;
    };
    DWORD second = 0;
    // Mask bit 8 stops the second block directly, and bit 2 stops it too when axis 2 runs there.
    const bool secondToo = (mask & 8) || ((mask & 2) && SecondBlock());
    if (secondToo && RegRead(kRegMotion2, &second))
        last = RegWrite(kRegMotion2, stopBits(second, kMotion2Run, kMotion2Stop));
    DWORD control = 0;
    if ((mask & 3) && RegRead(kRegMotion, &control)) {
        if (mask & 1) control = stopBits(control, kMotionRun0, kMotionStop0);
        if (mask & 2) control = stopBits(control, kMotionRun1, kMotionStop1);
        last = RegWrite(kRegMotion, control);
    }
    return last ? 1 : 0;
}

INT MOV_EnableAxisRun(INT on) {
    // Recorded before anything else, so MOV_Run refuses new moves even if the stop below fails.
    M().runEnabled = on ? 1 : 0;
    // Turning off stops every axis immediately and reports success regardless of the result.
    if (!on) {
        MOV_StopAxisRun(1, 0xFF, 0, 0);
        return 1;
    }
    DWORD control = 0;
    if (!RegRead(kRegMotion, &control)) return 0;
    // The enable bit is written cleared and then set, so the board sees it go from 0 to 1 even
    // when it was already set.
    RegWrite(kRegMotion, control & ~kMotionRunEnable);
    return RegWrite(kRegMotion, control | kMotionRunEnable) ? 1 : 0;
}

INT MOV_EnableZeroResetEncVal(INT axis, INT on) {
    // Taken axes report success without touching the board.
    if (axis >= 0 && Taken(static_cast<unsigned>(axis))) return 1;
    switch (axis) {
    case 0:
        if (!RegSetBits(kRegLogicState, kLogicEncoderResetAtZero0, on != 0)) return 0;
        return RegSetBits(kRegSystem, kSysEncoderResetAtZero0, on != 0) ? 1 : 0;
    case 1:
        return RegSetBits(kRegLogicState, kLogicEncoderResetAtZero1, on != 0) ? 1 : 0;
    case 2:
        return RegModify(kRegLogicState, 0, 0) ? 1 : 0;
    case 3:
        return CarriageZeroReset(on != 0);
    default:
        return 0;
    }
}

INT MOV_EnableLimitFun(INT axis, INT on) {
    if (axis >= 0 && Taken(static_cast<unsigned>(axis))) return 1;
    if (axis == 1) {
        // Remembered for MOV_InitAxis, which copies it into the second block's limit function bit
        // for axis 2.
        M().limit1 = on != 0;
        return RegSetBits(kRegSystem, kSysLimitFunction1, on != 0) ? 1 : 0;
    }
    if (axis == static_cast<INT>(kCarriageAxis)) return CarriageLimit(on != 0);
    if (axis == 2 && SecondBlock())
        return RegModify(kRegMotion2, kMotion2LimitFunction,
                         kMotion2Enable | (on ? kMotion2LimitFunction : 0))
                   ? 1
                   : 0;
    // Any other axis returns 0.
    return 0;
}

INT MOV_EnableZeroLimitNegMov(INT on, INT mask) {
    // Axes of the outside module are removed, and only bits 1, 2 and 4 act. The logic bits of the
    // chosen axes are cleared, then set again when on is non-zero; other bits are untouched, so
    // mask 3 with on 0 clears both.
    mask &= ~static_cast<INT>(ExtAxes());
    if (mask & 4) CarriageZeroLimitNeg(on != 0);
    DWORD clear = 0;
    if (mask & 1) clear |= kLogicZeroLimitNegMove0;
    if (mask & 2) clear |= kLogicZeroLimitNegMove1;
    return RegModify(kRegLogicState, clear, on ? clear : 0) ? 1 : 0;
}

INT MOV_EnableDYOutPut(INT first, INT second) {
    // Both output bits are rewritten on every call, so each argument turns its output on or off.
    const DWORD set = (first ? kMotionDualYOut1 : 0) | (second ? kMotionDualYOut2 : 0);
    return RegModify(kRegMotion, kMotionDualYOut1 | kMotionDualYOut2, set) ? 1 : 0;
}

INT MOV_SetDYSyncCtlMaxOff(INT offset) {
    return RegWrite(kRegDualYMaxOffset, static_cast<DWORD>(offset)) ? 1 : 0;
}

INT MOV_QueryDYSyncOffset() {
    DWORD value = 0;
    return RegRead(kRegDualYOffset, &value) ? static_cast<INT>(value) : 0;
}

INT MOV_QueryDYSyncError(INT a, INT b, INT c, INT d) {
    if (Taken(1))
        return WithExt(0, [&](ExtMotion &e) { return (e.syncError(a, b, c, d) & 0xFF) ? 1 : 0; });
    DWORD control = 0;
    if (!RegRead(kRegMotion, &control)) return 0;
    // Reports an error only when every bit of kMotionSyncError is set.
    return (control & kMotionSyncError) == kMotionSyncError ? 1 : 0;
}
