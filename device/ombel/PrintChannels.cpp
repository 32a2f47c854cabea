// The print channels 0 and 1 (one per print card): pass set-up, resolution, start on a rising
// edge, stop, pause, continue, automatic zero flash, fire interval, flash printing and state.
// Channel numbers beyond 1 are refused: the registers past channel 1 belong to the motion block.
// Mask bits beyond channel 1 are ignored.
#include "device/ombel/DeviceApi.h"
#include "device/ombel/detail/Cards.h"
#include "device/ombel/detail/Module.h"
#include "device/ombel/detail/RegisterBits.h"
#include "device/protocol/BoardProtocol.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ombel {

namespace {

using namespace boardproto;

constexpr DWORD kMinInterval = 200; // fire interval register, in tens
constexpr int kMaxFactor = 127;
constexpr DWORD kCountMax = 0xFFFF;

constexpr DWORD kCfgDirectionReference = 0x1000000;
constexpr DWORD kWordSameDirection = 0x22000000;
constexpr DWORD kWordOtherDirection = 0x220000FF;

// Channel states of IMG_GetPrtState.
constexpr INT kPrtIdle = 0;
constexpr INT kPrtPrinting = 1;
constexpr INT kPrtPaused = 2;
constexpr INT kPrtFlashPrinting = 3;
constexpr INT kPrtUnreadable = 4;

int Reg(unsigned channel, WORD offset) {
    return ChannelRegister(channel, offset);
}

// Runs `change` on the control word of every channel of the mask; the mask of channels whose
// write succeeded.
template <class F> INT ForEachChannel(INT mask, F change) {
    INT done = 0;
    for (unsigned n = 0; n < kPrintChannels; ++n) {
        // Bits at or above kPrintChannels are skipped, so mask 0xFF with two channels yields at
        // most 3.
        if (!(mask & (1 << n))) continue;
        if (change(n)) done |= 1 << n;
    }
    return done;
}

// Truncates a float figure into a register field, saturating where it does not fit.
DWORD Truncated(double value, DWORD most) {
    // The negated test also sends NaN and negative values to 0; 3.9 with most 10 gives 3, and 12.5
    // gives 10.
    if (!(value > 0)) return 0;
    return value >= most ? most : static_cast<DWORD>(value);
}

} // namespace

} // namespace ombel

using namespace ombel;

INT IMG_SetPrintParam(UINT channel, UINT address, INT geometry1, INT geometry2, INT reverse) {
    if (channel >= kPrintChannels) return 0;
    const HwConfig hw = Config();
    // Only card types 16 and 20 take the direction word, and the channel number serves as the card
    // number.
    if (hw.cardType == 16 || hw.cardType == 20) {
        // The card learns whether this pass runs in its reference direction.
        const DWORD direction = reverse ? kCfgDirectionReference : 0;
        // A reverse flag that matches the configured reference direction sends kWordSameDirection;
        // otherwise kWordOtherDirection is sent.
        const DWORD word = direction == (hw.flags & kCfgDirectionReference) ? kWordSameDirection
                                                                            : kWordOtherDirection;
        if (!CardSend(static_cast<int>(channel), word)) return 0;
    }
    // The address is shifted right by kChannelAddressShift; a failed write stops the later ones.
    if (!RegWrite(Reg(channel, kChannelAddress), address >> kChannelAddressShift) ||
        !RegWrite(Reg(channel, kChannelGeometry1), static_cast<DWORD>(geometry1)) ||
        !RegWrite(Reg(channel, kChannelGeometry2), static_cast<DWORD>(geometry2)))
        return 0;
    return RegSetBits(Reg(channel, kChannelControl), kChannelReverse, reverse != 0) ? 1 : 0;
}

INT IMG_SetPrtResolution(UINT channel, FLOAT factor, INT length) {
    if (channel >= kPrintChannels) return 0;
    // NaN and values outside 0..127 become 127; 2.7 gives 2.
    const DWORD whole =
        factor >= 0 && factor <= kMaxFactor ? static_cast<DWORD>(factor) : kMaxFactor;
    // Only channel 0's length is remembered in the module.
    if (channel == 0) Mod().channel0Length = length;
    DWORD word = 0;
    // The length is stored in quarters: length 1000 puts 250 in its field.
    const DWORD set = whole << kChannelFactorShift | static_cast<DWORD>(length / 4)
                                                         << kChannelLengthShift;
    // Every bit of the control word except the pause bit and the low byte is cleared before the
    // factor and length are ORed in; the resulting word comes back in word.
    if (!RegModify(Reg(channel, kChannelControl), ~(kChannelPause | 0xFFu), set, &word)) return 0;
    // The board keeps a copy of the channel word.
    RegWrite(kRegChannelCopy, word);
    return 1;
}

