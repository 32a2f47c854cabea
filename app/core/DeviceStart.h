// The printer's start-up sequence: connect the board, read its device parameter block, load the
// configuration files, hand the parameters to the print manager and initialise the printer. Each
// step is told to a sink (the main window's start-up list is one); without a main window the
// application runs it on its own thread.
#pragma once

#include "platform/String.h"
#include "platform/WinTypes.h"

class CZIRAApp;

namespace zira {

// States of a step.
inline constexpr int kStepFailed = 1;
inline constexpr int kStepRunning = 3;
inline constexpr int kStepDone = 4;

class StartupSink {
public:
    virtual ~StartupSink() = default;
    // A step starts: the text of string `textId`; returns the step's line.
    virtual int BeginStep(UINT textId) = 0;
    // The step's end: kStepDone or kStepFailed.
    virtual void EndStep(int line, int state) = 0;
    // A line of its own in red: a warning of the configuration, the error of the initialisation.
    virtual void AddAlert(const CString &text) = 0;
};

// Runs the sequence (`sink` may be null): 0 when the printer was initialised, else the error
// number of the initialisation (the board that did not connect fails there too). `window` (may be
// null) gets the USB layer's device-change notices from the connection on.
ZIRA_EXPORT int RunDeviceStart(CZIRAApp &app, StartupSink *sink, HWND window = nullptr);

} // namespace zira
