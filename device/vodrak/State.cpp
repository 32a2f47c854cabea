/*
 * Keeps the module's one State, built on first use of St(), and maps a global driver index to a
 * card and a driver number for Ombel: index g is driver g mod D on card g / D. Relay answers 1
 * without sending anything to an unlinked driver. Card succeeds only on an echo of 1, and the
 * word-list helpers stop at the first refusal.
 */
#include "device/vodrak/detail/State.h"

#include "device/ombel/DeviceApi.h"

namespace vodrak {

State &St() {
    static State state;
    return state;
}

void ResetState() {
    State &s = St();
    s.mainCardType = 0;
    s.cardType = 0;
    s.driverType = 0;
    s.headType = 1;
    s.flags = 0;
    s.usbConfig = 0;
    s.enabledCards = 0;
    s.driverLinks = 0;
    s.axisFlags = kInitialAxisFlags;
    s.axis = AxisRecord{};
    s.lastXDirection = 0;
    s.lastYDirection = 0;
    s.lastYPulses = 0;
    s.rollMode = 0;
    s.detectorIn = 0;
    s.lastSpecialAxis = -1;
    s.channelCount = 8;
    s.printRate = 1.0f;
    for (auto &l : s.columnLength) l = 128;
    s.cardFpgaVersion = 0;
    s.headBoardPower = 0;
    for (auto &v : s.vcomOn) v = 0;
    for (auto &w : s.sgWidth) w = 0;
    s.lastRicohHead = kNoRicohHead;
}

int DriversPerCard(bool cardType12Rule) {
    if (cardType12Rule && St().cardType.load() == 12) return 16;
    // A count of zero or less becomes 1, which keeps Locate's division defined; with 16 drivers
    // per card, index 19 is card 1, driver 3.
    const int d = CTL_GetMovDrvMaxCount();
    return d > 0 ? d : 1;
}

DriverAt Locate(int g, bool cardType12Rule) {
    const int d = DriversPerCard(cardType12Rule);
    return {g / d, g % d};
}

bool Linked(int g) {
    // Indexes outside 0..63 count as unlinked, which keeps the shift inside 64 bits.
    return g >= 0 && g < 64 && ((St().driverLinks.load() >> g) & 1u);
}

bool Card(int card, DWORD word) {
    return PRT_SendCommand(card, static_cast<INT>(word)) == 1;
}

INT Relay(int g, DWORD word, bool checkLink) {
    if (checkLink && !Linked(g)) return 1;
    const DriverAt at = Locate(g);
    return DRV_SendCommand(at.card, at.driver, static_cast<INT>(word));
}

DWORD DriverInfo(int g, int n, bool cardType12Rule) {
    const DriverAt at = Locate(g, cardType12Rule);
    return DRV_GetInfo(at.card, at.driver, n);
}

bool CardWords(int card, std::initializer_list<DWORD> words) {
    for (DWORD w : words)
        if (!Card(card, w)) return false;
    return true;
}

bool RelayWords(int g, std::initializer_list<DWORD> words) {
    for (DWORD w : words)
        if (Relay(g, w) == 0) return false;
    return true;
}

} // namespace vodrak
