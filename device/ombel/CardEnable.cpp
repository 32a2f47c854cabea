// Enabling the print cards and their head-driver boards, the link state of the drivers, and the
// settings brackets around driver and card settings.
#include "device/ombel/DeviceApi.h"
#include "device/ombel/detail/Cards.h"
#include "device/ombel/detail/Waveform.h"
#include "device/protocol/BoardProtocol.h"

#include "platform/Clock.h"

namespace ombel {

using namespace boardproto;

namespace {

constexpr DWORD kDriverEnableGapMs = 10;

bool HasBrackets(int cardType) {
    return cardType == 6 || cardType == 12 || cardType == 15;
}

// The drivers a card reports linked, in the card's own numbering (0 when unreadable).
DWORD CardDrivers(int card) {
    const HwConfig hw = Config();
    bool extended;
    {
        Guard guard(Mod().cardLock);
        extended = Mod().cards[card].extendedLink;
    }
    DWORD s = 0;
    if (hw.cardType == 15 || hw.cardType == 12 || (hw.cardType == 6 && extended)) {
        if (!RegRead(CardRegister(card, kCardLinkStatus), &s)) return 0;
        if (hw.cardType == 15) return Type15LinkedDrivers(s);
        return hw.cardType == 12 ? s >> kLinkDriverShift : (s >> kLinkDriverShift) & 0x1FF;
    }
    if (!CardInfo(card, kCardLinkInfo, &s)) return 0;
    return s >> kLinkInfoShift;
}

} // namespace

bool DriverSettings(int card, int driver, bool open) {
    const HwConfig hw = Config();
    if (!HasBrackets(hw.cardType)) return true;
    const DWORD word =
        open ? DriverSettingsGuard(hw.driverType) : DriverSettingsClose(hw.driverType);
    return DriverSend(card, driver, word) || DriverSend(card, driver, word);
}

bool CardSettings(int card, bool open) {
    if (Config().cardType != 9) return true;
    return CardSend(card, open ? kGuardCardSettings : kCardSettingsCloseWord);
}

} // namespace ombel

using namespace ombel;
using namespace boardproto;

INT CTL_EnablePrtModule(INT on) {
    ClearWaveformCaches(); // cards enabled again may have restarted with empty tables
    DWORD links = 0;
    if (!RegRead(kRegLinks, &links)) return 0;
    const HwConfig hw = Config();
    const DWORD word = on                                      ? CardEnableGuard(hw.cardType)
                       : hw.cardType == 6 || hw.cardType == 12 ? kCardDisableWord
                                                               : kCardDisableWordOther;
    INT acknowledged = 0;
    for (int card = 0; card < kCardCount; ++card) {
        if (!(links & CardLinkBit(card))) continue;
        if (!on && hw.cardType == 9) CardSettings(card, true);
        if (!CardSend(card, word)) continue;
        acknowledged |= 1 << card;
        DWORD version = 0, kind = 0;
        CardInfo(card, 0, &version);
        const bool nine = hw.cardType == 6 && CardInfo(card, kCardKindInfo, &kind) &&
                          (kind >> kCardKindShift) == kNineDriverCardMark;
        Guard guard(Mod().cardLock);
        CardState &cs = Mod().cards[card];
        cs.fpgaVersion = version;
        if (hw.cardType == 12) cs.driversPerCard = 16;
        if (hw.cardType == 15) cs.driversPerCard = 32;
        if (nine) {
            cs.driversPerCard = 9;
            cs.extendedLink = true;
        }
    }
    return acknowledged;
}

INT CTL_EnablePrtDrv(UINT card, INT on) {
    if (card >= static_cast<UINT>(kCardCount)) return 0;
    const int c = static_cast<int>(card);
    const HwConfig hw = Config();
    ClearWaveformCaches();
    const DWORD linked = CardDrivers(c);
    const DWORD word = on ? DriverEnableGuard(hw.driverType) : kDriverDisableWord;
    INT acknowledged = 0;
    bool any = false;
    ULONGLONG last = 0;
    for (int d = 0; d < 32; ++d) {
        if (!(linked & (1u << d))) continue;
        // The drivers need a pause between two enables.
        while (any && GetTickCount64() - last <= kDriverEnableGapMs)
            Sleep(1);
        DriverSettings(c, d, true);
        if (DriverSend(c, d, word)) {
            acknowledged |= 1 << d;
            any = true;
            last = GetTickCount64();
            if (on && hw.driverType == 1)
                for (DWORD start : kDriverType1StartWords)
                    DriverSend(c, d, start);
        }
        DriverSettings(c, d, false);
    }
    ForgetSelection(c);
    return acknowledged;
}

DWORD CTL_GetDrvLinkState() {
    DWORD links = 0;
    if (!RegRead(kRegLinks, &links)) return 0;
    const HwConfig hw = Config();
    int perCard0;
    bool extended;
    {
        Guard guard(Mod().cardLock);
        perCard0 = Mod().cards[0].driversPerCard;
        extended = Mod().cards[0].extendedLink;
    }
    auto status = [](int card) {
        DWORD s = 0;
        return RegRead(CardRegister(card, kCardLinkStatus), &s) ? s : 0u;
    };
    DWORD mask = 0;
    if (hw.cardType == 12) {
        if (links & CardLinkBit(0)) mask |= status(0) >> kLinkDriverShift;
        if (links & CardLinkBit(1)) mask |= (status(1) >> kLinkDriverShift) << 16;
        return mask;
    }
    if (hw.cardType == 15) return Type15LinkedDrivers(status(0));
    auto drivers = [&](int card) -> DWORD {
        if (extended) return (status(card) >> kLinkDriverShift) & (perCard0 == 9 ? 0x1FFu : 0xFFu);
        DWORD info = 0;
        return CardInfo(card, kCardLinkInfo, &info) ? info >> kLinkInfoShift : 0u;
    };
    if (links & CardLinkBit(0)) mask |= drivers(0);
    if (links & CardLinkBit(1)) mask |= drivers(1) << (perCard0 == 9 ? 9 : 8);
    return mask;
}

INT DRV_EnableDrvSet(UINT globalDriver, INT on) {
    const int perCard = DriversPerCard();
    const int card = static_cast<int>(globalDriver / static_cast<UINT>(perCard));
    const int driver = static_cast<int>(globalDriver % static_cast<UINT>(perCard));
    if (card >= kCardCount) return 0;
    return DriverSettings(card, driver, on != 0) ? 1 : 0;
}

INT DRV_GetWaveFormInfo(INT, INT, void *) {
    return 0;
}

INT DRV_SetWaveFormGray(INT, INT, INT) {
    return 1;
}
