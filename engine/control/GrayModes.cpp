// The gray-mode set-up: the common start (print channels stopped, column lengths, fire interval)
// and the families whose set-up is a few board calls; the Ricoh and Epson families are in
// RicohGray.cpp and EpsonSetup.cpp.
#include "engine/control/KeObj.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "records/heads/HeadTypes.h"
#include "engine/control/detail/GrayState.h"
#include "engine/control/detail/Machine.h"

#include <algorithm>
#include <cstring>

using namespace ktx::detail;

namespace ktx::detail {

// A function-local static, so every caller in the process shares one GrayModeState, built on first
// use. Its fields remember what was last sent to the boards, so that a repeated call with
// unchanged settings skips the board call.
GrayModeState &GrayModes() {
    static GrayModeState state;
    return state;
}

} // namespace ktx::detail

namespace {

// A 32-bit word of the record at a byte offset (the Konica Minolta settings lie inside the
// fire-wave table).
INT32 RecordWord(const tag_PRINT_PARAM &p, size_t offset) {
    // Uses memcpy rather than a pointer cast, so reading at any byte offset, aligned or not, is
    // well defined.
    INT32 v;
    std::memcpy(&v, reinterpret_cast<const BYTE *>(&p) + offset, sizeof v);
    return v;
}

// The valid-data masks of cards 0 and 1 as one word (card 1 in the high half).
UINT32 CardMasks(const CKeObj &ke) {
    // Builds one word from both card masks. Example: card 0 mask 0x00FF and card 1 mask 0x0003
    // give 0x000300FF.
    return (ke.m_validDataMask[1] << 16) | (ke.m_validDataMask[0] & 0xFFFFu);
}

// Calls f only for the banks 0..3 that BankInUse accepts.
template <class F> void ForEachBank(F f) {
    for (int bank = 0; bank < 4; ++bank)
        if (BankInUse(bank)) f(bank);
}

} // namespace

