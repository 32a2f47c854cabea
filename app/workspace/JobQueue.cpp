/*
 * Holds the print queue's rows, each owning a raw task pointer together with its state text, image
 * index and time text, plus a history of finished file-sourced tasks loaded from and saved to the
 * program folder. Tasks enter through AddTask, built from a raster file or the quick template, or
 * through AddTaskItem. The engine's state reports reach UpdateTaskState, which runs the row clock,
 * removes finished rows or counts down copies, and keeps or drops the interrupted-job record. In
 * cycle mode m_currentRow walks the rows round and finished rows stay queued.
 */
#include "app/workspace/JobQueue.h"

#include "app/core/AppLog.h"
#include "app/core/AppStrings.h"
#include "app/core/ErrorCodes.h"
#include "app/core/PrtModeMan.h"
#include "app/core/JobControl.h"
#include "app/core/MachineParameters.h"
#include "app/core/Notice.h"
#include "app/core/OperatorDesk.h"
#include "app/res/TextIds.h"
#include "app/workspace/PrintTaskForm.h"
#include "app/workspace/InterruptedJob.h"
#include "app/workspace/TaskSize.h"
#include "platform/Clock.h"
#include "platform/Time.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace zira {

namespace {
// Task flag bit: the source file and its ".pvw2" are removed when the last copy ends or the row is
// deleted.
constexpr UINT32 kDeleteAfterLastCopy = 0x10000000;
// Task flag bit: reverseStart flips after each copy but the last.
constexpr UINT32 kToggleDirectionPerCopy = 0x100000;

// While paused the printing time blinks: every tick shows the time or nothing, one phase for
// the whole program.
bool g_blinkBlank = false;

std::string AppText(UINT id, const char *fallback) {
    return std::string(static_cast<const char *>(LoadAppString(id, fallback)));
}

// 3725 seconds gives "01:02:05 ", with the trailing blank the clock's texts carry.
std::string ClockText(UINT32 seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u ", seconds / 3600, (seconds % 3600) / 60,
                  seconds % 60);
    return text;
}

std::string PathOf(const tag_TASK_LAYER &layer) {
    // strnlen bounds a path that fills the whole array without a terminator.
    return std::string(layer.path, strnlen(layer.path, sizeof layer.path));
}

} // namespace

// Outside cycle mode the current row is always 0; in cycle mode -1 makes the first ChooseNext land
// on row 0.
JobQueue::JobQueue(const AppServices &services, std::string programFolder, bool cycleMode)
    : m_services(services), m_folder(std::move(programFolder)), m_cycle(cycleMode),
      m_currentRow(cycleMode ? -1 : 0) {
    // Without a folder there is no history file, and the history stays empty.
    if (m_folder.empty()) return;
    std::string error;
    m_history = LoadHistory(m_folder, &error);
    TellRefusal(error, HistoryPath(m_folder));
}

void JobQueue::TellRefusal(const std::string &error, const std::string &file) {
    if (error.empty()) return;
    if (m_services)
        m_services.desk->Tell({error, IDS_FILE_REFUSED, {file}});
    else
        zira::Log(error);
}

// History entries free themselves through TaskPtr; only the rows' raw task pointers need deleting.
JobQueue::~JobQueue() {
    // Queued tasks are not kept across runs; the history is on disk already.
    for (RowData &row : m_rows)
        delete row.record.task;
}

