// The built-in print mode "DEF": the mode of RIP-call tasks when no mode of the library is named
// for them, and the values a new print mode starts from.
#pragma once

#include "records/PrtModeParam.h"

namespace zira {

inline constexpr char kBuiltInModeName[] = "DEF";

// Fills the record: 1 at +4, +32, +52, +64, +84 and +116 (a layout of one layer), 65535 at +16,
// the factors 1.0 at +36 and 100.0 at +56 and +96, 255 in the eight layer words from +120, 1.0 in
// the four floats from +320 and 100.0 in the four from +336, the name "DEF"; all else 0.
ZIRA_EXPORT void InitBuiltInPrintMode(tag_PRTMODE_PARAM &mode);

} // namespace zira
