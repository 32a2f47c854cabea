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
#include "records/heads/HeadTypes.h"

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

// The waveform segments of every channel of the layout sent to its head-driver board with the
// common voltage off, each channel's voltage noted for the microcontrollers, and (boards with four
// channels) checked against the board's own CRC, sent again up to kCrcPasses times.
class RicohChannelWaves {
public:
    RicohChannelWaves(CKeObj &ke, const tag_GHWAVETIMESEG &table, bool twoPerDriver)
        : m_ke(ke), m_p(Param()), m_info(Info()), m_table(table), m_twoPerDriver(twoPerDriver) {
        m_links = SYS_GetDrvLinkState();
        m_ke.EnableRicohVcomOut(0, 0);
    }

    // False at the first channel that failed (a box says which step).
    bool SendAll() {
        bool ok = true;
        ForEachLayoutEntry(m_p, [&](int c, int h, int r) {
            if (ok) ok = SendChannel(c, h, r);
        });
        return ok;
    }

    // The boards whose voltages the microcontrollers set.
    UINT32 VoltageMask() const { return m_voltageMask; }

private:
    // The channel of colour c, head h, row r: its board enabled, its voltage range and its
    // segments sent (a channel a board shares with its pair, or a board not linked, only notes
    // the voltage).
    bool SendChannel(int c, int h, int r) {
        const int ch = LayoutChannel(m_p, c, h, r);
        if (ch < 0) return true;
        const int d = m_twoPerDriver ? ch >> 1 : ch >> 2;
        if (d >= 32) return true;
        const int selected = SelectedColourWave(m_p, c);
        if (selected >= kGhColourChannels) return true;
        const tag_GHCOLORWAVE &wave = m_table.color[selected];
        INT32 &state = m_info.channelState[ch];

        if (!SYS_EnableDrvSet(static_cast<UINT>(d), 1)) {
            state |= kStateNotEnabled;
            return false;
        }
        state &= ~kStateNotEnabled;
        float v = m_p.voltageA[ch] < 1.0f ? m_p.voltageB[ch] + wave.baseVoltage
                                          : m_p.voltageA[ch] + m_p.voltageB[ch];
        m_ke.m_stdVoltage[ch] = v;
        int used = ch;
        if (m_ke.m_drvDelaySelector[d]) {
            m_voltageMask |= 1u << d;
            v += 2.0f;
            if (m_ke.m_drvMode[d] == 2 && !m_twoPerDriver) used = ch & 0xFE;
            if (m_ke.m_grayUnchanged) return true;
        }
        if (m_ke.m_drvVersionB[d]) v = (v - 1.4f) * 0.6111111f;
        if (m_channelDone[used] || !(m_links >> d & 1)) return true;

        const int n = m_ke.m_drvVersionA[d] ? 16 : 8;
        if (m_ke.m_compactTables && n == 8) {
            RicohBox("WaveFile not match old card");
            return false;
        }
        SYS_EnableDrvSet(static_cast<UINT>(d), 1);
        if (!SYS_SetRicohVoltageRange(static_cast<UINT>(used), v, 0.0f)) {
            RicohBox("2");
            return false;
        }
        return SendSegmentsChecked(wave, d, used, n, v, state);
    }

    // The segments of channel `used` on board d, sent until the board's CRC matches them (only
    // boards with four channels that are linked check it).
    bool SendSegmentsChecked(const tag_GHCOLORWAVE &wave, int d, int used, int n, float v,
                             INT32 &state) {
        for (int pass = 1;; ++pass) {
            INT slots[256] = {};
            const int errors = SendSegments(wave, d, used, n, v, slots);
            m_channelDone[used] = true;
            state &= ~kStateSegmentErrors;
            m_driverDone[d] = true;
            if (errors) {
                state |= kStateSegmentErrors;
                RicohBox("3");
                return false;
            }
            if (m_twoPerDriver) return true;
            if (!(m_links >> d & 1)) {
                state |= kStateNotEnabled;
                return true;
            }
            state &= ~kStateCrcRetried;
            if (SegmentsCrcMatch(used, slots, n)) return true;
            state |= kStateCrcRetried;
            if (pass == kCrcPasses) {
                char text[64];
                std::snprintf(text, sizeof text, "CRC ERR:%d-%d  %X", d, used, m_links);
                RicohBox(text);
                return false;
            }
            ClearSegmentMemory(d);
        }
    }

