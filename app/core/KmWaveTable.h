// The Konica Minolta head wave table of the folder "PhCfg" ("*.wdt"): 144 bytes and their wave
// table checksum.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

namespace zira {

inline constexpr size_t kKmWaveTableSize = 144;

// Places in the table (bytes from its start) that the application reads and writes once a table
// is loaded: two 16-bit settings, each widened into a 32-bit word of its own near the table's
// start, and the grey-level count, which is also the first of the grey-mode settings the device
// controller sends.
struct KmWaveWidened {
    size_t from; // WORD
    size_t to;   // UINT32
};
inline constexpr KmWaveWidened kKmWaveWidened[2] = {{56, 4}, {92, 8}};
inline constexpr size_t kKmWaveGrayLevels = 36; // UINT32

// The table of a file's bytes: true with `table` filled (144 bytes) when the first 148 bytes hold
// a table with its checksum.
ZIRA_EXPORT bool ReadKmWaveTable(const BYTE *data, size_t size, BYTE *table);

} // namespace zira
