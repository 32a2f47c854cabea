// The Ricoh waveform configuration record and the header in front of an enciphered waveform body.
// Both are file formats shared by the waveform editor, the device library, the device controller
// (which embeds a whole tag_GHWAVECFG in the printer parameter record) and the printer application.
#pragma once

#include "platform/WinTypes.h"

#include <cmath>
#include <cstring>

// One pulse of eight steps. In a body from a 0x1616 file the 32 bytes of step times hold sixteen
// uint16 times in tenths of a microsecond and the 32 bytes of ratios sixteen uint16 ratios in
// thousandths (see GhPulseCompactTime and GhPulseCompactRatio).
// Every field is 4 bytes wide, so the natural layout is the file layout (checked below).
struct tag_GHPULSE {
    UINT32 grayMask; // bit g set: gray level g uses this pulse
    FLOAT slope[8];  // volts per microsecond, signed
    FLOAT time[8];   // microseconds
    FLOAT ratio[8];  // fraction of the base voltage
};
ZIRA_RECORD_SIZE(tag_GHPULSE, 100);
ZIRA_RECORD_OFFSET(tag_GHPULSE, grayMask, 0);
ZIRA_RECORD_OFFSET(tag_GHPULSE, slope, 4);
ZIRA_RECORD_OFFSET(tag_GHPULSE, time, 36);
ZIRA_RECORD_OFFSET(tag_GHPULSE, ratio, 68);

// The waveform of one colour channel in one gray table.
struct tag_GHCOLORWAVE {
    FLOAT baseVoltage;
    tag_GHPULSE pulse[8];
};
ZIRA_RECORD_SIZE(tag_GHCOLORWAVE, 804);
ZIRA_RECORD_OFFSET(tag_GHCOLORWAVE, baseVoltage, 0);
ZIRA_RECORD_OFFSET(tag_GHCOLORWAVE, pulse, 4);

// Number of colour channels of a gray table: 0 "C", 1 "M", 2 "Y", 3 "K", 4 "LC", 5 "LM",
// 6..13 "Default1".."Default8", 14 and 15 stored only.
inline constexpr int kGhColourChannels = 16;
inline constexpr int kGhGrayTables = 4;
inline constexpr int kGhPulses = 8;
inline constexpr int kGhSteps = 8;
inline constexpr int kGhHeads = 16;

// One gray table.
struct tag_GHWAVETIMESEG {
    INT32 pulseCount; // pulses 0..pulseCount are in use
    UINT32 grayValue;
    UINT32 grayBits;
    tag_GHCOLORWAVE color[kGhColourChannels];
};
ZIRA_RECORD_SIZE(tag_GHWAVETIMESEG, 12876);
ZIRA_RECORD_OFFSET(tag_GHWAVETIMESEG, pulseCount, 0);
ZIRA_RECORD_OFFSET(tag_GHWAVETIMESEG, grayValue, 4);
ZIRA_RECORD_OFFSET(tag_GHWAVETIMESEG, grayBits, 8);
ZIRA_RECORD_OFFSET(tag_GHWAVETIMESEG, color, 12);

// The whole configuration: the body of a ".rhdat" file.
struct tag_GHWAVECFG {
    INT32 format;                          // 0x1001 in the defaults; bit 13 marks compact tables
    tag_GHWAVETIMESEG gray[kGhGrayTables]; // Gray[1L], Gray[3L], Gray[7L], TEST
    FLOAT inkTemperature[kGhHeads];        // degrees Celsius, heads 1..16
    INT32 fixed7;                          // 7 in the defaults, never shown
    INT32 password;                        // edit password, 0 = none
    CHAR name[64];                         // NUL-terminated, ANSI code page
    INT32 reserved1;
    INT32 startOptions; // bit 0: start at 0 V; else bit 2: at half the head voltage
    BYTE reserved2[56];
    INT32 checksum;
};
ZIRA_RECORD_SIZE(tag_GHWAVECFG, 51712);
ZIRA_RECORD_OFFSET(tag_GHWAVECFG, format, 0);
ZIRA_RECORD_OFFSET(tag_GHWAVECFG, gray, 4);
static_assert(offsetof(tag_GHWAVECFG, gray) + 1 * sizeof(tag_GHWAVETIMESEG) == 12880);
static_assert(offsetof(tag_GHWAVECFG, gray) + 2 * sizeof(tag_GHWAVETIMESEG) == 25756);
static_assert(offsetof(tag_GHWAVECFG, gray) + 3 * sizeof(tag_GHWAVETIMESEG) == 38632);
ZIRA_RECORD_OFFSET(tag_GHWAVECFG, inkTemperature, 51508);
ZIRA_RECORD_OFFSET(tag_GHWAVECFG, fixed7, 51572);
ZIRA_RECORD_OFFSET(tag_GHWAVECFG, password, 51576);
ZIRA_RECORD_OFFSET(tag_GHWAVECFG, name, 51580);
ZIRA_RECORD_OFFSET(tag_GHWAVECFG, reserved1, 51644);
ZIRA_RECORD_OFFSET(tag_GHWAVECFG, startOptions, 51648);
ZIRA_RECORD_OFFSET(tag_GHWAVECFG, reserved2, 51652);
ZIRA_RECORD_OFFSET(tag_GHWAVECFG, checksum, 51708);

