/*
 * Converts head-height counts into media-head heights in millimetres, using the step scale in use.
 */
#include "app/setup/HeadHeightFormula.h"

#include <cmath>

namespace zira {

double HeadHeightScale(bool useSecond, double stepsPerMm, double stepsPerMm2) {
    if (useSecond && stepsPerMm2 > 1.0) return 1.0 / stepsPerMm2;
    if (stepsPerMm > 1.0) return 1.0 / stepsPerMm;
    // Fallback used when neither steps-per-millimetre value exceeds 1.
    return 0.035278;
}

FLOAT HeightFromCount(double base, double detectorOffset, UINT32 count, double mmPerStep) {
    const double below = (static_cast<double>(count) - 32768.0) * mmPerStep;
    const double height = (base - detectorOffset) - below;
    // std::trunc cuts toward zero, so 12.3459 becomes 12.345.
    return static_cast<FLOAT>(std::trunc(height * 1000.0) / 1000.0);
}

} // namespace zira
