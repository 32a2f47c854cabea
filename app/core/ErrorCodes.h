// The error numbers the application shows on its strip and in its start-up: each is also the
// number of its line in the error-text file. A base plus or minus a result stands for a family of
// lines, one a result.
#pragma once

namespace zira {

enum ErrorCode : int {
    kErrNone = 0,
    // The printer waits for the external ready signal.
    kErrWaitingForMedia = 1,
    // Head voltages the operator did not confirm.
    kInitVoltageRefused = 5,
    // The carriage is not at its home.
    kErrNotAtHome = 50,
    // The media measurement failed with a negative result r: kErrMediaNotMeasured - r.
    kErrMediaNotMeasured = 60,
    // A raster file or task the print screen did not take.
    kErrRasterNotTaken = 79,
    // The head height could not be homed on the first power-on.
    kInitHeadHeightNotHomed = 93,
    // The running job cannot print at the speed level asked for.
    kErrSpeedTooHigh = 100,
    // The print manager did not start with a negative result r: kInitManagerFailed - r.
    kInitManagerFailed = 110,
    // The carriage did not reach its home with a negative result r: kInitCarriageFailed - r.
    kInitCarriageFailed = 120,
    // The media encoder check failed with a negative result r: kInitMediaEncoderFailed - r.
    kInitMediaEncoderFailed = 130,
    // The print manager stopped the task with its last error e: kErrPrintStopped - e.
    kErrPrintStopped = 300,
    // The print manager's alarm n: kErrPrintAlarm + n.
    kErrPrintAlarm = 350,
    kErrRollAxesNotReady = 1121,
    kInitWaveformNotLoaded = 1190,
    kInitGreyModeNotSet = 1191,
    kErrHeadOverTemperature = 1999,
};

// The strip line of the reconnection's progress (no error of the file).
inline constexpr int kStripReconnecting = -333;

} // namespace zira
