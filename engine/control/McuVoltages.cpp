// Head voltages: the standard-voltage update, the per-channel voltage update and the voltage
// read-back into the printer information record, by card, driver and head type.
#include "engine/control/McuVTObj.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/detail/Machine.h"
#include "engine/control/detail/McuCodes.h"
#include "platform/Clock.h"
#include "records/heads/HeadTypes.h"

#include <algorithm>
#include <cstring>

using namespace ktx::detail;

namespace {

constexpr int kAddrStatusBytes = 2272;
constexpr int kAddrParameterBlock = 6144;
constexpr int kAddrVoltages = 6148;
constexpr int kAddrCard9Voltages = 6152;
constexpr int kAddrDriver2Voltages = 6160;
constexpr int kAddrType14Values = 6172;
constexpr int kAddrCard8Voltages = 7760;

// Head type 15: the temperature block, then the voltage block, in one parameter update.
bool Type15Bank(CMcuVTObj &mcu, int bank) {
    // Clears the six status bytes and opens the update with command 16. It then writes a 32-byte
    // temperature block with command 2 and a 20-byte voltage block with command 3. After each
    // block, every head of the bank's valid mask must report status 3.
    const tag_PRINT_PARAM &p = Param();
    const BYTE zeros[6] = {};
    if (!mcu.McuWrite(zeros, kAddrStatusBytes, 6, -1, bank)) return false;
    SYS_McuExecute(16, -1, bank);
    // Once the update is open it is closed on every path.
    const bool ok = [&] {
        BYTE status[6];
        if (!mcu.McuReadStatus(bank, status)) return false;
        // The mask is cut to a byte, and only its low six bits are checked, one per status byte.
        const BYTE headMask = static_cast<BYTE>(mcu.m_validHeadMask[bank]);
        auto allDone = [&] {
            for (int j = 0; j < 6; ++j)
                if ((headMask >> j & 1) && status[j] != 3) return false;
            return true;
        };
        BYTE block[264] = {};
        block[0] = headMask;
        block[1] = 3;
        // Values are taken every 8 channels, 96 channels per bank, and stored with byte pairs
        // swapped: j = 0 goes to block[9], j = 1 to block[8], j = 2 to block[11].
        for (int j = 0; j < 12; ++j)
            block[8 + (j ^ 1)] = TemperatureCode(ChannelValue(p.voltageA, 96 * bank + 8 * j));
        if (!mcu.McuWaitIdle(bank) || !mcu.McuWrite(block, kAddrParameterBlock, 32, -1, bank) ||
            !SYS_McuExecute(2, -1, bank))
            return false;
        Sleep(200);
        if (!mcu.McuReadStatus(bank, status) || !allDone()) return false;

        if (!mcu.McuWrite(zeros, kAddrStatusBytes, 6, -1, bank)) return false;
        // The block is reused, so header bytes 0 and 1 stay. Only bytes 8 to 19 change, which is
        // why the 20-byte write covers the header and all twelve codes.
        for (int j = 0; j < 12; ++j)
            block[8 + (j ^ 1)] =
                static_cast<BYTE>(VoltageCode(ChannelValue(p.voltageB, 96 * bank + 8 * j)));
        Sleep(1000);
        if (!mcu.McuWaitIdle(bank) || !mcu.McuWrite(block, kAddrParameterBlock, 20, -1, bank) ||
            !SYS_McuExecute(3, -1, bank))
            return false;
        Sleep(100);
        return mcu.McuReadStatus(bank, status) && allDone();
    }();
    // Command 17 closes the update even after a failed step, and its result does not change ok.
    SYS_McuExecute(17, -1, bank);
    return ok;
}

// Card types 6 and 12: the values of one head-driver board by its driver type.
bool DriverStdVoltage(CMcuVTObj &mcu, int d) {
    const tag_PRINT_PARAM &p = Param();
    switch (p.driverType) {
    case 9: {
        // Driver type 9: four B values clamped to 4.5..12, and the A values of channels 4d and 4d
        // + 2 clamped to 9..17.
        FLOAT v[6];
        for (int k = 0; k < 4; ++k)
            v[k] = std::clamp(ChannelValue(p.voltageB, 4 * d + k), 4.5f, 12.0f);
        v[4] = std::clamp(ChannelValue(p.voltageA, 4 * d), 9.0f, 17.0f);
        v[5] = std::clamp(ChannelValue(p.voltageA, 4 * d + 2), 9.0f, 17.0f);
        const bool written = mcu.McuWrite(v, kAddrVoltages, sizeof(v), d, 0) != 0;
        // Command 1 is evaluated first, so the board receives it even when the write failed.
        return SYS_McuExecute(1, d, 0) && written;
    }
    case 8: {
        FLOAT v[3];
        for (int k = 0; k < 3; ++k)
            v[k] = ChannelValue(p.voltageA, 6 * d + k) + ChannelValue(p.voltageB, 6 * d + k);
        const bool written = mcu.McuWrite(v, kAddrVoltages, sizeof(v), d, 0) != 0;
        return SYS_McuExecute(1, -1, 0) && written;
    }
    case 0: {
        FLOAT v[4];
        // Driver type 0: every fourth A channel of the board's sixteen, with no command
        // afterwards. The cache is updated only after a successful write, so a failed write is
        // tried again on the next call.
        for (int k = 0; k < 4; ++k)
            v[k] = ChannelValue(p.voltageA, 16 * d + 4 * k);
        if (mcu.m_voltagesWritten[d] && std::memcmp(v, mcu.m_lastVoltages[d], sizeof(v)) == 0)
            return true; // unchanged: nothing to write
        if (!mcu.McuWrite(v, kAddrVoltages, sizeof(v), d, 0)) return false;
        std::memcpy(mcu.m_lastVoltages[d], v, sizeof(v));
        mcu.m_voltagesWritten[d] = true;
        return true;
    }
    default:
        // Other driver types write nothing and count as success.
        return true;
    }
}

// Card types 8 and 14: six floats per head of the bank, then command 1 to the bank.
bool BankStdVoltage(CMcuVTObj &mcu, int bank, int headsPerBank) {
    const tag_PRINT_PARAM &p = Param();
    FLOAT v[12][6];
    for (int k = 0; k < headsPerBank; ++k) {
        // Example: card type 14, bank 1, head 0 starts at channel 4 * (12 + 0) = 48. Each head
        // takes 24 bytes (six floats), and v holds up to twelve heads.
        const int base = 4 * (headsPerBank * bank + k);
        for (int m = 0; m < 4; ++m)
            v[k][m] = std::clamp(ChannelValue(p.voltageB, base + m), 4.5f, 10.0f);
        v[k][4] = std::clamp(ChannelValue(p.voltageA, base), 9.0f, 17.0f);
        v[k][5] = std::clamp(ChannelValue(p.voltageA, base + 2), 9.0f, 17.0f);
    }
    const bool written = mcu.McuWrite(v, kAddrCard8Voltages, 24 * headsPerBank, -1, bank) != 0;
    return SYS_McuExecute(1, -1, bank) && written;
}

} // namespace

