// The Epson gray-mode set-up (head types 26 to 29): the gray parameters of the loaded waveform
// file's table for a level, the colour waveform of every head slot packed for the slot's head
// temperature and voltages, the head drive voltages (VST) set through the head-driver boards and
// their microcontrollers, and the download of waveforms, VST/VB values, MN tables and waveform
// selections.
#include "engine/control/KeObj.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/McuVTObj.h"
#include "engine/control/detail/GrayState.h"
#include "engine/control/detail/Machine.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "records/heads/HeadTypes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace ktx::detail;

namespace {

constexpr int kBoards = 32;
constexpr int kServedBoards = 16; // channels below 128
constexpr int kSlots = 4;
constexpr int kBoardWords = kSlots * ktx::kEpPackedWords;

// Failure codes of UpdateEpsonWaveForm and SetEpsonWaveData.
constexpr int kNoWaveFile = -1;
constexpr int kCardsNotAdjusted = -1;
constexpr int kBracketRefused = -2;
constexpr int kSwitchRefused = -3;
constexpr int kGrayRefused = -4;
constexpr int kDownloadRefused = -33; // - board
constexpr int kMNRefused = -65;       // - board

const char *const kVoltsReady = "电压准备就绪，关闭窗口开始调压";
const char *const kAdjusting = "I3200调压中";
const char *const kAdjustOk = "调压成功";
const char *const kAdjustFailed = "调压失败";

// The work data of one SetEpsonWaveData run.
struct EpsonWork {
    std::vector<UINT32> packed = std::vector<UINT32>(kBoards * kBoardWords, 0u);
    // Four entries per board; a board with four slots also fills the next board's four, and a
    // download reads eight from its first: the last board's eight stay inside.
    INT32 vst[4 * kBoards + 4] = {};
    UINT32 slotMask[kBoards] = {};
    UINT32 selection[kBoards] = {};
    BYTE mn[kBoards][ktx::kEpMNBytes] = {};
    float ratio[kBoards];
    float temperature[kBoards] = {};
    bool ready[kBoards] = {};
    bool adjusted[kBoards] = {};
    bool warned[kBoards] = {}; // a slot of the board packed with warnings
    bool done[kBoards][kSlots] = {};
    UINT32 links = 0, adjustedMask = 0, deferredMask = 0;
    // Kept for the batch voltage step: four values and four maxima per board.
    FLOAT keptValues[4 * kBoards] = {};
    FLOAT keptMaxima[4 * kBoards] = {};

    EpsonWork() { std::fill(ratio, ratio + kBoards, 1.0f); }
};

float WordAsFloat(INT32 word) {
    float f;
    std::memcpy(&f, &word, sizeof f);
    return f;
}

INT32 FloatAsWord(float f) {
    INT32 word;
    std::memcpy(&word, &f, sizeof word);
    return word;
}

int EpsonTableIndex(unsigned level, int flag) {
    if (level == 1 && flag) return 1;
    return level <= 2 ? static_cast<int>(level) - 1 : 2;
}

// The colour waveform of colour c: 6 or 7 by the colour's flags, else its own; the custom colour
// arrangement's byte wins when set.
int EpsonColourWave(const tag_PRINT_PARAM &p, int c) {
    int w = (p.colourFlags[c] & 0x2) ? 6 : (p.colourFlags[c] & 0x4) ? 7 : c;
    if (p.customColourArrangement != 0 && p.colourSelector[c] != 0) w = p.colourSelector[c];
    return w < ktx::kEpColours ? w : -1;
}

int AdjustBox(const char *text) { return DeviceBox(text, nullptr, MB_OK, IDOK); }

// One run of SetEpsonWaveData: the colour waveform of every head slot packed for the slot's head
// temperature and voltages (`keep`: a refresh that packs only the slots whose temperature moved by
// a degree and leaves the voltages alone), the head drive voltages set, and the download.
class EpsonWaveSetup {
public:
    EpsonWaveSetup(CKeObj &ke, const ktx::tag_EPWAVETIMESEG &table, bool keep, bool mn)
        : m_ke(ke), m_p(Param()), m_info(Info()), m_mcu(ktx::McuObj()), m_table(table),
          m_keep(keep), m_mn(mn) {
        m_mcu.McuReadVoltages();
        m_work.links = SYS_GetDrvLinkState();
        m_base = heads::Of(m_p.headType).epsonBaseVolts;
        m_b = static_cast<UINT32>(m_ke.m_waveHelper.VoltsToDac(m_base, 0, 0));
        m_batch = BoardsAdjust() && m_p.cardType == 24;
    }

