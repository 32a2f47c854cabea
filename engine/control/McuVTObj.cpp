/*
 * Moves data to and from the microcontrollers through McuRead and McuWrite, which split every
 * transfer into 32-byte device calls and retry a failed call once. McuWaitIdle, McuReadStatus and
 * the start-up, status, identity, ink-curve and head-state routines are all built on those two. A
 * target is either a board index with bank 0, or driver -1 with a card bank. Most routines first
 * check the card, driver or head type in the print parameters and return 1 without any transfer
 * when the check does not match. The constructor zeroes every cached value and clears the written
 * flags.
 */
#include "engine/control/McuVTObj.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/detail/Machine.h"
#include "platform/Clock.h"
#include "records/heads/HeadTypes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace ktx::detail;

namespace {

// Largest amount per device call: a longer buffer is split at this size, and the last piece
// carries the remainder.
constexpr int kChunk = 32;

// Microcontroller memory used here.
constexpr int kAddrBusyWord = 2278;
constexpr int kAddrCommandStatus = 2272;
constexpr int kAddrCardStatus = 2292;
constexpr int kAddrHeadStates = 2208;
constexpr int kAddrVoltageCheck = 2294;
constexpr int kAddrReadyWord = 3402;
constexpr int kAddrBoardIdentity = 2176;
constexpr int kAddrHeadIdentity = 2544;
constexpr int kAddrHeadValues[4] = {2556, 2592, 2628, 2664};
constexpr int kAddrInkCurve = 6148;
constexpr int kAddrInkCurveChecksum = 8028;

constexpr WORD kMcuReady = 7;
constexpr WORD kMcuStarting = 1;
constexpr DWORD kIdleLimitMs = 5000;
constexpr DWORD kIdlePollMs = 10;

// The single object that McuObj returns; as a namespace-scope object it is constructed during
// static initialisation.
CMcuVTObj g_mcu;

} // namespace

namespace ktx {

CMcuVTObj &McuObj() { return g_mcu; }

} // namespace ktx

CMcuVTObj::CMcuVTObj() {
    std::memset(m_channelColour, 0, sizeof(m_channelColour));
    std::memset(m_validHeadMask, 0, sizeof(m_validHeadMask));
    m_lastVoltageMask = 0;
    std::memset(m_driverStatus, 0, sizeof(m_driverStatus));
    std::memset(m_inkCurveImage, 0, sizeof(m_inkCurveImage));
    std::memset(m_lastVoltages, 0, sizeof(m_lastVoltages));
    std::memset(m_lastTemperature, 0, sizeof(m_lastTemperature));
    // False flags make the first per-board voltage write happen even when the values equal the
    // zeroed cache.
    std::fill(std::begin(m_voltagesWritten), std::end(m_voltagesWritten), false);
    std::fill(std::begin(m_temperatureWritten), std::end(m_temperatureWritten), false);
}

CMcuVTObj::~CMcuVTObj() = default;

// Example: length 70 reads 32 bytes at address, 32 at address + 32 and 6 at address + 64, each
// into the same offset of buffer. A length of 0 or less makes no call and returns 1. A chunk that
// fails twice returns 0 at once, leaving earlier chunks filled and later ones untouched.
int CMcuVTObj::McuRead(void *buffer, int address, int length, int driver, int bank) {
    BYTE *out = static_cast<BYTE *>(buffer);
    for (int done = 0; done < length; done += kChunk) {
        const int n = std::min(kChunk, length - done);
        if (SYS_McuRead(out + done, address + done, n, driver, bank)) continue;
        Sleep(20);
        if (!SYS_McuRead(out + done, address + done, n, driver, bank)) return 0;
    }
    return 1;
}

// Uses the same chunking as McuRead. The 1 ms pause follows every chunk, whether it needed a retry
// or not, so a 70-byte write takes at least 3 ms.
int CMcuVTObj::McuWrite(const void *buffer, int address, int length, int driver, int bank) {
    const BYTE *in = static_cast<const BYTE *>(buffer);
    for (int done = 0; done < length; done += kChunk) {
        const int n = std::min(kChunk, length - done);
        if (!SYS_McuWrite(in + done, address + done, n, driver, bank)) {
            Sleep(1);
            if (!SYS_McuWrite(in + done, address + done, n, driver, bank)) return 0;
        }
        Sleep(1);
    }
    return 1;
}

// The timeout is checked only after a read that shows busy, so a bank that reads 0 at once returns
// 1 without waiting; the unsigned DWORD difference stays correct across a wrap of GetTickCount.
int CMcuVTObj::McuWaitIdle(int bank) {
    if (!BankInUse(bank)) return 0;
    const DWORD start = GetTickCount();
    for (;;) {
        WORD busy = 0xFFFF;
        if (!McuRead(&busy, kAddrBusyWord, 2, -1, bank)) return 0;
        if (busy == 0) return 1;
        if (GetTickCount() - start > kIdleLimitMs) return 0;
        Sleep(kIdlePollMs);
    }
}

