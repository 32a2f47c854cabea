// The Ricoh gray-mode set-up: the gray parameters of a level and the waveform segments of every
// channel, planned from the Ricoh waveform block of the parameter record and checked against the
// head-driver board's own CRC.
#include "engine/control/KeObj.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/McuVTObj.h"
#include "engine/control/RicohSegments.h"
#include "engine/control/detail/GrayState.h"
#include "engine/control/detail/Machine.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"

#include <cstdio>

using namespace ktx::detail;

namespace ktx::detail {

bool MovSetBracket::Open() {
    m_open = true;
    return SYS_EnableMovSet(1, static_cast<INT>(m_mask)) != 0;
}

int MovSetBracket::Close() {
    if (!m_open) return 1;
    m_open = false;
    return SYS_EnableMovSet(0, static_cast<INT>(m_mask));
}

} // namespace ktx::detail

namespace {

constexpr UINT32 kStateNotEnabled = 0x1;
constexpr UINT32 kStateCrcRetried = 0x100;
constexpr UINT32 kStateSegmentErrors = 0x200;
constexpr int kCrcPasses = 4;

int RicohBox(const char *text) { return DeviceBox(text, "Ricoh", MB_OK, IDOK); }

// Gray table of a level: 0 and 1 for levels 1 and 2, 2 above; level 1 with the flag uses 1.
int RicohTableIndex(unsigned level, int flag) {
    if (level == 1 && flag) return 1;
    return level <= 2 ? static_cast<int>(level) - 1 : 2;
}

} // namespace

int CKeObj::SetRicohGrayMode(unsigned level, int flag) {
    tag_PRINT_PARAM &p = Param();
    const int o = RicohTableIndex(level, flag);
    m_grayUnchanged = 0;
    m_compactTables = (p.ricohWave.format >> 13) & 1;
    const INT32 waveId = ktx::RicohWaveIdentifier(p);
    const bool sameWave = waveId == m_epsonLastWaveId;
    if (sameWave && o == m_epsonLastGrayIndex && static_cast<INT32>(level) == m_lastGrayMode) {
        m_grayUnchanged = 1;
        if (!m_waveFileUpdate) return 1;
    }

    EnableDrvConnect(1);
    Sleep(500);
    tag_GHWAVETIMESEG &table = p.ricohWave.gray[o];
    UINT32 g = table.grayValue;
    if (level == 1 && flag) g = ((g >> 6) & 7) * 584; // the three bits in bits 3..5, 6..8, 9..11
    const UINT32 banks = BankMask();
    MovSetBracket bracket(banks);
    bracket.Open();

    if (o == 1 && m_epsonLastGrayIndex == 1 && sameWave &&
        static_cast<INT32>(level) != m_lastGrayMode) {
        // Level 2 and level 1 with the flag share the table: only the gray parameters differ.
        if (!SYS_SetRicohGrayParam(static_cast<INT>(level), table.pulseCount, g,
                                   static_cast<INT>(banks)))
            return 0;
        m_lastGrayMode = static_cast<INT32>(level);
        return 1;
    }
    if (!SYS_SetRicohGrayParam(static_cast<INT>(level), table.pulseCount, table.grayValue,
                               static_cast<INT>(banks))) {
        RicohBox("7");
        return 0;
    }
    if (!SetRicohGray(level, &table)) return 0;
    m_epsonLastGrayIndex = o;
    m_lastGrayMode = static_cast<INT32>(level);
    m_epsonLastWaveId = waveId;
    m_waveFileUpdate = 0;
    return 1;
}