int JobQueue::AddTask(const char *path, const char *second, bool start, bool quick) {
    if (!m_services || !path || !*path) return 0;
    TaskPtr task;
    RasterRefusal refusal;
    // The quick path applies only once a non-template add has set a template.
    const bool fromTemplate = quick && m_hasTemplate;
    const RasterTaskServices services{*m_services.print, *m_services.params, *m_services.jobs};
    if (fromTemplate)
        refusal = QuickTaskFromTemplate(services, path, m_template, task);
    else
        refusal = NewTaskFromFile(services, path, second, m_services.params->Param(), task);
    if (refusal != RasterRefusal::None) {
        m_services.desk->ShowStatusMessage(0, kErrRasterNotTaken, path);
        return 0;
    }
    // A veto by the print dialog frees the task when TaskPtr leaves scope; nothing is queued.
    if (!fromTemplate && printDialog && !printDialog(*task, start)) return 0;
    // Each task built from a file and accepted becomes the template for later quick adds.
    if (!fromTemplate) SetTemplate(*task);
    // The id is read before the row takes ownership of the task.
    const UINT32 id = task->taskId;
    AddTaskItem(task.release());
    m_services.jobs->CommitTaskID(id);
    return 1;
}

int JobQueue::AddTaskItem(tag_PRINT_TASKITEM *task) {
    if (!task) return 0;
    RowData row;
    std::memset(&row.record, 0, sizeof row.record);
    GetLocalTime(&row.record.added);
    // Milliseconds are cleared, as the added-time column shows whole seconds only.
    row.record.added.wMilliseconds = 0;
    row.record.task = task;
    row.image = RowImage(*task);
    m_rows.push_back(std::move(row));
    // State 0's text also sets the time to "00:00:00 ", which the next line replaces.
    SetStateText(Count() - 1, static_cast<int>(task->queueState), 0);
    // A new row's time has no blank after it (the clock's texts have).
    m_rows.back().time = "00:00:00";
    Changed();
    return 1;
}

int JobQueue::RowImage(const tag_PRINT_TASKITEM &task) {
    // A waiting task with a resume state shows image 5; otherwise the queue state is the image
    // index.
    return task.queueState == 0 && task.resumeState ? 5 : static_cast<int>(task.queueState);
}

void JobQueue::TaskEdited(int row) {
    const tag_PRINT_TASKITEM *task = TaskAt(row);
    if (!task) return;
    RowData &data = m_rows[size_t(row)];
    data.image = RowImage(*task);
    // From here on, column 3 shows only the pass count, without the mode name.
    data.plainPasses = true;
    if (task->queueState <= 2) {
        // SetStateText(0) resets the time text, so the running time is saved and put back.
        const std::string time = data.time;
        SetStateText(row, static_cast<int>(task->queueState), 0);
        data.time = time;
    }
    Changed();
}

tag_PRINT_TASKITEM *JobQueue::TaskAt(int row) const {
    return row >= 0 && row < Count() ? m_rows[size_t(row)].record.task : nullptr;
}

const tag_QUEUE_ROW *JobQueue::RowAt(int row) const {
    return row >= 0 && row < Count() ? &m_rows[size_t(row)].record : nullptr;
}

int JobQueue::RowOf(const tag_PRINT_TASKITEM *task) const {
    if (!task) return -1;
    for (int i = 0; i < Count(); ++i)
        if (m_rows[size_t(i)].record.task == task) return i;
    return -1;
}

std::string JobQueue::Text(int row, int column) const {
    const tag_PRINT_TASKITEM *task = TaskAt(row);
    if (!task) return {};
    const RowData &data = m_rows[size_t(row)];
    char text[160];
    switch (column) {
    case 0:
        std::snprintf(text, sizeof text, "%u", task->taskId);
        return text;
    case 1:
        return std::string(task->taskName, strnlen(task->taskName, sizeof task->taskName));
    case 2:
        return TaskSizeText(*task);
    case 3:
        // A task with a mode that was not edited reads like "A-4P" for a mode named A with 4
        // passes, otherwise "4P".
        if (task->printMode && !data.plainPasses)
            std::snprintf(text, sizeof text, "%s-%uP", PrtModeName(*task->printMode).c_str(),
                          task->passCount);
        else
            std::snprintf(text, sizeof text, "%uP", task->passCount);
        return text;
    case 4:
        return data.state;
    case 5:
        std::snprintf(text, sizeof text, "%d", task->copies);
        return text;
    case 6:
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", data.record.added.wHour,
                      data.record.added.wMinute, data.record.added.wSecond);
        return text;
    case 7:
        return data.time;
    default:
        return {};
    }
}

