// Figures read from files: a float (or a count a float is made from) is used only when it lies
// in the range its field can have, checked where the file is read, so that no later conversion
// to an integer meets NaN, infinity or a value beyond the integer's range. Header only, as the
// units are.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace ktx {

// Lengths beyond 100 m and resolutions beyond 100 000 dpi belong to no media and no machine.
inline constexpr double kMaxFigureMm = 1e5;
inline constexpr double kMaxFigureDpi = 1e5;
// Below one dot per inch a resolution is none that divides: a figure is 0 (not set) or at least 1.
inline constexpr double kMinFigureDpi = 1;
// A print channel's column holds at most 4096 data lines (and as many spare lines before them); a
// head's row of more nozzles than 16 such columns hold is no head any job is planned for. These
// counts size every pass buffer and slot.
inline constexpr int kMaxFigureDataLines = 4096;
inline constexpr int kMaxFigureJets = 16 * kMaxFigureDataLines;
// Factors and scales (steps per unit, speeds, frequencies) and times in seconds beyond these are
// no setting of any machine; volts and degrees beyond kMaxFigureLevel neither.
inline constexpr double kMaxFigureFactor = 1e6;
inline constexpr double kMaxFigureSeconds = 1e7;
inline constexpr double kMaxFigureLevel = 1e4;

// One figure of a record, by its field's name, with the range it may have.
struct Figure {
    const char *name;
    double value;
    double low;
    double high;
    bool zeroToo = false; // 0 (not set) is taken too
};

// The name of the first figure outside its range (NaN lies outside every range), or null when
// all lie inside.
inline const char *FigureOutOfRange(std::initializer_list<Figure> figures) {
    for (const Figure &f : figures)
        if (!(f.value >= f.low && f.value <= f.high) && !(f.zeroToo && f.value == 0)) return f.name;
    return nullptr;
}

// A resolution: 0 (not set), or one that divides without running away.
inline Figure Resolution(const char *name, double value) {
    return {name, value, kMinFigureDpi, kMaxFigureDpi, true};
}

// The name of the first entry of a table of figures outside low..high, or null.
template <typename T, size_t N>
const char *TableOutOfRange(const char *name, const T (&table)[N], double low, double high) {
    for (const T &v : table)
        if (!(v >= low && v <= high)) return name;
    return nullptr;
}

// A figure as an int, held inside the int range (NaN gives 0): for conversions of figures that
// may come from elsewhere than a checked file.
constexpr INT32 HeldInt(double value) {
    if (!(value == value)) return 0;
    if (value >= static_cast<double>(INT32_MAX)) return INT32_MAX;
    if (value <= static_cast<double>(INT32_MIN)) return INT32_MIN;
    return static_cast<INT32>(value);
}

// The same for an unsigned count: held inside 0..UINT32_MAX (NaN gives 0).
constexpr UINT32 HeldUnsigned(double value) {
    if (!(value > 0)) return 0;
    if (value >= static_cast<double>(UINT32_MAX)) return UINT32_MAX;
    return static_cast<UINT32>(value);
}

} // namespace ktx
