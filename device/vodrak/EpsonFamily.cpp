// The Epson head types (26 to 29): waveform selection, VST and VB values, the head outputs and
// the MN tables, through the print cards on card type 24 and otherwise through the head-driver
// boards (head index h: driver h / 4, head h AND 3).
#include "device/vodrak/LegacyDeviceApi.h"

#include "device/ombel/DeviceApi.h"
#include "device/protocol/BoardProtocol.h"
#include "device/vodrak/detail/State.h"
#include "records/heads/HeadTypes.h"

using namespace vodrak;

namespace {

constexpr int kEpsonCardType = 24;
constexpr int kVstInfo = 33;

bool DriverLevel(int headType) {
    return heads::Of(headType).EpsonDriverLevel();
}

// Four heads share one driver, and on card type 24 four heads share one card. For example, head 6
// belongs to driver or card 1, in slot 2.
int Driver(UINT h) {
    return static_cast<int>(h / 4);
}

int CardOf(UINT h) {
    return static_cast<int>(h / 4);
}

// The card-level select of one table of a head on card type 24.
DWORD CardTableSelect(UINT h, UINT second) {
    // Example: head 6 with the second table gives 0x12000000 | (2*2+1) = 0x12000005.
    return 0x12000000 | ((h & 3) * 2 + second);
}

} // namespace

INT SYS_SetEpsonDrvWaveSelection(INT g, INT selection) {
    // A selection of 0, or a head type that is not driver level, counts as success without
    // anything being sent.
    if (selection == 0 || !DriverLevel(St().headType.load())) return 1;
    return Relay(g, 0x14000000 | static_cast<DWORD>(selection));
}

INT SYS_SetEpsonWaveSelection(UINT selection) {
    // kRegime heads send the whole selection to card 0, whatever the card type.
    if (heads::Of(St().headType.load()).epsonWave == heads::EpsonWave::kRegime)
        return Card(0, 0xA7000000 | selection) ? 1 : 0;
    if (St().cardType.load() != kEpsonCardType) return 1;
    // Card 0 gets the low four bits. Card 1 is written only when bits 8..15 are non-zero;
    // otherwise the call succeeds after card 0 alone.
    if (!Card(0, 0xA8000000 | (selection & 0xF))) return 0;
    if (((selection >> 8) & 0xFF) == 0) return 1;
    return Card(1, 0xA8000000 | Byte(selection >> 8)) ? 1 : 0;
}

INT SYS_EnableEpsonVstOutput(UINT h, INT on) {
    if (!DriverLevel(St().headType.load())) return 1;
    if (St().cardType.load() == kEpsonCardType)
        return Card(CardOf(h), on ? boardproto::kGuardCardHeadOutputOn
                                  : boardproto::kGuardCardHeadOutputOff)
                   ? 1
                   : 0;
    // The word goes to driver h / 4, so it acts on that driver as a whole: 0x3 turns the output
    // on, 0x1 turns it off.
    return Relay(Driver(h), boardproto::kGuardDriverVcom2 | (on ? 0x3u : 0x1u));
}

INT SYS_SetEpsonWaveVstAndVB(UINT h, UINT second, UINT value) {
    if (DriverLevel(St().headType.load())) {
        if (St().cardType.load() == kEpsonCardType) {
            const int card = CardOf(h);
            // The table is selected before the value is written. On this path the value is not
            // masked, whereas the driver and card-0 paths keep only its low 24 bits.
            if (!Card(card, CardTableSelect(h, second ? 1 : 0))) return 0;
            return Card(card, 0x21000000 | value) ? 1 : 0;
        }
        if (Relay(Driver(h), 0xCF000000 | (second ? 1u : 0u)) == 0) return 0;
        return Relay(Driver(h), 0xC9000000 | (value & 0xFFFFFF));
    }
    // Heads that are not driver level go through card 0, with the select built from bit 0 of h and
    // the table.
    const DWORD select = 0x92000000 | (h & 1) << 1 | (second ? 1u : 0u);
    if (!Card(0, select)) return 0;
    return Card(0, 0xA1000000 | (value & 0xFFFFFF)) ? 1 : 0;
}

DWORD SYS_GetEpsonVstAndVB() {
    return PRT_GetInfo(0, kVstInfo);
}

INT SYS_UpdateEpsonMNTbl(UINT h, const BYTE *data) {
    if (!data) return 0;
    const int headType = St().headType.load();
    const int g = Driver(h);
    // This writes data[from..from+3], with each byte's index at bit 8, and stops at the first
    // refused word.
    const auto mn = [&](DWORD base, int from) {
        for (DWORD i = 0; i < 4; ++i)
            if (Relay(g, base | i << 8 | data[from + i]) == 0) return false;
        return true;
    };
    switch (heads::Of(headType).epsonBoardSetup) {
    case heads::EpsonBoardSetup::kNone:
        return 1;
    case heads::EpsonBoardSetup::kRelayPairs:
        // The steps run in order and stop at the first failure. Table 0 takes data[0..3] and table
        // 1 takes data[16..19].
        return Relay(g, 0xCF000000) != 0 && mn(0xCD000800, 0) && Relay(g, 0xCF000001) != 0 &&
                       mn(0xCD000C00, 16)
                   ? 1
                   : 0;
    case heads::EpsonBoardSetup::kRelayFour:
        // On card type 24, a refused table select skips only that table. Whatever the card type,
        // the case then continues to the driver loop, which writes data[0..3] under all four
        // driver selects.
        if (St().cardType.load() == kEpsonCardType)
            for (UINT s = 0; s < 2; ++s) {
                const int card = CardOf(h);
                if (!Card(card, CardTableSelect(h, s))) continue;
                for (DWORD i = 0; i < 4; ++i)
                    if (!Card(card, 0x20000000 | i << 8 | data[i])) return 0;
            }
        for (DWORD s = 0; s < 4; ++s)
            if (Relay(g, 0xCF000000 | s) == 0 || !mn(0xCD000800, 0)) return 0;
        return 1;
    case heads::EpsonBoardSetup::kCard:
        break;
    }
    // The card path writes data[0..7] and data[16..23], so data must hold at least 24 bytes.
    const DWORD select = 0x92000000 | (h & 1) << 1;
    if (!Card(0, select)) return 0;
    for (DWORD i = 0; i < 8; ++i)
        if (!Card(0, 0x20000800 | i << 8 | data[i])) return 0;
    if (!Card(0, select | 1)) return 0;
    for (DWORD i = 0; i < 8; ++i)
        if (!Card(0, 0x20000800 | i << 8 | data[16 + i])) return 0;
    return 1;
}
