// The print control's operations that the main window starts from its buttons and menu: the job
// list's first task, the stop of a task, a RIP's task, the voltage refresh of the status poll and
// the chart prints. Until the print control is complete they do the least that is safe: nothing
// starts a print, the stop asks and stops the print manager, the refresh reports success.
#pragma once

#include "platform/WinTypes.h"

class CZIRAApp;

namespace zira {

ZIRA_EXPORT void StartFirstQueuedTask(CZIRAApp &app);
ZIRA_EXPORT BOOL StopPrintTask(CZIRAApp &app, BOOL stopQueue);
ZIRA_EXPORT BOOL StartRipCallTask(CZIRAApp &app, const void *request);
ZIRA_EXPORT BOOL RefreshVtData(CZIRAApp &app);
ZIRA_EXPORT BOOL MeasureMedia(CZIRAApp &app, int withThickness);
ZIRA_EXPORT BOOL PrintStepChart(CZIRAApp &app, int index);
ZIRA_EXPORT BOOL PrintParallelismChart(CZIRAApp &app, int a, int b, int c);
ZIRA_EXPORT BOOL PrintHeadStatus(CZIRAApp &app, int a, int b, int c);
ZIRA_EXPORT BOOL PrintColorCalibChart(CZIRAApp &app, int a, int b, int c, int d);
ZIRA_EXPORT BOOL PrintBidirChart(CZIRAApp &app, int level, int b, int c);

} // namespace zira
