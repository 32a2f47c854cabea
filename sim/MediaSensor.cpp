#include "sim/MediaSensor.h"

#include <algorithm>
#include <initializer_list>

namespace boardsim {

void MediaSensor::LayMedia(LONGLONG from, LONGLONG to) {
    low_ = std::min(from, to);
    high_ = std::max(from, to);
}

bool MediaSensor::Sees(const Axis &carriage, ULONGLONG now) const {
    return Covers(carriage.PositionAt(now));
}

void MediaSensor::Track(const Axis &carriage, ULONGLONG before, ULONGLONG now) {
    if (low_ >= high_) return;
    const LONGLONG a = carriage.PositionAt(before), b = carriage.PositionAt(now);
    if (a == b) return;
    // The first position with the other reading, on the way in and on the way out; the edge
    // passed last wins the latch.
    LONGLONG edge = 0;
    bool passed = false;
    if (b > a) {
        for (LONGLONG e : {low_, high_ + 1})
            if (a < e && e <= b) edge = passed ? std::max(edge, e) : e, passed = true;
    } else {
        for (LONGLONG e : {high_, low_ - 1})
            if (b <= e && e < a) edge = passed ? std::min(edge, e) : e, passed = true;
    }
    if (!passed) return;
    latched_ = static_cast<DWORD>(edge + (static_cast<LONGLONG>(carriage.Encoder(now)) - b));
}

} // namespace boardsim
