#include "sim/CleaningAxes.h"

#include "device/protocol/BoardProtocol.h"

namespace boardsim {

void CleaningAxes::Install(int motor, const CleaningAxisMechanics &mechanics, ULONGLONG now) {
    const auto n = static_cast<size_t>(motor - 1);
    motors_.at(n).SetMechanics(mechanics.axis, now);
    homeInputs_.at(n) = mechanics.homeInputs;
    installed_.at(n) = true;
}

int CleaningAxes::Selected(DWORD outputs) const {
    const DWORD select =
        (outputs & boardproto::kOutputMotorSelectMask) >> boardproto::kOutputMotorSelectShift;
    for (int motor = 1; motor <= kMotors; ++motor)
        if ((select & (1u << motor)) && installed_[static_cast<size_t>(motor - 1)]) return motor;
    return 0;
}

void CleaningAxes::Settle(ULONGLONG now) {
    for (Axis &motor : motors_)
        motor.Settle(now);
}

DWORD CleaningAxes::InputMask() const {
    DWORD mask = 0;
    for (size_t n = 0; n < motors_.size(); ++n)
        if (installed_[n]) mask |= homeInputs_[n];
    return mask;
}

DWORD CleaningAxes::Inputs(ULONGLONG now) const {
    DWORD bits = 0;
    for (size_t n = 0; n < motors_.size(); ++n)
        if (installed_[n] && (motors_[n].Switches(now) & 4)) bits |= homeInputs_[n];
    return bits;
}

} // namespace boardsim
