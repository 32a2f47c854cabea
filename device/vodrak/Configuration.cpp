// The hardware configuration of the legacy interface: what the print engine says the machine is,
// handed on to Ombel, and the board's outputs set up to match.
#include "device/vodrak/LegacyDeviceApi.h"

#include "device/ombel/DeviceApi.h"
#include "device/vodrak/detail/Configuration.h"
#include "device/vodrak/detail/State.h"
#include "device/vodrak/detail/Trace.h"

using namespace vodrak;

namespace {

// Ombel's configuration flags.
constexpr UINT kOmbelPolarity = 0x80;
// Both flag builders set kOmbelAlways: OmbelFlags ORs it in directly, and kOmbelOlderSetup
// (0x41314) already contains the 0x40000 bit.
constexpr UINT kOmbelEncoderOption = 0x10000;
constexpr UINT kOmbelAlways = 0x40000;
constexpr UINT kOmbelThirdAxisOnSecondBlock = 0x400000;
constexpr UINT kOmbelOlderSetup = 0x40314 | 0x1000;

// Bits of the print engine's configuration flags.
constexpr int kFlagSingleBlock = 0x8;
constexpr int kFlagThirdAxis = 0x100;

// Checked on both configuration paths to choose the I/O word that includes the ink-supply outputs.
constexpr int kFlagInkSupply = 0x4;

// The I/O configuration words and the PWM of the outputs.
constexpr int kIoConfig = 0xE0EFC;
constexpr int kIoConfigInkSupply = 0xE0EFF;
constexpr int kIoConfigOlder = 0xE0FFC;
constexpr int kIoConfigOlderThirdAxis = 0xE2FFC;
// SYS_SetPHType ORs these into the older word when the ink-supply flag is set, so 0xE0FFC becomes
// 0xE0FFF.
constexpr int kIoOlderSupplyBits = 0x3;
// Of the two older words, only kIoConfigOlderThirdAxis (0xE2FFC) contains this bit. SYS_SetPHType
// clears it from the value it passes first to IOS_SetOutPut but keeps it in the second argument.
constexpr int kIoOlderHeldOff = 0x2000;
constexpr int kPwmFirst = 60000;
constexpr int kPwmSecond = 30000;


// Shared by both flag builders. Engine flag 0x1 becomes Ombel bit 0x8 and 0x2 becomes 0x40, so
// flags 0x3 give 0x48; all other engine bits are ignored here.
UINT FlagBits(int flags) {
    UINT bits = 0;
    if (flags & 0x1) bits |= 0x8;
    if (flags & 0x2) bits |= 0x40;
    return bits;
}

} // namespace

namespace vodrak {

// Example: flags 0x108 (third axis and single block) with mainCardType 8 sets
// kOmbelThirdAxisOnSecondBlock; the same flags with mainCardType 5 do not. The polarity bit is
// added when flags2 lacks 0x80.
UINT OmbelFlags(int mainCardType, int flags, int flags2) {
    UINT bits = kOmbelAlways | FlagBits(flags);
    if (!(flags2 & 0x80)) bits |= kOmbelPolarity;
    if (flags2 & 0x2000) bits |= kOmbelEncoderOption;
    if (flags & 0x10) bits |= 0x110;
    if (flags & 0x20) bits |= 0x200;
    if (flags & 0x40) bits |= 0x4;
    if ((flags & kFlagThirdAxis) && (!(flags & kFlagSingleBlock) || mainCardType == 8))
        bits |= kOmbelThirdAxisOnSecondBlock;
    return bits;
}

// Works like OmbelFlags but takes its polarity and encoder bits from the stored axis flags rather
// than flags2. It has no main-card-type 8 exception for the third axis and does not map engine
// bits 0x10, 0x20 or 0x40.
UINT OmbelFlagsOlder(DWORD axisFlags, int flags) {
    UINT bits = kOmbelOlderSetup | FlagBits(flags);
    if (!(axisFlags & kAxisNoPolarity)) bits |= kOmbelPolarity;
    if (axisFlags & kAxisEncoderOption) bits |= kOmbelEncoderOption;
    if ((flags & kFlagThirdAxis) && !(flags & kFlagSingleBlock)) bits |= kOmbelThirdAxisOnSecondBlock;
    return bits;
}

} // namespace vodrak

INT SYS_SetHwConfig(INT mainCardType, INT cardType, INT driverType, INT headType, INT flags,
                    INT flags2) {
    State &s = St();
    // The shared State is written before Ombel is configured; other calls, such as SYS_MovCardInit
    // and SYS_EnableDrvVcomOut, read these card and driver types later.
    s.mainCardType = mainCardType;
    s.cardType = cardType;
    s.driverType = driverType;
    s.headType = headType;
    s.flags = flags;
    SYS_SetHwDrvIndex(mainCardType, cardType, driverType, headType,
                      OmbelFlags(mainCardType, flags, flags2));
    // Axis runs stay disabled (every axis stopped) until the print engine enables them.
    MOV_EnableAxisRun(0);
    IOS_SetPwmParam(kPwmFirst, kPwmSecond);
    // The chosen word is passed as both arguments of IOS_SetOutPut.
    const int io = (flags & kFlagInkSupply) ? kIoConfigInkSupply : kIoConfig;
    IOS_SetConfig(io, 0);
    IOS_SetOutPut(io, io);
    TrimErrorTrace();
    return 1;
}

INT SYS_SetPHType(INT headType, INT /*ignored*/, INT flags, ...) {
    State &s = St();
    s.headType = headType;
    s.flags = flags;
    // The caller's card types are not taken here. Ombel is configured and the system reset first,
    // and only after that are the main card, card and driver types read back from
    // CTL_GetHwCardType into State.
    SYS_SetHwDrvType(0, static_cast<INT>(OmbelFlagsOlder(s.axisFlags.load(), flags)));
    SYS_ResetSystem();

    INT mainCard = 0, card = 0, driver = 0;
    CTL_GetHwCardType(&mainCard, &card, &driver);
    s.mainCardType = mainCard;
    s.cardType = card;
    s.driverType = driver;

    // This uses the same third-axis rule as OmbelFlagsOlder, so the I/O word and the Ombel flags
    // agree.
    const bool thirdAxis = (flags & kFlagThirdAxis) && !(flags & kFlagSingleBlock);
    int io = thirdAxis ? kIoConfigOlderThirdAxis : kIoConfigOlder;
    if (flags & kFlagInkSupply) io |= kIoOlderSupplyBits;
    IOS_SetConfig(io, 0);
    IOS_SetOutPut(io & ~kIoOlderHeldOff, io);

    TrimErrorTrace();
    return 1;
}

// All arguments are ignored.
INT SYS_InitHwDevice(...) {
    MOV_LoadExtModule();
    return 1;
}

INT SYS_ResetControlCard(...) {
    return SYS_ResetSystem();
}