int JobQueue::Image(int row) const {
    return row >= 0 && row < Count() ? m_rows[size_t(row)].image : 0;
}

tag_PRINT_TASKITEM *JobQueue::ChooseNext(bool restart) {
    if (m_rows.empty()) return nullptr;
    // With 3 rows, current row 2 wraps to 0 and row 0 goes to 1; a restart or a non-cycle queue
    // always picks row 0.
    if (m_cycle && !restart)
        m_currentRow = (m_currentRow >= 0 && m_currentRow < Count() - 1) ? m_currentRow + 1 : 0;
    else
        m_currentRow = 0;
    return m_rows[size_t(m_currentRow)].record.task;
}

NextTaskStart JobQueue::StartNextTask(bool restart, BOOL skipMediaQuestion,
                                      const std::function<bool()> &ready) {
    tag_PRINT_TASKITEM *task = ChooseNext(restart);
    if (!task) return NextTaskStart::None;
    // The wait may serve the operator: the row may be gone by its end.
    if (ready && (!ready() || RowOf(task) < 0)) return NextTaskStart::NotStarted;
    return Start(task, skipMediaQuestion) ? NextTaskStart::Started : NextTaskStart::NotStarted;
}

BOOL JobQueue::StartTask(tag_PRINT_TASKITEM *task) {
    // Only a task held by this queue is started.
    return RowOf(task) >= 0 ? Start(task, FALSE) : FALSE;
}

BOOL JobQueue::Start(tag_PRINT_TASKITEM *task, BOOL skipMediaQuestion) {
    return m_services ? m_services.jobs->StartPrintTask(task, skipMediaQuestion) : FALSE;
}

int JobQueue::CurrentRow() const {
    // A running clock reports the running task's row; cycle mode reports its current row when that
    // is inside the queue; otherwise row 0, or -1 when the queue is empty.
    if (m_clockState && m_running) return RowOf(m_running);
    if (m_cycle) return m_currentRow < Count() ? m_currentRow : -1;
    return m_rows.empty() ? -1 : 0;
}

// Only state 0 resets the time text; states 1 to 3 keep it, and other values leave both texts
// untouched.
void JobQueue::SetStateText(int row, int state, int value) {
    RowData &data = m_rows[size_t(row)];
    switch (state) {
    case 0:
        data.state = AppText(IDS_TASK_IDLE, "Waiting");
        data.time = "00:00:00 ";
        break;
    case 1:
        data.state = AppText(IDS_TASK_PRINTING, "Printing");
        if (value > 0) data.state.append(" ").append(AppText(IDS_EXTRA_LAYER, "(extra run)"));
        break;
    case 2:
        data.state = AppText(IDS_TASK_PAUSED, "Paused");
        break;
    case 3:
        data.state = AppText(IDS_TASK_STOPPED, "Stopped");
        break;
    default:
        break;
    }
}

