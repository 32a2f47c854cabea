// The prints a page starts itself: the calibration charts, the step calibration and the nozzle
// status, whether a task prints or starts now, the speed level and direction of the print, and
// the image sources with their turns. The application object implements it.
#pragma once

#include "platform/WinTypes.h"

class CImgDataSrc;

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
    // A task prints.
    virtual bool Printing() const = 0;
    // The speed level (0..2; FALSE when refused: too fast for the task that prints) and the
    // direction (0 both, 1 and 2 one way) of the printing from now on.
    virtual BOOL SetPrintSpeed(int level) = 0;
    virtual BOOL SetUniDirection(int selection) = 0;
    // The image sources (0 the first, 1 the second; null when not loaded) and their turns.
    virtual CImgDataSrc *ImageSource(int index) const = 0;
    virtual ImageSourceLease &ImageSourceTurn(int index) = 0;

protected:
    ~PrintControl() = default;
};

} // namespace zira
