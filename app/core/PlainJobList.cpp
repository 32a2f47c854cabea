/*
 * Holds print task records in owning rows, in the order they were added. StartNext picks a row
 * through Next and hands it to Start, which checks again that the row is still there. SetState
 * updates or erases rows and stamps the first print tick that PrintSeconds reads.
 */
#include "app/core/PlainJobList.h"

#include "app/core/ZIRAApp.h"
#include "platform/Clock.h"

#include <cstring>

namespace zira {

BOOL PlainJobList::AddFile(CZIRAApp &app, LPCTSTR path) {
    // The record is owned here until Add takes it, so a failed build frees it.
    auto task = std::make_unique<tag_PRINT_TASKITEM>();
    if (!app.BuildTaskFromImage(path, task.get(), FALSE)) return FALSE;
    // One pass over each band, as a job without a print mode of its own prints.
    task->passCount = 1;
    app.CommitTaskID(task->taskId);
    return Add(task.release());
}

BOOL PlainJobList::Add(tag_PRINT_TASKITEM *task) {
    if (!task) return FALSE;
    Row row;
    row.task.reset(task);
    m_rows.push_back(std::move(row));
    return TRUE;
}

tag_PRINT_TASKITEM *PlainJobList::Next(BOOL restart) {
    if (m_rows.empty()) return nullptr;
    // With restart this is row 0 whatever its state; otherwise it is the first row still in state
    // 0.
    if (restart) return m_rows.front().task.get();
    for (Row &row : m_rows)
        if (row.state == 0) return row.task.get();
    return nullptr;
}

bool PlainJobList::Holds(const tag_PRINT_TASKITEM *task) const {
    for (const Row &row : m_rows)
        if (row.task.get() == task) return true;
    return false;
}

NextTaskStart PlainJobList::StartNext(CZIRAApp &app, BOOL restart, BOOL skipMediaQuestion,
                                      const std::function<bool()> &ready) {
    tag_PRINT_TASKITEM *task = Next(restart);
    if (!task) return NextTaskStart::None;
    // The wait may serve the operator: the row may be gone by its end, and is then not started.
    if (ready && !ready()) return NextTaskStart::NotStarted;
    return Start(app, task, skipMediaQuestion) ? NextTaskStart::Started : NextTaskStart::NotStarted;
}

BOOL PlainJobList::Start(CZIRAApp &app, tag_PRINT_TASKITEM *task, BOOL skipMediaQuestion) {
    // Holds runs first, so a task whose row was erased, for example during the ready wait, never
    // reaches the application.
    return Holds(task) && app.StartPrintTask(task, skipMediaQuestion) ? TRUE : FALSE;
}

void PlainJobList::SetState(tag_PRINT_TASKITEM *task, int state, int value) {
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it) {
        if (it->task.get() != task) continue;
        // Erasing the row destroys its unique_ptr and with it the record.
        if (state == 4) {
            m_rows.erase(it);
            return;
        }
        // Only the first state 1 sets the tick, so a row that is stopped and resumed keeps
        // counting from its first print.
        if (state == 1 && !it->started) {
            it->started = true;
            it->startTick = GetTickCount();
        }
        it->state = state;
        it->value = value;
        return;
    }
}

UINT32 PlainJobList::PrintSeconds() const {
    for (const Row &row : m_rows)
        if (row.started && (row.state == 1 || row.state == 2))
            return (GetTickCount() - row.startTick) / 1000;
    return 0;
}

PlainJobList &PlainJobs() {
    static PlainJobList list;
    return list;
}

} // namespace zira
