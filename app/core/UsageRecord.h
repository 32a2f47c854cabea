// The usage record: the application's block of usage counters inside the printer information
// (2440 bytes), stored with its checksum (2444 bytes) in the record file and its ".bak" twin. At
// every start the block is dated and its per-session counters cleared; a block that neither file
// holds whole starts afresh.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <string>

namespace zira {

inline constexpr size_t kUsageBlockSize = 2440;
inline constexpr size_t kUsageFileSize = 2444;

// Offsets inside the block.
namespace usage {
inline constexpr size_t kFirstUseDate = 1860; // uint16 year, uint8 month, uint8 day
inline constexpr size_t kLastUseDate = 1864;
inline constexpr size_t kColourMask = 1884;      // bit c: colour c is in use
inline constexpr size_t kTotalCounters = 1924;   // 16 uint32, cleared only with a fresh block
inline constexpr size_t kSessionCounters = 1988; // cleared at every start
inline constexpr size_t kSessionExtra = 2100;    // 12 bytes cleared at every start
inline constexpr size_t kMonthCounters = 2136;   // cleared when the month changes
inline constexpr size_t kDayCounters = 2200;     // cleared when the day changes
inline constexpr size_t kCounterBytes = 64;
} // namespace usage

// The block of a record file's bytes: true with the block filled when they hold a whole block
// with its checksum (bytes beyond are not read).
ZIRA_EXPORT bool ReadUsageImage(const BYTE *data, size_t size, BYTE *block);

// Reads the block of the record file, or of its ".bak" twin when the file does not hold a whole
// block with its checksum: true with the block filled; false (block untouched) when neither does.
ZIRA_EXPORT bool ReadUsageRecord(const std::string &path, BYTE *block);

// Dates the block and clears its per-session counters (a valid block), or starts it afresh; then
// marks the colours of the heads (colour byte c of each of `headCount` heads; 16 and above mark
// colour 0).
ZIRA_EXPORT void PrepareUsageBlock(BYTE *block, bool valid, const SYSTEMTIME &today,
                                   const BYTE *headColours, int headCount);

// Writes the block with its checksum to the record file and to its ".bak" twin, each atomically;
// false when either cannot be written.
ZIRA_EXPORT bool WriteUsageRecord(const std::string &path, const BYTE *block);

} // namespace zira
