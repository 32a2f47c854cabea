// Calendar time. Calendar time is the wall clock (traces carry the operator's local time), not
// the scaled clock of Clock.h.
#pragma once

#include "platform/WinTypes.h"

// The local date and time (the time zone of the process).
void GetLocalTime(LPSYSTEMTIME time);
// The date and time in UTC.
void GetSystemTime(LPSYSTEMTIME time);
