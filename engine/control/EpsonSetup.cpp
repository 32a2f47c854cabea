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
    const tag_PRINT_PARAM &p = Param();
    tag_Printer_Info &info = Info();
    CMcuVTObj &mcu = ktx::McuObj();
    EpsonWork work;
    mcu.McuReadVoltages();
    work.links = SYS_GetDrvLinkState();
    const float base = p.headType == 28 ? 7.0f : p.headType == 29 ? 6.0f : 2.5f;
    const UINT32 b = static_cast<UINT32>(m_waveHelper.VoltsToDac(base, 0, 0));
    auto vstWord = [&](float volts, int d, int side) {
        return (static_cast<UINT32>(m_waveHelper.VoltsToDac(volts, d, side)) & 0xFFF) << 12 | b;
    };
    auto a = [&](int x) { return x >= 0 && x < ktx::kMaxChannels ? p.voltageA[x] : 0.0f; };
    const bool batch = (p.headType == 28 || p.headType == 29) && p.cardType == 24;

    // Slot scan.
    const int colours = std::clamp<int>(p.colourCount, 0, ktx::kMaxColours);
    for (int c = 0; c < colours; ++c) {
        const int w = EpsonColourWave(p, c);
        if (w < 0) continue;
        ForEachLayoutEntry(p, [&](int colour, int h, int r) {
            if (colour != c) return;
            const int ch = LayoutChannel(p, c, h, r);
            if (ch < 0) return;
            const int d = ch / 8;
            if (d >= kServedBoards) return;
            const int mode = std::clamp<int>(m_epsonDrvMode[d], 1, kSlots);
            const int k = (ch / 2) % mode;
            if (work.done[d][k]) return;
            work.done[d][k] = true;
            work.slotMask[d] |= 1u << k;
            const float t = WordAsFloat(info.mcuVoltageWord[8 * d]);
            work.temperature[d] = t;
            if (keep && std::fabs(t - info.epsonDownloadTemperature[d]) < 1.0f) return;
            if (p.cardType == 24) {
                m_drvDelaySelector[d] = 1;
                work.links |= 1u << d;
            }
            const bool linked = work.links >> d & 1;
            float va = 0, vb = 0, vw = 0, vc = 0;
            int pair = 0;
            if (p.headType == 28) {
                work.selection[d] |= 3u << (2 * k);
                pair = 2 * k;
                if (m_drvDelaySelector[d]) {
                    float v[8];
                    for (int x = 0; x < 8; ++x) v[x] = std::max(a(8 * d + x), 18.0f);
                    const float peak = *std::max_element(v, v + 8) + 0.5f;
                    const float low = std::min(*std::min_element(v, v + 8), 38.0f);
                    work.ratio[k] = peak / low;
                    for (int x = 0; x < 8; x += 2) v[x] = v[x + 1] = std::max(v[x], v[x + 1]);
                    if (linked && !keep) {
                        SYS_EnableDrvSet(static_cast<UINT>(d), 1);
                        const UINT32 word = vstWord(peak, d, 0);
                        if (SYS_SetEpsonWaveVstAndVB(static_cast<UINT>(d), 0, word) &&
                            SYS_SetEpsonWaveVstAndVB(static_cast<UINT>(d), 1, word) &&
                            SYS_EnableEpsonVstOutput(static_cast<UINT>(d), 1)) {
                            // The program gives no second maximum: the peak serves for both.
                            const FLOAT maxima[2] = {peak, peak};
                            mcu.McuWriteEpsonHeadVolts(d, v, maxima);
                            work.adjustedMask |= 1u << d;
                        }
                        SYS_EnableDrvSet(static_cast<UINT>(d), 0);
                    }
                    work.adjusted[d] = true;
                    va = vb = peak;
                } else {
                    va = a(8 * d + 2 * k);
                    vb = a(8 * d + 2 * k + 1);
                }
            } else if (p.headType == 29) {
                work.selection[d] |= 1u << k;
                pair = k;
                va = a(8 * d + k);
                if (m_drvDelaySelector[d]) va = std::max(va, a(8 * d + (k == 1 ? 2 : 3)));
                vb = a(8 * d + 5);
                if (!work.adjusted[d] && m_drvDelaySelector[d] && linked && !keep) {
                    const float w0 = a(8 * d), w1 = a(8 * d + 3), w2 = a(8 * d + 1),
                                w3 = a(8 * d + 2);
                    work.ratio[0] = (std::max(w0, w1) + 0.5f) / std::min(w0, w1);
                    work.ratio[1] = (std::max(w2, w3) + 0.5f) / std::min(w2, w3);
                    const float m1 = std::max(w0, w1) + 2.0f, m2 = std::max(w2, w3) + 2.0f;
                    if (p.driverType == 16) {
                        SYS_EnableDrvSet(static_cast<UINT>(d), 1);
                        if (SYS_SetEpsonWaveVstAndVB(static_cast<UINT>(d), 0, vstWord(m1, d, 0))) {
                            if (SYS_SetEpsonWaveVstAndVB(static_cast<UINT>(d), 1,
                                                         vstWord(m2, d, 1)) &&
                                SYS_EnableEpsonVstOutput(static_cast<UINT>(d), 1)) {
                                // The operator closes the box when the voltages are ready; a
                                // box nobody closed adjusts nothing.
                                if (DeviceBox(kVoltsReady, nullptr, MB_OK, 0) == IDOK) {
                                    const FLOAT values[8] = {w0, w1, w2, w3};
                                    const FLOAT maxima[2] = {m1, m2};
                                    if (mcu.McuWriteEpsonHeadVolts(d, values, maxima))
                                        work.adjusted[d] = true;
                                }
                            }
                            AdjustBox(kAdjusting);
                            work.adjustedMask |= 1u << d;
                        }
                        SYS_EnableDrvSet(static_cast<UINT>(d), 0);
                    } else {
                        work.deferredMask |= 1u << d;
                        const FLOAT values[4] = {w0, w1, w2, w3}, maxima[4] = {m1, m1, m2, m2};
                        std::memcpy(&work.keptValues[4 * d], values, sizeof values);
                        std::memcpy(&work.keptMaxima[4 * d], maxima, sizeof maxima);
                    }
                }
            } else {
                va = a(8 * d);
                vb = a(8 * d + 2);
                vw = a(8 * d + 4);
                vc = a(8 * d + 6);
            }

            UINT32 *slot = &work.packed[static_cast<size_t>(kBoardWords * d + 256 * k)];
            const UINT32 vst = m_waveHelper.PackEpsonWave(d, table->colour[w], table->pulseCount,
                                                          va, vb, vw, vc, t,
                                                          work.ratio[k] * 2.5f, slot);
            work.vst[4 * d + pair] = static_cast<INT32>(vst & 0xFFF);
            work.vst[4 * d + pair + 1] = static_cast<INT32>((vst >> 16) & 0xFFF);
            if (mn) m_waveHelper.BuildEpsonMNTable(table->colour[w], table->pulseCount, work.mn[d]);
            if (m_waveHelper.Warnings()) {
                info.epsonWarningFlags[d] = m_waveHelper.Warnings();
                work.warned[d] = true;
            } else {
                work.ready[d] = true;
            }
        });
    }

    // Batch voltage step of the print-card machines; a refresh leaves the voltages alone.
    if (batch && !keep) {
        UINT32 doneMask = 0;
        const UINT32 flat = (b & 0xFFF) << 12 | b;
        for (UINT j = 0; j < 8; ++j) {
            if (work.deferredMask >> j & 1) {
                const float m1 = work.keptMaxima[4 * j], m2 = work.keptMaxima[4 * j + 2];
                if (SYS_SetEpsonWaveVstAndVB(j, 0, vstWord(m1, static_cast<int>(j), 0)) &&
                    SYS_SetEpsonWaveVstAndVB(j, 1, vstWord(m2, static_cast<int>(j), 1)))
                    doneMask |= 1u << j;
            } else {
                SYS_SetEpsonWaveVstAndVB(j, 0, flat);
                SYS_SetEpsonWaveVstAndVB(j, 1, flat);
            }
        }
        if (doneMask == work.deferredMask) {
            SYS_EnableEpsonVstOutput(0, 1);
            SYS_EnableEpsonVstOutput(1, 1);
            mcu.McuWriteEpsonVoltBlock(work.keptValues, work.keptMaxima, work.deferredMask);
        }
        Sleep(1000);
        SYS_EnableEpsonVstOutput(0, 0);
        SYS_EnableEpsonVstOutput(1, 0);
        int code = 0;
        if (!mcu.McuCheckEpsonCards(&code)) {
            AdjustBox(kAdjustFailed);
            return kCardsNotAdjusted;
        }
    } else if ((p.headType == 28 || p.headType == 29) && !batch) {
        for (int j = 0; j < kBoards; ++j) {
            if (!(work.adjustedMask >> j & 1)) continue;
            int code = 0;
            if (mcu.McuWaitEpsonAdjust(j, &code)) {
                info.channelState[j] &= ~0xF000;
                AdjustBox(kAdjustOk);
            } else {
                // The field holds the code of the last adjustment, not a mix of codes.
                info.channelState[j] = (info.channelState[j] & ~0xF000) | (code & 0xF) << 12;
                AdjustBox(kAdjustFailed);
            }
            SYS_EnableEpsonVstOutput(static_cast<UINT>(j), 0);
        }
    }

    // Download.
    if (p.cardType == 24) {
        const INT vb[2] = {m_waveHelper.VoltsToDac(2.5f, 0, 0), m_waveHelper.VoltsToDac(2.5f, 0, 0)};
        SYS_SetEpsonPrtWaveData(reinterpret_cast<const INT *>(work.packed.data()), work.vst, vb,
                                work.slotMask, mn ? &work.mn[0][0] : nullptr);
        return 0;
    }
    // A board with a packing warning in any of its slots stays out of the download.
    UINT32 result = 0;
    for (int j = 0; j < kBoards; ++j) {
        if (!work.ready[j] || work.warned[j] || !(work.links >> j & 1)) continue;
        const float v = base * work.ratio[j];
        const INT vb[2] = {m_waveHelper.VoltsToDac(v, 0, 0), m_waveHelper.VoltsToDac(v, 0, 1)};
        const UINT board = static_cast<UINT>(j);
        SYS_EnableDrvSet(board, 1);
        if (!SYS_DownEpsonWaveData(
                board, reinterpret_cast<const INT *>(&work.packed[static_cast<size_t>(kBoardWords * j)]),
                &work.vst[4 * j], vb, static_cast<INT>(work.slotMask[j]))) {
            SYS_EnableDrvSet(board, 0);
            return kDownloadRefused - j;
        }
        if (mn && !SYS_UpdateEpsonMNTbl(board, work.mn[j])) {
            SYS_EnableDrvSet(board, 0);
            return kMNRefused - j;
        }
        if (p.headType >= 27 && p.headType <= 29) {
            SYS_SetEpsonDrvWaveSelection(j, static_cast<INT>(work.selection[j]));
            result |= 1u << j;
        } else {
            result |= 3u << (2 * j);
        }
        info.epsonDownloadTemperature[j] = work.temperature[j];
        info.mcuVoltageWord[8 * j + 1] = FloatAsWord(work.temperature[j]);
        SYS_EnableDrvSet(board, 0);
    }
    // The sixteenth board of head type 26 would set the sign bit: a download is never a failure
    // code.
    return static_cast<int>(result & 0x7FFFFFFFu);
}
