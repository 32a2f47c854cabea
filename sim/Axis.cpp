/*
 * Simulates a motor axis without stepping it: a move is held as a start time and position, a
 * speed, a pulse count and a direction. The position at any moment is derived as the start
 * position plus the pulses given since then, times countsPerPulse and rate. Each call that changes
 * the move (Start, Stop, SetRate, SetStalled, SetLimitStop) first settles or folds the progress up
 * to now, so the new settings apply only from that moment. A limit stop is held as a pulse count
 * to the limit position, which caps the move alongside the requested pulses. The encoder offset
 * and the switch bits are derived from the same position.
 */
#include "sim/Axis.h"

#include <algorithm>
#include <cmath>

namespace boardsim {

// Stopping first ends any move, and the mechanics' own position then replaces wherever the axis
// was. A countsPerPulse that is zero, negative or NaN becomes 1, since later code divides by it.
void Axis::SetMechanics(const AxisMechanics &mechanics, ULONGLONG now) {
    Stop(now);
    mech_ = mechanics;
    if (!(mech_.countsPerPulse > 0)) mech_.countsPerPulse = 1.0;
    startPosition_ = mech_.position;
    startTime_ = now;
}

// Returns 0 when idle, stalled or at the start time; otherwise elapsed milliseconds times speed,
// over 1000, capped at the move's end. For example, speed 2000 for 250 ms gives 500 pulses.
ULONGLONG Axis::DoneAt(ULONGLONG now) const {
    if (!running_ || stalled_ || now <= startTime_) return 0;
    const ULONGLONG given = (now - startTime_) * speed_ / 1000;
    return std::min(given, EndPulses());
}

// A move ends at whichever comes first, the requested pulses or the pulses to the limit position.
ULONGLONG Axis::EndPulses() const {
    return std::min<ULONGLONG>(pulses_, limitPulses_);
}

// The small epsilon keeps a product like 2.9999999999 from flooring to 2; otherwise, partial
// counts are dropped. For example, 10 pulses × 0.5 × rate 1 moves 5 counts.
LONGLONG Axis::PositionAt(ULONGLONG now) const {
    const double moved = static_cast<double>(DoneAt(now)) * mech_.countsPerPulse * rate_;
    const LONGLONG counts = std::llround(std::floor(moved + 1e-9));
    return up_ ? startPosition_ + counts : startPosition_ - counts;
}

// A stalled axis still counts as running, though it gives no pulses until the stall ends.
bool Axis::Running(ULONGLONG now) const {
    return running_ && (stalled_ || DoneAt(now) < EndPulses());
}

// Counts against the requested pulses only; a limit that ends the move early is not taken into
// account.
DWORD Axis::Remaining(ULONGLONG now) const {
    return static_cast<DWORD>(pulses_ - std::min<ULONGLONG>(pulses_, DoneAt(now)));
}

// Inverts PositionAt. Distance over counts per pulse is rounded up to pulses, then pulses are
// turned into the first millisecond by ceiling division. For example, 10 counts at 0.5 per pulse
// need 20 pulses, which is 20 ms at speed 1000. It returns false if the position lies behind the
// start or past the move's end, or is reached after until.
bool Axis::TimeAt(LONGLONG position, ULONGLONG until, ULONGLONG *when) const {
    if (!running_ || stalled_ || speed_ == 0) return false;
    const LONGLONG distance = up_ ? position - startPosition_ : startPosition_ - position;
    if (distance < 0) return false;
    const ULONGLONG pulses = static_cast<ULONGLONG>(
        std::ceil(static_cast<double>(distance) / (mech_.countsPerPulse * rate_) - 1e-9));
    if (pulses > EndPulses()) return false;
    // The first millisecond at which that many pulses have been given.
    const ULONGLONG t = startTime_ + (pulses * 1000 + speed_ - 1) / speed_;
    if (t > until) return false;
    *when = t;
    return true;
}

// The limit is taken on the side the axis actually turns toward after reversal. Without limitStop,
// a sentinel value means no limit.
void Axis::Start(ULONGLONG now, bool up, DWORD speed, DWORD pulses, bool limitStop) {
    const bool turns = up != reversed_;
    const LONGLONG limit = !limitStop ? (turns ? LLONG_MAX : LLONG_MIN)
                                      : (turns ? mech_.highLimit : mech_.lowLimit);
    StartTo(now, up, speed, pulses, limit);
}

// Settling first fixes a finished move's end position; a move still running is replaced from its
// current point. Zero pulses leaves the axis idle. If there is no room to the stop position,
// limitPulses_ becomes 0, and the final Settle ends the move at once.
void Axis::StartTo(ULONGLONG now, bool up, DWORD speed, DWORD pulses, LONGLONG stopAt) {
    Settle(now);
    startPosition_ = PositionAt(now);
    startTime_ = now;
    speed_ = speed;
    pulses_ = pulses;
    up_ = up != reversed_;
    running_ = pulses > 0;
    limitPulses_ = ~0ull;
    if (stopAt != LLONG_MAX && stopAt != LLONG_MIN) {
        const LONGLONG room = up_ ? stopAt - startPosition_ : startPosition_ - stopAt;
        limitPulses_ = room <= 0 ? 0
                                 : static_cast<ULONGLONG>(std::ceil(
                                       static_cast<double>(room) / (mech_.countsPerPulse * rate_) -
                                       1e-9));
    }
    Settle(now);
}

// Folding first counts the limit's room from the current position. The limit is cleared and then
// recomputed only when on is set and the side has a real limit.
void Axis::SetLimitStop(bool on, ULONGLONG now) {
    Fold(now);
    if (!running_) return;
    limitPulses_ = ~0ull;
    const LONGLONG limit = up_ ? mech_.highLimit : mech_.lowLimit;
    if (!on || limit == LLONG_MAX || limit == LLONG_MIN) return;
    const LONGLONG room = up_ ? limit - startPosition_ : startPosition_ - limit;
    limitPulses_ = room <= 0 ? 0
                             : static_cast<ULONGLONG>(std::ceil(
                                   static_cast<double>(room) / (mech_.countsPerPulse * rate_) - 1e-9));
    Settle(now);
}

// The pulses already given are deducted, so Remaining and a later move see only what was left.
void Axis::Stop(ULONGLONG now) {
    if (!running_) return;
    const LONGLONG position = PositionAt(now);
    pulses_ -= static_cast<DWORD>(std::min<ULONGLONG>(pulses_, DoneAt(now)));
    startPosition_ = position;
    startTime_ = now;
    running_ = false;
}

// Only pulses up to the end are deducted, so a move cut short by a limit leaves its unreached
// pulses in pulses_.
void Axis::Settle(ULONGLONG now) {
    if (running_ && !stalled_ && DoneAt(now) >= EndPulses()) {
        const ULONGLONG end = EndPulses();
        const LONGLONG position = PositionAt(now);
        pulses_ -= static_cast<DWORD>(std::min<ULONGLONG>(pulses_, end));
        startPosition_ = position;
        startTime_ = now;
        running_ = false;
    }
}

// Folds the progress so far into the move, which goes on from here.
void Axis::Fold(ULONGLONG now) {
    // DoneAt never exceeds EndPulses, which is at most pulses_, so the subtraction below cannot go
    // below zero. startTime_ is reset even when idle, so elapsed time is always counted from the
    // last change.
    Settle(now);
    if (running_) {
        const LONGLONG position = PositionAt(now);
        const ULONGLONG done = DoneAt(now);
        pulses_ -= static_cast<DWORD>(done);
        if (limitPulses_ != ~0ull) limitPulses_ -= std::min(limitPulses_, done);
        startPosition_ = position;
    }
    startTime_ = now;
}

void Axis::SetStalled(bool stalled, ULONGLONG now) {
    if (stalled == stalled_) return;
    // Folding counts the progress made before the change; while stalled, DoneAt gives 0, so time
    // spent stalled moves nothing.
    Fold(now);
    stalled_ = stalled;
}

void Axis::SetRate(double rate, ULONGLONG now) {
    // A rate that is zero, negative or NaN is taken as 1.
    if (!(rate > 0)) rate = 1.0;
    Fold(now);
    // The pulses to a stop position shrink or grow with the distance each covers.
    if (running_ && limitPulses_ != ~0ull)
        limitPulses_ = static_cast<ULONGLONG>(std::ceil(static_cast<double>(limitPulses_) * rate_ / rate));
    // For example, 100 pulses left to the limit at rate 1 become ceil(100 × 1 / 2) = 50 at rate 2.
    rate_ = rate;
}

void Axis::HoldAtZero(ULONGLONG from, ULONGLONG now, DWORD value) {
    // A zero window with zeroFrom above zeroTo turns this off.
    if (mech_.zeroFrom > mech_.zeroTo) return;
    const LONGLONG p0 = PositionAt(from), p1 = PositionAt(now);
    // If the axis ends inside the window, the encoder is set there. If it passed through between
    // from and now, it is set at the edge crossed last: zeroFrom when moving down, zeroTo when
    // moving up.
    if (p1 >= mech_.zeroFrom && p1 <= mech_.zeroTo) {
        SetEncoderAt(p1, value);
        return;
    }
    if (std::min(p0, p1) > mech_.zeroTo || std::max(p0, p1) < mech_.zeroFrom) return;
    SetEncoderAt(p1 < p0 ? mech_.zeroFrom : mech_.zeroTo, value);
}

void Axis::LoadEncoder(DWORD value, ULONGLONG now) {
    // The value is read as a signed 32-bit number, so 0xFFFFFFFF loads -1. The offset makes the
    // encoder read that value at the current position.
    offset_ = static_cast<LONGLONG>(static_cast<LONG>(value)) - PositionAt(now);
}

// Bit 1 is set at or below the low limit, bit 2 at or above the high limit, and bit 4 inside the
// zero window; more than one bit can be set at once.
DWORD Axis::Switches(ULONGLONG now) const {
    const LONGLONG p = PositionAt(now);
    DWORD bits = 0;
    if (p <= mech_.lowLimit) bits |= 1;
    if (p >= mech_.highLimit) bits |= 2;
    if (p >= mech_.zeroFrom && p <= mech_.zeroTo) bits |= 4;
    return bits;
}

} // namespace boardsim
