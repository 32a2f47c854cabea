#include "editors/wavetool/WaveSteps.h"

#include <cmath>

namespace wavetool {

namespace {

// The pulse after p is recomputed only up to this pulse: a change on the seventh pulse tab (index
// 6) leaves pulse 7 alone, as the editor always did.
constexpr int kLastPulseWithNext = 5;

void SlopeOf(tag_GHCOLORWAVE &wave, int p, int j) {
    tag_GHPULSE &pulse = wave.pulse[p];
    pulse.slope[j] = pulse.time[j] > 0 ? (pulse.ratio[j] - PreviousRatio(wave, p, j)) *
                                             wave.baseVoltage / pulse.time[j]
                                       : 0.0f;
}

void TimeOf(tag_GHCOLORWAVE &wave, int p, int j) {
    tag_GHPULSE &pulse = wave.pulse[p];
    if (pulse.slope[j] == 0) return;
    pulse.time[j] =
        std::fabs((pulse.ratio[j] - PreviousRatio(wave, p, j)) * wave.baseVoltage / pulse.slope[j]);
}

template <typename Step> void ThisAndNext(tag_GHCOLORWAVE &wave, int p, int j, Step step) {
    if (p < 0 || p >= kGhPulses || j < 0 || j >= kGhSteps) return;
    step(wave, p, j);
    if (j < kGhSteps - 1)
        step(wave, p, j + 1);
    else if (p <= kLastPulseWithNext)
        step(wave, p + 1, 0);
}

} // namespace

FLOAT PreviousRatio(const tag_GHCOLORWAVE &wave, int pulse, int step) {
    if (step > 0) return wave.pulse[pulse].ratio[step - 1];
    return pulse == 0 ? 1.0f : wave.pulse[pulse - 1].ratio[kGhSteps - 1];
}

void RecomputeSlopes(tag_GHCOLORWAVE &wave, int pulse, int step) {
    ThisAndNext(wave, pulse, step, SlopeOf);
}

void RecomputeTimes(tag_GHCOLORWAVE &wave, int pulse, int step) {
    ThisAndNext(wave, pulse, step, TimeOf);
}

} // namespace wavetool
