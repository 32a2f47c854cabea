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

// Dots to whole millimetres, halves away from zero: the count goes through single precision
// first, as the stored figures were made that way. A dpi of 0, or a figure beyond any machine,
// gives 0.
inline INT32 DotsToMm(INT32 count, double dpi) {
    if (!(dpi > 0)) return 0;
    const double mm = static_cast<double>(static_cast<float>(count)) * kMmPerInch / dpi;
    const double rounded = count < 0 ? mm - 0.5 : mm + 0.5;
    if (!(rounded > -kMaxDots && rounded < kMaxDots)) return 0;
    return static_cast<INT32>(rounded);
}

// Dots to millimetres with one decimal: 0.005 added away from zero, then cut to tenths (so 1.26 mm
// gives 1.2, not 1.3: the figures stored in the board's parameter block and shown to the operator
// were always made this way). A dpi of 0, or a figure beyond any machine, gives 0.
inline FLOAT DotsToMmTenths(INT32 count, double dpi) {
    if (!(dpi > 0)) return 0.0f;
    const double mm = count * kMmPerInch / dpi;
    const double tenths = (count < 0 ? mm - 0.005 : mm + 0.005) * 10;
    if (!(tenths > -kMaxDots && tenths < kMaxDots)) return 0.0f;
    return static_cast<FLOAT>(static_cast<INT32>(tenths) / 10.0);
}

} // namespace ktx
