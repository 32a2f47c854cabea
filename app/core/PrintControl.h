// The prints a page starts itself: the calibration charts, the step calibration and the nozzle
// status, whether a task prints or starts now, and the image sources' turns. The application
// object implements it.
#pragma once

#include "platform/WinTypes.h"

namespace zira {

class ImageSourceLease;

class ZIRA_EXPORT PrintControl {
public:
    // FALSE when refused or not started.
    virtual BOOL PrintParallelismChart(int grey, int variant, int alternative) = 0;
    virtual BOOL PrintHeadYOffsetChart(int grey) = 0;
    virtual BOOL PrintColorCalibChart(int variant, int level, int grey, int alternative) = 0;
    virtual BOOL PrintBidirChart(int level, int grey, int alternative) = 0;
    virtual BOOL PrintStepChart(int index) = 0;
    virtual BOOL StartStepCalibration(int passIndex) = 0;
    virtual BOOL PrintHeadStatus(int grey, int level, int direction) = 0;

    // A task prints or is being started.
    virtual bool TaskActive() const = 0;
    virtual ImageSourceLease &ImageSourceTurn(int index) = 0;

protected:
    ~PrintControl() = default;
};

} // namespace zira
