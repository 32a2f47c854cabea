// The body of an Epson waveform file (".epw") and its records: three gray tables of sixteen colour
// waveforms, each of eight pulses of sixteen steps on two sides (two drive signals).
#pragma once

#include "platform/WinTypes.h"

namespace ktx {

inline constexpr int kEpPulses = 8;   // pulses in a colour waveform
inline constexpr int kEpSteps = 16;   // steps per side of a pulse
inline constexpr int kEpSides = 2;    // drive signals
inline constexpr int kEpColours = 16; // colour waveforms in a gray table
inline constexpr int kEpGrayTables = 3;
inline constexpr int kEpNameSize = 64;
inline constexpr int kEpPackedWords = 256; // step words of one packed head slot
inline constexpr int kEpMNBytes = 32;

// One pulse; arrays indexed [side][step].
struct tag_EPPULSE {
    BYTE reserved0[8];
    INT32 selection;              // 2-bit field k in bits 2k..2k+1: 0 not in selection k, 1 or 2 its kind
    WORD kind[kEpSides][kEpSteps];  // low byte: level rule or curve; high byte: time adjustment
    WORD time[kEpSides][kEpSteps];  // hundredths of a microsecond
    WORD level[kEpSides][kEpSteps]; // thousandths of the side's peak voltage
    BYTE reserved204[56];
};
ZIRA_RECORD_SIZE(tag_EPPULSE, 260);
ZIRA_RECORD_OFFSET(tag_EPPULSE, selection, 8);
ZIRA_RECORD_OFFSET(tag_EPPULSE, kind, 12);
ZIRA_RECORD_OFFSET(tag_EPPULSE, time, 76);
ZIRA_RECORD_OFFSET(tag_EPPULSE, level, 140);

struct tag_EPCOLORWAVE {
    tag_EPPULSE pulse[kEpPulses];
    BYTE reserved2080[32];
};
ZIRA_RECORD_SIZE(tag_EPCOLORWAVE, 2112);

// One gray table.
struct tag_EPWAVETIMESEG {
    INT32 pulseCount; // pulses used in each colour waveform, 1..8
    UINT32 grayWord;  // sent with the gray parameters
    BYTE reserved8[68];
    tag_EPCOLORWAVE colour[kEpColours];
};
ZIRA_RECORD_SIZE(tag_EPWAVETIMESEG, 33868);
ZIRA_RECORD_OFFSET(tag_EPWAVETIMESEG, grayWord, 4);
ZIRA_RECORD_OFFSET(tag_EPWAVETIMESEG, colour, 76);

// The deciphered body of a waveform file.
struct tag_EPWAVECFG {
    BYTE reserved0[4];
    char name[kEpNameSize]; // zero-terminated text
    tag_EPWAVETIMESEG gray[kEpGrayTables];
    BYTE reserved101672[33944];
    INT32 variant; // 0 for head type 26, non-zero for head types 27, 28 and 29
    BYTE reserved135620[56];
    INT32 checksum; // byte sum of everything before it plus the format's addend
};
ZIRA_RECORD_SIZE(tag_EPWAVECFG, 135680);
ZIRA_RECORD_OFFSET(tag_EPWAVECFG, name, 4);
ZIRA_RECORD_OFFSET(tag_EPWAVECFG, gray, 68);
ZIRA_RECORD_OFFSET(tag_EPWAVECFG, variant, 135616);
ZIRA_RECORD_OFFSET(tag_EPWAVECFG, checksum, 135676);

// The waveform table of the process: the body of the last file that loaded.
tag_EPWAVECFG &EpsonWaveTable();

} // namespace ktx