// After the common start, the branches are tried in a fixed order: Movar, Epson, Konica Minolta
// fire wave, card type 13, driver type 0, driver type 8, driver file, Ricoh. Because of this
// order, a Movar head whose driver type is 0 still takes the Movar branch. Any other head returns
// 1 with nothing more sent.
int CKeObj::SetPhGrayMode(unsigned level, int flag, int) {
    const tag_PRINT_PARAM &p = Param();
    if (level < 1) {
        // No gray table and no column length belong to level 0.
        SYS_ErrorTrace(0, "SetPhGrayMode: gray level 0 has no set-up; nothing sent");
        return 0;
    }

    // Common start.
    IMG_SetPrintState(0, 3);
    IMG_SetFlashPrint(0.0f, 1.0f, 1.0f, 3);
    // Cleared first, so a branch that returns 0 early leaves the stored result at 0.
    m_epsonGrayResult = 0;
    ForEachBank([&](int card) {
        // The column length scales with the level. Example: a length of 1200 at level 3 sends
        // 3600.
        IMG_SetColDataLen(m_colDataLen[card] * static_cast<INT>(level), card);
    });
    // The fire interval is sent only when the level differs from the last one recorded, or when
    // flag forces it. Level 1 with flag 0 uses the single fire frequency; any other case uses the
    // gray one.
    if (static_cast<INT32>(level) != m_lastGrayMode || flag) {
        const bool single = level <= 1 && flag == 0;
        const INT32 frequency = single ? p.fireFrequency : p.grayFireFrequency;
        // The positive check keeps the division from running on zero. Example: a frequency of
        // 25000 sends 40000.
        if (frequency > 0)
            SYS_SetFireInteVal(1000000000 / frequency);
        else
            SYS_ErrorTrace(0, single ? "SetPhGrayMode: fire frequency (parameter 34928) is not "
                                       "set: no fire interval sent"
                                     : "SetPhGrayMode: gray fire frequency (parameter 57748) is "
                                       "not set: no fire interval sent");
    }

    GrayModeState &state = GrayModes();
    const UINT32 banks = BankMask();
    const heads::WaveformKind waveform = heads::Of(p.headType).waveform;
    if (waveform == heads::WaveformKind::kMovar) {
        const bool levelChanged = static_cast<INT32>(level) != m_lastGrayMode;
        if (levelChanged) {
            // The level goes in the second byte: level 2 sends 0x200.
            IMG_SetPrtDrvDataParam2(CardMasks(*this), static_cast<INT>(level << 8));
            m_lastGrayMode = static_cast<INT32>(level);
        }
        const UINT32 grayWord = static_cast<UINT32>(p.grayWord);
        // The gray parameters are sent again only when the level changed, when they were never
        // sent, or when the gray word differs. A refused call returns 0 before the cache is
        // updated.
        if (levelChanged || !state.movarSent || grayWord != state.movarGrayWord) {
            if (!SYS_SetMovarGrayParam(static_cast<INT>(level), 0, grayWord,
                                       static_cast<INT>(banks)))
                return 0;
            state.movarSent = true;
            state.movarGrayWord = grayWord;
        }
        return m_epsonGrayResult = 1;
    }
    if (waveform == heads::WaveformKind::kEpson) return SetEpsonGrayMode(level, flag);
    if (waveform == heads::WaveformKind::kKmFireWave) {
        tag_PRINT_PARAM &record = Param();
        // A pending fire-wave update is copied into the record once and then dropped, so later
        // calls use the record.
        if (m_kmFireWaveUpdate) {
            std::memcpy(record.kmFireWave, m_kmFireWaveUpdate, sizeof record.kmFireWave);
            m_kmFireWaveUpdate = nullptr;
        }
        int result = 1;
        if (p.driverType == 9) {
            // what = 1 sends only the gray mode and no fire wave.
            result = UpdateKMDrvWaveForm(level > 1, flag, 1, 2, 0);
        } else {
            const size_t base = ktx::kKmGraySettingsOffset; // 131524
            ForEachBank([&](int bank) {
                // Each bank is tried even after another bank fails; any failure makes the result
                // 0. The last two words keep only their low 12 bits.
                if (!SYS_SetKmGrayMode(level > 1, bank, flag, RecordWord(p, base),
                                       RecordWord(p, base + 4),
                                       static_cast<UINT>(RecordWord(p, base + 92)) & 0xFFF,
                                       static_cast<UINT>(RecordWord(p, base + 96)) & 0xFFF))
                    result = 0;
            });
        }
        // The CRC is taken after any pending update has been copied in, so it matches the table
        // the boards now hold.
        m_kmFireWaveCrc = SYS_CalDataCrc(record.kmFireWave, sizeof record.kmFireWave);
        return m_epsonGrayResult = result;
    }
    if (p.cardType == 13) {
        const UINT32 grayWord = static_cast<UINT32>(p.grayWord);
        int result = 1;
        ForEachBank([&](int bank) {
            // The low three bits of the gray word go as the ticking column data and the rest as
            // the gray word. Example: 0x2D sends 0x28 and 5.
            if (!SYS_SetKJGrayMode(level > 1, bank, grayWord & ~7u)) result = 0;
            SYS_SetKjTickingColData(bank, static_cast<INT>(grayWord & 7), 8);
            SYS_SetKJPrtTickInterVal(bank, p.kjPrintTick);
        });
        m_lastGrayMode = static_cast<INT32>(level);
        return m_epsonGrayResult = result;
    }
    if (p.driverType == 0) {
        // Driver type 0 shifts the level by 7, so level 2 sends 0x100.
        if (!IMG_SetPrtDrvDataParam2(CardMasks(*this), static_cast<INT>(level << 7))) return 0;
        for (int d = 0; d < kSgDrivers; ++d) {
            if (!DriverLinked(d)) continue;
            const INT32 *r = &p.pulseWidth[16 * d];
            const DWORD crc = SYS_CalDataCrc(r, 16 * sizeof(INT32));
            // A driver is skipped only when its 16 pulse words (CRC), and the level, match what
            // was last sent to it.
            if (state.sgSent[d] && crc == state.sgCrc[d] && level == state.sgLevel) continue;
            // The even words fill a and the odd words fill b; slots 3 and 7 of a, and 2, 3, 6 and
            // 7 of b, stay 0. Word 13 is passed separately.
            UINT a[8] = {UINT(r[0]), UINT(r[2]), UINT(r[4]), 0, UINT(r[8]), UINT(r[10]),
                         UINT(r[12]), 0};
            UINT b[8] = {UINT(r[1]), UINT(r[3]), 0, 0, UINT(r[9]), UINT(r[11]), 0, 0};
            // On failure, the drivers already sent keep their cache, but sgLevel is not updated.
            if (!DRV_SetSG_2HParam(d, level, a, b, r[13])) return 0;
            state.sgSent[d] = true;
            state.sgCrc[d] = crc;
        }
        state.sgLevel = level;
        m_lastGrayMode = static_cast<INT32>(level);
        return m_epsonGrayResult = 1;
    }
    if (p.driverType == 8) {
        // The level is multiplied by 96, so level 3 sends 288. The results of the board calls in
        // this branch are not checked: it always returns 1.
        IMG_SetPrtDrvDataParam2(m_validDataMask[0], static_cast<INT>(level * 96));
        // Six words per board in the 256 words of the records.
        for (int d = 0; d < ktx::kMaxChannels / 6 && d < 32; ++d)
            if (DriverLinked(d))
                SYS_SetFJMPFirePluseWidth(d, reinterpret_cast<const UINT *>(&p.pulseWidth[6 * d]),
                                          1);
        return m_epsonGrayResult = 1;
    }
    if (waveform == heads::WaveformKind::kDriverFile)
        return m_epsonGrayResult = LoadDriverWaveForms(level, flag);
    if (waveform == heads::WaveformKind::kRicoh)
        return m_epsonGrayResult = SetRicohGrayMode(level, flag);
    return m_epsonGrayResult = 1;
}

