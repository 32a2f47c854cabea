#include "sim/RollClip.h"

#include <algorithm>

namespace boardsim {

namespace {

LONGLONG FloorDiv(LONGLONG a, LONGLONG b) {
    const LONGLONG q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

void RollClip::Install(const RollClipMechanics &mechanics, const Axis &clip, ULONGLONG now) {
    mech_ = mechanics;
    if (mech_.turn <= 0) mech_.turn = 1;
    installed_ = true;
    at_ = clip.PositionAt(now);
    events_.clear();
}

bool RollClip::InBand(LONGLONG position) const {
    const LONGLONG within = position - FloorDiv(position, mech_.turn) * mech_.turn;
    return within >= mech_.homeFrom && within <= mech_.homeTo;
}

bool RollClip::Home(const Axis &clip, ULONGLONG now) const {
    return InBand(clip.PositionAt(now));
}

// Between two calls the clip runs one way; each band edge it crosses is one event, in order.
void RollClip::Track(const Axis &clip, const Axis &carriage, bool cleanerOn, ULONGLONG now) {
    if (!installed_) return;
    const LONGLONG to = clip.PositionAt(now);
    const LONGLONG from = at_;
    at_ = to;
    if (to == from) return;
    const bool up = to > from;
    const LONGLONG carriageAt = carriage.PositionAt(now);
    // Running up the clip enters a band at its lower edge and leaves it past its upper edge;
    // running down the other way round. The turns the move spans are walked in its direction.
    auto crossed = [&](LONGLONG p) { return up ? from < p && p <= to : to <= p && p < from; };
    const LONGLONG first = FloorDiv(std::min(from, to), mech_.turn) - 1;
    const LONGLONG last = FloorDiv(std::max(from, to), mech_.turn) + 1;
    for (LONGLONG n = 0; n <= last - first; ++n) {
        const LONGLONG base = (up ? first + n : last - n) * mech_.turn;
        if (crossed(base + (up ? mech_.homeFrom : mech_.homeTo)))
            events_.push_back({true, carriageAt, cleanerOn});
        if (crossed(base + (up ? mech_.homeTo + 1 : mech_.homeFrom - 1)))
            events_.push_back({false, carriageAt, cleanerOn});
    }
}

} // namespace boardsim
