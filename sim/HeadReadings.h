// What a Ricoh head-driver board (driver type 1) measures of its head and reports through its
// microcontroller: the head's temperature, which follows the heater's set point over time on the
// board's clock, and the drive voltage of each of its four channels, as the host last set it
// with the channel's waveform. The host sets the heater by writing the set point (a float at
// word 6144) and running command 1; it reads the temperature (a float at 2052) and the four
// voltages (floats from 2056). Readings are written into the microcontroller's memory only
// between frames, so that no read sees half of an old value and half of a new one.
#pragma once

#include "platform/WinTypes.h"
#include "sim/Microcontroller.h"

#include <array>

namespace boardsim {

class HeadReadings {
public:
    static constexpr WORD kSetPointWord = 6144;
    static constexpr WORD kTemperatureWord = 2052;
    static constexpr WORD kVoltageWord = 2056;
    static constexpr int kChannels = 4;
    static constexpr float kAmbient = 25.0f;         // degrees Celsius, the heater off
    static constexpr double kTimeConstantMs = 30000; // the head's thermal lag

    // A waveform's voltage-range word for channel `channel` of the board: the channel's drive
    // voltage is its low limit (its DAC value in steps of 1/46.5 V, bits 12..21).
    void SetRange(int channel, DWORD word);
    // A command the microcontroller ran at board time `now`.
    void Executed(const Microcontroller &mcu, int command, ULONGLONG now);
    // The readings at board time `now` into the microcontroller's memory.
    void Show(Microcontroller &mcu, ULONGLONG now);

    float Temperature(ULONGLONG now);
    float SetPoint() const { return target_; }
    std::array<float, kChannels> voltage{};

private:
    // The temperature's course starts at the first time the board is asked.
    void Start(ULONGLONG now);

    bool started_ = false;
    ULONGLONG since_ = 0;     // when the set point last changed
    float from_ = kAmbient;   // the temperature then
    float target_ = kAmbient; // where it goes: the set point, or the room with the heater off
};

} // namespace boardsim
