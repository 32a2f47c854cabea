// Image memory banks and print channels of the legacy interface: channel n is print card n, and
// only the enabled cards' channels are started, flashed or given a resolution.
#include "device/vodrak/LegacyDeviceApi.h"

#include "device/ombel/DeviceApi.h"
#include "device/protocol/BoardProtocol.h"
#include "device/vodrak/detail/Banks.h"
#include "device/vodrak/detail/State.h"
#include "records/heads/HeadTypes.h"

using namespace vodrak;

namespace {

// Inclusive bounds for SYS_SetFireInteVal; a value outside them returns 1 and nothing is sent.
constexpr int kFireIntervalLow = 5001;
constexpr int kFireIntervalHigh = 99999;
constexpr int kCarriagePosInfo = 4;

// Keeps only the mask bits that are enabled cards and lie in bits 0..1. For example, mask 0x7 with
// enabledCards 0x2 gives 0x2.
DWORD EnabledOf(int mask) {
    return static_cast<DWORD>(mask) & St().enabledCards.load() & 3u;
}

// The head type's print-mode word for a pass; 0 for a type that has none.
DWORD PrintModeWord(bool reverse) {
    DWORD word = heads::Of(St().headType.load()).printModeWord;
    // A type without a word skips every axis and card adjustment below, so SetPass sends no second
    // word.
    if (word == 0) return 0;
    const DWORD axis = St().axisFlags.load();
    if (!(axis & kAxisNoPolarity)) word |= 0x100;
    const int cardType = St().cardType.load();
    // Traced with word 0x3, no axis flags, card type 4 and reverse true: 0x103, then (0x103 & ~3)
    // | 4 = 0x104, then 0x184.
    if (cardType == 4 || cardType == 5) word = (word & ~0x3u) | 0x4;
    if (axis & kAxisModeOption) word |= 0x1;
    // The axis flag flips the direction before it is encoded, so the same reverse argument sets
    // 0x80 under one axis setup and clears it under the other.
    if (axis & kAxisReverseInverted) reverse = !reverse;
    if (reverse) word |= 0x80;
    return word;
}

// The channel's print parameters go out first, then the mode word to the card with the same
// number. Without a mode word, IMG_SetPrintParam's result passes through unchanged.
INT SetPass(UINT address, INT geometry1, INT geometry2, INT reverse, INT channel) {
    const INT set =
        IMG_SetPrintParam(static_cast<UINT>(channel), address, geometry1, geometry2, reverse);
    const DWORD mode = PrintModeWord(reverse != 0);
    if (mode == 0) return set;
    // The mode word is sent even when the channel set-up failed; the result is then 0.
    const bool modeOk = Card(channel, mode);
    return set == 1 && modeOk ? 1 : 0;
}

} // namespace

namespace vodrak {

DWORD BankAddress(int bank, int mainCardType) {
    const DWORD size = mainCardType == 9 ? 0x20000000u : 0x10000000u;
    // Bank 2 on main card type 9 starts at 2 x 0x20000000 = 0x40000000.
    if (bank >= 0 && bank <= 2) return static_cast<DWORD>(bank) * size;
    // The mask gives the same address for both sizes: 0x1F000000 & 0xFFFF000 = 0x0F000000, just
    // like 0x0F000000 for the smaller size.
    return (size - 0x1000000u) & 0xFFFF000u;
}

} // namespace vodrak

INT IMG_WriteImgMemory(void *buffer, INT bank, INT length, INT *address) {
    const DWORD at = BankAddress(bank, St().mainCardType.load());
    // The address is reported before the write, so *address is filled even when IMG_WriteImgData
    // fails.
    if (address) *address = static_cast<INT>(at);
    return IMG_WriteImgData(buffer, length, at);
}

INT IMG_WriteImgMemory2(void *buffer, INT length, UINT address) {
    return IMG_WriteImgData(buffer, length, address);
}

INT IMG_WritePDIsOver() {
    return IMG_WriteIsOver();
}

INT IMG_AbortWritePD() {
    return IMG_AbortWriteData();
}

INT IMG_VerifyLastWD() {
    return IMG_CheckLastWdIsOk();
}

DWORD IMG_GetMemWrtAddress() {
    return USB_RegRead(boardproto::kRegWritePointer);
}

// Reports the channel set-up as well as the print-mode word: a pass whose channel was not pointed
// at its data is a failure.
INT IMG_SetPrintParams(INT bank, INT geometry1, INT geometry2, INT reverse, INT channel,
                       INT offset) {
    // The offset is added as a DWORD, so a negative offset wraps. For example, bank 1 with offset
    // -0x100 gives 0x0FFFFF00.
    const DWORD address = BankAddress(bank, St().mainCardType.load()) + static_cast<DWORD>(offset);
    return SetPass(address, geometry1, geometry2, reverse, channel);
}

INT IMG_SetPrintParams2(UINT address, INT geometry1, INT geometry2, INT reverse, INT channel,
                        INT offset) {
    return SetPass(address + static_cast<UINT>(offset), geometry1, geometry2, reverse, channel);
}

