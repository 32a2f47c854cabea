// The job list's hand on the application's tasks: the task numbers, the start and stop of a task
// and of the queue, a file added to the queue, the resume point of a job the program lost, the
// cycle mode and the image files' filter. The application object implements it.
#pragma once

#include "platform/String.h"
#include "platform/WinTypes.h"

struct tag_PRINT_TASKITEM;

namespace zira {

class ZIRA_EXPORT JobControl {
public:
    // The number the next task takes, and the one a new task took (the next follows it).
    virtual UINT32 GetNextTaskID() const = 0;
    virtual void CommitTaskID(UINT32 id) = 0;
    // Completes the task from the settings and hands it to the print manager: TRUE when it was
    // accepted.
    virtual BOOL StartPrintTask(tag_PRINT_TASKITEM *task, BOOL skipMediaQuestion) = 0;
    // Asks the operator, then stops the running task (and with stopQueue the queue after it).
    virtual BOOL StopPrintTask(BOOL stopQueue) = 0;
    // No next task starts after the one that prints.
    virtual void StopQueue() = 0;
    // TRUE when a row was added (with start, through the print dialog unless quick).
    virtual BOOL AddFileToQueue(LPCTSTR path, LPCTSTR secondPath, BOOL start, BOOL quick) = 0;
    // The task made a resume of the job the program was printing when it ended without its end:
    // FALSE when no point is kept. WriteResumePoint(0, 0) forgets the point.
    virtual BOOL TakeResumePoint(tag_PRINT_TASKITEM *task) = 0;
    virtual void WriteResumePoint(int step, int pass) = 0;
    // The job list cycles its rows (the OEM's MultiTaskCycle).
    virtual bool CycleMode() const = 0;
    // The open dialogs' filter of the image files the first image source reads (BuildFileFilter
    // makes it again: FALSE without a first image source).
    virtual CString FileFilter() const = 0;
    virtual BOOL BuildFileFilter() = 0;

protected:
    ~JobControl() = default;
};

} // namespace zira
