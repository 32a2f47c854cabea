// The special cleaning axes of the simulated machine: four motors (1..4: the wiper, the capping
// station, the UV shade, the scraper lifter) that share the carriage's pulse output (axis 0). A
// move goes to the motor that the select outputs name when it starts (output 12 + n for motor n);
// with none of motors 1..4 selected the pulses drive the carriage. Each motor is an axis with its
// own mechanics that stops at its limit switches; while it stands on its zero switch (its home)
// it reports the input bits (register 1) its mechanics name. Only installed motors take moves.
// Not thread-safe: the board's lock guards it.
#pragma once

#include "sim/Axis.h"

#include <array>

namespace boardsim {

struct CleaningAxisMechanics {
    AxisMechanics axis;
    DWORD homeInputs = 0; // input bits reported while the motor stands on its zero switch
};

class CleaningAxes {
public:
    static constexpr int kMotors = 4;

    void Install(int motor, const CleaningAxisMechanics &mechanics, ULONGLONG now);
    // The motor (1..4) the outputs (register 19) select, or 0: the carriage.
    int Selected(DWORD outputs) const;
    Axis &Motor(int motor) { return motors_.at(static_cast<size_t>(motor - 1)); }
    void Settle(ULONGLONG now);
    // The input bits the motors' home switches drive, and those active at `now`.
    DWORD InputMask() const;
    DWORD Inputs(ULONGLONG now) const;

private:
    std::array<Axis, kMotors> motors_;
    std::array<DWORD, kMotors> homeInputs_{};
    std::array<bool, kMotors> installed_{};
};

} // namespace boardsim
