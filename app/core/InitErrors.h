// The error numbers of the printer's initialisation at start-up: the start-up shows the number
// with its text from the error-text file, so each is also a line of that file.
#pragma once

namespace zira {

enum InitError : int {
    kInitDone = 0,
    // Head voltages the operator did not confirm.
    kInitVoltageRefused = 5,
    // The head height could not be homed on the first power-on.
    kInitHeadHeightNotHomed = 93,
    // The print manager did not start with a negative result r: kInitManagerFailed - r.
    kInitManagerFailed = 110,
    // The carriage did not reach its home with a negative result r: kInitCarriageFailed - r.
    kInitCarriageFailed = 120,
    // The media encoder check failed with a negative result r: kInitMediaEncoderFailed - r.
    kInitMediaEncoderFailed = 130,
    kInitWaveformNotLoaded = 1190,
    kInitGreyModeNotSet = 1191,
};

} // namespace zira
