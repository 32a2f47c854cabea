// The head-driver boards of the legacy interface, named by their global driver index: relayed
// commands, information words, communication, common voltage, heater protection, delays and the
// waveform and Xaar 1001 settings Ombel carries out.
#include "device/vodrak/LegacyDeviceApi.h"

#include "device/ombel/DeviceApi.h"
#include "device/protocol/BoardProtocol.h"
#include "device/vodrak/detail/State.h"

using namespace vodrak;
using namespace boardproto;

namespace {

constexpr DWORD kDriverComOff = 0x1B000000;
constexpr DWORD kVcomStateBit = 0x1;
constexpr DWORD kXHotOn = 0xD2000000;
constexpr DWORD kXHotOff = 0xD2000004;
// SYS_SetDrvDelay relays these words in array order: two words when its flag is set, four
// otherwise.
constexpr DWORD kDelayWithFlag[] = {0x85000000, 0x85001002};
constexpr DWORD kDelayWithoutFlag[] = {0x85000001, 0x85001003, 0x85002001, 0x85003003};
// SYS_SetRicohJetRowDelay ORs the row into bits 12..14 and the delay into the low bits; for
// example, row 2 with delay 5 gives 0x85002005.
constexpr DWORD kRowDelayWord = 0x85000000;
constexpr int kRowDelayRows = 4;

// The bounds check makes an out-of-range index read as off instead of indexing vcomOn.
bool VcomOn(int g) {
    return g >= 0 && g < kMaxGlobalDrivers && St().vcomOn[g].load();
}

// Turning communication off always sends 0x1B000000, whatever the driver type. Turning it on picks
// the word by driver type; types 10, 15 and 16 always carry the state bit.
DWORD CommunicationWord(int g, bool on) {
    if (!on) return kDriverComOff;
    DWORD word;
    switch (St().driverType.load()) {
    case 0:
    case 8:
    case 9:
    case 13:
        word = kGuardDriverEnable;
        break;
    case 7:
        word = kGuardDriverEnable7;
        break;
    case 10:
    case 15:
    case 16:
        word = kGuardDriverVcom2 | kVcomStateBit;
        break;
    default:
        word = kGuardVcomOut;
        break;
    }
    // This adds the VCOM state that a successful SYS_EnableDrvVcomOut recorded for g.
    return VcomOn(g) ? word | kVcomStateBit : word;
}

} // namespace

INT SYS_SendDrvCmd(INT word, INT g) {
    return Relay(g, static_cast<DWORD>(word));
}

DWORD SYS_QueryDrvInfomation(INT g, INT n) {
    // An unlinked driver reads as 0 without any query.
    if (!Linked(g)) return 0;
    return DriverInfo(g, n, false);
}

INT SYS_EnableDrvSet(UINT g, INT on) {
    return DRV_EnableDrvSet(g, on);
}

INT SYS_EnableDrvCom(INT g, INT on) {
    return Relay(g, CommunicationWord(g, on != 0), false);
}

DWORD SYS_GetDrvVcomState(INT g) {
    const DriverAt at = Locate(g);
    // Only the low 18 bits of the driver status are kept.
    return static_cast<DWORD>(DRV_GetStatus(at.card, at.driver)) & 0x3FFFF;
}

INT SYS_EnableXHotProtect(INT g, INT on) {
    // Only driver type 15 receives these words; every other type reports success without anything
    // being sent.
    if (St().driverType.load() != 15) return 1;
    return Relay(g, on ? kXHotOn : kXHotOff);
}

INT SYS_EnableDrvVcomOut(INT target, INT on, INT optionA, INT optionB) {
    const int cardType = St().cardType.load();
    // On card types other than 6 and 12, the card-level word goes to the enabled cards among cards
    // 0 and 1. Target and options are ignored there, and vcomOn is not updated.
    if (cardType != 6 && cardType != 12) {
        const DWORD word = on ? kGuardCardVcomOn : kGuardCardVcomOff;
        bool ok = true;
        ForEachCard(3, [&](int c) { ok = Card(c, word) && ok; });
        return ok ? 1 : 0;
    }
    DWORD word;
    const int driverType = St().driverType.load();
    if (driverType == 1) {
        word = kGuardVcomOut;
        if (on) {
            word |= kVcomOn | 0x10;
            if (optionA) word |= kVcomOptionA;
            if (optionB) word |= kVcomOptionB;
        }
    } else {
        word = kGuardDriverVcom2 | (on ? kVcomStateBit : 0);
        // With driver type 15, turning on with optionA also sets bit 0x4.
        if (driverType == 15 && on && optionA) word |= 0x4;
    }
    const INT result = Relay(target, word);
    // The state is recorded only when the relay succeeded and target indexes vcomOn;
    // CommunicationWord reads it back.
    if (result != 0 && target >= 0 && target < kMaxGlobalDrivers) St().vcomOn[target] = on ? 1 : 0;
    return result;
}

INT SYS_SetDrvDelay(INT g, INT flag) {
    INT result = 1;
    // Every word is relayed, but the result reported is that of the last word only.
    if (flag)
        for (DWORD w : kDelayWithFlag) result = Relay(g, w);
    else
        for (DWORD w : kDelayWithoutFlag) result = Relay(g, w);
    return result;
}

// A refused delay word makes the result 0 (the remaining rows are still sent and the bracket is
// closed), so the print engine does not take a row for delayed when the board refused it.
INT SYS_SetRicohJetRowDelay(INT g, UINT rowMask, const INT *delays) {
    // If the bracket is refused, no row is sent. Only bits 0..3 of rowMask are read, and delays
    // must hold an entry for each of those rows that is set.
    if (DRV_EnableDrvSet(static_cast<UINT>(g), 1) != 1) return 0;
    bool ok = true;
    for (int i = 0; i < kRowDelayRows; ++i)
        if ((rowMask >> i) & 1u) {
            // Example: row 1 with delay 0x20 gives 0x85001020. The delay is not masked, so high
            // bits in it reach the word.
            const DWORD word = kRowDelayWord | DWORD(i & 7) << 12 | static_cast<DWORD>(delays[i]);
            ok = Relay(g, word) != 0 && ok;
        }
    // The bracket is closed even after a refused row, and the result of closing it is ignored.
    DRV_EnableDrvSet(static_cast<UINT>(g), 0);
    return ok ? 1 : 0;
}

INT SYS_SetSGDrv1H2CMode(INT g, INT /*ignored*/, INT optionA, INT optionB) {
    // optionA selects 0x12000002, and optionB adds 0x4.
    DWORD word = optionA ? 0x12000002 : 0x12000000;
    if (optionB) word |= 0x4;
    return Relay(g, word, false);
}

INT SYS_LoadWaveForm(const char *path, INT g, INT grayCount, INT colour, float *voltages,
                     INT options) {
    if (!Linked(g)) return 0;
    const DriverAt at = Locate(g, false);
    return DRV_DownLoadWaveForm(path, at.card, at.driver, grayCount, colour, voltages, options);
}

INT SYS_SetX1001PhaseDir(INT globalMask, INT reverse) {
    // This returns 1 only when Ombel hands back exactly the mask that was requested.
    return DRV_SetX1001PhaseDir(globalMask, reverse) == globalMask ? 1 : 0;
}

INT SYS_SetX1001ClkCfg(INT globalMask, UINT clock, UINT rate) {
    // The same mask comparison as SYS_SetX1001PhaseDir applies; the last argument is always 0.
    return DRV_SetX1001ClkCfg(globalMask, clock, rate, 0) == globalMask ? 1 : 0;
}