void JobQueue::UpdateTaskState(tag_PRINT_TASKITEM *task, int state, int value, int force) {
    int row = RowOf(task);
    if (row < 0) return;
    // States 3 and 4 end the run: stopped and finished.
    if (state == 3 || state == 4)
        // The run is over: the print manager no longer reads the record, and the next start
        // decides afresh whether it resumes.
        task->taskFlags &= ~ktx::kTaskResume;
    if (state == 4) DropRunningJob();
    // A run that starts is kept on disk until it ends, for a resume after a kill.
    if (state == 1 && m_clockState == 0 && task->layers[0].sourceKind == 1) KeepRunningJob(*task);
    bool cycled = false;
    if (state == 4) {
        // In cycle mode the finished row stays, shows image 0 and is handled below as waiting.
        if (m_cycle) {
            m_rows[size_t(row)].image = 0;
            m_clockState = 0;
            state = 0;
            cycled = true;
        } else {
            // Clears the caller's edit pointer so it never points at a freed task.
            if (m_edited && *m_edited == task) *m_edited = nullptr;
            // The last copy, or a forced end, removes the row; otherwise one copy is counted off
            // and the row stays.
            if (task->copies < 2 || force) {
                if (task->layers[0].sourceKind == 1 && (task->taskFlags & kDeleteAfterLastCopy))
                    DeleteTaskFiles(*task);
                m_rows.erase(m_rows.begin() + row);
                if (m_running == task) m_running = nullptr;
                if (task->layers[0].sourceKind == 1)
                    AddToHistory(TaskPtr(task));
                else
                    delete task;
            } else {
                task->copies -= 1;
                if (task->taskFlags & kToggleDirectionPerCopy)
                    task->reverseStart = task->reverseStart ? 0 : 1;
            }
            m_clockState = 0;
            Changed();
            return;
        }
    }
    RowData &data = m_rows[size_t(row)];
    if (state != m_clockState) data.image = state;
    // Leaving idle starts the clock afresh: the mark is now and the printed time is zero.
    if (state != 0 && m_clockState == 0) {
        m_tickMark = GetTickCount();
        m_printedMs = 0;
    }
    if (state != 0) m_running = task;
    m_clockState = state;
    SetStateText(row, state, value);
    // A stopped row shows its text while the clock goes idle.
    if (state == 3) m_clockState = 0;
    // A job that went round in cycle mode shows as done (image 0), resumable or not.
    if (state == 0 && task->resumeState && !cycled) data.image = 5;
    Changed();
}

void JobQueue::OnClockTick() {
    if (!m_clockState) return;
    const UINT32 now = GetTickCount();
    // Only printing adds time; a paused tick moves the mark without adding. A tick 1000 ms after
    // the last while printing adds 1000.
    if (m_clockState == 1) m_printedMs += now - m_tickMark;
    m_tickMark = now;
    const int row = RowOf(m_running);
    if (row < 0) return;
    std::string text = ClockText(m_printedMs / 1000);
    if (m_clockState == 2) {
        g_blinkBlank = !g_blinkBlank;
        // Paused, every other tick shows a blank time.
        if (g_blinkBlank) text.clear();
    }
    m_rows[size_t(row)].time = text;
    Changed();
}

QueueMenuState JobQueue::MenuFor(const std::vector<int> &selection, bool enginePrinting) const {
    // The items start from QueueMenuState's values and are only turned off here, except resume and
    // reprint.
    QueueMenuState m;
    if (m_rows.empty()) m.start = false;
    const int selected = selection.empty() ? -1 : selection.front();
    const tag_PRINT_TASKITEM *task = TaskAt(selected);
    if (!task) {
        m.up = m.top = m.down = m.bottom = m.remove = m.reprint = m.properties = false;
    } else {
        if (selection.size() > 1) m.up = m.top = m.down = m.bottom = m.properties = false;
        // A waiting task can move, except in cycle mode while the engine prints.
        if (task->queueState == 0 && (!m_cycle || !enginePrinting)) {
            m.reprint = false;
            if (selected == 0) m.up = m.top = false;
            // Row 1 cannot move up past a busy row 0.
            if (selected == 1 && TaskAt(0)->queueState != 0) m.up = m.top = false;
            if (selected == Count() - 1) m.down = m.bottom = false;
        } else {
            m.up = m.top = m.down = m.bottom = m.remove = false;
        }
    }
    if (enginePrinting) {
        m.start = false;
    } else {
        m.endTask = m.stopQueue = false;
        // The resume choice is offered only for row 0 with a resume state while the engine is
        // idle.
        if (selected == 0 && task && task->resumeState) {
            m.resumeText = true;
            m.reprint = true;
        }
    }
    return m;
}

