// The Ricoh head family: gray parameters of every linked driver, voltage range, MN value and the
// waveform segments, one head of four per driver selected before each setting.
#include "device/vodrak/LegacyDeviceApi.h"

#include "device/ombel/DeviceApi.h"
#include "device/protocol/BoardProtocol.h"
#include "device/vodrak/detail/Ricoh.h"
#include "device/vodrak/detail/State.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cmath>

using namespace vodrak;

namespace {

constexpr DWORD kHeadSelect = 0xC1000000;
constexpr DWORD kSegmentWord = 0x8F000000;
constexpr DWORD kClosingStep = 0x1000;
constexpr int kSegmentCrcInfo = 21;

// Only the head's low two bits go in, at bits 4-5: head 6 gives 0xC1000020, and Driver(6) = 1
// receives it.
DWORD HeadSelect(UINT h) {
    return kHeadSelect | (h & 3) << 4;
}

int Driver(UINT h) {
    return static_cast<int>(h / 4);
}

// Gray count times a per-type unit, masked so that large counts wrap: type 1 with 7 grays gives
// 1120 & 0x3FF = 96. Types 5 and 7 and the default keep only the count's low bits: 3 grays by
// default give 384.
DWORD ColumnLength(int driverType, int grayCount) {
    const DWORD n = static_cast<DWORD>(grayCount);
    switch (driverType) {
    case 1:
        return n * 160 & 0x3FF;
    case 2:
        return n * 96 & 0x3FF;
    case 5:
    case 7:
        return (n & 3) * 256;
    case 10:
        return n * 48 & 0x7FF;
    case 12:
        return n * 192 & 0x3FF;
    case 14:
        return n * 200 & 0x3FF;
    case 15:
        return n * 416 & 0x3FF;
    case 16:
        return n * 400 & 0x3FF;
    default:
        return (n & 7) * 128;
    }
}

// Relays the head select word when another head was selected last.
bool Select(UINT h) {
    // Asking again for the cached head sends nothing and counts as success.
    if (h == St().lastRicohHead.load()) return true;
    St().lastRicohHead = h;
    return Relay(Driver(h), HeadSelect(h)) != 0;
}

} // namespace

namespace vodrak {

// The whole part goes in bits 3-7 and the truncated eighths in bits 0-2: rate 5.4 gives low byte
// 0x2B. t fills bits 8-16, the sign is bit 17, and step's low six bits start at bit 18.
DWORD RicohSegmentWord(UINT step, double rate, bool positive, DWORD t) {
    const DWORD whole = static_cast<DWORD>(rate);
    const DWORD eighths = static_cast<DWORD>((rate - whole) * 8);
    return kSegmentWord | (step & 0x3F) << 18 | (positive ? 0x20000u : 0u) | t << 8 | whole << 3 |
           eighths;
}

DWORD RicohSegmentTime(float time, DWORD lowest) {
    // The added 0.1 lifts a product just below a whole unit: 39.95 becomes 40. Zero and negative
    // times end at `lowest`.
    const double scaled = std::trunc(double(time) * 40 + 0.1);
    const DWORD t = scaled <= 0 ? 0 : static_cast<DWORD>(std::min(scaled, 511.0));
    return std::clamp<DWORD>(t, lowest, 511);
}

} // namespace vodrak

INT SYS_SetRicohGrayParam(INT grayCount, INT pulseCount, UINT grayWord, INT cardMask) {
    const int cardType = St().cardType.load();
    if (cardType != 6 && cardType != 12) return 1;
    const int driverType = St().driverType.load();
    bool ok = true;
    ForEachCard(static_cast<DWORD>(cardMask), [&](int card) {
        if (grayCount == 0 || pulseCount == 0) {
            ok = false;
            return;
        }
        const DWORD g2 = grayCount < 4 ? DWORD(grayCount) : 3;
        if (!Card(card, 0x8F000000 | ColumnLength(driverType, grayCount)) ||
            !Card(card, 0x8E000000 | g2 << 16)) {
            ok = false;
            return;
        }
        DWORD low = boardproto::RicohGrayLowClass(driverType) << 24;
        DWORD high = boardproto::RicohGrayHighClass(driverType) << 24;
        if (driverType == 3) {
            low |= g2 << 16 | (DWORD(pulseCount) & 7) << 12 | (grayWord & 0xFFF);
            high |= (grayWord >> 12) & 0xFFF;
        } else if (driverType >= 14 && driverType <= 16) {
            // Pulse count minus one is stored twice: three pulses give p = 2, so bits 0b1010 sit
            // beside g2 in bits 4-5.
            const DWORD p = DWORD(pulseCount - 1) & 3;
            low |= g2 << 4 | p << 2 | p;
            high |= grayWord & 0xFFFF;
        } else {
            low |= g2 << 16 | (DWORD(pulseCount) & 7) << 12 | (grayWord & 0xFFF);
            high |= (grayWord >> 12) & 0xFFF;
        }
        const int perCard = DriversPerCard();
        for (int i = 0; i < perCard; ++i) {
            const int g = card * perCard + i;
            if (!Linked(g)) continue;
            // The bracket closes again whether or not both words went through; an unlinked driver
            // is skipped.
            DRV_EnableDrvSet(static_cast<UINT>(g), 1);
            const bool set = Relay(g, low) != 0 && Relay(g, high) != 0;
            DRV_EnableDrvSet(static_cast<UINT>(g), 0);
            // A failure does not stop the remaining drivers or cards.
            ok = set && ok;
        }
    });
    return ok ? 1 : 0;
}

