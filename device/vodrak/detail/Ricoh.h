// The Ricoh waveform segment word, shared by both segment exports.
#pragma once

#include "platform/WinTypes.h"

namespace vodrak {

// The segment word of `step` with a slope (or rate) of `rate` (0..31.5) over t time units.
DWORD RicohSegmentWord(UINT step, double rate, bool positive, DWORD t);
// Time units (1/40 of the caller's unit, rounded up from 0.9) between `lowest` and 511.
DWORD RicohSegmentTime(float time, DWORD lowest);

} // namespace vodrak
