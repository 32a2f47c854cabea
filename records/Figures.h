// Figures read from files: a float (or a count a float is made from) is used only when it lies
// in the range its field can have, checked where the file is read, so that no later conversion
// to an integer meets NaN, infinity or a value beyond the integer's range. Header only, as the
// units are.
#pragma once

#include "platform/WinTypes.h"

#include <cstdint>
#include <initializer_list>

namespace ktx {

// Lengths beyond 100 m and resolutions beyond 100 000 dpi belong to no media and no machine.
inline constexpr double kMaxFigureMm = 1e5;
inline constexpr double kMaxFigureDpi = 1e5;

// One figure of a record, by its field's name, with the range it may have.
struct Figure {
    const char *name;
    double value;
    double low;
    double high;
};

// The name of the first figure outside its range (NaN lies outside every range), or null when
// all lie inside.
inline const char *FigureOutOfRange(std::initializer_list<Figure> figures) {
    for (const Figure &f : figures)
        if (!(f.value >= f.low && f.value <= f.high)) return f.name;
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

} // namespace ktx
