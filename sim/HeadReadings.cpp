/*
 * Holds what a Ricoh head-driver board reads of its head: drive voltages taken from range words,
 * and a temperature that moves exponentially from its last value toward the heater's target.
 * Executed starts a new course when command 1 runs, and Show writes the readings into the
 * microcontroller's memory as pairs of 16-bit words.
 */
#include "sim/HeadReadings.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace boardsim {

namespace {

// The float's four bytes are copied unchanged into two words, in memory order.
std::vector<WORD> FloatWords(float value) {
    WORD words[2];
    std::memcpy(words, &value, sizeof words);
    return {words[0], words[1]};
}

} // namespace

void HeadReadings::SetRange(int channel, DWORD word) {
    if (channel < 0 || channel >= kChannels) return;
    // Bits 12..21 carry the DAC value; for example, 465 gives 465 / 46.5 = 10.0 V.
    const DWORD dac = (word >> 12) & 0x3FF;
    voltage[static_cast<size_t>(channel)] = static_cast<float>(dac / 46.5);
}

void HeadReadings::Start(ULONGLONG now) {
    if (started_) return;
    started_ = true;
    since_ = now;
}

float HeadReadings::Temperature(ULONGLONG now) {
    Start(now);
    // If the clock reads earlier than since_, the elapsed time counts as 0.
    const double elapsed = now > since_ ? static_cast<double>(now - since_) : 0.0;
    // With from 25 and target 45, after one time constant (30 s) the reading is 45 − 20·e⁻¹ ≈
    // 37.6.
    return static_cast<float>(target_ + (from_ - target_) * std::exp(-elapsed / kTimeConstantMs));
}

void HeadReadings::Executed(const Microcontroller &mcu, int command, ULONGLONG now) {
    if (command != 1) return;
    float setPoint = 0;
    const std::vector<WORD> words = mcu.Words(kSetPointWord, 2);
    std::memcpy(&setPoint, words.data(), sizeof setPoint);
    // The heater only heats: a set point at or below the room's (or none) leaves the head at it.
    const float target = setPoint > kAmbient ? setPoint : kAmbient;
    // The current reading becomes the new start before since_ moves, so a change of set point
    // causes no jump.
    from_ = Temperature(now);
    since_ = now;
    target_ = target;
}

void HeadReadings::Show(Microcontroller &mcu, ULONGLONG now) {
    mcu.SetWords(kTemperatureWord, FloatWords(Temperature(now)));
    for (int c = 0; c < kChannels; ++c)
        mcu.SetWords(static_cast<WORD>(kVoltageWord + 2 * c),
                     FloatWords(voltage[static_cast<size_t>(c)]));
}

} // namespace boardsim
