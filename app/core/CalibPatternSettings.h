// What the head configuration sets for the calibration pattern controls and the calibration
// pages: the label table of the pattern controls (ten entries: string ids, the last two the
// values of the two print directions), the calibration group divisor and the calibration pages'
// resolution. The application holds one, updated each time a head configuration is applied.
#pragma once

#include "platform/WinTypes.h"

#include <array>

namespace zira {

// The label table before a head configuration changes it: the eight colours, then the two print
// directions (HeadConfigApply.cpp, where the text registry's names are at hand).
ZIRA_EXPORT std::array<UINT32, 10> DefaultCalibLabels();

struct CalibPatternSettings {
    std::array<UINT32, 10> labels = DefaultCalibLabels();
    INT32 groupDivisor = 1;  // at least 1
    FLOAT resolution = 0.0f; // of the calibration pages: the head configuration's, at least 500
};

} // namespace zira