INT SYS_SetRicohVoltageRange(UINT h, FLOAT low, FLOAT high) {
    const int g = Driver(h);
    if (!Linked(g)) return 1;
    // The driver's information word is read as the board expects before a range change; the
    // board names the driver with eight drivers per card (sixteen on card type 12).
    const int per = St().cardType.load() == 12 ? 16 : 8;
    DRV_GetInfo(g / per, g % per, 14);
    // Cleared because the select word is relayed here directly, so the next Select sends it again.
    St().lastRicohHead = kNoRicohHead;
    if (Relay(g, HeadSelect(h)) == 0) return 0;
    // Volts times 46.5, truncated: 10 V gives 465 and 25 V gives 1162, capped to 1023 for the low
    // limit. A negative or NaN value goes straight to the cap.
    const auto dac = [](float v, DWORD most) {
        if (!(v >= 0)) return most;
        const double d = std::trunc(double(v) * 46.5);
        return d > most ? most : static_cast<DWORD>(d);
    };
    return Relay(g, 0x8E000000 | dac(low, 1023) << 12 | dac(high, 1008));
}

INT SYS_SetRicohWaveMNValue(UINT h, UINT m, UINT n) {
    if (Relay(Driver(h), HeadSelect(h)) == 0) return 0;
    return Relay(Driver(h), 0x91000800 | (m & 7) << 8 | Byte(n));
}

DWORD SYS_GetRicohWaveSegDataCrc(UINT h) {
    const int cardType = St().cardType.load();
    if (cardType == 6 || cardType == 12) {
        const int g = Driver(h);
        if (Relay(g, HeadSelect(h)) == 0) return 0;
        St().lastRicohHead = h;
        // The driver holds the checksum between this word and the closing one; it is read after a
        // 10 ms wait.
        if (Relay(g, 0x12000003) == 0) return 0;
        Sleep(10);
        const DWORD crc = DriverInfo(g, kSegmentCrcInfo);
        Relay(g, 0x12000000);
        return crc;
    }
    if (cardType == 9) {
        // Heads 4 and above take the checksum from card 1.
        const int card = h >= 4 ? 1 : 0;
        if (!Card(card, 0x12000003)) return 0;
        return SYS_QueryMovInfomation(26, card);
    }
    return 0;
}

INT SYS_SetRicohWaveSegParam(UINT h, UINT step, FLOAT slope, FLOAT time, INT *word,
                             FLOAT *error) {
    const DWORD t = RicohSegmentTime(time, (step & kClosingStep) ? 20 : 2);
    const double f = std::clamp(std::fabs(double(slope)) * 1023 / 880, 0.0, 31.5);
    const DWORD segment = RicohSegmentWord(step, f, slope >= 0, t);
    if (word) *word = static_cast<INT>(segment & 0x3FFFF);
    if (error) {
        const double q = (segment & 7) / 8.0;
        // This is the residual left by the eighths, scaled by time. Slope 3 becomes 3.4875 and is
        // sent as 3 + 3/8; over t = 40 that gives 0.1125 × 40 × 22 / 1023 ≈ 0.097, reported
        // negated for a non-negative slope. Residuals up to 0.001 report 0.
        const double e = (f - std::trunc(f) - q) * t * 22 / 1023;
        *error = e > 0.001 ? static_cast<FLOAT>(slope >= 0 ? -e : e) : 0.0f;
    }
    if (h != St().lastRicohHead.load()) St().lastRicohHead = h;
    DWORD select = HeadSelect(h);
    // The segment word keeps only six step bits, so step 70 selects with 0x400 and sends step 6.
    if (Byte(step) >= 64) select |= 0x400;
    if (Relay(Driver(h), select) == 0) return 0;
    return Relay(Driver(h), segment);
}

INT SYS_SetRicohWaveSegParam2(UINT h, UINT step, INT amount, FLOAT time, INT *word) {
    const DWORD t = RicohSegmentTime(time, (step & 7) == 7 ? 20 : 3);
    // Amount 100 over time 1.0 gives t = 40 and rate 2.5.
    const double rate = t == 0 ? 31.5 : std::min(std::fabs(double(amount)) / t, 31.5);
    const DWORD segment = RicohSegmentWord(step, rate, amount >= 0, t);
    if (word) *word = static_cast<INT>(segment & 0x3FFFF);
    if (!Select(h)) return 0;
    return Relay(Driver(h), segment);
}