    // Every slot of the layout's heads (boards below 128 channels), once per board slot.
    void PackSlots() {
        const int colours = std::clamp<int>(m_p.colourCount, 0, ktx::kMaxColours);
        for (int c = 0; c < colours; ++c) {
            const int w = EpsonColourWave(m_p, c);
            if (w < 0) continue;
            ForEachLayoutEntry(m_p, [&](int colour, int h, int r) {
                if (colour != c) return;
                const int ch = LayoutChannel(m_p, c, h, r);
                if (ch < 0) return;
                const int d = ch / 8;
                if (d >= kServedBoards) return;
                const int mode = std::clamp<int>(m_ke.m_epsonDrvMode[d], 1, kSlots);
                const int k = (ch / 2) % mode;
                if (m_work.done[d][k]) return;
                m_work.done[d][k] = true;
                m_work.slotMask[d] |= 1u << k;
                PackSlot(w, d, k);
            });
        }
    }

    // Heads whose boards adjust their drive voltages themselves.
    bool BoardsAdjust() const {
        return heads::Of(m_p.headType).voltage == heads::VoltageFamily::kEpsonBoard;
    }

    // The batch voltage step of the print-card machines, or the wait for each board's own
    // adjustment (the boards that adjust); a refresh leaves the voltages alone. False when the
    // print cards were not adjusted.
    bool AdjustVoltages() {
        if (m_batch && !m_keep) return AdjustBatchVoltages();
        if (BoardsAdjust() && !m_batch) WaitBoardAdjustments();
        return true;
    }

    // The packed waveforms, VST/VB values, MN tables and selections to the boards: through the
    // print cards (0), or board by board (the mask of the slots sent, or the failure code of the
    // board that refused).
    int Download() {
        if (m_p.cardType == 24) {
            const INT vb[2] = {m_ke.m_waveHelper.VoltsToDac(2.5f, 0, 0),
                               m_ke.m_waveHelper.VoltsToDac(2.5f, 0, 0)};
            SYS_SetEpsonPrtWaveData(reinterpret_cast<const INT *>(m_work.packed.data()), m_work.vst,
                                    vb, m_work.slotMask, m_mn ? &m_work.mn[0][0] : nullptr);
            return 0;
        }
        // A board with a packing warning in any of its slots stays out of the download.
        UINT32 result = 0;
        for (int j = 0; j < kBoards; ++j) {
            if (!m_work.ready[j] || m_work.warned[j] || !(m_work.links >> j & 1)) continue;
            const int refused = DownloadBoard(j, &result);
            if (refused) return refused;
        }
        // The sixteenth board of head type 26 would set the sign bit: a download is never a
        // failure code.
        return static_cast<int>(result & 0x7FFFFFFFu);
    }

private:
    float A(int x) const { return x >= 0 && x < ktx::kMaxChannels ? m_p.voltageA[x] : 0.0f; }
    UINT32 VstWord(float volts, int d, int side) const {
        return (static_cast<UINT32>(m_ke.m_waveHelper.VoltsToDac(volts, d, side)) & 0xFFF) << 12 |
               m_b;
    }

    // The voltages of board d's slot k, packed with its colour waveform w for the board's head
    // temperature.
    void PackSlot(int w, int d, int k) {
        const float t = WordAsFloat(m_info.mcuVoltageWord[8 * d]);
        m_work.temperature[d] = t;
        if (m_keep && std::fabs(t - m_info.epsonDownloadTemperature[d]) < 1.0f) return;
        if (m_p.cardType == 24) {
            m_ke.m_drvDelaySelector[d] = 1;
            m_work.links |= 1u << d;
        }
        SlotVolts v;
        if (BoardsAdjust() && heads::Of(m_p.headType).epsonWave == heads::EpsonWave::kTable)
            v = SlotVolts28(d, k);
        else if (BoardsAdjust() && heads::Of(m_p.headType).epsonWave == heads::EpsonWave::kSwitched)
            v = SlotVolts29(d, k);
        else
            v = {A(8 * d), A(8 * d + 2), A(8 * d + 4), A(8 * d + 6), 0};

        UINT32 *slot = &m_work.packed[static_cast<size_t>(kBoardWords * d + 256 * k)];
        const UINT32 vst =
            m_ke.m_waveHelper.PackEpsonWave(d, m_table.colour[w], m_table.pulseCount, v.a, v.b, v.w,
                                            v.c, t, m_work.ratio[k] * 2.5f, slot);
        m_work.vst[4 * d + v.pair] = static_cast<INT32>(vst & 0xFFF);
        m_work.vst[4 * d + v.pair + 1] = static_cast<INT32>((vst >> 16) & 0xFFF);
        if (m_mn)
            m_ke.m_waveHelper.BuildEpsonMNTable(m_table.colour[w], m_table.pulseCount,
                                                m_work.mn[d]);
        if (m_ke.m_waveHelper.Warnings()) {
            m_info.epsonWarningFlags[d] = m_ke.m_waveHelper.Warnings();
            m_work.warned[d] = true;
        } else {
            m_work.ready[d] = true;
        }
    }

