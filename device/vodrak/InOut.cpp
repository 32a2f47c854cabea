// Inputs, outputs, UV lamps, ink timers and the serial port of the legacy interface: one export
// per machine function, each a bit of the board's input, output or logic-state word.
#include "device/vodrak/LegacyDeviceApi.h"

#include "device/ombel/DeviceApi.h"
#include "device/vodrak/detail/InOut.h"
#include "device/vodrak/detail/State.h"

using namespace vodrak;

namespace {

// These are bit numbers in the output word. The alarm and run-out bits also serve as the X and Y
// fixture outputs.
constexpr int kOutCleaner = 0, kOutPump = 1, kOutAlarm = 12, kOutRunOut = 13, kOutScraper = 14;
constexpr int kOutNotify = 15, kOutPrintOut = 16, kOutUvPower = 17;
// These are multi-bit output fields: a three-bit switch group at bits 12..14 and the cap pair at
// bits 20 and 21.
constexpr DWORD kOutSwitchGroup = 0x7000, kOutCapUp = 0x100000, kOutCapDown = 0x200000;
constexpr int kInWipeHome = 4, kInWipeWork = 5, kInOrigin = 7, kInWorkReady = 8, kInCleaner = 9;
constexpr int kInMediaFault = 10, kInManualStart = 11;
constexpr int kLogicEmgStop = 19, kLogicSensor = 20;
constexpr int kRegSystem = 0;
// Enabling sets bits 30 and 10, while disabling clears only bit 30.
constexpr DWORD kSysOutputOn = 0x40000400, kSysOutputOff = 0x40000000;
constexpr int kFlagInkSupply = 0x4;
constexpr UINT kAllSupplyValves = 0x3FF;
constexpr DWORD kResetCarEmgWord = 0x8C000000;

// Writes one output bit through the value and mask pair, so the other outputs keep their state.
INT Switch(int bit, bool on) {
    const DWORD mask = 1u << bit;
    return IOS_SetOutPut(static_cast<INT>(on ? mask : 0), static_cast<INT>(mask));
}

DWORD Bit(DWORD word, int bit) {
    return (word >> bit) & 1u;
}

DWORD StableInput(int bit) {
    return StableReading([bit] { return Bit(IOS_GetInput(), bit); });
}

} // namespace

namespace vodrak {

// Two readings in a row that agree with the value make it final. A chattering input ends after a
// bounded number of readings with the last one, so the caller's thread never hangs on it.
DWORD StableReading(const std::function<DWORD()> &read) {
    // Value starts at 0, so a steady 0 ends after two readings. A steady 1 takes three: the first
    // reading differs and resets the count, and two agreeing readings follow. The loop stops after
    // kStableReadingLimit readings at most.
    DWORD value = 0;
    int count = 2;
    for (int i = 0; i < kStableReadingLimit && count > 0; ++i) {
        const DWORD reading = read();
        if (reading != value) {
            value = reading;
            count = 2;
        } else {
            --count;
        }
    }
    return value;
}

// Bit 0 is never set, and bits 2 and 3 carry logic bits 12 and 13 inverted. Bits 16..25 hold the
// ten-bit logic field at 22 that SYS_GetInkPosition returns, and bits 26..31 hold input bits
// 20..25.
DWORD PackedInputs(DWORD logic, DWORD inputs) {
    DWORD w = 0;
    w |= Bit(inputs, 19) << 1;
    w |= (Bit(logic, 12) ^ 1u) << 2;
    w |= (Bit(logic, 13) ^ 1u) << 3;
    w |= Bit(logic, 21) << 4;
    w |= Bit(logic, 20) << 5;
    w |= Bit(logic, 19) << 6;
    w |= Bit(inputs, 17) << 7;
    w |= ((inputs >> 4) & 0xFF) << 8;
    w |= ((logic >> 22) & 0x3FF) << 16;
    w |= ((inputs >> 20) & 0x3F) << 26;
    return w;
}

} // namespace vodrak

INT SYS_SetCleaner(INT on) {
    // On card type 12 the cleaner output is left alone and the argument is returned as the result.
    if (St().cardType.load() == 12) return on;
    return Switch(kOutCleaner, on);
}
INT SYS_SetPumpInk(INT on) {
    return Switch(kOutPump, on);
}
INT SYS_SetAlarmFlag(INT on) {
    return Switch(kOutAlarm, on);
}
INT SYS_VelmoTcmSetXFixture(INT on) {
    return Switch(kOutAlarm, on);
}
INT SYS_VelmoTcmSetSwitch(INT value) {
    // Only the low three bits of value reach bits 12..14; for example, 5 gives 0x5000, and higher
    // bits are dropped by the mask.
    return IOS_SetOutPut(static_cast<INT>((DWORD(value) << 12) & kOutSwitchGroup),
                         static_cast<INT>(kOutSwitchGroup));
}
INT SYS_SetRunOutFlag(INT on) {
    return Switch(kOutRunOut, on);
}
INT SYS_VelmoTcmSetYFixture(INT on) {
    // The run-out bit is driven inverted, so on == 0 sets bit 13.
    return Switch(kOutRunOut, on == 0);
}
INT SYS_SetScrapDevicePos(INT on) {
    return Switch(kOutScraper, on);
}
INT SYS_SetExtNotifySig(INT on) {
    return Switch(kOutNotify, on);
}
INT SYS_SetPrtOutFlag(INT on) {
    return Switch(kOutPrintOut, on);
}
INT UV_SetPowerMode(INT on) {
    return Switch(kOutUvPower, on);
}
INT SYS_SetCapPos(INT up) {
    // One write sets exactly one of up and down and clears the other.
    return IOS_SetOutPut(static_cast<INT>(up ? kOutCapUp : kOutCapDown),
                         static_cast<INT>(kOutCapUp | kOutCapDown));
}
INT SYS_SetOutputIO(UINT value) {
    // The all-ones mask overwrites every output bit with value.
    return IOS_SetOutPut(static_cast<INT>(value), static_cast<INT>(0xFFFFFFFFu));
}