int CKeObj::SetRicohGray(unsigned level, tag_GHWAVETIMESEG *table) {
    const tag_PRINT_PARAM &p = Param();
    if (p.headType != 10) return 1;
    tag_Printer_Info &info = Info();
    const UINT32 banks = BankMask();
    const bool twoPerDriver = p.cardType == 9 || p.cardType == 17;
    MovSetBracket bracket(banks);
    if (twoPerDriver) bracket.Open();

    if (!SYS_SetRicohGrayParam(static_cast<INT>(level), table->pulseCount, table->grayValue,
                               static_cast<INT>(banks))) {
        RicohBox("1");
        return 0;
    }
    const UINT32 links = SYS_GetDrvLinkState();
    EnableRicohVcomOut(0, 0);

    bool channelDone[ktx::kMaxChannels] = {};
    bool driverDone[32] = {};
    UINT32 voltageMask = 0;
    int failure = 0; // 1: leave with 0
    ForEachLayoutEntry(p, [&](int c, int h, int r) {
        if (failure) return;
        const int ch = LayoutChannel(p, c, h, r);
        if (ch < 0) return;
        const int d = twoPerDriver ? ch >> 1 : ch >> 2;
        if (d >= 32) return;
        const int selected = SelectedColourWave(p, c);
        if (selected >= kGhColourChannels) return;
        const tag_GHCOLORWAVE &wave = table->color[selected];
        INT32 &state = info.channelState[ch];

        if (!SYS_EnableDrvSet(static_cast<UINT>(d), 1)) {
            state |= kStateNotEnabled;
            failure = 1;
            return;
        }
        state &= ~kStateNotEnabled;
        float v = p.voltageA[ch] < 1.0f ? p.voltageB[ch] + wave.baseVoltage
                                        : p.voltageA[ch] + p.voltageB[ch];
        m_stdVoltage[ch] = v;
        int used = ch;
        if (m_drvDelaySelector[d]) {
            voltageMask |= 1u << d;
            v += 2.0f;
            if (m_drvMode[d] == 2 && !twoPerDriver) used = ch & 0xFE;
            if (m_grayUnchanged) return;
        }
        if (m_drvVersionB[d]) v = (v - 1.4f) * 0.6111111f;
        if (channelDone[used] || !(links >> d & 1)) return;

        const int n = m_drvVersionA[d] ? 16 : 8;
        if (m_compactTables && n == 8) {
            RicohBox("WaveFile not match old card");
            failure = 1;
            return;
        }
        SYS_EnableDrvSet(static_cast<UINT>(d), 1);
        if (!SYS_SetRicohVoltageRange(static_cast<UINT>(used), v, 0.0f)) {
            RicohBox("2");
            failure = 1;
            return;
        }

        for (int pass = 1;; ++pass) {
            int errors = 0;
            INT slots[256] = {};
            float running = v;
            for (int pulse = 0; pulse < kGhPulses; ++pulse) {
                ktx::PlanRicohPulse(
                    wave.pulse[pulse], pulse, n, m_compactTables != 0, v, running,
                    [&](const ktx::RicohSegment &s) {
                        const UINT32 slot = s.index & ~ktx::kRicohLastSegment;
                        INT word = 0;
                        FLOAT correction = 0.0f;
                        if (!SYS_SetRicohWaveSegParam(static_cast<UINT>(used), s.index, s.slope,
                                                      s.time, &word, &correction))
                            ++errors;
                        if (slot < 256) slots[slot] = word;
                        SYS_QueryDrvInfomation(d, 0);
                        return correction;
                    });
                if (!driverDone[d]) {
                    const UINT mn = ~wave.pulse[pulse].grayMask & 0xFFu;
                    if (!SYS_SetRicohWaveMNValue(static_cast<UINT>(used), pulse, mn)) {
                        Sleep(1);
                        if (!SYS_SetRicohWaveMNValue(static_cast<UINT>(used), pulse, mn)) ++errors;
                    }
                }
            }
            channelDone[used] = true;
            state &= ~kStateSegmentErrors;
            driverDone[d] = true;
            if (errors) {
                state |= kStateSegmentErrors;
                RicohBox("3");
                failure = 1;
                return;
            }
            if (twoPerDriver) break;
            if (!(links >> d & 1)) {
                state |= kStateNotEnabled;
                break;
            }
            state &= ~kStateCrcRetried;
            SYS_GetRicohWaveSegDataCrc(static_cast<UINT>(used)); // the first answer is stale
            const DWORD expected = SYS_CalDataCrc(slots, n * 32);
            bool match = SYS_GetRicohWaveSegDataCrc(static_cast<UINT>(used)) == expected;
            if (!match) {
                Sleep(1);
                match = SYS_GetRicohWaveSegDataCrc(static_cast<UINT>(used)) == expected;
            }
            if (match) break;
            state |= kStateCrcRetried;
            if (pass == kCrcPasses) {
                char text[64];
                std::snprintf(text, sizeof text, "CRC ERR:%d-%d  %X", d, used, links);
                RicohBox(text);
                failure = 1;
                return;
            }
            // Clear the board's segment memory and send the channel again.
            for (int i = 0; i < 128; ++i) {
                SYS_SendDrvCmd(0x10000000 + i, d);
                SYS_QueryDrvInfomation(d, 15);
            }
            Sleep(1);
        }
    });
    if (failure) return 0;

    bracket.Close();
    EnableRicohVcomOut(1, 0);
    EnableDrvSet(0);
    if (!ktx::McuObj().McuSetChannelVoltages(m_stdVoltage, voltageMask)) {
        EnableRicohVcomOut(0, 0);
        EnableDrvSet(0);
        return 0;
    }
    EnableRicohVcomOut(1, 1);
    EnableDrvSet(0);
    return 1;
}