// out is written only on success and must hold six bytes.
int CMcuVTObj::McuReadStatus(int bank, BYTE *out) {
    if (!BankInUse(bank) || !McuWaitIdle(bank)) return 0;
    BYTE status[6];
    if (!McuRead(status, kAddrCommandStatus, 6, -1, bank)) return 0;
    std::memcpy(out, status, 6);
    return 1;
}

namespace {

// One bank of the start-up ready check: ready at once, or after a restart command within ten
// reads; a value other than "starting" and "ready" ends the wait.
bool BankBecomesReady(CMcuVTObj &mcu, int bank) {
    // Command 3 is sent only when the first read fails or shows another value. After it, the word
    // is read up to ten times about 200 ms apart, and a failed read uses up one of the ten tries
    // without the pause.
    WORD word = 0;
    if (mcu.McuRead(&word, kAddrReadyWord, 2, -1, bank) && word == kMcuReady) return true;
    if (!SYS_McuExecute(3, -1, bank)) return false;
    Sleep(500);
    for (int i = 0; i < 10; ++i) {
        if (!mcu.McuRead(&word, kAddrReadyWord, 2, -1, bank)) continue;
        Sleep(200);
        if (word == kMcuReady) return true;
        if (word != kMcuStarting) return false;
    }
    return false;
}

} // namespace

int CMcuVTObj::WaitMcuReady() {
    // Card types other than 8 have no ready check and succeed at once; the 1500 ms pause comes
    // before the first read.
    if (Param().cardType != 8) return 1;
    Sleep(1500);
    // Every bank in use must be ready: a bank that stays down is not hidden by the next one.
    bool ready = true;
    // Only banks 0 and 1 are checked.
    for (int bank = 0; bank < 2; ++bank)
        if (BankInUse(bank) && !BankBecomesReady(*this, bank)) ready = false;
    return ready ? 1 : 0;
}

int CMcuVTObj::McuEnableOutput(int on) {
    // Head types outside the kKm voltage family succeed without a command. Command 10 turns output
    // on and 11 turns it off, sent to bank 0 only.
    if (heads::Of(Param().headType).voltage != heads::VoltageFamily::kKm) return 1;
    return SYS_McuExecute(on ? 10 : 11, -1, 0);
}

int CMcuVTObj::McuReadStatusWords(DWORD *out, int driver) {
    const tag_PRINT_PARAM &p = Param();
    // Card types 6 and 12: driver -1 reads the card's 16-bit word into out[0], and a board index
    // reads that board's 32-bit word at an address chosen by driver type.
    if (p.cardType == 6 || p.cardType == 12) {
        if (driver < 0) {
            WORD word = 0;
            if (!McuRead(&word, kAddrCardStatus, 2, -1, 0)) return 0;
            out[0] = word;
            return 1;
        }
        int address = 2048;
        switch (p.driverType) {
        case 0: address = 2108; break;
        case 3: address = 2072; break;
        case 8: address = 2136; break;
        default: break;
        }
        DWORD word = 0;
        if (!McuRead(&word, address, 4, driver, 0)) return 0;
        // Only indices below 32 fit the cache; a larger index still returns its word in out[0].
        if (driver < 32) m_driverStatus[driver] = word;
        out[0] = word;
        return 1;
    }
    // Other card types read one 16-bit word per bank in use into out[bank], so out needs two
    // entries; entries of unused banks keep their old contents.
    const int address = p.cardType == 8 ? 2396 : p.cardType == 14 ? 2572 : 2048;
    for (int bank = 0; bank < 2; ++bank) {
        if (!BankInUse(bank)) continue;
        WORD word = 0;
        if (!McuRead(&word, address, 2, -1, bank)) return 0;
        out[bank] = word;
    }
    return 1;
}

int CMcuVTObj::McuReadBoardIdentity() {
    // Card type 13 only. Each bank in use gives six 8-byte names, and bank b fills identity slots
    // 6b to 6b + 5. A failed bank leaves its slots cleared and makes the result 0, but the other
    // bank is still read.
    if (Param().cardType != 13) return 1;
    tag_Printer_Info &info = Info();
    std::memset(info.driverIdentity, 0, ktx::kIdentityClearSize);
    int result = 1;
    for (int bank = 0; bank < 2; ++bank) {
        if (!BankInUse(bank)) continue;
        char names[48];
        if (!McuRead(names, kAddrBoardIdentity, sizeof(names), -1, bank)) {
            result = 0;
            continue;
        }
        for (int i = 0; i < 6; ++i)
            std::memcpy(info.driverIdentity[6 * bank + i], names + 8 * i, 8);
    }
    return result;
}

