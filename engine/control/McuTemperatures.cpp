// Head temperatures: the set points written to the head-board microcontrollers and the readings
// read back into the printer information record, by card, driver and head type.
#include "engine/control/McuVTObj.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "records/heads/HeadTypes.h"
#include "engine/control/detail/Machine.h"
#include "engine/control/detail/McuCodes.h"

#include <cstring>

using namespace ktx::detail;

namespace {

// A channel's set point, taken from the parameter record.
FLOAT SetPoint(int channel) { return ChannelValue(Param().temperatureSetPoint, channel); }

// Card type 12 addresses 32 driver boards, other cards 16.
int DriverCount() { return Param().cardType == 12 ? 32 : 16; }

// Head type 10 and driver type 13: set point and flag word per board, or one command to bank 0.
int Type10Transfer(CMcuVTObj &mcu) {
    const tag_PRINT_PARAM &p = Param();
    // Other card types only get command 1 executed on bank 0, with no set point written.
    if (p.cardType != 6 && p.cardType != 12) {
        SYS_McuExecute(1, -1, 0);
        return 1;
    }
    // Machine option bit 0x80 sets both 16-bit halves of the flag word.
    const DWORD flags = (p.machineOptions & 0x80) ? 0x00010001u : 0u;
    for (int i = 0; i < 32; ++i) {
        if (!DriverLinked(i)) continue;
        // Each board takes the set point of its first channel, four channels per board; write and
        // execute failures are ignored and 1 is always returned.
        const FLOAT t = SetPoint(4 * i);
        mcu.McuWrite(&t, 6144, 4, i, 0);
        mcu.McuWrite(&flags, 6172, 4, i, 0);
        SYS_McuExecute(1, i, 0);
    }
    return 1;
}

} // namespace

int CMcuVTObj::McuUpdateTemperatures() {
    const tag_PRINT_PARAM &p = Param();
    const heads::HeadTypeDesc &type = heads::Of(p.headType);
    // The Ricoh voltage family takes the type 10 path before any driver type test.
    if (type.voltage == heads::VoltageFamily::kRicoh) return Type10Transfer(*this);
    if (type.noMcuTemperatures) return 1;
    bool ok = true;
    // One set point per board from its first channel, each write tried twice; any board failing
    // both tries makes the result 0 while the others are still written.
    if (p.driverType == 3 || p.driverType == 12) {
        const int perHead = type.channelsPerHead;
        for (int i = 0; i < DriverCount(); ++i) {
            if (!DriverLinked(i)) continue;
            const FLOAT t = SetPoint(i * perHead);
            if (!McuWrite(&t, 6148, 4, i, 0) && !McuWrite(&t, 6148, 4, i, 0)) ok = false;
        }
        return ok ? 1 : 0;
    }
    if (p.driverType == 13) return Type10Transfer(*this);
    if (p.driverType == 9) {
        for (int i = 0; i < DriverCount(); ++i) {
            if (!DriverLinked(i)) continue;
            const FLOAT t = SetPoint(4 * i);
            // A board whose last written value equals the new one is skipped, so unchanged set
            // points cause no traffic; the cache is updated only after a successful write.
            if (m_temperatureWritten[i] && m_lastTemperature[i] == t) continue;
            if (!McuWrite(&t, 6180, 4, i, 0)) {
                ok = false;
                continue;
            }
            m_lastTemperature[i] = t;
            m_temperatureWritten[i] = true;
        }
        return ok ? 1 : 0;
    }
    if (type.voltage == heads::VoltageFamily::kKm) {
        // Card 14 sends 12 set points per bank at 8048, others 8 at 7952, from channel
        // 4*(count*bank+j): card 14, bank 1, j 0 reads channel 48. Bank 0 is always written, bank
        // 1 only when in use.
        const int count = p.cardType == 14 ? 12 : 8;
        const int address = p.cardType == 14 ? 8048 : 7952;
        FLOAT t[12];
        for (int bank = 0; bank < 2; ++bank) {
            if (bank == 1 && !BankInUse(1)) break;
            for (int j = 0; j < count; ++j)
                t[j] = SetPoint(4 * (count * bank + j));
            if (!McuWrite(t, address, 4 * count, -1, bank)) ok = false;
        }
        return ok ? 1 : 0;
    }
    // Up to four banks each get a 36-byte block: head mask, the value 3, then from byte 8 six set
    // points from channel 96*bank+16*k, with a zero replaced by 21+k.
    if (p.cardType == 13) {
        for (int bank = 0; bank < 4; ++bank) {
            if (!BankInUse(bank)) continue;
            McuWaitIdle(bank);
            BYTE block[36] = {};
            block[0] = static_cast<BYTE>(m_validHeadMask[bank]);
            block[1] = 3;
            for (int k = 0; k < 6; ++k) {
                FLOAT t = SetPoint(96 * bank + 16 * k);
                if (t == 0.0f) t = static_cast<FLOAT>(21 + k); // the slot's default
                std::memcpy(block + 8 + 4 * k, &t, 4);
            }
            BYTE status[6];
            // Write, command 4 and status read stop at the first failure, which makes the result 0
            // but does not skip later banks.
            if (!McuWrite(block, 6144, sizeof(block), -1, bank) || !SYS_McuExecute(4, -1, bank) ||
                !McuReadStatus(bank, status))
                ok = false;
        }
        return ok ? 1 : 0;
    }
    // Otherwise eight set points from the even channels 0 to 14 go to bank 0 in one write.
    FLOAT t[8];
    for (int i = 0; i < 8; ++i)
        t[i] = SetPoint(2 * i);
    return McuWrite(t, 7824, sizeof(t), -1, 0);
}

