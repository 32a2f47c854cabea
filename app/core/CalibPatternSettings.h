// What the head configuration sets for the calibration pattern controls and the calibration
// pages: the label table of the pattern controls (ten entries: string ids, the last two the
// values of the two print directions), the calibration group divisor and the calibration pages'
// resolution. The application holds one, updated each time a head configuration is applied.
#pragma once

#include "platform/WinTypes.h"

#include <array>

namespace zira {

struct CalibPatternSettings {
    std::array<UINT32, 10> labels{51662, 51663, 51665, 51664, 51820, 51821, 51822, 51823, 136, 138};
    INT32 groupDivisor = 1;  // at least 1
    FLOAT resolution = 0.0f; // of the calibration pages: the head configuration's, at least 500
};

} // namespace zira
