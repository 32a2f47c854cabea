// The words of a print mode (tag_PRTMODE_PARAM, in the part the application's print-mode library
// keeps) that a task takes when it is set up with the mode, whether the print dialog or a RIP's job
// sets it up: one name per word, each its byte offset in the record, read with RecordWord
// (RecordField.h).
#pragma once

#include "records/PrtModeParam.h"

#include <cstddef>

namespace zira::pmc {

inline constexpr size_t kFlags = 8;            // bits 2 and 3: UV mode; bit 4: the task's word2092
inline constexpr size_t kFixedPassCount = 12;  // the mode's own pass count (0: from the resolution)
inline constexpr size_t kFixedSpeedLevel = 24; // the speed level the mode fixes (1..3; 0: none)
inline constexpr size_t kPassMultiplier = 32;  // passes per unit of the resolution's ratio
inline constexpr size_t kPassFactor = 36;      // FLOAT: the Y passes per unit of the ratio
inline constexpr size_t kWhiteSource = 48;     // the mode's white source (3: a made white layer)
inline constexpr size_t kDoubleWideX = 64;     // non-zero: images above 500 dpi across count twice
inline constexpr size_t kVarnishPasses = 88;
inline constexpr size_t kCurePasses = 92;

// All of them lie in the application's part, before the fields the data processing reads.
static_assert(kCurePasses + 4 <= offsetof(tag_PRTMODE_PARAM, spotSplitMode));

} // namespace zira::pmc