BOOL JobQueue::StartRow0(int selectedRow) {
    tag_PRINT_TASKITEM *task = TaskAt(0);
    if (!task || !m_services) return FALSE;
    // The resume is asked only when the operator chose row 0 itself; otherwise a left-over request
    // is cleared.
    if (selectedRow == 0 && task->resumeState)
        task->taskFlags |= ktx::kTaskResume;
    else
        task->taskFlags &= ~ktx::kTaskResume;
    const BOOL started = Start(task, FALSE);
    // A refused start leaves no resume request behind; an accepted one keeps it until the run
    // ends, as the print manager reads it at each layer run.
    if (!started && RowOf(task) >= 0) task->taskFlags &= ~ktx::kTaskResume;
    return started;
}

BOOL JobQueue::ReprintRow0(int selectedRow, bool enginePrinting) {
    tag_PRINT_TASKITEM *task = TaskAt(0);
    // A reprint starts row 0 from its beginning, with the resume request cleared.
    if (!task || !m_services || enginePrinting || selectedRow != 0) return FALSE;
    task->taskFlags &= ~ktx::kTaskResume;
    return Start(task, FALSE);
}

void JobQueue::DeleteRows(std::vector<int> selection) {
    // Sorted and de-duplicated, the rows are removed from the highest down, so lower indices stay
    // valid.
    std::sort(selection.begin(), selection.end());
    selection.erase(std::unique(selection.begin(), selection.end()), selection.end());
    for (auto it = selection.rbegin(); it != selection.rend(); ++it) {
        const int row = *it;
        tag_PRINT_TASKITEM *task = TaskAt(row);
        // Only waiting rows are deleted; busy ones are skipped.
        if (!task || task->queueState != 0) continue;
        // Deleting a resumable row 0 also clears the engine's resume point.
        if (row == 0 && task->resumeState && m_services) m_services.jobs->WriteResumePoint(0, 0);
        if (m_keptTaskId && task->taskId == m_keptTaskId) DropRunningJob();
        if (task->layers[0].sourceKind == 1 && (task->taskFlags & kDeleteAfterLastCopy))
            DeleteTaskFiles(*task);
        if (m_edited && *m_edited == task) *m_edited = nullptr;
        if (m_running == task) m_running = nullptr;
        RemoveRow(row);
        delete task;
    }
    Changed();
}

void JobQueue::RemoveRow(int row) {
    m_rows.erase(m_rows.begin() + row);
    // Keeps m_currentRow on the same row after a lower one is removed.
    if (m_cycle && m_currentRow > row) --m_currentRow;
}

// Returns 0 for a negative row, -1 when no row follows, and 1 after a swap.
int JobQueue::SwapWithNext(int row) {
    if (row < 0) return 0;
    if (row + 1 >= Count()) return -1;
    std::swap(m_rows[size_t(row)], m_rows[size_t(row) + 1]);
    return 1;
}

int JobQueue::Move(int row, UINT command) {
    if (!TaskAt(row)) return row;
    switch (command) {
    case kCmdPriorityUp:
        // Up from row 3 swaps rows 2 and 3, giving 2; from row 0 SwapWithNext(-1) returns 0 and
        // the row stays.
        if (SwapWithNext(row - 1) == 1) --row;
        break;
    case kCmdPriorityDown:
        if (SwapWithNext(row) == 1) ++row;
        break;
    case kCmdPriorityLast:
        while (SwapWithNext(row) == 1)
            ++row;
        break;
    case kCmdPriorityFirst: {
        // A busy row 0 keeps its place.
        const int first = TaskAt(0)->queueState != 0 ? 1 : 0;
        while (row > first && SwapWithNext(row - 1) == 1)
            --row;
        break;
    }
    default:
        break;
    }
    Changed();
    return row;
}

