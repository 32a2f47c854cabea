// What the application object asks of its main window. The main window implements it and
// registers itself with CZIRAApp::SetWindowLink while it lives; without a link the application
// runs without a main window (headless start, tests) and the calls that need one do nothing.
#pragma once

#include "app/core/DeviceOperation.h"
#include "platform/WinTypes.h"

namespace zira {

class AppWindowLink {
public:
    virtual ~AppWindowLink() = default;

    // A status message in the message strip (level 0..3; no text: the code's error text).
    virtual void AddStatusMessage(int level, int code, LPCTSTR text) = 0;
    // Redisplay of the print origin: bit 0 the work view, bit 1 the calibration page.
    virtual void RefreshOriginDisplay(int mask) = 0;
    // The motion page of the maintenance view shows the step factor again.
    virtual void UpdateMaintStepValue(FLOAT stepFactor) = 0;
    // The print options and maintenance views read their fields again (the parameters changed
    // as a whole, as after a backup load).
    virtual void RefreshParameterViews() = 0;
    // The roll button follows the print manager's roll mode.
    virtual void SyncRollModeButton() = 0;
    // The voltage page shows the name of the waveform in use.
    virtual void SetWaveInfo(LPCTSTR name) = 0;
    // The main window takes input again (before a question during the start-up).
    virtual void EnableMainWindow() = 0;
    // A long device operation behind its wait dialog, run modally on the calling thread.
    virtual DeviceOperationResult RunDeviceOperation(const DeviceOperation &operation) = 0;
    // The program is to end without its operator (CZIRAApp::RequestEnd): the exit work runs
    // with no question asked.
    virtual void EndUnattended() {}
};

} // namespace zira
