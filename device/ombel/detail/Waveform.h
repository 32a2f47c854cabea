// Waveform download: the step words of the waveform tables, the caches that skip steps the board
// already holds, and the waveform sources (".rhdat", the binary table file, the hex image).
#pragma once

#include "device/ombel/detail/Module.h"
#include "formats/GhWaveCfg.h"

#include <string>
#include <vector>

namespace ombel {

// Result codes of DRV_DownLoadWaveForm.
constexpr int kWaveOk = 0;
constexpr int kWaveUnchanged = 1;
constexpr int kWaveFileMissing = -1;
constexpr int kWaveBadHeader = -2;
constexpr int kWaveNoCipher = -3;
constexpr int kWaveBadChecksum = -4;
constexpr int kWaveTableRefused = -5;
constexpr int kWaveGrayRefused = -10;
constexpr int kWaveVoltageRefused = -11;
constexpr int kWaveCrcDiffers = -12;
constexpr int kWaveBracketRefused = -13;
constexpr int kWaveBaseVoltage = -14;
constexpr int kWaveWordsRefused = -15;
constexpr int kWaveCompactNotAllowed = -16;

constexpr int kWaveSteps = 64; // step numbers of a head's table (6 bits)
constexpr int kWaveHeadsPerCard = 8;
constexpr int kWaveCardSlot = 32; // the cache slot of a card's own heads

// Options of DRV_DownLoadWaveForm.
constexpr int kWaveOptFixedGray = 0x400;
constexpr int kWaveOptCompact = 0x10000;
constexpr int kWaveOptCompactAllowed = 0x80000;

// The 18-bit value of a step: slope magnitude (eighths, or quarters when `quarters`), time in
// units of 25 ns within [minTime, 511], and bit 17 for a non-negative slope. Both figures are
// held inside their fields in double before they become integers: a slope that is not a number
// counts as none, a time that is not a number as the shortest.
DWORD StepValue(double slope, double time, bool quarters, int minTime);
// A step word: class, step number (0..63) in bits 18..23, value.
DWORD StepWord(DWORD cls, int number, DWORD value);
// CRC-32 of a head's table as the boards compute it: 64 entries, 32-bit little-endian each.
DWORD TableCrc(const DWORD *entries, int count);

// The step cache of a card (driver kWaveCardSlot: the card's own heads), driver and head; -1:
// nothing known. Guarded by the waveform lock.
struct WaveCaches {
    std::vector<int32_t> steps; // [card][slot][head][step]
    DWORD colourCrc[2][32] = {};
    bool colourCrcValid[2][32] = {};
    tag_GHWAVECFG kept{}; // the driver-type-13 configuration
    bool keptValid = false;
    WaveCaches();
    int32_t &Step(int card, int slot, int head, int number);
    void ForgetHead(int card, int slot, int head);
    void Clear();
};
WaveCaches &Caches();

// Empties every cache: at open and close, and when cards or drivers are enabled again (after a
// board or head-driver reset), so that a download is never skipped for steps the board lost.
void ClearWaveformCaches();

// Reads a ".rhdat": the configuration and whether its tables are compact; a result code. A body
// with a number no head can take (GhWaveValuesUsable) gives kWaveBadChecksum, as a damaged one.
int ReadRhdat(const std::string &path, bool acceptCompact, tag_GHWAVECFG *config, bool *compact);

} // namespace ombel
