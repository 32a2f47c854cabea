// The job list of the plain view set: task records in memory, in the order they were added,
// until the job list of the print screen is registered in their place. A row is printed from the
// top; a finished row goes, a stopped one stays to be started (resumed) again.
#pragma once

#include "app/core/PrintScreenLink.h"
#include "engine/print/PrintTaskItem.h"
#include "platform/WinTypes.h"

#include <deque>
#include <functional>
#include <memory>

class CZIRAApp;

namespace zira {

class ZIRA_EXPORT PlainJobList {
public:
    // A raster file as a row with the last job's settings (the chart builder's task of the file);
    // FALSE when the file is no raster the first image source reads.
    BOOL AddFile(CZIRAApp &app, LPCTSTR path);
    // The row owns the record from now on; FALSE for none.
    BOOL Add(tag_PRINT_TASKITEM *task);
    // Chooses the next row (restart: row 0 whatever its state; else the first waiting row), waits
    // for ready when given, and starts its task with the application's print control.
    NextTaskStart StartNext(CZIRAApp &app, BOOL restart, BOOL skipMediaQuestion,
                            const std::function<bool()> &ready);
    // A row's task started with the application's print control: the one door through which the
    // list's tasks start. FALSE when it is no row or was not started.
    BOOL Start(CZIRAApp &app, tag_PRINT_TASKITEM *task, BOOL skipMediaQuestion);
    // State 4 removes the row and frees its record; a task that is no row changes nothing.
    void SetState(tag_PRINT_TASKITEM *task, int state, int value);
    // Seconds since the printing row first printed (0: none prints).
    UINT32 PrintSeconds() const;

    int Count() const { return static_cast<int>(m_rows.size()); }
    const tag_PRINT_TASKITEM *Task(int row) const { return m_rows.at(size_t(row)).task.get(); }
    int State(int row) const { return m_rows.at(size_t(row)).state; }
    int Value(int row) const { return m_rows.at(size_t(row)).value; }
    void Clear() { m_rows.clear(); }

private:
    tag_PRINT_TASKITEM *Next(BOOL restart);
    bool Holds(const tag_PRINT_TASKITEM *task) const;

    struct Row {
        std::unique_ptr<tag_PRINT_TASKITEM> task;
        int state = 0;
        int value = 0;
        DWORD startTick = 0;
        bool started = false;
    };
    std::deque<Row> m_rows;
};

// The plain set's job list (tests read its rows).
ZIRA_EXPORT PlainJobList &PlainJobs();

} // namespace zira
