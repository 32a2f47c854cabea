#include "engine/control/RicohSegments.h"

namespace ktx {

namespace {

constexpr float kEmptyTime = 0.1f; // us

} // namespace

void PlanRicohPulse(const tag_GHPULSE &pulse, int p, int segments, bool compact, float v,
                    float &level, const std::function<float(const RicohSegment &)> &send) {
    float correction = 0.0f, inserted = 0.0f;
    for (int k = 0; k < segments; ++k) {
        // Target level and time; a time of 0 marks an empty segment.
        float target = level, time = 0.0f;
        if (compact) {
            target = static_cast<float>(GhPulseCompactRatio(pulse, k)) * v / 1000.0f;
            time = static_cast<float>(GhPulseCompactTime(pulse, k)) / 10.0f;
        } else if (k < kGhSteps && !(segments == 16 && k == kGhSteps - 1)) {
            target = v * pulse.ratio[k];
            time = pulse.time[k];
        } else if (segments == 16 && k == 15) {
            time = pulse.time[kGhSteps - 1];
        }

        RicohSegment segment{static_cast<UINT32>(p * segments + k), 0.0f, time};
        if (time > 0.0f) {
            segment.slope = (target - level) / time;
            level = target;
        } else {
            inserted += kEmptyTime;
            segment.time = kEmptyTime;
            if (correction != 0.0f) {
                segment.slope = (target - (correction + level)) / kEmptyTime;
                correction = 0.0f;
                level = target;
            }
        }
        if (k == segments - 1) {
            segment.time = segment.time - inserted;
            if (segment.time < kEmptyTime) segment.time = kEmptyTime;
            if (segment.time > 0.3f) segment.time -= 0.175f;
            segment.index |= kRicohLastSegment;
        }
        if (p == 0 && k == 0) {
            segment.slope = 0.0f;
            if (segment.time < 0.5f) segment.time = 0.5f;
        }
        correction += send(segment);
    }
}

} // namespace ktx
