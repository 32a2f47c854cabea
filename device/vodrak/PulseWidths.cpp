// Fire pulse widths by head type, on the print cards and on the driver boards of driver type 8.
#include "device/vodrak/LegacyDeviceApi.h"

#include "device/ombel/DeviceApi.h"
#include "device/vodrak/detail/State.h"
#include "records/heads/HeadTypes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

using namespace vodrak;

namespace {

// The words of one card for the head type; an empty list sends nothing. The card's result is
// that of its last word.
int PulseWidthWords(UINT a, FLOAT b, UINT c, DWORD (&words)[2]) {
    // The head type's format decides the word count; kNone and any unlisted format send nothing.
    switch (heads::Of(St().headType.load()).pulseWidthWords) {
    case heads::PulseWidthWords::kTenths:
        words[0] = 0x03000000 | Byte(a / 10);
        return 1;
    case heads::PulseWidthWords::kClamped:
        // a is limited to 20..800, so 1000 is sent as 800.
        words[0] = 0x83000000 | std::clamp<UINT>(a, 20, 800);
        return 1;
    case heads::PulseWidthWords::kKmPair: {
        // A c of 0 reuses a; a = 1000 gives w1 = 20 in both fields of the first word.
        const DWORD w1 = a / 50, w2 = (c == 0 ? a : c) / 50;
        words[0] = 0xC0000000 | (w1 & 0x3FF) << 10 | (w1 & 0x1FF);
        words[1] = 0xC0800000 | (w2 & 0x3FF) << 10 | (w2 & 0x1FF);
        return 2;
    }
    case heads::PulseWidthWords::kGrayLevels: {
        // b is clamped to 1..7 and truncated; an a below 1000 is raised to 1000. With a = 2500, b
        // = 3.6 and c = 0: m = 3, lo = 3<<9|25 = 1561, and hi repeats lo.
        const DWORD m = static_cast<DWORD>(std::clamp(b, 1.0f, 7.0f)) & 7;
        const DWORD lo = m << 9 | ((std::max<UINT>(a, 1000) / 100) & 0x1FF);
        const DWORD cPart = (c / 100) & 0x1FF;
        const DWORD hi = cPart != 0 ? m << 9 | cPart : lo;
        words[0] = 0x40000000 | hi << 12 | lo;
        return 1;
    }
    case heads::PulseWidthWords::kNone:
        break;
    }
    return 0;
}

} // namespace

INT SYS_SetPrintPulseWidth(UINT a, FLOAT b, UINT c, double /*ignored*/, INT cardMask) {
    DWORD words[2] = {};
    const int count = PulseWidthWords(a, b, c, words);
    bool ok = true;
    ForEachCard(static_cast<DWORD>(cardMask), [&](int card) {
        bool last = true;
        for (int i = 0; i < count; ++i) last = Card(card, words[i]);
        // A card counts as successful only when its last word succeeds; with no words, every card
        // succeeds.
        ok = last && ok;
    });
    return ok ? 1 : 0;
}

INT SYS_AdvSetPWParam(UINT a, UINT b, UINT c, UINT d, INT cardMask) {
    // The low 3 bits of a go into bits 24..26 of both words.
    const DWORD head = 0x40000000 | (a & 7) << 24;
    const DWORD w1 = head | ((c / 100) & 0x3FF) << 9 | ((b / 100) & 0x1FF);
    const DWORD w2 = head | 0x800000 | ((d / 100) & 0xFFF);
    bool ok = true;
    ForEachCard(static_cast<DWORD>(cardMask), [&](int card) {
        // The second word is sent only after the first succeeds, and ok is cleared only when the
        // first succeeds and the second fails.
        if (Card(card, w1) && !Card(card, w2)) ok = false;
    });
    return ok ? 1 : 0;
}

INT SYS_SetPQFireWidth(const void *entries, INT count, INT card) {
    if (!entries) return 0;
    // Entries are 8 bytes: a byte p at offset 0 and a 32-bit q at offset 4. A count above 8
    // returns 1 without sending anything.
    if (count > 8) return 1;
    const BYTE *bytes = static_cast<const BYTE *>(entries);
    const auto p = [&](int i) { return DWORD(bytes[8 * i]); };
    const auto q = [&](int i) {
        uint32_t v;
        std::memcpy(&v, bytes + 8 * i + 4, sizeof v);
        return DWORD(v);
    };
    if (count == 4) {
        // With count 4, only entries 0 and 1 are sent, and only the second word decides the
        // result.
        Card(card, 0x03000000 | Byte(q(0)) << 8 | p(0));
        return Card(card, 0x83010000 | Byte(q(1)) << 8 | p(1)) ? 1 : 0;
    }
    bool ok = true;
    // count/2 words are sent, with the entry index modulo 4 in bits 16..17.
    for (int i = 0; i < count / 2; ++i)
        ok = Card(card, 0x03000000 | DWORD(i & 3) << 16 | q(i) << 8 | p(i)) && ok;
    return ok ? 1 : 0;
}

INT SYS_SetFJMPFirePluseWidth(INT g, const UINT *widths, INT /*ignored*/) {
    if (St().driverType.load() != 8) return 1;
    if (!widths) return 0;
    // The width is at least 8, and the driver is enabled around both relays; the second relay is
    // sent only if the first returns nonzero.
    const DWORD n = std::max<DWORD>(Byte(widths[0] / 100), 8);
    DRV_EnableDrvSet(static_cast<UINT>(g), 1);
    INT result = Relay(g, 0x06000000 | n << 16 | n << 8 | n);
    if (result != 0) result = Relay(g, 0x08000000 | ((widths[1] / 100) & 0x3F) << 4);
    DRV_EnableDrvSet(static_cast<UINT>(g), 0);
    return result;
}