    // A slot's packing voltages and the pair of VST entries its packing fills.
    struct SlotVolts {
        float a = 0, b = 0, w = 0, c = 0;
        int pair = 0;
    };

    // Head type 28: slot k fills VST pair 2k. A board with its delay selector drives both slots
    // at the peak of its eight voltages, set once through its microcontroller (not on a refresh).
    SlotVolts SlotVolts28(int d, int k) {
        SlotVolts v;
        m_work.selection[d] |= 3u << (2 * k);
        v.pair = 2 * k;
        if (!m_ke.m_drvDelaySelector[d]) {
            v.a = A(8 * d + 2 * k);
            v.b = A(8 * d + 2 * k + 1);
            return v;
        }
        float volts[8];
        for (int x = 0; x < 8; ++x)
            volts[x] = std::max(A(8 * d + x), 18.0f);
        const float peak = *std::max_element(volts, volts + 8) + 0.5f;
        const float low = std::min(*std::min_element(volts, volts + 8), 38.0f);
        m_work.ratio[k] = peak / low;
        for (int x = 0; x < 8; x += 2)
            volts[x] = volts[x + 1] = std::max(volts[x], volts[x + 1]);
        if ((m_work.links >> d & 1) && !m_keep) {
            SYS_EnableDrvSet(static_cast<UINT>(d), 1);
            const UINT32 word = VstWord(peak, d, 0);
            if (SYS_SetEpsonWaveVstAndVB(static_cast<UINT>(d), 0, word) &&
                SYS_SetEpsonWaveVstAndVB(static_cast<UINT>(d), 1, word) &&
                SYS_EnableEpsonVstOutput(static_cast<UINT>(d), 1)) {
                // The program gives no second maximum: the peak serves for both.
                const FLOAT maxima[2] = {peak, peak};
                m_mcu.McuWriteEpsonHeadVolts(d, volts, maxima);
                m_work.adjustedMask |= 1u << d;
            }
            SYS_EnableDrvSet(static_cast<UINT>(d), 0);
        }
        m_work.adjusted[d] = true;
        v.a = v.b = peak;
        return v;
    }

    // Head type 29: slot k fills VST entry k. The first slot of a board with its delay selector
    // (not on a refresh) sets the board's two maxima: at once on driver type 16, after the
    // operator closed the box, else kept for the batch voltage step.
    SlotVolts SlotVolts29(int d, int k) {
        SlotVolts v;
        m_work.selection[d] |= 1u << k;
        v.pair = k;
        v.a = A(8 * d + k);
        if (m_ke.m_drvDelaySelector[d]) v.a = std::max(v.a, A(8 * d + (k == 1 ? 2 : 3)));
        v.b = A(8 * d + 5);
        if (m_work.adjusted[d] || !m_ke.m_drvDelaySelector[d] || !(m_work.links >> d & 1) || m_keep)
            return v;
        const float w0 = A(8 * d), w1 = A(8 * d + 3), w2 = A(8 * d + 1), w3 = A(8 * d + 2);
        m_work.ratio[0] = (std::max(w0, w1) + 0.5f) / std::min(w0, w1);
        m_work.ratio[1] = (std::max(w2, w3) + 0.5f) / std::min(w2, w3);
        const float m1 = std::max(w0, w1) + 2.0f, m2 = std::max(w2, w3) + 2.0f;
        if (m_p.driverType != 16) {
            m_work.deferredMask |= 1u << d;
            const FLOAT values[4] = {w0, w1, w2, w3}, maxima[4] = {m1, m1, m2, m2};
            std::memcpy(&m_work.keptValues[4 * d], values, sizeof values);
            std::memcpy(&m_work.keptMaxima[4 * d], maxima, sizeof maxima);
            return v;
        }
        SYS_EnableDrvSet(static_cast<UINT>(d), 1);
        if (SYS_SetEpsonWaveVstAndVB(static_cast<UINT>(d), 0, VstWord(m1, d, 0))) {
            if (SYS_SetEpsonWaveVstAndVB(static_cast<UINT>(d), 1, VstWord(m2, d, 1)) &&
                SYS_EnableEpsonVstOutput(static_cast<UINT>(d), 1)) {
                // The operator closes the box when the voltages are ready; a box nobody closed
                // adjusts nothing.
                if (DeviceBox(kVoltsReady, nullptr, MB_OK, 0) == IDOK) {
                    const FLOAT values[8] = {w0, w1, w2, w3};
                    const FLOAT maxima[2] = {m1, m2};
                    if (m_mcu.McuWriteEpsonHeadVolts(d, values, maxima)) m_work.adjusted[d] = true;
                }
            }
            AdjustBox(kAdjusting);
            m_work.adjustedMask |= 1u << d;
        }
        SYS_EnableDrvSet(static_cast<UINT>(d), 0);
        return v;
    }