int CMcuVTObj::McuUpdateStdVoltage() {
    const tag_PRINT_PARAM &p = Param();
    const heads::StdVoltage how = heads::Of(p.headType).stdVoltage;
    // Driver type 13 and head types marked kNotWritten return 1 without any transfer.
    if (p.driverType == 13 || how == heads::StdVoltage::kNotWritten) return 1;
    if (how == heads::StdVoltage::kPerBank) {
        bool ok = true;
        // kPerBank covers banks 0 to 3, not only the two banks used by the loops below.
        for (int bank = 0; bank < 4; ++bank)
            if (BankInUse(bank) && !Type15Bank(*this, bank)) ok = false;
        return ok ? 1 : 0;
    }
    if (how == heads::StdVoltage::kSumsThenByCard) {
        // kSumsThenByCard first writes the sums of the first eight A and B values to bank 0 as a
        // whole card; if that fails, 0 is returned before any board is written.
        FLOAT v[8];
        for (int k = 0; k < 8; ++k)
            v[k] = p.voltageB[k] + p.voltageA[k];
        if (!McuWrite(v, kAddrVoltages, sizeof(v), -1, 0)) return 0;
    }
    // A failure makes the result 0; the remaining boards are still written.
    bool ok = true;
    if (p.cardType == 6 || p.cardType == 12) {
        // Card type 6 has 18 boards and card type 12 has 32.
        const int drivers = p.cardType == 6 ? 18 : 32;
        for (int d = 0; d < drivers; ++d)
            if (DriverLinked(d) && !DriverStdVoltage(*this, d)) ok = false;
    } else if (p.cardType == 8 || p.cardType == 14) {
        for (int bank = 0; bank < 2; ++bank)
            if (BankInUse(bank) && !BankStdVoltage(*this, bank, p.cardType == 8 ? 8 : 12))
                ok = false;
    }
    return ok ? 1 : 0;
}

