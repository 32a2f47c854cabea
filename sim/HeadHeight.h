// The head-height unit of the simulated machine: the carriage vertical motor that the carriage
// card drives (its motor words, status word 1 and the remaining count of status word 4, the
// position in a card information word), and the retractable detector that trips when, lowered,
// it touches the media.
//
// Positions are encoder counts that rise as the heads go down; the motor's direction 1 raises
// the heads. At the top are the upper limit switch and, just below it, the zero switch; with
// zero-reset on, the encoder reads the zero value while the heads are on the zero switch. At the
// bottom is the lower limit switch, which shares its state bit with the tripped detector. The
// motor always stops at the upper limit; with the limit function on it also stops where the
// lower limit (or the lowered detector) trips. Above the upper limit may lie the mechanical top:
// a motor that runs into it stands there, still running, until it is stopped. A machine without the unit (not installed) leaves
// the card's words and status alone. Not thread-safe: the board's lock guards it.
#pragma once

#include "sim/Axis.h"

namespace boardsim {

struct HeadHeightMechanics {
    double countsPerPulse = 1.0;
    LONGLONG position = 0x8000;         // mechanical position at power-up
    LONGLONG upperLimit = 0x8000 - 200; // the upper limit switch at or above (below in counts)
    LONGLONG zeroFrom = 0x8000 - 200, zeroTo = 0x8000; // the zero switch
    LONGLONG lowerLimit = LLONG_MAX;    // the lower limit switch at or below this
    LONGLONG media = LLONG_MAX;         // where the lowered detector touches the media
    LONGLONG top = LLONG_MIN;           // the mechanical end: a motor run into it keeps running
    DWORD zeroValue = 0x8000;           // the encoder's value at the zero switch
};

class HeadHeightUnit {
public:
    // State bits of status word 1.
    static constexpr DWORD kUpperLimit = 0x80, kZero = 0x20, kLower = 0x40;

    // Installs the unit; until then it answers no word and reports nothing.
    void SetMechanics(const HeadHeightMechanics &mechanics, ULONGLONG now);
    bool Installed() const { return installed_; }
    const HeadHeightMechanics &Mechanics() const { return mech_; }
    Axis &Motor() { return motor_; }

    // A word of the carriage card; false when it is no motor word. `cardType` tells the
    // configuration word's layout and the speed word's form.
    bool Word(int cardType, DWORD word, ULONGLONG now);
    // The detector output of the card's output word.
    void SetDetector(bool lowered, ULONGLONG now);
    bool DetectorLowered() const { return detectorLowered_; }

    // Folds the motion up to `now` (the zero switch's encoder reset) from `from` on.
    void Advance(ULONGLONG from, ULONGLONG now);
    DWORD Status(int cardType, ULONGLONG now) const;
    DWORD Remaining(ULONGLONG now) const { return motor_.Remaining(now); }
    DWORD Encoder(ULONGLONG now) const { return motor_.Encoder(now); }
    LONGLONG Position(ULONGLONG now) const { return motor_.PositionAt(now); }

private:
    void Control(DWORD word, ULONGLONG now);
    AxisMechanics AxisFor() const;

    HeadHeightMechanics mech_;
    Axis motor_;
    DWORD speed_ = 0, pulses_ = 0;
    DWORD control_ = 0;
    bool installed_ = false;
    bool pressingTop_ = false; // the run ends at the mechanical top, the motor still turning
    bool newerSpeed_ = true;
    bool zeroReset_ = false;
    bool detectorLowered_ = false;
};

} // namespace boardsim
