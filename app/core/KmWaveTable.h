// The Konica Minolta head wave table of the folder "PhCfg" ("*.wdt"): 144 bytes and their wave
// table checksum.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

namespace zira {

inline constexpr size_t kKmWaveTableSize = 144;

// The table of a file's bytes: true with `table` filled (144 bytes) when the first 148 bytes hold
// a table with its checksum.
ZIRA_EXPORT bool ReadKmWaveTable(const BYTE *data, size_t size, BYTE *table);

} // namespace zira