INT IMG_SetPrtDrvDataParam(INT card, UINT value, INT length) {
    // card is checked against kPrintChannels, so only cards 0 and 1 are accepted.
    if (card < 0 || card >= kPrintChannels) return 0;
    // length keeps 11 bits (0..2047); the high half of value goes only to card type 15, and type 8
    // takes just the low byte.
    const DWORD low = value & 0xFFFF, len = static_cast<DWORD>(length) & 0x7FF;
    std::vector<DWORD> words;
    switch (Config().cardType) {
    case 15:
        words = {0x07000000 | low, 0x07010000 | value >> 16, 0x0F000000 | len};
        break;
    case 6:
    case 12:
        words = {0x12000000 | low, 0x0F000000 | len};
        break;
    case 9:
    case 13:
    case 14:
    case 16:
    case 20:
        words = {0x07000000 | low};
        break;
    case 8:
        words = {0x52000000 | (value & 0xFF)};
        break;
    default:
        return 0;
    }
    // Words go out in order, and the first failure stops the rest, with the earlier ones already
    // sent.
    for (DWORD word : words)
        if (!CardSend(card, word)) return 0;
    return 1;
}

INT IMG_StartPrint(INT mask) {
    // Returns the mask of channels started.
    return ForEachChannel(mask, [](unsigned n) {
        DWORD control = 0;
        const int reg = Reg(n, kChannelControl);
        if (!RegRead(reg, &control)) return false;
        // A fresh rising edge of the print enable starts the pass.
        RegWrite(reg, control & ~kChannelEnable);
        return RegWrite(reg, control | kChannelEnable);
    });
}

INT IMG_StopPrint(INT mask) {
    return ForEachChannel(
        mask, [](unsigned n) { return RegModify(Reg(n, kChannelControl), kChannelEnable, 0); });
}

INT IMG_PausePrint(INT mask) {
    return ForEachChannel(
        mask, [](unsigned n) { return RegModify(Reg(n, kChannelControl), 0, kChannelPause); });
}

INT IMG_ContinuePrint(INT mask) {
    return ForEachChannel(
        mask, [](unsigned n) { return RegModify(Reg(n, kChannelControl), kChannelPause, 0); });
}

void IMG_EnableAutoZeroFlash(INT on, INT mask) {
    ForEachChannel(mask, [on](unsigned n) {
        return RegSetBits(Reg(n, kChannelControl), kChannelZeroFlash, on != 0);
    });
}

INT IMG_SetFireInteVal(INT mask, INT interval) {
    // interval is divided by ten and raised to at least 200: 5000 gives 500, and 1000 or any
    // negative interval gives 200.
    const DWORD value = std::max<LONGLONG>(interval / 10, kMinInterval);
    // Returns 1 only when every requested channel below kPrintChannels was written; mask 0 gives
    // 1.
    const INT wanted = mask & ((1 << kPrintChannels) - 1);
    const INT done = ForEachChannel(
        mask, [value](unsigned n) { return RegWrite(Reg(n, kChannelInterval), value); });
    return done == wanted ? 1 : 0;
}

INT IMG_FlashPrint(INT on, INT mask, FLOAT frequency, FLOAT timeA, FLOAT timeB) {
    // These defaults hold when frequency is not positive: period 2 and both counts 1.
    DWORD period = 2, countA = 1, countB = 1;
    if (frequency > 0) {
        period = Truncated(kFlashPeriodBase / static_cast<double>(frequency), 0xFFFFFFFFu);
        // countA is the part of timeA beyond timeB: frequency 1000, timeA 0.5 and timeB 0.2 give
        // 500 and 200, so countA is 300; when timeA's count is not larger, countA stays 1.
        const DWORD a = Truncated(static_cast<double>(timeA) * frequency, 0xFFFFFFFFu);
        countB = Truncated(static_cast<double>(timeB) * frequency, 0xFFFFFFFFu);
        if (a > countB) countA = a - countB;
    }
    // Both counts are capped at 0xFFFF and packed with countB in the high half.
    countA = std::min(countA, kCountMax);
    countB = std::min(countB, kCountMax);
    // Turning off leaves the flash registers as they were and only clears the flash bit.
    if (on) {
        RegWrite(kRegFlashPeriod, period);
        RegWrite(kRegFlashCounts, countB << 16 | countA);
    }
    // Also ends a pause.
    ForEachChannel(mask, [on](unsigned n) {
        return RegModify(Reg(n, kChannelControl), kChannelPause | kChannelFlash,
                         on ? kChannelFlash : 0);
    });
    // Always returns 1, whatever the writes returned.
    return 1;
}

INT IMG_GetPrtState(UINT channel, INT *position, INT *status2) {
    DWORD control = 0, status = 0;
    const bool known = channel < kPrintChannels &&
                       RegRead(Reg(channel, kChannelControl), &control) &&
                       RegRead(Reg(channel, kChannelStatus), &status);
    // An unreadable channel reports position 0xFFFF and leaves status2 unchanged.
    if (position) *position = known ? static_cast<INT>(status & kStatusPositionMask) : 0xFFFF;
    if (status2) {
        DWORD second = 0;
        if (known && RegRead(Reg(channel, kChannelStatus2), &second))
            *status2 = static_cast<INT>(second);
    }
    // The checks run in priority order: flash state beats idle, and idle beats pause.
    if (!known) return kPrtUnreadable;
    if (control & kChannelFlashState) return kPrtFlashPrinting;
    if (status & kStatusIdle) return kPrtIdle;
    if (control & kChannelPause) return kPrtPaused;
    return kPrtPrinting;
}