int CMcuVTObj::McuSetChannelVoltages(const FLOAT *values, DWORD driverMask) {
    const tag_PRINT_PARAM &p = Param();
    // Card type 9: eight floats per bank, values[0..7] to bank 0 and values[8..15] to bank 1 when
    // it is in use. Results of command 3 are ignored, and m_lastVoltageMask is not updated.
    if (p.cardType == 9) {
        if (!McuWrite(values, kAddrCard9Voltages, 32, -1, 0)) return 0;
        SYS_McuExecute(3, -1, 0);
        if (BankInUse(1)) {
            if (!McuWrite(values + 8, kAddrCard9Voltages, 32, -1, 1)) return 0;
            SYS_McuExecute(3, -1, 1);
        }
        return 1;
    }
    // Recorded before any write, so it holds the mask even when writes fail.
    m_lastVoltageMask = driverMask;
    const int address = p.driverType == 2 ? kAddrDriver2Voltages : kAddrVoltages;
    // Outside card type 12, only the first 16 boards are considered.
    const int drivers = p.cardType == 12 ? 32 : 16;
    bool ok = true;
    for (int d = 0; d < drivers; ++d) {
        if (!DriverLinked(d) || !((driverMask >> d) & 1)) continue;
        const FLOAT *v = values + 4 * d;
        bool written = false;
        // Up to four write-and-read-back attempts; a board counts as written only when the 16
        // bytes read back equal values[4d..4d+3] exactly.
        for (int attempt = 0; attempt < 4 && !written; ++attempt) {
            FLOAT back[4];
            written = McuWrite(v, address, 16, d, 0) && McuRead(back, address, 16, d, 0) &&
                      std::memcmp(back, v, sizeof(back)) == 0;
        }
        bool accepted = false;
        // Then up to four rounds of command 3 and a read of the word right after the four floats,
        // where 1 or 2 means accepted. A board that was never written gets no command.
        for (int attempt = 0; attempt < 4 && written && !accepted; ++attempt) {
            Sleep(1);
            SYS_McuExecute(3, d, 0);
            Sleep(50);
            DWORD word = 0;
            accepted = McuRead(&word, address + 16, 4, d, 0) && (word == 1 || word == 2);
        }
        if (!accepted) ok = false;
    }
    return ok ? 1 : 0;
}

int CMcuVTObj::McuWriteType14Values(const FLOAT *values, int driver) {
    // Two floats; a failed write is repeated once in full, straight away.
    if (McuWrite(values, kAddrType14Values, 8, driver, 0)) return 1;
    return McuWrite(values, kAddrType14Values, 8, driver, 0);
}

