// The media-head height from the head-height count the detection leaves: the head-height axis
// counts up from 32768 as the heads go down, so the media surface lies (count - 32768) steps
// below the zero. One rule for the media-head page and the thickness dialog, the same as the
// application's own detection.
#pragma once

#include "platform/WinTypes.h"

struct tag_PRINT_PARAM;

namespace zira {

// Millimetres per head-height step: 1 / the steps per millimetre in use (the second value when
// `useSecond` and it exceeds 1, else the first when it exceeds 1), else 0.035278.
ZIRA_EXPORT double HeadHeightScale(bool useSecond, double stepsPerMm, double stepsPerMm2);

// (base - detectorOffset) - (count - 32768) x mmPerStep, cut to three decimals.
ZIRA_EXPORT FLOAT HeightFromCount(double base, double detectorOffset, UINT32 count,
                                  double mmPerStep);

} // namespace zira
