// The slope of a step follows from its voltage ratio, the ratio before it, the base voltage and
// its time: slope = (ratio[j] - ratio[j-1]) x base / time. The editor keeps slopes and times in
// step with each other after every edit. Before step 0 of pulse 0 the level is the base voltage
// itself (ratio 1.0); before step 0 of a later pulse it is ratio 7 of the pulse before.
#pragma once

#include "formats/GhWaveCfg.h"

namespace wavetool {

FLOAT PreviousRatio(const tag_GHCOLORWAVE &wave, int pulse, int step);

// Recomputes the slope of step j of pulse p from its time (0 when the time is not positive), then
// that of the next step; after step 7 the next step is step 0 of pulse p + 1, recomputed only for
// p up to 5.
void RecomputeSlopes(tag_GHCOLORWAVE &wave, int pulse, int step);
// Recomputes the time of step j of pulse p from its slope (left as it is when the slope is 0),
// then that of the next step, with the same rule after step 7.
void RecomputeTimes(tag_GHCOLORWAVE &wave, int pulse, int step);

} // namespace wavetool
