// One motion axis of the simulated machine: a motor driven by a pulse generator, its mechanics
// (encoder counts per pulse, limit switches at both ends of travel, a zero switch over a band of
// positions) and its encoder. Moves run at constant speed (pulses per second) in time on the
// platform clock; the simulated board has no acceleration ramps, as nothing the host does depends
// on them. A stalled axis keeps running without moving, so that a wait for its end runs out.
//
// Positions are mechanical positions in encoder counts; the encoder reads the mechanical position
// plus an offset that the host loads. Not thread-safe: the board's lock guards it.
#pragma once

#include "platform/WinTypes.h"

#include <climits>

namespace boardsim {

struct AxisMechanics {
    double countsPerPulse = 1.0;
    LONGLONG position = 0;             // the mechanical position at power-up
    LONGLONG lowLimit = LLONG_MIN;     // the low limit switch is active at or below this position
    LONGLONG highLimit = LLONG_MAX;    // the high limit switch at or above this one
    LONGLONG zeroFrom = 1, zeroTo = 0; // the zero switch is active inside [from, to] (none)
};

class Axis {
public:
    // Stops the axis and puts it at the mechanics' position (the encoder offset stays).
    void SetMechanics(const AxisMechanics &mechanics, ULONGLONG now);
    const AxisMechanics &Mechanics() const { return mech_; }

    // A move of `pulses` pulses at `speed` pulses per second, up (counts rise) or down. With
    // `limitStop` the axis stops when it reaches the limit switch it runs towards.
    void Start(ULONGLONG now, bool up, DWORD speed, DWORD pulses, bool limitStop);
    // The same, stopping at `stopAt` when the move reaches it (LLONG_MIN/LLONG_MAX: nowhere).
    void StartTo(ULONGLONG now, bool up, DWORD speed, DWORD pulses, LONGLONG stopAt);
    void Stop(ULONGLONG now);
    // The limit function switched on or off during a move: with it on, the move ends at the
    // limit switch it runs towards.
    void SetLimitStop(bool on, ULONGLONG now);
    // Folds the progress up to `now` into the state (ends a move that is over).
    void Settle(ULONGLONG now);
    void SetStalled(bool stalled, ULONGLONG now);
    // Faults: the motor turns the other way than it is told (from the next move on), and the axis
    // covers `rate` times the distance its pulses ask for (a drifting second motor).
    void SetReversed(bool reversed) { reversed_ = reversed; }
    void SetRate(double rate, ULONGLONG now);

    bool Running(ULONGLONG now) const;
    bool Up() const { return up_; }
    DWORD Remaining(ULONGLONG now) const;
    LONGLONG PositionAt(ULONGLONG now) const;
    // The time at which the running move reaches `position`, when it does by `until`.
    bool TimeAt(LONGLONG position, ULONGLONG until, ULONGLONG *when) const;

    DWORD Encoder(ULONGLONG now) const { return static_cast<DWORD>(PositionAt(now) + offset_); }
    void LoadEncoder(DWORD value, ULONGLONG now);
    // Switch states at `now`: bit 0 low limit, bit 1 high limit, bit 2 zero switch.
    DWORD Switches(ULONGLONG now) const;
    // Zero reset: while the axis stands on its zero switch the encoder is held at `value`; an
    // axis that ran over the switch between `from` and `now` counts on from the edge it left by.
    void HoldAtZero(ULONGLONG from, ULONGLONG now, DWORD value);
    // The encoder reads `value` where the mechanics are at `position`.
    void SetEncoderAt(LONGLONG position, DWORD value) {
        offset_ = static_cast<LONGLONG>(static_cast<LONG>(value)) - position;
    }

private:
    ULONGLONG DoneAt(ULONGLONG now) const; // pulses given since the start
    ULONGLONG EndPulses() const;
    void Fold(ULONGLONG now);

    AxisMechanics mech_;
    LONGLONG startPosition_ = 0; // mechanical position at the start of the move
    ULONGLONG startTime_ = 0;
    DWORD speed_ = 0;
    DWORD pulses_ = 0;
    ULONGLONG limitPulses_ = ~0ull; // pulses to the limit switch when the move stops there
    bool running_ = false;
    bool up_ = false;
    bool stalled_ = false;
    bool reversed_ = false;
    double rate_ = 1.0;
    LONGLONG offset_ = 0; // encoder minus mechanical position
};

} // namespace boardsim
