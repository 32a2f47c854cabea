// The print cards of the legacy interface: their fibre links, raw card commands, initialisation,
// settings and head-board power. Every loop visits only the cards that answered the enable.
#include "device/vodrak/LegacyDeviceApi.h"

#include "device/ombel/DeviceApi.h"
#include "device/protocol/BoardProtocol.h"
#include "device/vodrak/detail/State.h"
#include "records/heads/HeadTypes.h"

using namespace vodrak;

namespace {

constexpr DWORD kCardInitBase = 0x81000000;
constexpr DWORD kCardInitPolarity = 0x100; // when the axis flags lack 0x80
constexpr DWORD kCardType13Init[] = {0x84000000, 0x85000004};

// Sends `word(c)` to each enabled card of the mask; true when every card sent to echoed.
template <class W> bool EveryCard(DWORD mask, W word) {
    bool ok = true;
    ForEachCard(mask, [&](int c) { ok = Card(c, word(c)) && ok; });
    return ok;
}

// Ombel's link state by global driver index; on card type 15 it reports the first card alone,
// so the second card's drivers are taken from its own status word, above bit 31.
uint64_t DriverLinks() {
    uint64_t links = CTL_GetDrvLinkState();
    if (St().cardType.load() == 15 && (St().enabledCards.load() & 0x2)) {
        const DWORD s = PRT_GetStatus(1, 1);
        if (s != 0xFFFFFFFF) links |= uint64_t{boardproto::Type15LinkedDrivers(s)} << 32;
    }
    return links;
}

} // namespace

INT SYS_EnableFilberCom(INT on) {
    State &s = St();
    s.enabledCards = static_cast<DWORD>(CTL_EnablePrtModule(on));
    s.driverLinks = s.enabledCards.load() ? DriverLinks() : 0;
    return s.enabledCards.load() ? 1 : 0;
}

DWORD SYS_GetDrvLinkState() {
    St().driverLinks = DriverLinks();
    return static_cast<DWORD>(St().driverLinks.load());
}

INT SYS_IsFiberComed() {
    return PRT_GetInfo(0, 1) != 0xFFFFFFFF ? 1 : 0;
}

DWORD SYS_GetMovCrdFpgaVerion(INT *versions) {
    if (versions)
        ForEachCard(3, [&](int c) {
            const DWORD v = PRT_GetInfo(c, 0);
            versions[c] = static_cast<INT>(v);
            St().cardFpgaVersion = v;
        });
    return St().cardFpgaVersion.load();
}

INT SYS_SendMovCommand(INT word, INT card) {
    return Card(card, static_cast<DWORD>(word)) ? 1 : 0;
}

DWORD SYS_QueryMovInfomation(INT n, INT card) {
    if (card < 0 || card >= kCards || !((St().enabledCards.load() >> card) & 1u)) return 0xFFFFFFFF;
    return PRT_GetInfo(card, n);
}

INT SYS_SetCarRevOutput(INT bits, INT /*ignored*/) {
    return PRT_SetRevOutput(bits);
}

INT SYS_GetSataCardDrvCount() {
    return CTL_GetMovDrvMaxCount();
}

INT SYS_EnableMovSet(INT on, INT cardMask) {
    const DWORD word = on ? boardproto::kGuardCardSettings : boardproto::kCardSettingsCloseWord;
    return EveryCard(cardMask, [&](int) { return word; }) ? 1 : 0;
}

INT SYS_MovCardInit(INT cardMask) {
    DWORD base = kCardInitBase;
    if (!(St().axisFlags.load() & kAxisNoPolarity)) base |= kCardInitPolarity;
    switch (St().cardType.load()) {
    case 8:
        base |= 0x24;
        break;
    case 4:
    case 5:
        base |= 0x4;
        break;
    case 6:
        base |= 0x9;
        break;
    case 12:
        base |= 0x2;
        break;
    case 13: {
        bool ok = true;
        ForEachCard(cardMask, [&](int c) {
            Card(c, kCardType13Init[0]);
            ok = Card(c, kCardType13Init[1]) && ok;
        });
        return ok ? 1 : 0;
    }
    default:
        break;
    }
    return EveryCard(cardMask, [&](int) { return base; }) ? 1 : 0;
}

INT SYS_SetPHBPower(INT on, INT cardMask) {
    const bool send = heads::Of(St().headType.load()).voltage == heads::VoltageFamily::kKm && on;
    bool ok = true;
    if (send)
        ok = EveryCard(cardMask, [](int) { return boardproto::kGuardCardHeadPower; });
    St().headBoardPower = on;
    return ok ? 1 : 0;
}
