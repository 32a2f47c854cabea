// The system's units: millimetres to device dots and to media units (1/48 of a Y dot). Header
// only, so that the print data processing converts with the same rule as the device controller.
#pragma once

#include "platform/WinTypes.h"

#include <cstdint>

namespace ktx {

inline constexpr double kMmPerInch = 25.4;
inline constexpr int kYUnitsPerDot = 48;

// A dot count no machine reaches, as a damaged record gives (millimetres or resolutions beyond
// any media, NaN): held here so that the count converts to int without overflow.
inline constexpr double kMaxDots = 1e9;

// The system's millimetre-to-dot rule: trunc(mm x dpi / 25.4 + 0.45) in double precision. NaN
// gives 0; a figure beyond kMaxDots either way gives kMaxDots.
constexpr INT32 MmToDots(double mm, double dpi) {
    const double dots = mm * dpi / kMmPerInch + 0.45;
    if (!(dots == dots)) return 0;
    if (dots >= kMaxDots) return static_cast<INT32>(kMaxDots);
    if (dots <= -kMaxDots) return -static_cast<INT32>(kMaxDots);
    return static_cast<INT32>(dots);
}

// Millimetres to Y units (1/48 Y dot): the dot count of the rule above, times 48, held inside the
// int range.
constexpr INT32 MmToYUnits(double mm, double yDpi) {
    const INT64 units = INT64{MmToDots(mm, yDpi)} * kYUnitsPerDot;
    return units > INT32_MAX   ? INT32_MAX
           : units < INT32_MIN ? INT32_MIN
                               : static_cast<INT32>(units);
}

} // namespace ktx
