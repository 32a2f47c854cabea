// A number as an edit shows it and reads it back (six significant digits), so that a page can
// tell a value the operator changed from one it only showed.
#pragma once

#include "platform/WinTypes.h"

#include <cfloat>
#include <cstdio>
#include <cstdlib>

namespace zira {

inline FLOAT AsShown(FLOAT value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*g", FLT_DIG, static_cast<double>(value));
    return static_cast<FLOAT>(std::strtod(text, nullptr));
}

} // namespace zira
