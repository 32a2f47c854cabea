// The microcontroller steps of the Epson head voltage adjustment.
#include "engine/control/McuVTObj.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/detail/Machine.h"
#include "platform/Clock.h"

#include <cstring>

using namespace ktx::detail;

namespace {

constexpr int kAddrVoltBlock = 6144;
constexpr int kAddrType15Volts = 6148;
constexpr int kAddrAdjustType16 = 6172;
constexpr int kAddrAdjust = 6188;
constexpr int kAddrCardAdjust = 6292;
// The state word the microcontroller reports once an adjustment has finished.
constexpr WORD kAdjustDone = 2;

// A write tried twice.
bool WriteTwice(CMcuVTObj &mcu, const void *data, int address, int length, int d, int bank) {
    // The second write runs only when the first returns false; the result is true when either
    // succeeds.
    return mcu.McuWrite(data, address, length, d, bank) ||
           mcu.McuWrite(data, address, length, d, bank);
}

} // namespace

int CMcuVTObj::McuWaitEpsonAdjust(int d, int *code) {
    // An unlinked driver counts as done. Up to 20 polls about 100 ms apart store each state read
    // into code, and a failed read just uses up one try.
    if (!DriverLinked(d)) return 1;
    const int address = Param().driverType == 16 ? kAddrAdjustType16 : kAddrAdjust;
    for (int i = 0; i < 20; ++i) {
        if (i) Sleep(100);
        WORD state = 0;
        if (!McuRead(&state, address, 2, d, 0)) continue;
        if (code) *code = state;
        if (state == kAdjustDone) return 1;
    }
    return 0;
}

// For each bank in use, a failed read returns 0 without setting code, while a state other than
// done is stored and returns 0.
int CMcuVTObj::McuCheckEpsonCards(int *code) {
    for (int bank = 0; bank < 2; ++bank) {
        if (!BankInUse(bank)) continue;
        WORD state = 0;
        if (!McuRead(&state, kAddrCardAdjust, 2, -1, bank)) return 0;
        if (state != kAdjustDone) {
            if (code) *code = state;
            return 0;
        }
    }
    return 1;
}

int CMcuVTObj::McuWriteEpsonVoltBlock(const FLOAT *values, const FLOAT *maxima, UINT32 mask) {
    int result = 1;
    for (int bank = 0; bank < 2; ++bank) {
        if (!BankInUse(bank)) continue;
        // Word 0 gets a nibble 0xF per mask bit 4*bank+k, words 1 to 16 the bank's 16 maxima, and
        // words 17 to 30 its first 14 values. For example, mask 0x30 on bank 1 gives word 0 =
        // 0xFF.
        UINT32 block[31] = {};
        for (int k = 0; k < 4; ++k)
            if (mask >> (4 * bank + k) & 1) block[0] |= 0xFu << (4 * k);
        static_assert(sizeof(FLOAT) == sizeof(UINT32));
        std::memcpy(&block[1], maxima + 16 * bank, 16 * sizeof(FLOAT));
        std::memcpy(&block[17], values + 16 * bank, 14 * sizeof(FLOAT));
        if (!WriteTwice(*this, block, kAddrVoltBlock, sizeof block, -1, bank)) return 0;
        // The result is the last executed bank's, and stays 1 when no bank is in use.
        result = SYS_McuExecute(1, -1, bank);
    }
    return result;
}

int CMcuVTObj::McuWriteEpsonHeadVolts(int d, const FLOAT *values, const FLOAT *maxima) {
    const INT32 driverType = Param().driverType;
    FLOAT block[9];
    int count = 0;
    int address = kAddrVoltBlock;
    // Type 15 writes the first maximum, then the even values, then the odd ones (9 floats at its
    // own address). Type 16 writes two maxima and four values. Other types write nothing and
    // return 1.
    if (driverType == 15) {
        const FLOAT v[9] = {maxima[0], values[0], values[2], values[4], values[6],
                            values[1], values[3], values[5], values[7]};
        std::memcpy(block, v, sizeof v);
        count = 9;
        address = kAddrType15Volts;
    } else if (driverType == 16) {
        const FLOAT v[6] = {maxima[0], maxima[1], values[0], values[1], values[2], values[3]};
        std::memcpy(block, v, sizeof v);
        count = 6;
    } else {
        return 1;
    }
    // The link is checked only after the type, so an unlinked driver of another type still returns
    // 1.
    if (!DriverLinked(d)) return 0;
    if (!WriteTwice(*this, block, address, count * static_cast<int>(sizeof(FLOAT)), d, 0))
        return 0;
    return SYS_McuExecute(1, d, 0);
}