// The 32-byte header in front of an enciphered body (".rhdat", ".epw").
struct tag_ENCFILEHEAD {
    INT32 marker;  // 0x8888, 0x1616 or 0xE016 (see WaveFileKeys.h)
    INT32 fileTag; // the bytes "OXEB"
    INT32 nonce;   // below 2^24
    INT32 random3;
    INT32 check;    // NOT(password + nonce)
    INT32 reserved; // 0
    INT32 random6;
    INT32 random7;
};
ZIRA_RECORD_SIZE(tag_ENCFILEHEAD, 32);
ZIRA_RECORD_OFFSET(tag_ENCFILEHEAD, marker, 0);
ZIRA_RECORD_OFFSET(tag_ENCFILEHEAD, fileTag, 4);
ZIRA_RECORD_OFFSET(tag_ENCFILEHEAD, nonce, 8);
ZIRA_RECORD_OFFSET(tag_ENCFILEHEAD, random3, 12);
ZIRA_RECORD_OFFSET(tag_ENCFILEHEAD, check, 16);
ZIRA_RECORD_OFFSET(tag_ENCFILEHEAD, reserved, 20);
ZIRA_RECORD_OFFSET(tag_ENCFILEHEAD, random6, 24);
ZIRA_RECORD_OFFSET(tag_ENCFILEHEAD, random7, 28);

// Step k (0..15) of a compact table (bodies of 0x1616 files): time in tenths of a microsecond.
inline WORD GhPulseCompactTime(const tag_GHPULSE &pulse, int k) {
    WORD v;
    std::memcpy(&v, reinterpret_cast<const BYTE *>(&pulse) + 36 + 2 * k, sizeof v);
    return v;
}

// Step k (0..15) of a compact table: voltage ratio in thousandths of the base voltage.
inline WORD GhPulseCompactRatio(const tag_GHPULSE &pulse, int k) {
    WORD v;
    std::memcpy(&v, reinterpret_cast<const BYTE *>(&pulse) + 68 + 2 * k, sizeof v);
    return v;
}

// The numbers a head can take, which every reader of a waveform body checks before it uses one:
// base voltages from 0 to kGhMaxVoltage volts, step times from 0 to kGhMaxStepTime microseconds,
// voltage ratios from 0 to kGhMaxRatio times the base voltage, and finite slopes. Far beyond any
// head's waveform, they keep every figure worked out from a body finite.
inline constexpr double kGhMaxVoltage = 100;   // volts: beyond any piezo head's drive voltage
inline constexpr double kGhMaxStepTime = 1000; // microseconds: longer than any firing period
inline constexpr double kGhMaxRatio = 10;

// True when every base voltage, step time, ratio and slope of a body is such a number (NaN and
// infinities never are). In a compact body (marker 0x1616) the time and ratio fields hold whole
// numbers (see GhPulseCompactTime), always in range; only its slopes and base voltages are
// floats.
inline bool GhWaveValuesUsable(const tag_GHWAVECFG &cfg, bool compact) {
    auto within = [](double v, double most) { return v >= 0 && v <= most; };
    for (const tag_GHWAVETIMESEG &table : cfg.gray)
        for (const tag_GHCOLORWAVE &wave : table.color) {
            if (!within(wave.baseVoltage, kGhMaxVoltage)) return false;
            for (const tag_GHPULSE &pulse : wave.pulse)
                for (int s = 0; s < kGhSteps; ++s) {
                    if (!std::isfinite(pulse.slope[s])) return false;
                    if (compact) continue;
                    if (!within(pulse.time[s], kGhMaxStepTime) ||
                        !within(pulse.ratio[s], kGhMaxRatio))
                        return false;
                }
        }
    return true;
}