namespace {

// Temperature read-back of the head-driver boards of card types 6 and 12: words, address and
// channels per board by driver type.
struct DriverTemperatures {
    int driverType;
    int words;
    int address;
    int channels;
};
// Board d fills channels channels*d to channels*d+channels-1; a driver type with no row reads
// nothing.
constexpr DriverTemperatures kTemperatureReadBack[] = {
    {0, 4, 2060, 16}, {1, 4, 2056, 4}, {3, 1, 2080, 8},  {5, 2, 2052, 32}, {6, 4, 2052, 4},
    {8, 4, 2070, 6},  {9, 6, 2064, 4}, {10, 1, 2066, 4}, {12, 1, 2080, 12},
};

void Store(FLOAT *table, int channel, FLOAT value) {
    // Channels outside the record's tables are dropped.
    if (channel >= 0 && channel < ktx::kInfoChannels) table[channel] = value;
}

} // namespace

int CMcuVTObj::McuReadTemperatures() {
    const tag_PRINT_PARAM &p = Param();
    tag_Printer_Info &info = Info();
    FLOAT *temperature = info.headTemperature;
    FLOAT *voltage = info.headVoltage;
    FLOAT f[72];
    const heads::HeadTypeDesc &type = heads::Of(p.headType);
    // The last float read goes to the board's first channel 8*d, and f[0] to f[3] to the next
    // four.
    if (type.voltage == heads::VoltageFamily::kEpsonBoard) {
        const int floats = type.boardReadingFloats;
        for (int d = 0; d < 32; ++d) {
            if (!DriverLinked(d) || !McuRead(f, 2060, 4 * floats, d, 0)) continue;
            Store(temperature, 8 * d, f[floats - 1]);
            for (int k = 0; k < 4; ++k)
                Store(temperature, 8 * d + 1 + k, f[k]);
        }
    } else if (p.cardType == 8 || p.cardType == 14) {
        // Six floats per head: four voltages, then two temperatures, each covering two channels.
        // Head k of bank b starts at channel 4*(heads*b+k).
        const int heads = p.cardType == 8 ? 8 : 12;
        for (int bank = 0; bank < 2; ++bank) {
            if (!BankInUse(bank) ||
                !McuRead(f, p.cardType == 8 ? 2048 : 2112, 24 * heads, -1, bank))
                continue;
            for (int k = 0; k < heads; ++k) {
                const int c = 4 * (heads * bank + k);
                const FLOAT *h = f + 6 * k;
                for (int m = 0; m < 4; ++m)
                    Store(voltage, c + m, h[m]);
                Store(temperature, c, h[4]);
                Store(temperature, c + 1, h[4]);
                Store(temperature, c + 2, h[5]);
                Store(temperature, c + 3, h[5]);
            }
        }
    } else if (p.cardType == 13) {
        for (int bank = 0; bank < 4; ++bank) {
            BYTE temps[16], volts[16];
            if (!BankInUse(bank) || !McuRead(temps, 2128, 16, -1, bank) ||
                !McuRead(volts, 2140, 16, -1, bank))
                continue;
            // Head slot j uses byte 2*j+1 for channels 0 to 7 and byte 2*j for 8 to 15.
            // Temperature is byte/10+24, so 30 gives 27.0; the voltage byte is signed tenths.
            for (int j = 0; j < 6; ++j) {
                const int c = 96 * bank + 16 * j;
                for (int i = 0; i < 16; ++i) {
                    const int byte = 2 * j + (i < 8 ? 1 : 0);
                    Store(temperature, c + i, temps[byte] / 10.0f + 24.0f);
                    Store(voltage, c + i, static_cast<signed char>(volts[byte]) / 10.0f);
                }
            }
        }
    } else if (type.kj) {
        // Cards 16 and 27 read 6 floats, 26 reads 8, others 4. Only complete groups of four are
        // stored, offset by 24, with channel c+4 zeroed, so 6 floats give one group.
        const int floats = p.cardType == 16 || p.cardType == 27 ? 6 : p.cardType == 26 ? 8 : 4;
        for (int bank = 0; bank < 4; ++bank) {
            if (!BankInUse(bank) || !McuRead(f, 2176, 4 * floats, -1, bank)) continue;
            for (int g = 0; 4 * g + 3 < floats; ++g) {
                const int c = 32 * bank + 8 * g;
                for (int e = 0; e < 4; ++e)
                    Store(temperature, c + e, f[4 * g + e] + 24.0f);
                Store(temperature, c + 4, 0.0f);
            }
        }
    } else if (p.cardType == 6 || p.cardType == 12) {
        const DriverTemperatures *row = nullptr;
        // The last matching row wins; each driver type appears once in the table.
        for (const auto &r : kTemperatureReadBack)
            if (r.driverType == p.driverType) row = &r;
        if (!row) return 1;
        for (int d = 0; d < 32; ++d) {
            if (!DriverLinked(d) || !McuRead(f, row->address, 4 * row->words, d, 0)) continue;
            for (int i = 0; i < row->channels; ++i) {
                const int c = row->channels * d + i;
                // For the KM family the first words are voltages and words from 4 on are
                // temperatures shared by channel pairs; other families repeat the words cyclically
                // over the channels.
                if (type.voltage == heads::VoltageFamily::kKm) {
                    if (i < row->words) Store(voltage, c, f[i]);
                    if (4 + i / 2 < row->words) Store(temperature, c, f[4 + i / 2]);
                } else {
                    Store(temperature, c, f[i % row->words]);
                }
            }
        }
    }
    // Failed or skipped reads leave the previous values in the record; every path returns 1.
    return 1;
}
