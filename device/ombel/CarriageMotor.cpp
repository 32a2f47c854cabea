// The carriage vertical motor (axis 3), driven by the carriage card through its command words.
#include "device/ombel/DeviceApi.h"
#include "device/ombel/detail/Cards.h"
#include "device/ombel/detail/Module.h"
#include "device/protocol/BoardProtocol.h"

#include <algorithm>

namespace ombel {

namespace {

using namespace boardproto;

// Configuration flags read here.
constexpr DWORD kCfgMotorType5A = 0x2;
constexpr DWORD kCfgMotorOption = 0x80;
constexpr DWORD kCfgMotorSwitch = 0x400;
constexpr DWORD kCfgMotorType5B = 0x20000;
constexpr DWORD kCfgMotorReset = 0x800000;
constexpr DWORD kNewerSetVersion = 0x20170101;

Motion &M() {
    return Mod().motion;
}

int Card() {
    return Mod().carriageCard.load();
}

DWORD Flags3() {
    return M().flags[kCarriageAxis];
}

bool Send(DWORD word) {
    return CardSend(Card(), word);
}

// The control word's fixed bits: limit function and direction inversion.
DWORD Control(DWORD bits) {
    return kMotorWordControl | bits | (M().limit3 ? kMotorCtlLimit : 0) |
           ((Flags3() & kAxisInvert) ? kMotorCtlInvert : 0);
}

// The configuration word of card types 6 and 12.
DWORD Type6Word(const HwConfig &hw, bool zeroReset) {
    DWORD word = M().zeroLimitNeg3 ? 0x01000209 : 0x01000009;
    if (hw.flags & kCfgMotorOption) word |= 0x100;
    if (Flags3() & kAxisSwitchInverted) word |= 0x4;
    if (zeroReset) word |= 0x2;
    Guard guard(Mod().cardLock);
    if (Mod().cards[Card() & 1].driversPerCard == 9) word |= 0x200;
    return word;
}

// The configuration word of card types 9, 13, 14, 16 and 20 (`base` 0x05000000 or 0x05000020).
DWORD NewerWord(const HwConfig &hw, DWORD base, bool zeroReset) {
    DWORD word = base | ((hw.flags & kCfgMotorOption) ? 0x100 : 0);
    if (Flags3() & kAxisSwitchInverted) word |= 0x4;
    if (zeroReset) word |= 0x8;
    if (hw.flags & kCfgMotorReset) word |= 0x2;
    return word;
}

DWORD Type8Word(const HwConfig &hw) {
    DWORD word = (hw.flags & kCfgMotorOption) ? 0x01000120 : 0x01000020;
    if (Flags3() & kAxisSwitchInverted) word |= 0x4;
    return word;
}

bool NewerSet(const HwConfig &hw) {
    Guard guard(Mod().cardLock);
    const CardState &card = Mod().cards[Card() & 1];
    switch (hw.cardType) {
    case 8:
        return card.fpgaVersion > kNewerSetVersion;
    case 9:
    case 12:
    case 13:
    case 14:
    case 16:
    case 20:
        return true;
    case 6:
        return card.extendedLink;
    default:
        return false;
    }
}

DWORD StatusWord(int n) {
    DWORD value = 0;
    return RegRead(CardRegister(Card(), kCardStatus + n), &value) ? value : 0xFFFFFFFFu;
}

} // namespace

INT CarriageInit(DWORD flags) {
    const DWORD f = Factor(flags);
    {
        Guard guard(Mod().cardLock);
        DWORD &cfg = Mod().hw.flags;
        cfg = (flags & kAxisSwitchInverted) ? cfg | kCfgMotorSwitch : cfg & ~kCfgMotorSwitch;
    }
    M().flags[kCarriageAxis] = flags;
    const HwConfig hw = Config();
    const bool newer = NewerSet(hw);
    M().newerSet3 = newer;
    const bool zeroReset = M().zeroReset3;
    if (newer) {
        if (!Send(kMotorWordFactor | std::max<DWORD>(f / 2, 1))) return 0;
        const bool control = Send(Control(kMotorCtlOlderOption));
        switch (hw.cardType) {
        case 6:
        case 12:
            return control && Send(Type6Word(hw, zeroReset)) ? 1 : 0;
        case 13:
        case 16:
        case 20:
            return control && Send(NewerWord(hw, 0x05000000, zeroReset)) ? 1 : 0;
        case 14:
            return control && Send(NewerWord(hw, 0x05000020, zeroReset)) ? 1 : 0;
        case 8:
            return Send(Type8Word(hw)) ? 1 : 0; // whatever the control word gave
        default:
            return control ? 1 : 0;
        }
    }
    const DWORD control = Control((flags & kAxisOlderOption) ? kMotorCtlOlderOption : 0);
    if (!Send(0x080124F8) || !Send(0x090002EE) || !Send(kMotorWordPulses) || !Send(control)) return 0;
    switch (hw.cardType) {
    case 8:
        return Send(Type8Word(hw)) ? 1 : 0;
    case 6:
        return Send(Type6Word(hw, zeroReset)) ? 1 : 0;
    case 5: {
        DWORD word = (hw.flags & kCfgMotorOption) ? 0x01000100 : 0x01000000;
        if (hw.flags & kCfgMotorType5A) word |= 0x4;
        if (hw.flags & kCfgMotorType5B) word |= 0x1;
        return Send(word) ? 1 : 0;
    }
    default:
        return 1;
    }
}

INT CarriageRun(bool direction, DWORD speed, DWORD pulses) {
    const DWORD control = Control(kMotorCtlRunSetUp);
    const DWORD speedWord = M().newerSet3 ? speed : kMotorOlderSpeedBase / speed;
    if (!Send(control) || !Send(kMotorWordSpeed | (speedWord & 0xFFFFFF)) ||
        !Send(kMotorWordPulses | (pulses & 0xFFFFFF)))
        return 0;
    M().lastDirection3 = direction ? 1 : 0;
    return Send(control | kMotorCtlRun | (direction ? 1 : 0)) ? 1 : 0;
}

INT CarriageRunning(INT *lastDirection, UINT *remaining) {
    const DWORD status = StatusWord(1);
    const DWORD left = StatusWord(4);
    if (status == 0xFFFFFFFFu || left == 0xFFFFFFFFu) return 1; // unknown counts as running
    const DWORD bit = Config().cardType == 12 ? kMotorRunningType12 : kMotorRunning;
    const DWORD count = left & kMotorRemainingMask;
    const bool running = (status & bit) && count != 0;
    if (lastDirection) *lastDirection = M().lastDirection3;
    if (remaining) *remaining = running ? count : 0;
    return running ? 1 : 0;
}

INT CarriagePosition() {
    const HwConfig hw = Config();
    DWORD value = 0;
    switch (hw.cardType) {
    case 1:
    case 3:
    case 5: {
        const DWORD status = StatusWord(1);
        return status == 0xFFFFFFFFu ? -1 : static_cast<INT>(status >> 16);
    }
    case 6:
    case 12:
        return CardInfo(Card(), 12, &value) ? static_cast<INT>(value) : -1;
    case 7:
    case 13:
    case 14:
    case 16:
    case 20:
        return CardInfo(Card(), 13, &value) ? static_cast<INT>(value) : -1;
    case 8:
        return CardInfo(Card(), 18, &value) ? static_cast<INT>(value) : -1;
    default:
        return 0;
    }
}

INT CarriageSetPosition(INT position) {
    const DWORD type = static_cast<DWORD>(Config().cardType);
    const DWORD word = (type == 3 || type == 6 ? kMotorWordPositionExtended : kMotorWordPosition) |
                       (static_cast<DWORD>(position) & kMotorPositionMask);
    return Send(word) ? 1 : 0;
}

DWORD CarriageSwitches() {
    const DWORD status = StatusWord(1);
    return status == 0xFFFFFFFFu ? 0 : status;
}

INT CarriageStop(bool immediate) {
    return Send(Control(immediate ? kMotorCtlStopOption : 0)) ? 1 : 0;
}

INT CarriageZeroReset(bool on) {
    M().zeroReset3 = on;
    const HwConfig hw = Config();
    switch (hw.cardType) {
    case 6:
    case 12:
        return Send(Type6Word(hw, on)) ? 1 : 0;
    case 9:
    case 13:
    case 14:
    case 16:
    case 20:
        return Send(NewerWord(hw, 0x05000000, !on)) ? 1 : 0;
    case 8:
        return Send(Type8Word(hw) | (on ? 0 : 0x8)) ? 1 : 0;
    default:
        return 1;
    }
}

INT CarriageLimit(bool on) {
    M().limit3 = on;
    return Send(Control(0)) ? 1 : 0;
}

INT CarriageZeroLimitNeg(bool on) {
    const HwConfig hw = Config();
    if (hw.cardType != 6) return 1;
    const bool was = M().zeroLimitNeg3.exchange(on);
    if (Send(Type6Word(hw, M().zeroReset3))) return 1;
    M().zeroLimitNeg3 = was;
    return 0;
}

} // namespace ombel

using namespace ombel;

INT CTL_ResetCarEmgSig() {
    return CardSend(Mod().carriageCard.load(), kMotorWordEmergencyReset) ? 1 : 0;
}