INT IMG_SetPrintState(INT start, INT mask) {
    const DWORD m = EnabledOf(mask);
    const INT written = start ? IMG_StartPrint(static_cast<INT>(m)) : IMG_StopPrint(static_cast<INT>(m));
    // Every bit of the filtered mask must come back in the start or stop result. A mask with no
    // enabled card in it gives 1, since x & 0 == 0.
    return (static_cast<DWORD>(written) & m) == m ? 1 : 0;
}

INT IMG_GetPrintState(UINT channel, INT *position, INT *status2) {
    const INT state = IMG_GetPrtState(channel, position, status2);
    if (state == 2) return 3; // paused
    if (state == 3) return 2; // flash printing
    return state;
}

INT IMG_PrintIsOver(UINT channel, INT *position) {
    const INT state = IMG_GetPrtState(channel, position, nullptr);
    // Raw state 3 is the state that IMG_GetPrintState reports as flash printing (2).
    return state == 0 || state == 3 ? 1 : 0;
}

INT IMG_SetFlashPrint(FLOAT frequency, FLOAT timeA, FLOAT timeB, INT mask) {
    const bool on = frequency > 0;
    // Switching off (frequency <= 0) passes the caller's mask unfiltered. The result is 1 whatever
    // IMG_FlashPrint does.
    const INT m = on ? static_cast<INT>(EnabledOf(mask)) : mask;
    IMG_FlashPrint(on ? 1 : 0, m, frequency, timeA, timeB);
    return 1;
}

void IMG_EnableZeroFlash(INT on, INT mask) {
    IMG_EnableAutoZeroFlash(on, mask);
}

INT SYS_SetFireInteVal(INT interval) {
    if (interval < kFireIntervalLow || interval > kFireIntervalHigh) return 1;
    return IMG_SetFireInteVal(3, interval);
}

void IMG_SetPrintRate(FLOAT rate, INT mask) {
    // The rate is stored so that a later IMG_SetColDataLen resends its channel with this rate.
    St().printRate = rate;
    const DWORD m = EnabledOf(mask);
    for (int c = 0; c < kCards; ++c)
        if ((m >> c) & 1u) IMG_SetPrtResolution(static_cast<UINT>(c), rate, St().columnLength[c].load());
}

INT IMG_SetColDataLen(INT length, INT channel) {
    if (channel < 0 || channel >= kCards) return 0;
    // The stored length is four times the argument; for example, 100 becomes 400, which
    // IMG_SetPrintRate resends later.
    St().columnLength[channel] = length * 4;
    return IMG_SetPrtResolution(static_cast<UINT>(channel), St().printRate.load(), length * 4);
}

INT IMG_SetPrtDrvDataParam2(UINT value, INT length) {
    const DWORD enabled = St().enabledCards.load();
    bool ok = true;
    // Card 0 gets the low 16 bits and card 1 the high 16 bits; for example, 0x00200010 sends 0x10
    // and 0x20. A card that is not enabled counts as a success, and the call comes before "&& ok",
    // so a failure does not skip card 1.
    if (enabled & 1u) ok = IMG_SetPrtDrvDataParam(0, value & 0xFFFF, length) == 1 && ok;
    if (enabled & 2u) ok = IMG_SetPrtDrvDataParam(1, value >> 16, length) == 1 && ok;
    return ok ? 1 : 0;
}

INT IMG_SetValidDataMask(UINT mask, INT card) {
    // The card type selects the command prefix and how many mask bits are sent. Types 4 and 5 also
    // send the upper half in a second word, but only after the first word succeeded.
    switch (St().cardType.load()) {
    case 1:
    case 8:
    case 11:
        return Card(card, 0xD2000000 | (mask & 0xFFFF)) ? 1 : 0;
    case 4:
    case 5:
        return Card(card, 0xD2000000 | (mask & 0xFFFF)) && Card(card, 0xD3000000 | (mask >> 16))
                   ? 1
                   : 0;
    case 6:
        return Card(card, 0x92000000 | (mask & 0xFFF)) ? 1 : 0;
    case 12:
        return Card(card, 0x92000000 | (mask & 0xFFFF)) ? 1 : 0;
    case 13:
    case 14:
    case 15:
    case 16:
    case 22:
    case 23:
    case 24:
        return Card(card, 0x07000000 | (mask & 0xFFF)) ? 1 : 0;
    default:
        return Card(card, 0xDF000000 | (mask & 0xFFF)) ? 1 : 0;
    }
}

INT SYS_SetDrvDataLen(INT length, INT mask) {
    bool ok = true;
    for (int c = 0; c < kCards; ++c)
        if ((mask >> c) & 1) ok = Card(c, 0x8F000000 | (DWORD(length) & 0x3FF)) && ok;
    return ok ? 1 : 0;
}

INT SYS_SetPrtEncodeSrc(INT source) {
    // Source 0 selects encoder index 1; any other source selects index 0.
    return SYS_SetPrtEncoderIndex(source == 0 ? 1 : 0);
}

DWORD SYS_GetCarriagePos() {
    return PRT_GetInfo(0, kCarriagePosInfo);
}