// The head types whose boards load their waveforms from a file (or from their own tables).
int CKeObj::LoadDriverWaveForms(unsigned level, int flag) {
    const tag_PRINT_PARAM &p = Param();
    GrayModeState &state = GrayModes();
    // Level 1 with flag set goes out as level 2 with flag 1. Every other case goes out as the
    // level itself with flag 0. Example: (1, 1) becomes (2, 1), and (3, 1) becomes (3, 0).
    const unsigned sentLevel = level == 1 && flag ? 2 : level;
    const int sentFlag = level == 1 && flag ? 1 : 0;
    const heads::HeadTypeDesc &type = heads::Of(p.headType);
    const char *file = type.waveFileFromPath && !m_waveFilePath.IsEmpty()
                           ? static_cast<const char *>(m_waveFilePath)
                           : nullptr;
    // The clamp keeps the division by v away from zero and limits each driver to the 16 slots of
    // values.
    const int v = std::clamp<int>(type.channelsPerHead, 1, 16);
    const int voltages = std::clamp<int>(type.grayColumn, 0, v);
    EnableDrvConnect(1);
    m_failedLinks = 0;

    INT flags = type.driverWaveFlags;
    // Bit 0x100 marks a new level, 0x200 a pending wave file, 0x400 the flag, and 0x800 a changed
    // flag. The first call sets both "changed" bits.
    if (!state.loadSent || sentLevel != state.loadLevel) flags |= 0x100;
    if (m_waveFileUpdate) flags |= 0x200;
    if (sentFlag) flags |= 0x400;
    if (!state.loadSent || sentFlag != state.loadFlag) flags |= 0x800;

    UINT32 done = 0;
    ForEachLayoutEntry(p, [&](int c, int h, int r) {
        if (r != 0) return;
        const int channel = LayoutChannel(p, c, h, 0);
        if (channel < 0) return;
        // Example: channel 13 with v = 4 gives driver 3.
        const int d = channel / v;
        if (!DriverLinked(d)) return;
        // Driver type 13 loads each driver once; other types load it again for each layout entry
        // that maps to it.
        if (p.driverType == 13 && (done >> d & 1)) return;
        done |= 1u << d;
        // The compact-tables option is the driver's own: it never carries to the next driver.
        INT driverFlags = flags & ~(0x1000 | 0x80000);
        if (m_drvVersionA[d]) driverFlags |= 0x80000;
        float values[16] = {};
        for (int k = 0; k < voltages; ++k) {
            const int ch = v * d + k;
            if (ch >= ktx::kMaxChannels) break;
            values[k] = TableVoltage(p, ch);
            // 0x1000 is set only when one of this driver's voltages differs from the value last
            // sent.
            if (values[k] != state.sentVoltage[ch]) driverFlags |= 0x1000;
        }
        SYS_LoadWaveForm(file, d, static_cast<INT>(sentLevel), SelectedColourWave(p, c), values,
                         driverFlags);
        for (int k = 0; k < voltages && v * d + k < ktx::kMaxChannels; ++k)
            state.sentVoltage[v * d + k] = values[k];
    });

    state.loadSent = true;
    state.loadLevel = sentLevel;
    state.loadFlag = sentFlag;
    m_waveFileUpdate = 0;
    // The result comes from EnableDrvSet alone; the return values of SYS_LoadWaveForm are not
    // checked.
    return EnableDrvSet(0) ? 1 : 0;
}

int CKeObj::UpdateKMDrvWaveForm(int highLevel, int flag, unsigned what, int c, unsigned d) {
    const tag_PRINT_PARAM &p = Param();
    // High levels use a data length of 256, others 128.
    SYS_SetDrvDataLen(highLevel ? 256 : 128, 3);
    const auto *fireWave = reinterpret_cast<const short *>(p.kmFireWave);
    int result = 1;
    ForEachLayoutEntry(p, [&](int colour, int h, int r) {
        if (r != 0) return;
        const int channel = LayoutChannel(p, colour, h, 0);
        if (channel < 0 || channel >= 128) return;
        // Four channels per driver: channel 9 gives driver 2. A driver that serves several layout
        // entries is sent once per entry.
        const int driver = channel >> 2;
        if (!DriverLinked(driver)) return;
        // Bit 1 of what sends the gray mode (its result is not checked). Bit 2 sends the fire
        // wave, and only its failures make the result 0.
        if (what & 1) SYS_SetKmDrvGrayMode(driver, highLevel, flag, c, d);
        if ((what & 2) &&
            !SYS_SetKmDrvFireWave(driver, fireWave, (p.colourFlags[colour] & 1) ? 0 : 1))
            result = 0;
    });
    return result;
}
