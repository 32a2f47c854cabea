// The capping station of the simulated machine: caps that travel between their lower (home)
// position and the capped position in a set time, driven by the board's capping outputs (up and
// down) or, on machines where the cleaner output drives them, by that output (on: up). The
// digital inputs report the lower position (bit 9, which the cleaner's home shares) and the
// capped position (bit 10). A stuck station keeps its place whatever it is told.
// Not thread-safe: the board's lock guards it.
#pragma once

#include "platform/WinTypes.h"

namespace boardsim {

struct CappingMechanics {
    DWORD travelMs = 2000;       // from one end to the other
    bool cleanerDriven = false;  // the cleaner output moves the caps, not the capping outputs
    bool up = false;             // the position at power-up
};

class CappingStation {
public:
    static constexpr DWORD kInLower = 1u << 9, kInUpper = 1u << 10;
    static constexpr DWORD kOutCleaner = 0x1, kOutCapUp = 0x100000, kOutCapDown = 0x200000;

    void Install(const CappingMechanics &mechanics, ULONGLONG now);
    bool Installed() const { return installed_; }
    void OutputsWritten(DWORD outputs, ULONGLONG now);
    // The input bits at `now` (kInLower, kInUpper or none while between).
    DWORD Inputs(ULONGLONG now) const;
    void SetStuck(bool stuck, ULONGLONG now);
    bool Up(ULONGLONG now) const { return Place(now) >= 1.0; }

private:
    double Place(ULONGLONG now) const; // 0 lower .. 1 capped
    void Go(bool up, ULONGLONG now);

    CappingMechanics mech_;
    bool installed_ = false;
    bool stuck_ = false;
    double from_ = 0.0; // place at `since_`
    bool target_ = false;
    ULONGLONG since_ = 0;
};

} // namespace boardsim