    // The batch voltage step: the kept maxima of the deferred boards (the others flat), the VST
    // outputs on for a second while the voltage block goes to the microcontrollers, then the
    // print cards checked. False when they were not adjusted.
    bool AdjustBatchVoltages() {
        UINT32 doneMask = 0;
        const UINT32 flat = (m_b & 0xFFF) << 12 | m_b;
        for (UINT j = 0; j < 8; ++j) {
            if (m_work.deferredMask >> j & 1) {
                const float m1 = m_work.keptMaxima[4 * j], m2 = m_work.keptMaxima[4 * j + 2];
                if (SYS_SetEpsonWaveVstAndVB(j, 0, VstWord(m1, static_cast<int>(j), 0)) &&
                    SYS_SetEpsonWaveVstAndVB(j, 1, VstWord(m2, static_cast<int>(j), 1)))
                    doneMask |= 1u << j;
            } else {
                SYS_SetEpsonWaveVstAndVB(j, 0, flat);
                SYS_SetEpsonWaveVstAndVB(j, 1, flat);
            }
        }
        if (doneMask == m_work.deferredMask) {
            SYS_EnableEpsonVstOutput(0, 1);
            SYS_EnableEpsonVstOutput(1, 1);
            m_mcu.McuWriteEpsonVoltBlock(m_work.keptValues, m_work.keptMaxima, m_work.deferredMask);
        }
        Sleep(1000);
        SYS_EnableEpsonVstOutput(0, 0);
        SYS_EnableEpsonVstOutput(1, 0);
        int code = 0;
        if (!m_mcu.McuCheckEpsonCards(&code)) {
            AdjustBox(kAdjustFailed);
            return false;
        }
        return true;
    }

    // Each board that adjusted its voltages reports the result; the board's state keeps the code
    // of its last adjustment.
    void WaitBoardAdjustments() {
        for (int j = 0; j < kBoards; ++j) {
            if (!(m_work.adjustedMask >> j & 1)) continue;
            int code = 0;
            if (m_mcu.McuWaitEpsonAdjust(j, &code)) {
                m_info.channelState[j] &= ~0xF000;
                AdjustBox(kAdjustOk);
            } else {
                // The field holds the code of the last adjustment, not a mix of codes.
                m_info.channelState[j] = (m_info.channelState[j] & ~0xF000) | (code & 0xF) << 12;
                AdjustBox(kAdjustFailed);
            }
            SYS_EnableEpsonVstOutput(static_cast<UINT>(j), 0);
        }
    }

    // Board j's download: 0, or its failure code (waveforms, MN table).
    int DownloadBoard(int j, UINT32 *result) {
        const float v = m_base * m_work.ratio[j];
        const INT vb[2] = {m_ke.m_waveHelper.VoltsToDac(v, 0, 0),
                           m_ke.m_waveHelper.VoltsToDac(v, 0, 1)};
        const UINT board = static_cast<UINT>(j);
        SYS_EnableDrvSet(board, 1);
        if (!SYS_DownEpsonWaveData(
                board,
                reinterpret_cast<const INT *>(&m_work.packed[static_cast<size_t>(kBoardWords * j)]),
                &m_work.vst[4 * j], vb, static_cast<INT>(m_work.slotMask[j]))) {
            SYS_EnableDrvSet(board, 0);
            return kDownloadRefused - j;
        }
        if (m_mn && !SYS_UpdateEpsonMNTbl(board, m_work.mn[j])) {
            SYS_EnableDrvSet(board, 0);
            return kMNRefused - j;
        }
        if (heads::Of(m_p.headType).EpsonDriverLevel()) {
            SYS_SetEpsonDrvWaveSelection(j, static_cast<INT>(m_work.selection[j]));
            *result |= 1u << j;
        } else {
            *result |= 3u << (2 * j);
        }
        m_info.epsonDownloadTemperature[j] = m_work.temperature[j];
        m_info.mcuVoltageWord[8 * j + 1] = FloatAsWord(m_work.temperature[j]);
        SYS_EnableDrvSet(board, 0);
        return 0;
    }

