// The Ricoh segment planner: turns one pulse of a Ricoh gray table into the board's waveform
// segments (slope in volts per microsecond, time in microseconds). The board answers every
// segment with the rounding it made (a level correction), which later empty segments take back.
#pragma once

#include "formats/GhWaveCfg.h"

#include <functional>

namespace ktx {

inline constexpr UINT32 kRicohLastSegment = 0x1000; // flag of a pulse's last segment in the index

struct RicohSegment {
    UINT32 index; // pulse x segments + segment, with kRicohLastSegment on the last
    float slope;
    float time;
};

// Plans pulse p of a waveform on a driver of `segments` segments per pulse (8 or 16) for the
// channel voltage v. compact: the pulse holds sixteen-step compact tables. level is the level
// reached so far on the channel (v before the first pulse); send takes a segment and returns the
// board's correction for it.
void PlanRicohPulse(const tag_GHPULSE &pulse, int p, int segments, bool compact, float v,
                    float &level, const std::function<float(const RicohSegment &)> &send);

} // namespace ktx
