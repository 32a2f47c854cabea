// The roll-clip wiper of the simulated machine: a clip on a loop that the third axis (axis 2)
// turns under the heads. The cleaner's home input (register 1 bit 9) is active while the clip
// passes its home sensor, once a turn. It records each time the clip leaves its home and comes
// back, with the carriage's position and the cleaner output at that moment, so that a test sees
// where and how often the heads were wiped. Not thread-safe: the board's lock guards it.
#pragma once

#include "sim/Axis.h"

#include <vector>

namespace boardsim {

struct RollClipMechanics {
    LONGLONG turn = 2000;                // axis 2 counts per turn of the loop
    LONGLONG homeFrom = 0, homeTo = 100; // the home sensor's band within a turn
};

struct RollClipEvent {
    bool home;         // came back to its home (false: left it)
    LONGLONG carriage; // the carriage's mechanical position
    bool cleanerOn;
};

class RollClip {
public:
    void Install(const RollClipMechanics &mechanics, const Axis &clip, ULONGLONG now);
    bool Installed() const { return installed_; }
    bool Home(const Axis &clip, ULONGLONG now) const;
    // Follows the clip from where it stood at the last call to `now`.
    void Track(const Axis &clip, const Axis &carriage, bool cleanerOn, ULONGLONG now);
    const std::vector<RollClipEvent> &Events() const { return events_; }

private:
    bool InBand(LONGLONG position) const;

    RollClipMechanics mech_;
    bool installed_ = false;
    LONGLONG at_ = 0; // the clip's position at the last call
    std::vector<RollClipEvent> events_;
};

} // namespace boardsim