namespace {

// Voltage read-back of the head-driver boards of card types 6 and 12: words read, address,
// channels per board, and where the words go.
enum class Placement { InOrder, Type0, Type5, Type15 };
struct DriverReadBack {
    int driverType; // -1: every other type
    int words;
    int address;
    int channels;
    Placement placement;
};
constexpr DriverReadBack kVoltageReadBack[] = {
    {0, 2, 2052, 16, Placement::Type0},   {3, 3, 2048, 8, Placement::InOrder},
    {5, 3, 2060, 32, Placement::Type5},   {6, 1, 2060, 4, Placement::InOrder},
    {8, 4, 2050, 6, Placement::InOrder},  {9, 1, 2112, 4, Placement::InOrder},
    {10, 2, 2070, 4, Placement::InOrder}, {12, 2, 2048, 12, Placement::InOrder},
    {15, 2, 2100, 8, Placement::Type15},  {16, 2, 2080, 8, Placement::Type15},
    {-1, 1, 2052, 4, Placement::InOrder},
};

// Matches by exact driver type and falls back to the last row, so the -1 row must stay last.
const DriverReadBack &VoltageReadBackOf(int driverType) {
    for (const auto &row : kVoltageReadBack)
        if (row.driverType == driverType) return row;
    return kVoltageReadBack[std::size(kVoltageReadBack) - 1];
}

void PlaceDriverWords(const DriverReadBack &row, const INT32 *w, int d, INT32 *out) {
    auto put = [&](int channel, INT32 value) {
        // d is the board's first channel; positions outside 0 to kInfoChannels - 1 are dropped.
        if (channel >= 0 && channel < ktx::kInfoChannels) out[channel] = value;
    };
    switch (row.placement) {
    case Placement::InOrder:
        for (int k = 0; k < row.words; ++k)
            put(d + k, w[k]);
        break;
    case Placement::Type0:
        // w[0] goes to the first channel and w[1] to the ninth.
        put(d, w[0]);
        put(d + 8, w[1]);
        break;
    case Placement::Type5:
        // The 32 channels alternate w[0] and w[1], then the first channel is overwritten with
        // w[2].
        for (int i = 0; i < 32; ++i)
            put(d + i, w[i % 2]);
        put(d, w[2]);
        break;
    case Placement::Type15:
        put(d, w[0]);
        put(d + 2, w[1]);
        break;
    }
}

int BankWordCount(int cardType) {
    // Words per bank for the kj read: 6 for card types 16 and 27, 8 for 26, otherwise 4.
    return cardType == 16 || cardType == 27 ? 6 : cardType == 26 ? 8 : 4;
}

} // namespace

int CMcuVTObj::McuReadVoltages() {
    const tag_PRINT_PARAM &p = Param();
    tag_Printer_Info &info = Info();
    INT32 *words = info.mcuVoltageWord;
    // Large enough for every branch's count: up to 8 kj words, 12 for card type 14, 8 for 25, 4
    // per table row.
    INT32 w[12];
    auto spread = [&](int first, int count, INT32 value) {
        for (int c = first; c < first + count && c < ktx::kInfoChannels; ++c)
            words[c] = value;
    };
    if (heads::Of(p.headType).kj && p.cardType != 13 && p.cardType != 25) {
        const int n = BankWordCount(p.cardType);
        // Bank b's words go to entries n*b to n*b + n - 1; a failed read leaves that bank's
        // entries unchanged.
        for (int bank = 0; bank < 4; ++bank)
            if (BankInUse(bank) && McuRead(w, 2240, 4 * n, -1, bank))
                std::memcpy(words + n * bank, w, 4 * n);
    } else if (p.cardType == 8 || p.cardType == 14) {
        const int n = p.cardType == 8 ? 8 : 12;
        for (int bank = 0; bank < 2; ++bank)
            if (BankInUse(bank) && McuRead(w, p.cardType == 8 ? 2240 : 2048, 4 * n, -1, bank))
                for (int k = 0; k < n; ++k)
                    spread(4 * (n * bank + k), 4, w[k]);
    } else if (p.cardType == 13 || p.cardType == 25) {
        const int n = p.cardType == 13 ? 6 : 8;
        for (int bank = 0; bank < 2; ++bank)
            if (BankInUse(bank) && McuRead(w, 2152, 4 * n, -1, bank))
                for (int k = 0; k < n; ++k)
                    spread(16 * (n * bank + k), 16, w[k]);
    } else if (p.cardType == 6 || p.cardType == 12) {
        const DriverReadBack &row = VoltageReadBackOf(p.driverType);
        for (int i = 0; i < 32; ++i) {
            if (!DriverLinked(i)) continue;
            // Example: driver type 3 has 8 channels per board, so board 2 starts at channel 16.
            const int d = row.channels * i;
            if (McuRead(w, row.address, 4 * row.words, i, 0)) {
                PlaceDriverWords(row, w, d, words);
            } else {
                // A failed read sets bit 0x4 in the state of every channel of the board and leaves
                // its words as they were.
                for (int c = d; c < d + row.channels && c < ktx::kInfoChannels; ++c)
                    info.channelState[c] |= 0x4;
            }
        }
    }
    // The result is 1 in every case; failures show only in the channel states or in words left
    // unchanged.
    return 1;
}
