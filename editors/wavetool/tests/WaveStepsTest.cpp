#include "editors/wavetool/WaveSteps.h"

#include "editors/common/WaveConfig.h"

#include <gtest/gtest.h>

namespace {

tag_GHCOLORWAVE DefaultWave() {
    tag_GHWAVECFG cfg;
    FillWaveConfigDefaults(cfg);
    return cfg.gray[2].color[0]; // eight pulses in use
}

TEST(WaveSteps, SlopeFollowsRatioBaseAndTime) {
    tag_GHCOLORWAVE w = DefaultWave();
    w.baseVoltage = 20;
    w.pulse[0].ratio[0] = 0.65f;
    w.pulse[0].time[0] = 2;
    wavetool::RecomputeSlopes(w, 0, 0);
    EXPECT_FLOAT_EQ(w.pulse[0].slope[0], -3.5f); // the level before pulse 0 is the base voltage
    // Rate mode: a slope of 7 gives the time back.
    w.pulse[0].slope[0] = 7;
    wavetool::RecomputeTimes(w, 0, 0);
    EXPECT_FLOAT_EQ(w.pulse[0].time[0], 1.0f);
    // A slope of 0 leaves the time alone; a time of 0 gives a slope of 0.
    w.pulse[0].slope[3] = 0;
    w.pulse[0].time[3] = 4;
    wavetool::RecomputeTimes(w, 0, 3);
    EXPECT_FLOAT_EQ(w.pulse[0].time[3], 4.0f);
    w.pulse[0].time[5] = 0;
    w.pulse[0].slope[5] = 9;
    wavetool::RecomputeSlopes(w, 0, 5);
    EXPECT_FLOAT_EQ(w.pulse[0].slope[5], 0.0f);
}

TEST(WaveSteps, StepSevenReachesTheNextPulseOnlyUpToPulseFive) {
    struct Case {
        int pulse;
        bool nextChanges;
    } cases[] = {{0, true}, {5, true}, {6, false}, {7, false}};
    for (const Case &c : cases) {
        tag_GHCOLORWAVE w = DefaultWave();
        w.pulse[c.pulse].ratio[7] = 0.5f;
        const float nextBefore = c.pulse < 7 ? w.pulse[c.pulse + 1].slope[0] : 0;
        wavetool::RecomputeSlopes(w, c.pulse, 7);
        EXPECT_FLOAT_EQ(w.pulse[c.pulse].slope[7], (0.5f - 0.8f) * 20 / 2) << c.pulse;
        if (c.pulse < 7) {
            const float expected = c.nextChanges ? (0.65f - 0.5f) * 20 / 2 : nextBefore;
            EXPECT_FLOAT_EQ(w.pulse[c.pulse + 1].slope[0], expected) << c.pulse;
        }
    }
}

} // namespace