int CMcuVTObj::McuReadHeadIdentity() {
    // Driver type 1 only. The result is 1 even when reads fail.
    if (Param().driverType != 1) return 1;
    tag_Printer_Info &info = Info();
    std::memset(info.driverIdentity, 0, ktx::kIdentityClearSize);
    std::memset(info.headIdentityValue, 0, sizeof(info.headIdentityValue));
    for (int d = 0; d < 32; ++d) {
        if (!DriverLinked(d)) continue;
        char text[12];
        // A failed text read leaves the slot cleared, and the four values are still tried.
        if (McuRead(text, kAddrHeadIdentity, sizeof(text), d, 0))
            std::memcpy(info.driverIdentity[d], text, sizeof(text)); // the slot's rest stays 0
        for (int k = 0; k < 4; ++k) {
            // A value that cannot be read stays 0, as the record was cleared.
            char digits[7] = {};
            if (!McuRead(digits, kAddrHeadValues[k], 6, d, 0)) continue;
            // Only the first five of the six bytes are parsed. Example: "0016.5" becomes "0016.",
            // atoi gives 16, which lies inside the open range 10 to 23, so 16.0 is stored; 1234
            // would be stored as 0.
            digits[5] = '\0';
            const float v = static_cast<float>(std::atoi(digits));
            info.headIdentityValue[d][k] = v > 10 && v < 23 ? v : 0.0f;
        }
    }
    return 1;
}

int CMcuVTObj::McuUpdateInkCurve() {
    const tag_PRINT_PARAM &p = Param();
    UINT32 enable;
    // The first four reserved bytes are the enable word; memcpy reads them without an aligned
    // UINT32 access.
    std::memcpy(&enable, p.inkConfig.reserved, sizeof(enable));
    if (!heads::Of(p.headType).inkCurves || p.cardType == 14 || enable == 0) return 1;

    // Three floats, then eight curve records of 50 floats, each 1.0 until a channel takes it.
    FLOAT image[403];
    image[0] = p.inkConfig.highestTemperature;
    image[1] = p.inkConfig.lowestTemperature;
    image[2] = p.inkConfig.temperatureStep;
    std::fill(image + 3, image + 403, 1.0f);
    // The first layout entry to name a channel claims it, and later duplicates and channel numbers
    // 32 or above are ignored. Channel n fills record n % 8, so channels 3 and 11 both write
    // record 3 and the later one wins.
    bool taken[32] = {};
    ForEachLayoutEntry(p, [&](int c, int h, int r) {
        const UINT32 channel = static_cast<UINT32>(p.channelMap[c][h][r]);
        if (channel >= 32 || taken[channel]) return;
        taken[channel] = true;
        // The record holds curves for its eight ink rows only.
        if (c < inkcfg::kRows)
            std::memcpy(image + 3 + 50 * (channel % 8), p.inkConfig.coefficient[c], 200);
    });
    // The cache keeps the image last built, whether or not any card is written.
    static_assert(sizeof(image) == sizeof(m_inkCurveImage));
    std::memcpy(m_inkCurveImage, image, sizeof(image));
    const DWORD checksum = SYS_CalDataCrc(image, sizeof(image));

    for (int bank = 0; bank < 2; ++bank) {
        if (!BankInUse(bank)) continue;
        DWORD stored = 0;
        // A card whose checksum read fails is skipped without error, and a matching checksum needs
        // no write. The checksum is written after the image, so a failed image write leaves the
        // old checksum and the card is rewritten next time.
        if (!McuRead(&stored, kAddrInkCurveChecksum, 4, -1, bank) || stored == checksum) continue;
        if (!McuWrite(image, kAddrInkCurve, sizeof(image), -1, bank)) return 0;
        if (!McuWrite(&checksum, kAddrInkCurveChecksum, 4, -1, bank)) return 0;
    }
    return 1;
}

int CMcuVTObj::McuReadHeadStates() {
    if (!heads::Of(Param().headType).mcuHeadStates) return 1;
    WORD words[8];
    // Eight 16-bit words from bank 0; word k is copied into both channel states 2k and 2k + 1.
    if (!McuRead(words, kAddrHeadStates, sizeof(words), -1, 0)) return 0;
    tag_Printer_Info &info = Info();
    for (int k = 0; k < 8; ++k) {
        info.channelState[2 * k] = words[k];
        info.channelState[2 * k + 1] = words[k];
    }
    return 1;
}

int CMcuVTObj::McuVoltageIsOk() {
    if (heads::Of(Param().headType).skipsVoltageCheck) return 1;
    WORD check = 0;
    McuRead(&check, kAddrVoltageCheck, 2, -1, 0);
    return 0;
}
