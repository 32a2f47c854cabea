// The system control word's print encoder (value, source index, virtual encoder), the carriage
// card signal source and the system reset.
#include "device/ombel/DeviceApi.h"
#include "device/ombel/detail/Cards.h"
#include "device/ombel/detail/Module.h"
#include "device/ombel/detail/RegisterBits.h"
#include "device/protocol/BoardProtocol.h"

namespace ombel {

namespace {

using namespace boardproto;

// Configuration flags read here.
constexpr DWORD kCfgResetOptionB = 0x4;
constexpr DWORD kCfgEncoderOption = 0x10000;
constexpr DWORD kCfgResetOption = 0x40000;
constexpr DWORD kCfgKeepCardBit0 = 0x80000;
constexpr DWORD kCfgKeepCardBit1 = 0x100000;
constexpr DWORD kCfgExtendedControl = 0x200000;

DWORD Flags() {
    return Config().flags;
}

DWORD DriverTypeBit() {
    return Config().driverType != 0 ? kSysDriverTypeSet : 0;
}

} // namespace

} // namespace ombel

using namespace ombel;

// The preset value is written first, then the load bit is pulsed. Setting it and clearing it again
// restores every other bit to the value read, and only the clearing write decides the result.
INT SYS_SetPrtEncoderValue(INT value) {
    RegWrite(kRegPresetValue, static_cast<DWORD>(value));
    DWORD system = 0;
    if (!RegRead(kRegSystem, &system)) return 0;
    RegWrite(kRegSystem, system | kSysLoadPrintEncoder);
    return RegWrite(kRegSystem, system & ~kSysLoadPrintEncoder) ? 1 : 0;
}

DWORD SYS_GetPrtEncoderValue() {
    DWORD value = 0;
    // A failed read returns all ones in place of the encoder value.
    return RegRead(kRegPrintEncoder, &value) ? value : 0xFFFFFFFFu;
}

INT SYS_SetPrtEncoderIndex(INT index) {
    // The index is shifted into place and masked, so bits beyond the index field are dropped
    // rather than spilling into neighbouring control bits.
    DWORD set = (static_cast<DWORD>(index) << kSysEncoderIndexShift) & kSysEncoderIndexMask;
    if (Flags() & kCfgEncoderOption) set |= kSysEncoderOption;
    set |= DriverTypeBit();
    // The driver-type bit is only ORed into `set` and is not in the clear mask, so this call can
    // turn it on but never off.
    return RegModify(kRegSystem, kSysEncoderOption | kSysEncoderIndexClear, set) ? 1 : 0;
}

INT SYS_SetVirtualPrtEncoder(INT on, INT option, INT divisor) {
    // A divisor of 0 is taken as 2 so the division cannot trap. A quotient below 1, from a
    // negative divisor or one larger than the base, is written as 1.
    if (divisor == 0) divisor = 2;
    const LONGLONG divider = kVirtualEncoderBase / static_cast<LONGLONG>(divisor);
    RegWrite(kRegVirtualEncoder, static_cast<DWORD>(divider < 1 ? 1 : divider));
    DWORD set = 0;
    if (on) set |= kSysVirtualEncoderOn;
    if (option) set |= kSysVirtualEncoderOption;
    return RegModify(kRegSystem, kSysVirtualEncoderBits, set) ? 1 : 0;
}

INT SYS_SetCMSigSrc(INT card) {
    // The card is recorded in the module state before the register write, so it is kept even when
    // the write fails.
    Mod().carriageCard = card;
    const DWORD set = (card ? kSysCarriageSignalSource : 0) | DriverTypeBit();
    return RegModify(kRegSystem, kSysCarriageSignalSource | kSysDriverTypeSet, set) ? 1 : 0;
}

INT SYS_ResetSystem() {
    const DWORD flags = Flags();
    DWORD system = 0;
    if (!RegRead(kRegSystem, &system)) return 0;
    // The reset bit is always set. The emergency-stop and option bits are cleared and then set
    // again only when their configuration flags ask for them.
    system = (system & ~kSysCarEmergencyStop) | kSysReset;
    if (flags & kCfgResetOption) system |= kSysCarEmergencyStop;
    system = (system & ~kSysOption) | ((flags & kCfgResetOptionB) ? kSysOption : 0);
    // Only the outcome of the last write attempted is returned, so a failed outputs write is
    // masked by a successful system write.
    bool last = RegWrite(kRegOutputs, 0); // all outputs off
    last = RegWrite(kRegSystem, system);
    DWORD cards = 0;
    // The card reset bits are touched only after the system write succeeded. Each bit is then left
    // cleared when its keep-flag is set.
    if (last && RegRead(kRegLinks, &cards)) {
        cards |= kCardControlReset0 | kCardControlReset1;
        if (flags & kCfgKeepCardBit0) cards &= ~kCardControlReset0;
        if (flags & kCfgKeepCardBit1) cards &= ~kCardControlReset1;
        last = RegWrite(kRegLinks, cards);
    }
    DWORD extended = 0;
    // The extended control register is touched only under its flag. Its bit 0 is ORed in on top of
    // the value read.
    if ((flags & kCfgExtendedControl) && RegRead(kRegExtendedControl, &extended))
        last = RegWrite(kRegExtendedControl, extended | 1u);
    return last ? 1 : 0;
}
