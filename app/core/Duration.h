// Elapsed time between two local wall-clock times, with the real calendar (month lengths, leap
// years, the turn of the year), as the print records and the usage statistics show it.
#pragma once

#include "platform/WinTypes.h"

namespace zira {

// Seconds from start to end (milliseconds ignored); 0 when end lies before start or either date
// is not a date.
ZIRA_EXPORT INT64 ElapsedSeconds(const SYSTEMTIME &start, const SYSTEMTIME &end);

} // namespace zira
