/*
 * Free-function forms of the print control operations. All of them except StopPrintTask return
 * fixed results and leave the application untouched.
 */
#include "app/core/PrintControlCalls.h"

#include "app/core/MsgBoxDlg.h"
#include "app/core/ZIRAApp.h"
#include "app/res/MainRes.h"
#include "platform/MessageBox.h"

namespace zira {

void StartFirstQueuedTask(CZIRAApp &) {}

// It always asks first. On yes it sets the flag that the task's end reads to keep the next queued
// task from starting, then stops the print manager.
BOOL StopPrintTask(CZIRAApp &app, BOOL stopQueue) {
    if (ShowMsgBox(stopQueue ? IDS_ASK_STOP_QUEUE : IDS_ASK_STOP_TASK,
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return FALSE;
    app.m_stopQueue = stopQueue ? 1 : 0;
    app.m_ktx.StopPrint();
    return TRUE;
}

BOOL StartRipCallTask(CZIRAApp &, const void *) {
    return FALSE;
}

BOOL RefreshVtData(CZIRAApp &) {
    return TRUE;
}

BOOL MeasureMedia(CZIRAApp &, int) {
    return FALSE;
}

BOOL PrintStepChart(CZIRAApp &, int) {
    return TRUE;
}

BOOL PrintParallelismChart(CZIRAApp &, int, int, int) {
    return FALSE;
}

BOOL PrintHeadStatus(CZIRAApp &, int, int, int) {
    return FALSE;
}

BOOL PrintColorCalibChart(CZIRAApp &, int, int, int, int) {
    return FALSE;
}

BOOL PrintBidirChart(CZIRAApp &, int, int, int) {
    return FALSE;
}

} // namespace zira