    // Every pulse's segments of the channel (their board words into `slots`) and, the first time
    // the board is served, the pulses' MN values. The count of refused words.
    int SendSegments(const tag_GHCOLORWAVE &wave, int d, int used, int n, float v, INT *slots) {
        int errors = 0;
        float running = v;
        for (int pulse = 0; pulse < kGhPulses; ++pulse) {
            ktx::PlanRicohPulse(wave.pulse[pulse], pulse, n, m_ke.m_compactTables != 0, v, running,
                                [&](const ktx::RicohSegment &s) {
                                    const UINT32 slot = s.index & ~ktx::kRicohLastSegment;
                                    INT word = 0;
                                    FLOAT correction = 0.0f;
                                    if (!SYS_SetRicohWaveSegParam(static_cast<UINT>(used), s.index,
                                                                  s.slope, s.time, &word,
                                                                  &correction))
                                        ++errors;
                                    if (slot < 256) slots[slot] = word;
                                    SYS_QueryDrvInfomation(d, 0);
                                    return correction;
                                });
            if (!m_driverDone[d]) {
                const UINT mn = ~wave.pulse[pulse].grayMask & 0xFFu;
                if (!SYS_SetRicohWaveMNValue(static_cast<UINT>(used), pulse, mn)) {
                    Sleep(1);
                    if (!SYS_SetRicohWaveMNValue(static_cast<UINT>(used), pulse, mn)) ++errors;
                }
            }
        }
        return errors;
    }

    // The board's CRC of the channel's segments against the words sent (read twice at most).
    static bool SegmentsCrcMatch(int used, const INT *slots, int n) {
        SYS_GetRicohWaveSegDataCrc(static_cast<UINT>(used)); // the first answer is stale
        const DWORD expected = SYS_CalDataCrc(slots, n * 32);
        if (SYS_GetRicohWaveSegDataCrc(static_cast<UINT>(used)) == expected) return true;
        Sleep(1);
        return SYS_GetRicohWaveSegDataCrc(static_cast<UINT>(used)) == expected;
    }

    // The board's segment memory cleared for the channel to be sent again.
    static void ClearSegmentMemory(int d) {
        for (int i = 0; i < 128; ++i) {
            SYS_SendDrvCmd(0x10000000 + i, d);
            SYS_QueryDrvInfomation(d, 15);
        }
        Sleep(1);
    }

    CKeObj &m_ke;
    const tag_PRINT_PARAM &m_p;
    tag_Printer_Info &m_info;
    const tag_GHWAVETIMESEG &m_table;
    const bool m_twoPerDriver;
    UINT32 m_links = 0;
    UINT32 m_voltageMask = 0;
    bool m_channelDone[ktx::kMaxChannels] = {};
    bool m_driverDone[32] = {};
};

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
    if (heads::Of(p.headType).waveform != heads::WaveformKind::kRicoh) return 1;
    const UINT32 banks = BankMask();
    const bool twoPerDriver = p.cardType == 9 || p.cardType == 17;
    MovSetBracket bracket(banks);
    if (twoPerDriver) bracket.Open();

    if (!SYS_SetRicohGrayParam(static_cast<INT>(level), table->pulseCount, table->grayValue,
                               static_cast<INT>(banks))) {
        RicohBox("1");
        return 0;
    }
    RicohChannelWaves waves(*this, *table, twoPerDriver);
    if (!waves.SendAll()) return 0;

    bracket.Close();
    EnableRicohVcomOut(1, 0);
    EnableDrvSet(0);
    if (!ktx::McuObj().McuSetChannelVoltages(m_stdVoltage, waves.VoltageMask())) {
        EnableRicohVcomOut(0, 0);
        EnableDrvSet(0);
        return 0;
    }
    EnableRicohVcomOut(1, 1);
    EnableDrvSet(0);
    return 1;
}
