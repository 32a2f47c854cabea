// The usage counters a print job adds to when it ends: words of the usage block (UsageRecord.h)
// that count printed area in hundredths of a square metre and printed length in metres and
// centimetres. A counter's sum is taken in double and then truncated, so that a large counter
// never drops the job's count (a single-precision float holds only 24 bits of it).
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

namespace zira {

namespace usage {
inline constexpr size_t kLengthMetres = 2064;  // m, jobs ended normally only
inline constexpr size_t kLengthCm = 2068;      // cm
inline constexpr size_t kAreaTotal = 2072;     // 0.01 m2
inline constexpr size_t kAreaSession = 2104;   // 0.01 m2
inline constexpr size_t kLengthSession = 2108; // cm
inline constexpr size_t kLengthTotal = 2112;   // cm
} // namespace usage

// Adds a job of `area` square metres and `length` metres to the counters of the block. A job
// that ended normally adds its length in metres too; a failed one adds its centimetres as a whole
// number.
ZIRA_EXPORT void AddJobUsage(BYTE *block, FLOAT area, FLOAT length, bool ended);

// One counter word of the block.
ZIRA_EXPORT UINT32 UsageWord(const BYTE *block, size_t offset);

} // namespace zira
