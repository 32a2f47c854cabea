#include "sim/CleaningStation.h"

namespace boardsim {

void CleaningStation::Install(const CleaningMechanics &mechanics) {
    mech_ = mechanics;
    installed_ = true;
    side_ = 0;
    wipes_ = 0;
    pumpMs_ = 0;
    pushedMs_.fill(0);
}

DWORD CleaningStation::Valves() const {
    return (carriageOutputs_ >> mech_.valveShift) & ((1u << kValves) - 1);
}

void CleaningStation::Track(const Axis &carriage, ULONGLONG before, ULONGLONG now) {
    if (!installed_) return;
    if (now > before && PumpOn()) {
        pumpMs_ += now - before;
        const DWORD valves = Valves();
        for (int v = 0; v < kValves; ++v)
            if (valves & (1u << v)) pushedMs_[static_cast<size_t>(v)] += now - before;
    }
    // The heads pass the blade when the carriage changes sides of it (a stroke that ends on the
    // blade has not passed it yet). Between two register accesses a move runs one way only.
    const LONGLONG at = carriage.PositionAt(now);
    const int side = at < mech_.wiper ? -1 : at > mech_.wiper ? 1 : side_;
    if (side != side_ && side_ != 0 && CleanerOn()) ++wipes_;
    side_ = side;
}

} // namespace boardsim
