#include "editors/common/WaveConfig.h"
#include "formats/WaveFileKeys.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(WaveConfig, DefaultsFillFirstChannelPulsesAndCopyThemToEveryChannel) {
    InitWaveConfigDefaults();
    const tag_GHWAVECFG &cfg = LiveWaveConfig();
    EXPECT_EQ(cfg.format, 0x1001);
    EXPECT_EQ(cfg.fixed7, 7);
    EXPECT_EQ(cfg.password, 0);
    EXPECT_EQ(cfg.name[0], '\0');
    EXPECT_EQ(cfg.checksum, 0);
    for (FLOAT t : cfg.inkTemperature)
        EXPECT_FLOAT_EQ(t, 40.0f);

    struct Case {
        int table, pulseCount;
        UINT32 grayValue, grayBits;
    };
    for (const Case &c : {Case{0, 1, 1672, 1}, Case{1, 3, 1616, 2}, Case{2, 7, 1672, 4}}) {
        SCOPED_TRACE(c.table);
        const tag_GHWAVETIMESEG &t = cfg.gray[c.table];
        EXPECT_EQ(t.pulseCount, c.pulseCount);
        EXPECT_EQ(t.grayValue, c.grayValue);
        EXPECT_EQ(t.grayBits, c.grayBits);
        const tag_GHCOLORWAVE &w = t.color[0];
        EXPECT_FLOAT_EQ(w.baseVoltage, 20.0f);
        for (int k = 0; k < kGhPulses; ++k) {
            const tag_GHPULSE &p = w.pulse[k];
            if (k > c.pulseCount) {
                EXPECT_EQ(p.grayMask, 0u) << k;
                EXPECT_FLOAT_EQ(p.time[0], 0.0f);
                continue;
            }
            EXPECT_EQ(p.grayMask, (1u << (k + 1)) - 1) << k;
            EXPECT_FLOAT_EQ(p.time[5], 2.0f);
            EXPECT_FLOAT_EQ(p.slope[0], -1.5f);
            EXPECT_FLOAT_EQ(p.slope[2], 1.5f);
            EXPECT_FLOAT_EQ(p.ratio[1], 0.65f);
            EXPECT_FLOAT_EQ(p.ratio[7], 0.8f);
        }
        for (int ch = 1; ch < kGhColourChannels; ++ch)
            EXPECT_EQ(std::memcmp(&t.color[ch], &w, sizeof w), 0) << ch;
    }
    tag_GHWAVETIMESEG zero{};
    EXPECT_EQ(std::memcmp(&cfg.gray[3], &zero, sizeof zero), 0);
}

TEST(WaveConfig, ChecksumIsByteSumBeforeTheFieldPlusAddend) {
    tag_GHWAVECFG cfg{};
    EXPECT_EQ(WaveConfigChecksum(cfg), wavefile::kChecksumAddend);
    EXPECT_EQ(WaveConfigChecksumOld(cfg), wavefile::kChecksumAddendOld);
    // Bytes count unsigned; the checksum field itself does not count.
    reinterpret_cast<BYTE *>(&cfg)[0] = 0xFF;
    reinterpret_cast<BYTE *>(&cfg)[51707] = 0x80;
    cfg.checksum = 12345;
    EXPECT_EQ(WaveConfigChecksum(cfg), wavefile::kChecksumAddend + 0xFF + 0x80);
}

} // namespace

namespace {

// Bodies of 0x1616 files keep sixteen uint16 times and ratios where the float steps lie.
TEST(WaveConfig, CompactTablesAreReadFromTheStepFieldsOfAPulse) {
    tag_GHPULSE pulse{};
    BYTE *raw = reinterpret_cast<BYTE *>(&pulse);
    for (int k = 0; k < 16; ++k) {
        const WORD time = static_cast<WORD>(10 + k), ratio = static_cast<WORD>(650 + 256 * k);
        std::memcpy(raw + 36 + 2 * k, &time, 2);
        std::memcpy(raw + 68 + 2 * k, &ratio, 2);
    }
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(GhPulseCompactTime(pulse, k), 10 + k);
        EXPECT_EQ(GhPulseCompactRatio(pulse, k), 650 + 256 * k);
    }
}

} // namespace
