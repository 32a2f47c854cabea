// The job queue behind the print screen's job list: the queued tasks in their rows, the row the
// engine works on, the printing clock, the quick-add template and the history of finished raster
// jobs (kept in "LogFile/history.dat", written at every change). The list view shows it; the
// print control drives it through UpdateTaskState with the task it runs, so a chart or RIP-call
// task that is not row 0 never retires another row.
#pragma once

#include "app/core/AppServices.h"
#include "app/core/PrintScreenLink.h"
#include "app/workspace/HistoryFile.h"

#include <functional>
#include <string>
#include <vector>

namespace zira {

// The list item's data (32 bytes): when the row was added, and the task the row owns.
struct tag_QUEUE_ROW {
    SYSTEMTIME added; // local; milliseconds 0
    UINT32 spare;     // 0
    tag_PRINT_TASKITEM *task;
};
ZIRA_RECORD_SIZE(tag_QUEUE_ROW, 32);
ZIRA_RECORD_OFFSET(tag_QUEUE_ROW, task, 24);

// The context menu's commands.
enum QueueCommand : UINT {
    kCmdOpenFiles = 32771,
    kCmdTaskProperties = 32778,
    kCmdDeleteTask = 32780,
    kCmdEndTask = 32781,
    kCmdStopQueue = 32782,
    kCmdReprint = 32783,
    kCmdStartPrint = 32784,
    kCmdPriorityUp = 32785,
    kCmdPriorityDown = 32786,
    kCmdPriorityLast = 32787,
    kCmdPriorityFirst = 32788,
};

// What the context menu offers for a selection.
struct QueueMenuState {
    bool start = true, reprint = true, endTask = true, stopQueue = true, remove = true;
    bool up = true, top = true, down = true, bottom = true, properties = true;
    bool resumeText = false; // the start item reads "resume" (IDS_RESUME_PRINT)
    bool operator==(const QueueMenuState &) const = default;
};

class ZIRA_EXPORT JobQueue {
public:
    static constexpr int kColumns = 8;

    // services: the application's job control that starts tasks and keeps the resume point, the
    // parameters, print modes and image source new tasks are made with, the strip that is told
    // (none: no task made, started or resumed). programFolder: where the history is kept (empty:
    // not kept).
    JobQueue(const AppServices &services, std::string programFolder, bool cycleMode);
    ~JobQueue();
    JobQueue(const JobQueue &) = delete;
    JobQueue &operator=(const JobQueue &) = delete;

    // ---- Adding files ----
    // A raster file as a new row: 1 added, 0 not. quick: the template's settings with the file's
    // own facts (without a template, as without quick). Otherwise the print dialog runs on the
    // task made from the file (printDialog: true on OK; without one the task is taken as made);
    // an accepted task becomes the template. A file that cannot become a task: status message
    // 79 with the path.
    int AddTask(const char *path, const char *second, bool start, bool quick);
    std::function<bool(tag_PRINT_TASKITEM &task, bool start)> printDialog;

    // ---- Rows ----
    // Appends a row that then owns the task: 1, or 0 for no task.
    int AddTaskItem(tag_PRINT_TASKITEM *task);
    int Count() const { return static_cast<int>(m_rows.size()); }
    tag_PRINT_TASKITEM *TaskAt(int row) const;
    const tag_QUEUE_ROW *RowAt(int row) const;
    int RowOf(const tag_PRINT_TASKITEM *task) const; // -1: not queued
    // The eight column texts and the row image (0 waiting, 1 printing, 2 paused, 3 stopped, 5 a
    // waiting task that can be resumed).
    std::string Text(int row, int column) const;
    int Image(int row) const;
    int HasTasks() const { return m_rows.empty() ? 0 : 1; }

