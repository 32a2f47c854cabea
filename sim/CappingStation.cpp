#include "sim/CappingStation.h"

#include <algorithm>

namespace boardsim {

void CappingStation::Install(const CappingMechanics &mechanics, ULONGLONG now) {
    mech_ = mechanics;
    installed_ = true;
    stuck_ = false;
    target_ = mechanics.up;
    from_ = mechanics.up ? 1.0 : 0.0;
    since_ = now;
}

double CappingStation::Place(ULONGLONG now) const {
    if (stuck_) return from_;
    const double step =
        mech_.travelMs == 0 ? 1.0 : static_cast<double>(now - since_) / mech_.travelMs;
    return target_ ? std::min(1.0, from_ + step) : std::max(0.0, from_ - step);
}

void CappingStation::Go(bool up, ULONGLONG now) {
    if (up == target_) return;
    from_ = Place(now);
    since_ = now;
    target_ = up;
}

void CappingStation::OutputsWritten(DWORD outputs, ULONGLONG now) {
    if (!installed_) return;
    if (mech_.cleanerDriven) {
        Go((outputs & kOutCleaner) != 0, now);
    } else if ((outputs & kOutCapUp) && !(outputs & kOutCapDown)) {
        Go(true, now);
    } else if ((outputs & kOutCapDown) && !(outputs & kOutCapUp)) {
        Go(false, now);
    }
}

DWORD CappingStation::Inputs(ULONGLONG now) const {
    const double place = Place(now);
    if (place <= 0.0) return kInLower;
    if (place >= 1.0) return kInUpper;
    return 0;
}

void CappingStation::SetStuck(bool stuck, ULONGLONG now) {
    from_ = Place(now);
    since_ = now;
    stuck_ = stuck;
}

} // namespace boardsim
