// What the print control of the application object asks of the main window while it runs a
// task: the print buttons and the run-information line, the work view's progress, the job list's
// rows and the start of its next task, the print record and the operator's dialogs of the job and
// the media.
// The main window implements it and registers itself with CZIRAApp::SetPrintScreenLink while its
// print screen exists; without it the application has no main window to print from and the
// engine messages change nothing.
#pragma once

#include "app/core/PrintRecord.h"
#include "engine/print/PrintTaskItem.h"
#include "platform/WinTypes.h"

#include <functional>

namespace zira {

// What came of a start of the job list's next task: no task to start, a task chosen but not
// started (the wait for the machine was given up, or the print control refused it), or started.
enum class NextTaskStart { None, NotStarted, Started };

// The values the media-thickness dialog starts from; what the operator changed comes back in them.
struct MediaThicknessQuestion {
    FLOAT headHeight = 0;      // the media-head height, mm
    FLOAT printGap = 0;        // mm above the media
    FLOAT detectionHeight = 0; // mm
    INT32 moveToStart = 0;     // the dialog moves the heads to the print start
};

// The media measured by the machine, as the media dialog shows it; what the operator changed
// comes back in it.
struct MaterialInfoQuestion {
    INT32 withThickness = 0;
    FLOAT leftEdge = 0;  // mm
    FLOAT width = 0;     // mm
    FLOAT thickness = 0; // mm
};

class PrintScreenLink {
public:
    virtual ~PrintScreenLink() = default;

    // ---- The main window ----
    // Jogging the axes from the keys is allowed (1) or not (0).
    virtual void EnableJog(int flag) = 0;
    // The run buttons for the print status: 0 idle, 1 printing, 2 paused.
    virtual void SetButtonsForPrintStatus(int status) = 0;
    // Line 0 of the run-information control for the task (null: idle).
    virtual void ShowTaskStatus(const tag_PRINT_TASKITEM *task) = 0;
    // The print origin shown again: bit 0 the work view, bit 1 the calibration page.
    virtual void UpdateOriginDisplay(int mask) = 0;
    // The speed level chosen in the work view, limited to 3; the level taken.
    virtual int SelectWorkViewPasses(int level) = 0;
    // The message strip emptied.
    virtual void ClearMessages() = 0;
    // A job's record: into the print record file and the report window.
    virtual void AddPrintRecord(const tag_PRINT_RECORD &record) = 0;

    // ---- The work view ----
    virtual void ShowTask(const tag_PRINT_TASKITEM *task) = 0;
    // what: bit 0 the state (0 idle, 1 printing, 2 paused, 3 stopped, 4 finished: told after the
    // idle state of a job that ran to its end), bit 1 the progress figures.
    virtual void UpdatePrintProgress(int state, int pass, FLOAT rate, FLOAT length, UINT32 seconds,
                                     int what) = 0;

    // ---- The job list ----
    // A file added (through the print dialog, or quickly with the last job's settings): TRUE when
    // a row was added.
    virtual BOOL AddTask(LPCTSTR path, LPCTSTR secondPath, BOOL start, BOOL quick) = 0;
    // A task record appended as a row, which then owns it; FALSE for none.
    virtual BOOL AddTaskItem(tag_PRINT_TASKITEM *task) = 0;
    // Chooses the task to start next (restart: row 0), then, when ready is given, waits for it
    // (false: the task stays queued) and starts it through the job list's own door.
    virtual NextTaskStart StartNextTask(BOOL restart, BOOL skipMediaQuestion,
                                        const std::function<bool()> &ready) = 0;
    // A row's task started out of turn (a chart a page prints): FALSE when it is no row or was
    // not started.
    virtual BOOL StartTask(tag_PRINT_TASKITEM *task) = 0;
    // The state of the task's row: 0 waiting, 1 printing (value: the extra run), 2 paused,
    // 3 stopped, 4 finished (force: removed even with copies left).
    virtual void UpdateTaskState(tag_PRINT_TASKITEM *task, int state, int value, int force) = 0;
    // The printed time of the running job, in seconds.
    virtual UINT32 GetPrintSeconds() = 0;

    // ---- The operator's dialogs ----
    // The wait for the machine's work-ready input: TRUE when it came, FALSE when cancelled.
    virtual BOOL WaitWorkReady() = 0;
    // The media-thickness dialog: TRUE when it ended with OK.
    virtual BOOL ShowMediaThickness(MediaThicknessQuestion &question) = 0;
    // The measured media: TRUE when it ended with OK.
    virtual BOOL ShowMaterialInfo(MaterialInfoQuestion &question) = 0;
    // The media-head page shows the head height over the media (mm), when it exists.
    virtual void SetHeadHeight(FLOAT height) = 0;
};

} // namespace zira