    // ---- The print control's side ----
    // Chooses the task to start next (restart or without cycle mode: row 0; cycle mode: the row
    // after the current one, row 0 after the last), waits for ready when given (false: the task
    // stays queued, chosen) and starts it.
    NextTaskStart StartNextTask(bool restart, BOOL skipMediaQuestion,
                                const std::function<bool()> &ready);
    // A row's task started out of turn (a chart a page prints): FALSE when it is no row or was
    // not started.
    BOOL StartTask(tag_PRINT_TASKITEM *task);
    // The state of the task's row: 0 waiting, 1 printing (value > 0: an extra layer run),
    // 2 paused, 3 stopped, 4 finished (force: removed even with copies left). A task that is not
    // queued changes nothing.
    void UpdateTaskState(tag_PRINT_TASKITEM *task, int state, int value, int force);
    // The job a kill or a power loss interrupted (kept from its start until it ends): when the
    // print manager's resume point is its own, ask decides. Yes: it becomes row 0 and resumes
    // (TRUE when the start was accepted). No: it and the resume point are dropped. FALSE when
    // nothing was offered or no job resumed.
    BOOL OfferInterruptedJob(const std::function<bool(const tag_PRINT_TASKITEM &)> &ask);
    // Timer 101 (every second): the printing clock of the running row.
    void OnClockTick();
    UINT32 GetPrintSeconds() const { return m_printedMs / 1000; }
    int ClockState() const { return m_clockState; }
    int CurrentRow() const; // the running row (-1 none)

    // ---- The operator's commands ----
    QueueMenuState MenuFor(const std::vector<int> &selection, bool enginePrinting) const;
    // Start (resume when the selected row 0 can be resumed) and reprint of row 0.
    BOOL StartRow0(int selectedRow);
    BOOL ReprintRow0(int selectedRow, bool enginePrinting);
    // Deletes the waiting rows of the selection, highest first; busy rows stay.
    void DeleteRows(std::vector<int> selection);
    // Moves the row (kCmdPriority*); the row's new index.
    int Move(int row, UINT command);
    // Swaps a row with the one after it: 1, 0 below 0, -1 past the last row.
    int SwapWithNext(int row);
    // After the properties dialog wrote the row's task: its image and state again, and its
    // passes as a bare count.
    void TaskEdited(int row);

    // ---- The quick-add template and the history ----
    void SetTemplate(const tag_PRINT_TASKITEM &task);
    const tag_PRINT_TASKITEM *Template() const { return m_hasTemplate ? &m_template : nullptr; }
    int HistoryCount() const { return static_cast<int>(m_history.size()); }
    const tag_PRINT_TASKITEM *HistoryAt(int index) const;
    // Removes an entry; its task for the caller (null for a bad index).
    TaskPtr TakeHistory(int index);

    // The task a properties dialog edits: a finishing task is detached from it (cleared).
    void SetEditedTask(tag_PRINT_TASKITEM **edited) { m_edited = edited; }
    // Called after rows changed (the list view refreshes).
    std::function<void()> onChange;

private:
    // The one door through which a queued task reaches the print control (FALSE: not started).
    BOOL Start(tag_PRINT_TASKITEM *task, BOOL skipMediaQuestion);
    tag_PRINT_TASKITEM *ChooseNext(bool restart);
    // A file of the queue refused (a figure out of range): on the standard error and the strip.
    void TellRefusal(const std::string &error, const std::string &file);
    void RemoveRow(int row);
    void DeleteTaskFiles(const tag_PRINT_TASKITEM &task) const;
    void AddToHistory(TaskPtr task);
    void SaveHistoryFile() const;
    void KeepRunningJob(const tag_PRINT_TASKITEM &task);
    void DropRunningJob();
    void SetStateText(int row, int state, int value);
    void Changed();

    struct RowData {
        tag_QUEUE_ROW record;
        int image = 0;
        std::string state;
        std::string time;
        bool plainPasses = false; // passes without the print mode's name, after an edit
    };
    // A row's image: its task's state, 5 for a waiting task that can be resumed.
    static int RowImage(const tag_PRINT_TASKITEM &task);

    AppServices m_services;
    std::string m_folder;
    bool m_cycle;
    std::vector<RowData> m_rows;
    int m_currentRow = 0;
    const tag_PRINT_TASKITEM *m_running = nullptr; // the task the clock times
    int m_clockState = 0;
    UINT32 m_tickMark = 0;
    UINT32 m_printedMs = 0;
    tag_PRINT_TASKITEM m_template{};
    bool m_hasTemplate = false;
    std::vector<TaskPtr> m_history;
    tag_PRINT_TASKITEM **m_edited = nullptr;
    UINT32 m_keptTaskId = 0; // the task of the job kept for a resume after a kill (0 none)
};

} // namespace zira