void JobQueue::DeleteTaskFiles(const tag_PRINT_TASKITEM &task) const {
    const std::string path = PathOf(task.layers[0]);
    if (path.empty()) return;
    std::error_code error;
    std::filesystem::remove(path, error);
    // The preview lies beside the file under the added ".pvw2"; a missing file is not an error.
    std::filesystem::remove(path + ".pvw2", error);
}

void JobQueue::AddToHistory(TaskPtr task) {
    m_history.push_back(std::move(task));
    // Beyond kHistoryTasks, the oldest entries are dropped first.
    while (m_history.size() > kHistoryTasks)
        m_history.erase(m_history.begin());
    SaveHistoryFile();
}

void JobQueue::SaveHistoryFile() const {
    // Returns quietly when the history saved or no folder is set.
    if (m_folder.empty() || SaveHistory(m_folder, m_history)) return;
    if (m_services) m_services.desk->TellWriteFailure("the job history", HistoryPath(m_folder));
}

void JobQueue::KeepRunningJob(const tag_PRINT_TASKITEM &task) {
    if (m_folder.empty()) return;
    // m_keptTaskId records whose record is on disk, so DeleteRows can drop it with its row.
    if (KeepInterruptedJob(m_folder, task))
        m_keptTaskId = task.taskId;
    else if (m_services)
        m_services.desk->TellWriteFailure("the running job's resume record",
                                          InterruptedJobPath(m_folder));
}

void JobQueue::DropRunningJob() {
    if (m_folder.empty()) return;
    DropInterruptedJob(m_folder);
    m_keptTaskId = 0;
}

BOOL JobQueue::OfferInterruptedJob(const std::function<bool(const tag_PRINT_TASKITEM &)> &ask) {
    if (m_folder.empty() || !m_services) return FALSE;
    std::string error;
    TaskPtr task = LoadInterruptedJob(m_folder, &m_services.params->PrintModes(), &error);
    TellRefusal(error, InterruptedJobPath(m_folder));
    if (!task) {
        DropInterruptedJob(m_folder); // a damaged file offers nothing
        return FALSE;
    }
    // The task comes back waiting, with no resume request; StartRow0 decides that again.
    task->queueState = 0;
    task->taskFlags &= ~ktx::kTaskResume;
    // The resume point must be this job's: none (nothing printed yet, or the job ended) or
    // another head type's offers nothing.
    if (!m_services.jobs->TakeResumePoint(task.get())) {
        DropRunningJob();
        return FALSE;
    }
    if (!ask(*task)) {
        // Declining also clears the engine's resume point, so nothing is offered again.
        m_services.jobs->WriteResumePoint(0, 0);
        DropRunningJob();
        return FALSE;
    }
    // The record on disk now belongs to this row.
    m_keptTaskId = task->taskId;
    tag_PRINT_TASKITEM *resumed = task.release();
    if (!AddTaskItem(resumed)) {
        delete resumed;
        return FALSE;
    }
    // The row goes to the top: the resume is row 0's start.
    for (int row = RowOf(resumed); row > 0; --row)
        SwapWithNext(row - 1);
    // Row 0 passed as the selected row asks for the resume whenever the task has a resume state.
    return StartRow0(0);
}

void JobQueue::SetTemplate(const tag_PRINT_TASKITEM &task) {
    m_template = task;
    m_hasTemplate = true;
}

const tag_PRINT_TASKITEM *JobQueue::HistoryAt(int index) const {
    return index >= 0 && index < HistoryCount() ? m_history[size_t(index)].get() : nullptr;
}

TaskPtr JobQueue::TakeHistory(int index) {
    if (index < 0 || index >= HistoryCount()) return nullptr;
    // Ownership passes to the caller.
    TaskPtr task = std::move(m_history[size_t(index)]);
    m_history.erase(m_history.begin() + index);
    // Written at once, an empty history as the file of no tasks: a removed entry never returns.
    SaveHistoryFile();
    return task;
}

void JobQueue::Changed() {
    // onChange is optional; without it changes go unreported.
    if (onChange) onChange();
}

} // namespace zira
