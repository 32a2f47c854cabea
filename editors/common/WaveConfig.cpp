/*
 * Holds one process-wide waveform record, returned by reference, plus a filler that writes the
 * defaults into any record and two checksums that differ only in the addend passed to the envelope
 * body sum.
 */
#include "editors/common/WaveConfig.h"

#include "formats/EnvelopeFile.h"
#include "formats/WaveFileKeys.h"

#include <cstring>

namespace {

// Zero-initialised at start; it holds all zeros until InitWaveConfigDefaults fills it.
tag_GHWAVECFG g_liveConfig{};

} // namespace

tag_GHWAVECFG &LiveWaveConfig() {
    return g_liveConfig;
}

void FillWaveConfigDefaults(tag_GHWAVECFG &cfg) {
    // Zeroing first leaves every field not set below at zero, so pulses after the filled ones stay
    // zero.
    std::memset(&cfg, 0, sizeof cfg);
    cfg.format = 0x1001;

    struct TableHeader {
        INT32 pulseCount;
        UINT32 grayValue;
        UINT32 grayBits;
    };
    static constexpr TableHeader kHeaders[3] = {{1, 1672, 1}, {3, 1616, 2}, {7, 1672, 4}};
    static constexpr FLOAT kSlope[kGhSteps] = {-1.5f, 0, 1.5f, 0, -1.5f, 0, 1.5f, 0};
    static constexpr FLOAT kRatio[kGhSteps] = {0.65f, 0.65f, 0.8f, 0.8f, 0.65f, 0.65f, 0.8f, 0.8f};

    for (int t = 0; t < 3; ++t) {
        tag_GHWAVETIMESEG &table = cfg.gray[t];
        table.pulseCount = kHeaders[t].pulseCount;
        table.grayValue = kHeaders[t].grayValue;
        table.grayBits = kHeaders[t].grayBits;
        tag_GHCOLORWAVE &wave = table.color[0];
        wave.baseVoltage = 20.0f;
        // The filled pulses run to the table's pulse count: 1, 3 and 7.
        for (int k = 0; k <= kHeaders[t].pulseCount; ++k) {
            tag_GHPULSE &pulse = wave.pulse[k];
            // The mask has the low k + 1 bits set: k = 0 gives 1, k = 1 gives 3, k = 3 gives 15.
            pulse.grayMask = (2u << k) - 1u;
            for (int j = 0; j < kGhSteps; ++j) {
                pulse.time[j] = 2.0f;
                pulse.slope[j] = kSlope[j];
                pulse.ratio[j] = kRatio[j];
            }
        }
    }
    // Only colour channel 0 was filled above; each other channel gets a copy of it.
    for (tag_GHWAVETIMESEG &table : cfg.gray)
        for (int c = 1; c < kGhColourChannels; ++c)
            table.color[c] = table.color[0];

    for (FLOAT &t : cfg.inkTemperature)
        t = 40.0f;
    cfg.fixed7 = 7;
}

void InitWaveConfigDefaults() {
    FillWaveConfigDefaults(g_liveConfig);
}

INT32 WaveConfigChecksum(const tag_GHWAVECFG &cfg) {
    return editcommon::EnvelopeBodyChecksum(&cfg, sizeof cfg);
}

INT32 WaveConfigChecksumOld(const tag_GHWAVECFG &cfg) {
    return editcommon::EnvelopeBodyChecksum(&cfg, sizeof cfg, wavefile::kChecksumAddendOld);
}
