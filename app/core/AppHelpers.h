// The small helpers the whole application shares: the byte sum of its record files, dots to
// millimetres (the device controller's conversions, so the screens show what the machine uses),
// millimetres to the unit the operator chose, and the always-true predicate.
#pragma once

#include "records/Units.h"
#include "platform/WinTypes.h"

#include <cstddef>

using ktx::DotsToMm;
using ktx::DotsToMmTenths;

// Sum of the bytes modulo 2^32 (0 for length 0).
ZIRA_EXPORT UINT32 ComputeByteSum(const void *buffer, size_t length);

// Display units: 1 inch, 2 mil (1/1000 inch); any other unit is millimetres. Single precision.
ZIRA_EXPORT FLOAT MmToUiUnit(FLOAT mm, int unit);
ZIRA_EXPORT FLOAT UiUnitToMm(FLOAT value, int unit);

namespace zira {
// A task's name from its raster's path: the file-name part (after the last separator), cut before
// the first "." from its second character on, within size - 1 bytes; the rest of name is zeroed.
ZIRA_EXPORT void TaskNameOf(const char *path, char *name, size_t size);
} // namespace zira

// 1: the answer of the checks and entry points that cannot fail.
ZIRA_EXPORT BOOL AlwaysTrue();
