// The SG head family (two heads per driver board) and the gray parameters that go to every linked
// driver of a card: pulse widths, gray parameters, two-head parameters.
#include "device/vodrak/LegacyDeviceApi.h"

#include "device/ombel/DeviceApi.h"
#include "device/protocol/BoardProtocol.h"
#include "device/vodrak/detail/State.h"

#include <algorithm>

using namespace vodrak;

namespace {

constexpr int kNoDriver = -1;

// The settings bracket of one driver at a time, closed when another is needed and at the end.
class Bracket {
public:
    ~Bracket() { Close(); }
    void Open(int g) {
        if (g == open_) return;
        Close();
        DRV_EnableDrvSet(static_cast<UINT>(g), 1);
        open_ = g;
    }
    void Close() {
        if (open_ != kNoDriver) DRV_EnableDrvSet(static_cast<UINT>(open_), 0);
        open_ = kNoDriver;
    }

private:
    int open_ = kNoDriver;
};

// The fire-pulse correction of one head, from its width unit and two bits of `factors` per step.
DWORD Corrections(DWORD w, UINT factors) {
    DWORD word = 0;
    for (int k = 0; k < 3; ++k) {
        const DWORD f = std::max<DWORD>((factors >> (2 * k)) & 3, 1);
        DWORD ck = f * w;
        if (ck > 43) ck -= 43;
        if (w + ck < 60) ck = 60 - w;
        word |= Byte(ck) << (8 * k);
    }
    return 0x09000000 | word;
}

} // namespace

INT SYS_SetSGFirePluseWidth(const INT *widths, INT count, UINT factors) {
    if (!widths || count < 0) return 0;
    Bracket bracket;
    const int heads = std::min(count, kSgHeads);
    for (int i = 0; i < heads; ++i) {
        const DWORD width = static_cast<DWORD>(widths[i]);
        if (width == St().sgWidth[i].load()) continue;
        const int g = i / 2;
        bracket.Open(g);
        const DWORD w = std::max<DWORD>(width / 100, 32);
        const DWORD pair = Byte(w) << 8 | Byte(w);
        if (!RelayWords(g, {0x0F000000 | DWORD(i & 1), 0x06000000 | pair, 0x06010000 | pair,
                            Corrections(w, factors)}))
            return 0; // the bracket closes on the way out
        St().sgWidth[i] = width;
    }
    return 1;
}

INT SYS_SetSGGrayParam(INT grayCount, INT pulseCount, UINT c, UINT d, UINT e, INT cardMask) {
    bool ok = true;
    ForEachCard(static_cast<DWORD>(cardMask), [&](int card) {
        if (grayCount == 0 || pulseCount == 0) {
            ok = false;
            return;
        }
        if (!Card(card, 0x8F000000 | ((DWORD(grayCount) << 7) & 0x3FF))) {
            ok = false;
            return;
        }
        const DWORD g2 = grayCount < 3 ? DWORD(grayCount) : 2;
        if (!Card(card, 0x8E000000 | g2 << 16)) return;
        const int perCard = DriversPerCard();
        for (int i = 0; i < perCard; ++i) {
            const int g = card * perCard + i;
            DRV_EnableDrvSet(static_cast<UINT>(g), 1);
            const DWORD words[] = {0x08000200 | g2 << 2 | (DWORD(pulseCount - 1) & 3),
                                   0x07000000 | (c & 0xFFF),
                                   0x0F000000,
                                   0x0A000000 | Byte(d),
                                   0x0F000001,
                                   0x0A000000 | Byte(d)};
            for (DWORD w : words) ok = Relay(g, w) != 0 && ok;
            for (DWORD j = 0; j < 8; ++j) {
                DWORD w = 0x0D000800 | j << 8;
                if (j < 4) w |= Byte(e >> (8 * j));
                ok = Relay(g, w) != 0 && ok;
            }
            DRV_EnableDrvSet(static_cast<UINT>(g), 0);
        }
    });
    return ok ? 1 : 0;
}

// Converts the caller's arrays in place into the board's units: a retry with the same arrays sends
// other values, so callers pass fresh values each time.
INT DRV_SetSG_2HParam(INT g, UINT level, UINT *a, UINT *b, INT type) {
    if (!a || !b) return 0;
    if (Relay(g, boardproto::kGuardSgSettings) == 0) return 0;
    const DWORD c = level == 0 ? 1 : level <= 2 ? level : 2;
    const DWORD t = type <= 0 ? 1 : type <= 3 ? DWORD(type) : 3;
    if (Relay(g, 0xC8000090 | c << 2 | (t - 1)) == 0) return 0;
    for (int k = 0; k < 8; ++k) {
        a[k] = Byte(a[k] / 100);
        b[k] = Byte((b[k] > 2000 ? b[k] - 2000 : b[k]) / 100);
    }
    for (DWORD i = 0; i < 4; ++i) {
        const DWORD j = i / 2;
        if (!RelayWords(g, {0xCF000000 | i, 0xC6000000 | a[4 * j + 1] << 8 | a[4 * j],
                            0xC6010000 | a[4 * j + 3] << 8 | a[4 * j + 2],
                            0xC90A0000 | b[4 * j + 1] << 8 | b[4 * j]}))
            return 0;
    }
    // Gray words 4..7 with type 3 carry no extra bits: the extra-bit table has four entries.
    constexpr DWORD kType3Extra[] = {0, 4, 5, 7};
    for (DWORD i = 0; i < 8; ++i) {
        DWORD w = 0xCD000800 | i << 8;
        if (i > 0) {
            if (c == 1 || t == 1)
                w |= 0xFF;
            else if (t == 2)
                w |= i == 1 ? 2 : 3;
            else if (i < 4)
                w |= kType3Extra[i];
        }
        Relay(g, w);
    }
    return Relay(g, boardproto::kSgSettingsClose);
}

INT SYS_SetMovarGrayParam(INT grayCount, INT pulseCount, UINT grayWord, INT cardMask) {
    const int cardType = St().cardType.load();
    const int d = DriversPerCard();
    const DWORD field = cardType == 12 ? 0xFFFF : d == 9 ? 0x1FF : 0xFF;
    const uint64_t links = St().driverLinks.load();
    bool ok = true;
    ForEachCard(static_cast<DWORD>(cardMask), [&](int card) {
        const DWORD drivers = static_cast<DWORD>(
            (card == 0 ? links : links >> (cardType == 12 ? 16 : std::min(d, 32))) & field);
        ok = static_cast<DWORD>(DRV_SetGrayParam(card, static_cast<INT>(drivers), grayCount,
                                                 pulseCount, grayWord)) == drivers &&
             ok;
    });
    return ok ? 1 : 0;
}
