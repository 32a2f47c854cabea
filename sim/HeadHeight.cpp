/*
 * Turns the carriage card's motor words into runs of the head-height axis and reports that axis's
 * switches back as the card's status bits. Word decodes each word by its class and the card type,
 * keeping the speed and pulse count until a control word's run bit rises. Control then works out
 * the direction and where the run must stop, and starts the Axis. Advance, called as the machine's
 * clock moves, holds the encoder at the zero value while zero-reset is on and settles finished
 * runs. Before SetMechanics installs the unit, no word is taken and Status reads 0.
 */
#include "sim/HeadHeight.h"

#include "device/protocol/BoardProtocol.h"

namespace boardsim {

using namespace boardproto;

// Counts rise as the heads go down, so the upper switch lies at the axis's low end in counts and
// the lower switch at its high end.
AxisMechanics HeadHeightUnit::AxisFor() const {
    AxisMechanics a;
    a.countsPerPulse = mech_.countsPerPulse;
    a.position = mech_.position;
    a.lowLimit = mech_.upperLimit;
    a.highLimit = mech_.lowerLimit;
    a.zeroFrom = mech_.zeroFrom;
    a.zeroTo = mech_.zeroTo;
    return a;
}

// Each call replaces all the mechanics and rebuilds the motor's axis from `now`.
void HeadHeightUnit::SetMechanics(const HeadHeightMechanics &mechanics, ULONGLONG now) {
    mech_ = mechanics;
    installed_ = true;
    motor_.SetMechanics(AxisFor(), now);
}

bool HeadHeightUnit::Word(int cardType, DWORD word, ULONGLONG now) {
    if (!installed_) return false;
    const DWORD cls = WordClass(word);
    const DWORD data = word & kWordDataMask;
    // Set again on every word, because the speed word's form depends on the card type of the word
    // being decoded.
    newerSpeed_ = MotorNewerSet(cardType);
    switch (cls) {
    case WordClass(kMotorWordFactor):
        return true;
    case WordClass(kMotorWordSpeed):
        // The older form is a divisor: a word of 4 gives a quarter of kMotorOlderSpeedBase, and a
        // word of 0 gives speed 0 instead of dividing by zero.
        speed_ = newerSpeed_ ? data : (data ? kMotorOlderSpeedBase / data : 0);
        return true;
    case WordClass(kMotorWordPulses):
        pulses_ = data;
        return true;
    case WordClass(kMotorWordControl):
        Control(data, now);
        return true;
    case WordClass(kMotorWordPosition):
        motor_.LoadEncoder(word & kMotorPositionMask, now);
        return true;
    // Types 6 and 12 turn zero-reset on with a set bit, and type 8 with a clear off bit; for any
    // other card type this class is not a motor word.
    case kClassCardConfig:
        if (cardType == 6 || cardType == 12)
            zeroReset_ = word & kMotorConfigZeroReset;
        else if (cardType == 8)
            zeroReset_ = !(word & kMotorConfigZeroResetOff);
        else
            return false;
        return true;
    case kMotorConfigClassNewer:
        // The newer configuration class is a motor word only for newer-set card types other than 8
        // and 12.
        if (!MotorNewerSet(cardType) || cardType == 8 || cardType == 12) return false;
        zeroReset_ = !(word & kMotorConfigZeroResetOff);
        return true;
    default:
        return false;
    }
}

void HeadHeightUnit::Control(DWORD bits, ULONGLONG now) {
    const DWORD before = control_;
    control_ = bits;
    if (!(bits & kMotorCtlRun)) {
        motor_.Stop(now);
        pressingTop_ = false;
        return;
    }
    // While the run bit stays set, later control words only update control_ and do not restart the
    // motor.
    if (before & kMotorCtlRun) return; // a run is started by the bit's rising edge
    // The direction bit is XORed with the invert bit: direction set with invert clear goes up, and
    // both set goes down.
    const bool up = ((bits & kMotorCtlDirection) != 0) != ((bits & kMotorCtlInvert) != 0);
    // Up the encoder counts down, towards the upper limit, where the motor always stops; down
    // it stops at the lower limit or the lowered detector when the limit function is on.
    LONGLONG stopAt = mech_.upperLimit;
    // A top at higher counts than the upper limit is met first on the way up, so the run ends
    // there instead.
    pressingTop_ = up && mech_.top > stopAt;
    if (pressingTop_) stopAt = mech_.top;
    if (!up) {
        // A downward run without the limit function gets no stop position.
        stopAt = LLONG_MAX;
        if (bits & kMotorCtlLimit) {
            stopAt = mech_.lowerLimit;
            // A lowered detector that touches the media above the lower limit (fewer counts) ends
            // the run there.
            if (detectorLowered_ && mech_.media < stopAt) stopAt = mech_.media;
        }
    }
    motor_.StartTo(now, !up, speed_, pulses_, stopAt);
}

void HeadHeightUnit::SetDetector(bool lowered, ULONGLONG now) {
    (void)now;
    detectorLowered_ = lowered;
}

void HeadHeightUnit::Advance(ULONGLONG from, ULONGLONG now) {
    if (zeroReset_) motor_.HoldAtZero(from, now, mech_.zeroValue);
    motor_.Settle(now);
}

DWORD HeadHeightUnit::Status(int cardType, ULONGLONG now) const {
    if (!installed_) return 0;
    const LONGLONG p = motor_.PositionAt(now);
    DWORD s = 0;
    if (p <= mech_.upperLimit) s |= kMotorUpperLimit;
    if (p >= mech_.zeroFrom && p <= mech_.zeroTo) s |= kMotorZero;
    if (p >= mech_.lowerLimit || (detectorLowered_ && p >= mech_.media)) s |= kMotorLowerOrDetector;
    // While the motor stands pressing the top with pulses left, it is still reported as running;
    // type 12 cards use their own running bit.
    if (motor_.Running(now) || (pressingTop_ && motor_.Remaining(now) > 0))
        s |= cardType == 12 ? kMotorRunningType12 : kMotorRunning;
    return s;
}

} // namespace boardsim