DWORD SYS_GetCleanerState() {
    return Bit(IOS_GetInput(), kInCleaner);
}
DWORD SYS_GetManualPurgeState() {
    // Returns the bit in place (0 or 0x200), unlike SYS_GetCleanerState, which shifts it to 0 or
    // 1.
    return IOS_GetInput() & (1u << kInCleaner);
}
DWORD SYS_GetCapState() {
    // This four-bit field starts at input bit 9, so it overlaps the cleaner bit 9, the media-fault
    // bit 10 and the two scraper bits.
    return (IOS_GetInput() >> 9) & 0xF;
}
INT SYS_GetMediumException() {
    return static_cast<INT>(Bit(IOS_GetInput(), kInMediaFault));
}
DWORD SYS_GetScrapState() {
    return (IOS_GetInput() >> 10) & 0x3;
}
DWORD SYS_GetManualYStart() {
    return Bit(IOS_GetInput(), kInManualStart);
}
DWORD SYS_GetCleanWipeHomeState() {
    return Bit(IOS_GetInput(), kInWipeHome);
}
DWORD SYS_GetCleanWipeWorkState() {
    return Bit(IOS_GetInput(), kInWipeWork);
}
DWORD SYS_GetBRQReadyState() {
    return StableInput(kInManualStart);
}
DWORD SYS_GetBRQOriginState() {
    // The origin input is inverted after debouncing.
    return StableInput(kInOrigin) ^ 1u;
}
DWORD SYS_GetWorkReadyState() {
    return StableInput(kInWorkReady);
}
DWORD SYS_GetSensor() {
    return Bit(IOS_GetLogicState(), kLogicSensor);
}
DWORD SYS_CarEmgIsValid() {
    return Bit(IOS_GetLogicState(), kLogicEmgStop);
}
DWORD SYS_GetInkPosition() {
    return (IOS_GetLogicState() >> 22) & 0x3FF;
}
DWORD SYS_GetSensorPosition() {
    return CTL_GetDetectPosition();
}
DWORD SYS_GetOutputIO() {
    return IOS_GetOutput();
}
DWORD UV_GetPowerState() {
    return Bit(IOS_GetOutput(), kOutUvPower);
}
DWORD SYS_GetInputIO() {
    return PackedInputs(IOS_GetLogicState(), IOS_GetInput());
}

INT SYS_EnableOutput(INT on) {
    const DWORD value = USB_RegRead(kRegSystem);
    // A read giving 0xFFFFFFFF is treated as failed, and nothing is written back.
    if (value == 0xFFFFFFFF) return 0;
    const DWORD next = on ? value | kSysOutputOn : value & ~kSysOutputOff;
    return USB_RegWrite(kRegSystem, static_cast<INT>(next));
}
INT SYS_EnableCarEmgStop(INT on) {
    return CTL_EnableCarEmgStop(on);
}
INT SYS_EnableEmgStopFun(INT on) {
    return CTL_EnableCarEmgStop(on);
}
INT SYS_ResetCarEmgSig() {
    return Card(0, kResetCarEmgWord) ? 1 : 0;
}
INT UV_SetLampDoor(INT, INT, INT on) {
    return CTL_EnableUVPosCtlOut(on);
}
INT UV_SetLamp1WorkRange(INT start, INT end) {
    return CTL_SetUVLamp1PosRange(start, end);
}
INT UV_SetLamp2WorkRange(INT start, INT end) {
    return CTL_SetUVLamp2PosRange(start, end);
}
INT SYS_EnableSupply(INT on, UINT channels) {
    // With the ink-supply flag set, the caller's channels are ignored and all ten valves are used.
    // Otherwise only the low eight channel bits are used.
    if (St().flags.load() & kFlagInkSupply) return CTL_EnableInkAutoSupply(on, kAllSupplyValves);
    return CTL_EnableInkAutoSupply(on, channels & 0xFF);
}
INT SYS_SetInkCyclePump(INT, INT onMs, INT offMs) {
    // Timer 1 takes seconds, so milliseconds are divided by 1000; for example, 1500 becomes 1.5.
    // The first argument is not read.
    return IOS_SetTimer(1, static_cast<FLOAT>(onMs) / 1000, static_cast<FLOAT>(offMs) / 1000);
}
INT SYS_EnableExtInkTimer(INT enable, INT onTime, INT offTime) {
    if (enable)
        IOS_SetTimer(0, static_cast<FLOAT>(onTime), static_cast<FLOAT>(offTime));
    else
        IOS_SetTimer(0, 10, 0);
    return 1;
}
DWORD SYS_GetTrigCount() {
    return CTL_GetTrigCount();
}
INT SYS_SetPosTrigParam(INT rising, INT optionA, INT optionB, INT optionC, UINT value) {
    return CTL_SetPosTrigParam(rising, optionA, optionB, optionC, value);
}
INT SYS_UART_ClearFIFO() {
    return URS_ClrRxFifo();
}
INT SYS_UART_ResetCtl() {
    // The control value is written only after a successful reset.
    if (URS_ResetCtl() != 1) return 0;
    return URS_SetCtlVal(0, 1);
}
INT SYS_UARTRead(char *buffer, INT length) {
    return URS_RxData(buffer, length, 5000);
}
INT SYS_UARTWrite(const BYTE *data, INT count) {
    return URS_TxData(data, count, 100, 0);
}