    CKeObj &m_ke;
    const tag_PRINT_PARAM &m_p;
    tag_Printer_Info &m_info;
    CMcuVTObj &m_mcu;
    const ktx::tag_EPWAVETIMESEG &m_table;
    const bool m_keep, m_mn;
    EpsonWork m_work;
    float m_base = 2.5f;  // the VB base voltage of the head type
    UINT32 m_b = 0;       // its DAC value
    bool m_batch = false; // the print-card machines set the voltages in one batch
};

} // namespace

// The result is that of the set-up (1 or 0); the bracket's close is not a set-up's success.
int CKeObj::SetEpsonGrayMode(unsigned level, int flag) {
    MovSetBracket bracket(1);
    const int r = UpdateEpsonWaveForm(level, flag, 1, bracket);
    int result = 0;
    if (r >= 0) {
        if (r > 0) SYS_SetEpsonWaveSelection(static_cast<UINT>(r) & 0xFF);
        EnableRicohVcomOut(1, 0);
        result = 1;
    }
    bracket.Close();
    return m_epsonGrayResult = result;
}

int CKeObj::UpdateEpsonWaveForm(unsigned level, int flag, int mn, MovSetBracket &bracket) {
    const int i = EpsonTableIndex(level, flag);
    m_grayUnchanged = 0;
    if (!m_waveHelper.Loaded()) return kNoWaveFile;
    const ktx::tag_EPWAVECFG &file = ktx::EpsonWaveTable();
    const ktx::tag_EPWAVETIMESEG &table = file.gray[i];

    int quick = 0;
    const bool sameFile = file.checksum == m_epsonLastWaveId;
    if (sameFile && i == m_epsonLastGrayIndex && static_cast<INT32>(level) == m_lastGrayMode) {
        mn = 0;
        m_grayUnchanged = 1;
        if (!m_waveFileUpdate) quick = 1;
    }
    UINT32 g = table.grayWord;
    if (level == 1 && flag) {
        const UINT32 v = (g >> 6) & 7;
        g = v << 3 | v << 6 | v << 9;
    }
    if (!bracket.Open() && !bracket.Open()) return kBracketRefused;

    const UINT32 banks = BankMask();
    if (i == 1 && m_epsonLastGrayIndex == 1 && sameFile &&
        static_cast<INT32>(level) != m_lastGrayMode) {
        // Level 2 and level 1 with the flag share the table: the gray parameters change alone.
        if (!SYS_SetRicohGrayParam(static_cast<INT>(level), table.pulseCount, g,
                                   static_cast<INT>(banks)))
            return kSwitchRefused;
        m_lastGrayMode = static_cast<INT32>(level);
        mn = 0;
        quick = 1;
    } else if (!quick) {
        if (!SYS_SetRicohGrayParam(static_cast<INT>(level), table.pulseCount, table.grayWord,
                                   static_cast<INT>(banks)))
            return kGrayRefused;
    }
    const int r = SetEpsonWaveData(&table, quick, mn);
    if (r < 0) return r;
    m_epsonLastGrayIndex = i;
    m_lastGrayMode = static_cast<INT32>(level);
    m_epsonLastWaveId = file.checksum;
    m_waveFileUpdate = 0;
    return r;
}

int CKeObj::AdjustWaveFormByTemp() {
    if (m_epsonLastGrayIndex > 1 || m_epsonLastGrayIndex < 0) return 0;
    MovSetBracket bracket(1);
    bracket.Open();
    const int r = SetEpsonWaveData(&ktx::EpsonWaveTable().gray[m_epsonLastGrayIndex], 1, 0);
    if (r > 0) SYS_SetEpsonWaveSelection(static_cast<UINT>(r) & 0xFF);
    return 1;
}

int CKeObj::SetEpsonWaveData(const ktx::tag_EPWAVETIMESEG *table, int keep, int mn) {
    EpsonWaveSetup setup(*this, *table, keep != 0, mn != 0);
    setup.PackSlots();
    if (!setup.AdjustVoltages()) return kCardsNotAdjusted;
    return setup.Download();
}
