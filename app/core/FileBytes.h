// Whole configuration files in memory: read with a bound on their size, written atomically.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <string>
#include <vector>

namespace zira {

// Reads the whole file at a path of the system. False when it cannot be opened or read, or when
// it is longer than `limit` (nothing is read then).
ZIRA_EXPORT bool ReadFileBytes(LPCTSTR path, std::vector<BYTE> &out, size_t limit);

// Reads at most `limit` bytes from the start of the file, and its whole length; false when it
// cannot be opened or read.
ZIRA_EXPORT bool ReadFileHead(LPCTSTR path, std::vector<BYTE> &out, size_t limit,
                              ULONGLONG *length);

} // namespace zira
