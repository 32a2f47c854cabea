// Digital inputs and outputs, output timers, signal counters, PWM, UV lamp shutter ranges, the
// carriage emergency stop, the position trigger and the automatic ink supply valves.
#include "device/ombel/DeviceApi.h"
#include "device/ombel/detail/Module.h"
#include "device/ombel/detail/RegisterBits.h"
#include "device/protocol/BoardProtocol.h"

#include <cmath>

namespace ombel {

namespace {

using namespace boardproto;

constexpr DWORD kSupplyValves = 0x3FF; // configuration bits that mark supply valve outputs

// Tenths of a time as a 16-bit field of a timer word (saturating where it does not fit).
DWORD Tenths(float value) {
    const double tenths = std::trunc(static_cast<double>(value) * 10);
    if (!(tenths > INT32_MIN)) return static_cast<DWORD>(INT32_MIN);
    if (tenths >= INT32_MAX) return static_cast<DWORD>(INT32_MAX);
    return static_cast<DWORD>(static_cast<INT>(tenths));
}

DWORD ReadOr(int reg, DWORD otherwise) {
    DWORD value = 0;
    return RegRead(reg, &value) ? value : otherwise;
}

INT Written(int reg, DWORD value) {
    return RegWrite(reg, value) ? 1 : 0;
}

} // namespace

} // namespace ombel

using namespace ombel;

INT IOS_SetConfig(INT config, INT mask) {
    Mod().ioConfig = static_cast<DWORD>(config);
    const bool first = RegWrite(kRegIoConfig, static_cast<DWORD>(config));
    return first && RegWrite(kRegIoPolarity, ~static_cast<DWORD>(mask)) ? 1 : 0;
}

INT IOS_EnableGlobalOuput(INT on) {
    return (on ? RegModify(kRegSystem, 0, kSysOutputEnable | kSysOutputEnableLow)
               : RegModify(kRegSystem, kSysOutputEnable, 0))
               ? 1
               : 0;
}

INT IOS_SetOutPut(INT value, INT mask) {
    const DWORD m = static_cast<DWORD>(mask);
    return RegModify(kRegOutputs, m, static_cast<DWORD>(value) & m) ? 1 : 0;
}

DWORD IOS_GetOutput() {
    return ReadOr(kRegOutputs, 0);
}

DWORD IOS_GetInput() {
    return ReadOr(kRegLinks, 0xFFFFFFFFu);
}

DWORD IOS_GetLogicState() {
    return ReadOr(kRegLogicState, 0xFFFFFFFFu);
}

INT IOS_SetTimer(INT timer, FLOAT onTime, FLOAT offTime) {
    const DWORD enable = timer ? kSysTimer1Enable : kSysTimer0Enable;
    DWORD system = 0;
    if (!RegRead(kRegSystem, &system)) return 0;
    RegWrite(kRegSystem, system & ~enable);
    RegWrite(timer ? kRegTimer0 + 1 : kRegTimer0,
             Tenths(onTime) << 16 | (Tenths(offTime) & 0xFFFF));
    return Written(kRegSystem, system | enable);
}

DWORD IOS_GetSigTCount(INT which) {
    return ReadOr(which ? kRegSignalCounter0 + 1 : kRegSignalCounter0, 0xFFFFFFFFu);
}

INT IOS_ResetSigTCount(INT mode) {
    const DWORD set = (static_cast<DWORD>(mode) & 3) << 2 | 3;
    return RegModify(kRegSystem, kSysCounterControl, set) ? 1 : 0;
}

INT IOS_SetPwmParam(INT first, INT second) {
    return Written(kRegPwm,
                   static_cast<DWORD>(first) << 16 | (static_cast<DWORD>(second) & 0xFFFF));
}

INT CTL_SetUVLamp1PosRange(INT start, INT end) {
    const bool first = RegWrite(kRegUvLamp1Start, static_cast<DWORD>(start));
    return first && RegWrite(kRegUvLamp1End, static_cast<DWORD>(end)) ? 1 : 0;
}

INT CTL_SetUVLamp2PosRange(INT start, INT end) {
    const bool first = RegWrite(kRegUvLamp2Start, static_cast<DWORD>(start));
    return first && RegWrite(kRegUvLamp2End, static_cast<DWORD>(end)) ? 1 : 0;
}

INT CTL_EnableUVPosCtlOut(INT on) {
    return RegSetBits(kRegSystem, kSysUvPositionControl, on != 0) ? 1 : 0;
}

INT CTL_EnableCarEmgStop(INT on) {
    return RegSetBits(kRegSystem, kSysCarEmergencyStop, on != 0) ? 1 : 0;
}

DWORD CTL_GetDetectPosition() {
    return ReadOr(kRegDetectPosition, 0xFFFFFFFFu);
}

DWORD CTL_GetTrigCount() {
    return (ReadOr(kRegTrigger, 0) >> kTriggerCountShift) & 0xFF;
}

INT CTL_SetPosTrigParam(INT rising, INT optionA, INT optionB, INT optionC, UINT value) {
    const DWORD word = (rising ? 1u : 2u) | (static_cast<DWORD>(optionA) & 3) << 2 |
                       (static_cast<DWORD>(optionB) & 3) << 4 | (optionC ? 0x40u : 0u) |
                       value << 16;
    return Written(kRegTrigger, word);
}

INT CTL_EnableInkAutoSupply(INT on, UINT channels) {
    const DWORD valves = Mod().ioConfig.load() & kSupplyValves;
    const DWORD set = (channels & 0xFF) << 2 | (channels >> 8 & 3);
    if (!RegModify(kRegOutputs, valves, set)) return 0;
    return RegSetBits(kRegSystem, kSysInkAutoSupply, on != 0) ? 1 : 0;
}
