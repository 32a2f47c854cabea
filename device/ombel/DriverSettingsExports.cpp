// Head-driver settings outside the waveform download: the gray mode, the common-voltage output and
// the clock and phase direction of the Xaar 1001 driver boards.
#include "device/ombel/DeviceApi.h"
#include "device/ombel/detail/Cards.h"
#include "device/ombel/detail/WaveformPaths.h"
#include "device/protocol/BoardProtocol.h"

#include <algorithm>

using namespace ombel;
using namespace boardproto;

namespace {

// Card and driver of a global driver index; false when it lies beyond the cards.
bool GlobalDriver(int index, int *card, int *driver) {
    const int perCard = DriversPerCard();
    *card = index / perCard;
    *driver = index % perCard;
    return *card < kCardCount;
}

} // namespace

INT DRV_SetGrayParam(INT card, INT driverMask, INT grayCount, INT pulseCount, UINT grayWord) {
    const int type = Config().driverType;
    INT result = 0;
    for (int d = 0; d < 32; ++d) {
        if (!(static_cast<DWORD>(driverMask) & (1u << d))) continue;
        DriverSettings(card, d, true);
        bool ok;
        if (type == 7) {
            const DWORD b =
                grayWord >> 24 | ((grayWord >> 16) & 0xFF) << 8 | ((grayWord >> 16) & 0xFF) << 16;
            ok = DriverSend(card, d,
                            (static_cast<DWORD>(std::min(grayCount, 3)) & 3) << 4 | 0x05000004u) &&
                 DriverSend(card, d, 0x0C000000u | (grayWord & 0xFFFFFF)) &&
                 DriverSend(card, d, 0x0D000000u + b) && DriverSend(card, d, 0x0E000000u + b);
        } else {
            ok = GraySetup(card, d, grayCount, pulseCount, grayWord);
        }
        DriverSettings(card, d, false);
        if (ok) result |= 1 << d;
    }
    return result;
}

INT DRV_EnableVcomOut(INT card, INT driverMask, INT on, INT optionA, INT optionB) {
    const int type = Config().driverType;
    if (type != 1 && type != 2) return 0;
    DWORD word = kGuardVcomOut;
    if (on) word |= kVcomOn | (optionA ? kVcomOptionA : 0u) | (optionB ? kVcomOptionB : 0u);
    INT result = 0;
    for (int d = 0; d < 32; ++d)
        if ((static_cast<DWORD>(driverMask) & (1u << d)) && DriverSend(card, d, word))
            result |= 1 << d;
    return result;
}

// The divider and ratio word carries its command class in both branches.
INT DRV_SetX1001ClkCfg(INT globalMask, UINT clock, UINT rate, INT set) {
    INT result = 0;
    for (int g = 0; g < 32; ++g) {
        int card, d;
        if (!(static_cast<DWORD>(globalMask) & (1u << g)) || !GlobalDriver(g, &card, &d)) continue;
        DriverSettings(card, d, true);
        bool ok = false;
        DWORD divider = 8, ratio = 2;
        if (set) {
            clock = std::max(clock, 100u);
            divider = std::max<DWORD>(clock / 10 - 2, 8);
            ratio = std::max<DWORD>(rate / clock, 2);
            ok = true;
        } else {
            DWORD answer = 0;
            ok = DriverSend(card, d, 0xC3000006, &answer);
            divider = std::max<DWORD>((answer >> 16) & 0xFF, 8);
            ratio = std::max<DWORD>(rate / ((divider + 2) * 10), 2);
        }
        ok = ok && DriverSend(card, d, 0xC6000000u | (divider & 0xFF) << 16 | (ratio & 0xFFFF));
        DriverSettings(card, d, false);
        if (ok) result |= 1 << g;
    }
    return result;
}

INT DRV_SetX1001PhaseDir(INT globalMask, INT reverse) {
    INT result = 0;
    for (int g = 0; g < 32; ++g) {
        int card, d;
        if (!(static_cast<DWORD>(globalMask) & (1u << g)) || !GlobalDriver(g, &card, &d)) continue;
        if (!DriverSettings(card, d, true)) continue;
        DWORD info = 0;
        DriverInfo(card, d, 5, &info);
        const DWORD word = reverse ? info | 0xC5000008u : (info & 0x3AFFFFF7u) | 0xC5000000u;
        if (DriverSend(card, d, word)) result |= 1 << g;
        DriverSettings(card, d, false);
    }
    return result;
}
