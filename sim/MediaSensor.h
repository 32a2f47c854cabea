// The media sensor on the simulated carriage: it sees media between two carriage positions (the
// media's edges, in the carriage's mechanical counts), and the board latches the carriage encoder
// at each change of what it sees, at the edge itself however fast the carriage passes it. A
// machine without media on the table (the default) never changes the sensor.
// Not thread-safe: the board's lock guards it.
#pragma once

#include "sim/Axis.h"

namespace boardsim {

class MediaSensor {
public:
    // Media from `from` to `to` (either order); from == to: no media.
    void LayMedia(LONGLONG from, LONGLONG to);
    // Follows the carriage from `before` to `now`: latches the encoder at the last edge passed.
    void Track(const Axis &carriage, ULONGLONG before, ULONGLONG now);
    bool Sees(const Axis &carriage, ULONGLONG now) const;
    DWORD Latched() const { return latched_; }

private:
    bool Covers(LONGLONG position) const { return position >= low_ && position <= high_ && low_ < high_; }

    LONGLONG low_ = 0, high_ = 0;
    DWORD latched_ = 0;
};

} // namespace boardsim
