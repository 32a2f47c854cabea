// The print control of the application object: a task completed from the settings and handed to
// the print manager, stopped, and followed through the engine messages to its end, where its
// record and the usage counters are written and the next queued task starts.
#include "app/core/AppStrings.h"
#include "app/core/ErrorCodes.h"
#include "app/core/MsgBoxDlg.h"
#include "app/core/PrintRecordFile.h"
#include "app/core/PumpingWait.h"
#include "app/core/RunningRipJob.h"
#include "app/core/TaskParamWords.h"
#include "app/core/TaskUsage.h"
#include "app/core/UiThread.h"
#include "app/core/ZIRAApp.h"
#include "app/res/TextIds.h"
#include "records/PrinterInfo.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Time.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace {

bool IsRipCallTask(const tag_PRINT_TASKITEM *task) {
    return task && task->layers[0].sourceKind == 0;
}

// Restores the in-engine-event flag of an outer message when a nested one ends.
class EngineEventScope {
public:
    explicit EngineEventScope(std::atomic<INT32> &flag) : m_flag(flag), m_outer(flag.exchange(1)) {}
    ~EngineEventScope() { m_flag = m_outer; }
    EngineEventScope(const EngineEventScope &) = delete;
    EngineEventScope &operator=(const EngineEventScope &) = delete;

private:
    std::atomic<INT32> &m_flag;
    INT32 m_outer;
};

} // namespace

int CZIRAApp::AskQuestion(UINT textId) {
    return ShowMsgBox(textId, MB_YESNO | MB_ICONQUESTION);
}

BOOL CZIRAApp::StartPrintTask(tag_PRINT_TASKITEM *task, BOOL skipMediaQuestion) {
    // A start inside another start's question, or beside a device operation, would hand the print
    // manager a second task or move the heads under a running operation.
    m_taskStartResult = 0;
    if (!task || m_printing || m_startingTask || m_deviceOpRunning) return FALSE;
    tag_PRINT_PARAM &p = m_param;
    zira::PrintScreenLink *screen = m_printScreen;
    m_currentSourceKind = static_cast<INT32>(task->layers[0].sourceKind);
    if (!(task->taskFlags & ktx::kTaskResume)) {
        zira::SetTaskFrameMarks(*task, p);
        task->startPass = 0;
        UINT32 flags = task->procFlags & ~(0x4u | 0x30u | 0x40u);
        if (p.frameMarksOn != 0) flags |= 0x4;
        if (p.options2 & (1u << 26)) flags |= 0x40;
        flags |= ((p.options2 >> 6) & 3u) << 4;
        task->procFlags = flags;
    }
    if (!(task->layers[0].sourceKind & 1)) {
        task->whiteSource = static_cast<UINT32>(m_whiteSrcIndex);
        task->varnishSource = m_varnishSrcIndex;
    }
    p.printOriginX = task->originX;
    if (p.machineKind == 1 || p.machineKind == 2) p.printOriginY = task->originY;
    std::memset(task->labelFont, 0, sizeof task->labelFont);
    std::strncpy(task->labelFont, m_fontName.GetString(), sizeof task->labelFont - 1);
    zira::SetTaskAdjustWords(*task, p);
    task->word1192 = 1;
    if (task->taskFlags & ktx::kTaskSpeedGiven) {
        int level = static_cast<int>((task->taskFlags >> 17) & 7u);
        if (screen) level = screen->SelectWorkViewPasses(std::min(level, 3));
        p.xSpeedLevel = level;
    }
    if (screen) screen->UpdateOriginDisplay(3);
    m_greyLevel =
        (INT32(task->imageInfo.bitsPerPixel) >= 2 || (task->taskFlags & ktx::kTaskGrey)) ? 1 : 0;
    ApplyPrintParameter(0, (task->taskFlags & 0x4000) ? 0 : 1);
    m_startingTask = 1;
    if (p.machineOptions & 0x10) {
        m_thicknessAnswer = 0.0f;
        if (!skipMediaQuestion && !m_ripCallStarted &&
            !AskMediaThickness((task->taskFlags & ktx::kTaskMediaDetect) ? 1 : 0)) {
            m_startingTask = 0;
            return FALSE;
        }
    }
    m_currentTask = task;
    // The running record is this job's alone: what the last job ended with (its passes, its
    // area, its result) must not reach a record of this one that is kept before its first pass.
    std::memset(&m_printRecord, 0, sizeof m_printRecord);
    GetLocalTime(&m_printRecord.startTime);
    std::memcpy(&m_printRecord.task, task, sizeof *task);
    if (screen) screen->EnableJog(0);
    WriteProfileInt("RePrint", "AppID", p.headType);

    m_printLock.Lock();
    const int r = AcceptTask(task);
    m_taskStartResult = r;
    if (r > 0) {
        m_totalPasses = r;
        m_idleTick = GetTickCount();
        task->queueState = 1;
        m_passesPrinted = 0;
        m_passReports = 0;
        m_stopQueue = 0;
        m_printing = 1;
        m_paused = 0;
        OnTaskStarted();
        m_printRecord.totalPasses = static_cast<UINT32>(r);
        m_printLock.Unlock();
        m_startingTask = 0;
        return TRUE;
    }
    if (r < 0) ShowStatusMessage(0, -r);
    m_currentTask = nullptr;
    if (screen) screen->EnableJog(1);
    m_printing = 0;
    m_startingTask = 0;
    m_printLock.Unlock();
    return FALSE;
}

int CZIRAApp::AcceptTask(tag_PRINT_TASKITEM *task) {
    // The print manager sets the heads up for the job (the grey mode of its first job after a
    // start holds the board for seconds, a driver board after another): the wait is its own
    // thread's, not this one's. The main window takes no input meanwhile, as under a modal
    // dialog, and the print manager's messages of the task wait until its start is taken in.
    CWnd *main = AfxGetMainWnd();
    const HWND window = main ? main->GetSafeHwnd() : nullptr;
    const bool disable = window && ::IsWindowEnabled(window);
    if (disable) ::EnableWindow(window, FALSE);
    m_acceptingTask = true;
    int r = 0;
    zira::RunPumpingHolding([&] { r = m_ktx.PrintTask(task); }, WM_KTX_NOTIFY);
    m_acceptingTask = false;
    if (disable && ::IsWindow(window)) ::EnableWindow(window, TRUE);
    // Behind the start, as they would have come had this thread waited.
    for (std::function<void()> &call : std::exchange(m_callsAfterStart, {}))
        zira::QueueOnUiThread(std::move(call));
    return r;
}

BOOL CZIRAApp::HoldWhileTaskStarts(std::function<void()> call) {
    if (!m_acceptingTask) return FALSE;
    m_callsAfterStart.push_back(std::move(call));
    return TRUE;
}

BOOL CZIRAApp::StopPrintTask(BOOL stopQueue) {
    if (!m_unattendedExit &&
        AskQuestion(stopQueue ? IDS_ASK_STOP_QUEUE : IDS_ASK_STOP_TASK) != IDYES)
        return FALSE;
    m_stopQueue = stopQueue ? 1 : 0;
    m_ktx.StopPrint();
    return TRUE;
}

void CZIRAApp::StartFirstQueuedTask() {
    if (zira::PrintScreenLink *screen = m_printScreen) screen->StartNextTask(TRUE, FALSE, {});
}

BOOL CZIRAApp::AddFileToQueue(LPCTSTR path, LPCTSTR secondPath, BOOL start, BOOL quick) {
    zira::PrintScreenLink *screen = m_printScreen;
    if (!screen || !screen->AddTask(path, secondPath, start, quick)) return FALSE;
    if (start && !m_printing && m_cycleMode == 0)
        return screen->StartNextTask(FALSE, FALSE, {}) == zira::NextTaskStart::Started;
    return TRUE;
}

void CZIRAApp::OnTaskStarted() {
    zira::PrintScreenLink *screen = m_printScreen;
    if (!screen) return;
    tag_PRINT_TASKITEM *task = m_currentTask;
    if (task) screen->ShowTask(task);
    screen->ClearMessages();
    m_ktx.SetErrorOutput(0);
    screen->SetButtonsForPrintStatus(1);
    screen->ShowTaskStatus(task);
}

BOOL CZIRAApp::OnLayerStarted(tag_PRINT_TASKITEM *task) {
    if (!task || task != m_currentTask) return FALSE;
    m_totalPasses = static_cast<INT32>(task->passTotal);
    OnTaskStarted();
    return TRUE;
}

int CZIRAApp::PrintedPercent() const {
    const long long total = m_totalPasses;
    return total > 0 ? static_cast<int>(m_passesPrinted * 100LL / total) : 0;
}

void CZIRAApp::UpdateRow(tag_PRINT_TASKITEM *task, int state, int value, int force) {
    if (m_printScreen && task && !IsRipCallTask(task))
        m_printScreen->UpdateTaskState(task, state, value, force);
}

void CZIRAApp::KeepResumePoint(tag_PRINT_TASKITEM *task, UINT32 state) {
    // The print manager keeps the pass each printed pass reached and the media step owed before
    // it; a resume goes on from there.
    task->resumeState = state;
    task->startPass = static_cast<UINT32>(GetProfileInt("RePrint", "LastPass", 0));
    task->resumeStep = static_cast<UINT32>(GetProfileInt("RePrint", "StepBP", 0));
}

void CZIRAApp::WriteResumePoint(int step, int pass) {
    WriteProfileInt("RePrint", "StepBP", step);
    WriteProfileInt("RePrint", "LastPass", pass);
}

BOOL CZIRAApp::TakeResumePoint(tag_PRINT_TASKITEM *task) {
    if (!task) return FALSE;
    const int pass = static_cast<int>(GetProfileInt("RePrint", "LastPass", 0));
    if (pass <= 0 || static_cast<int>(GetProfileInt("RePrint", "AppID", -1)) != m_param.headType)
        return FALSE;
    KeepResumePoint(task, 1);
    task->taskFlags |= ktx::kTaskResume;
    return TRUE;
}

void CZIRAApp::OnKtxEvent(WPARAM code, LPARAM value) {
    zira::PrintScreenLink *screen = m_printScreen;
    if (!screen) return;
    EngineEventScope scope(m_inEngineEvent);
    // Messages that open a question may come again from inside it: each works on the task that
    // was current when it came.
    tag_PRINT_TASKITEM *task = m_currentTask;
    const int v = static_cast<int>(value);
    switch (static_cast<int>(code)) {
    case KTXN_TASK_STATE:
        OnTaskStateEvent(task, v);
        break;
    case KTXN_PASS:
        OnPassEvent(task, v);
        break;
    case KTXN_Y_ENCODER:
        ShowStatusMessage(1, zira::kErrPrintAlarm + v);
        break;
    case KTXN_TASK_FAILED:
        OnTaskFailedEvent(task);
        break;
    case KTXN_LAYER:
        if (task) {
            UpdateRow(task, 1, task->extraRunCount, 0);
            OnLayerStarted(task);
        }
        break;
    case KTXN_EXT_READY:
        if (v == 1)
            ShowStatusMessage(
                1, 1, zira::LoadAppString(IDS_WAIT_EXT_READY, "Waiting for the ready signal"));
        else
            screen->ClearMessages();
        break;
    case KTXN_STEP_CAL_DONE:
        screen->SetButtonsForPrintStatus(0);
        OnStepCalibrationDone();
        break;
    default:
        break;
    }
    if (m_printScreen) m_printScreen->ShowTaskStatus(m_currentTask);
    // A RIP-call task's record is the application's own: gone once its end has been handled.
    if ((code == KTXN_TASK_STATE && v == 0) || code == KTXN_TASK_FAILED) FreeEndedRipCallTask(task);
}

void CZIRAApp::OnPassEvent(tag_PRINT_TASKITEM *task, int value) {
    m_passesPrinted = value;
    ++m_passReports;
    if (!task) return;
    if (IsRipCallTask(task)) {
        m_printRecord.passesPrinted = static_cast<UINT32>(value);
        KeepRunningRipJob();
    }
    FLOAT length = 0;
    const FLOAT rate = m_ktx.GetCurOutputArea(&length);
    UpdateRow(task, static_cast<int>(task->queueState), task->extraRunCount, 0);
    m_printScreen->UpdatePrintProgress(static_cast<int>(task->queueState), value, rate, length,
                                       m_printScreen->GetPrintSeconds(), 255);
}

void CZIRAApp::OnTaskStateEvent(tag_PRINT_TASKITEM *task, int value) {
    zira::PrintScreenLink *screen = m_printScreen;
    const bool ripCall = IsRipCallTask(task);
    if (value == 2) {
        m_paused = 1;
        if (ripCall) ReportPrintResult(2, task->taskId, 1);
    } else {
        if (ripCall && m_paused && value == 1) ReportPrintResult(2, task->taskId, 2);
        m_paused = 0;
    }
    if (task) {
        task->queueState = static_cast<UINT32>(value);
        screen->UpdatePrintProgress(value, 0, 0, 0, 0, 1);
    }
    if (value != 0) {
        if (task) UpdateRow(task, static_cast<int>(task->queueState), PrintedPercent(), 0);
        return;
    }
    // The end. A second end message of the same task finds no current task: it only sets the
    // flags again. A finished row goes with its record: what the end needs of it is read first.
    if (task) m_currentTask.compare_exchange_strong(task, nullptr);
    const bool chart = task && (task->taskFlags & ktx::kTaskChart);
    const UINT32 taskId = task ? task->taskId : 0;
    screen->EnableJog(1);
    UINT32 result = 0;
    if (!m_stopQueue) {
        UpdateRow(task, 4, PrintedPercent(), 0);
    } else {
        result = zira::kRecordStopped;
        if (task) {
            KeepResumePoint(task, 1);
            // Ending unattended, the stopped job stays in the list with its resume point.
            const bool ask = !ripCall && !(task->taskFlags & ktx::kTaskNoStopQuestion);
            if (!ask || (!m_unattendedExit && AskQuestion(IDS_ASK_END_STOPPED_TASK) == IDYES)) {
                UpdateRow(task, 4, PrintedPercent(), 1);
                WriteProfileInt("RePrint", "LastPass", 0);
            } else {
                UpdateRow(task, 3, PrintedPercent(), 0);
            }
        }
    }
    if (chart) m_stopQueue = 1;
    // A RIP's job whose raster did not arrive whole ended aborted, whatever part of it printed.
    const zira::Notice fault = task && ripCall ? EndRipCallFault() : zira::Notice();
    if (!fault.log.empty()) {
        result = zira::kRecordFailed;
        TellRipCallAborted(taskId, fault);
    }
    if (task && ripCall) {
        // A RIP's job that was stopped did not print either: it is reported aborted.
        ReportPrintResult(2, taskId, fault.log.empty() && result != zira::kRecordStopped ? 3 : 4);
        EndNetRipCall(result == 0);
    }
    FinishTaskRecord(task, result, true);
    // The status panel tells a job that ran to its end from one that was stopped or aborted.
    if (task && result == 0) screen->UpdatePrintProgress(4, 0, 0, 0, 0, 1);
    if (task && !m_stopQueue) StartNextQueuedTask();
}

void CZIRAApp::OnTaskFailedEvent(tag_PRINT_TASKITEM *task) {
    zira::PrintScreenLink *screen = m_printScreen;
    if (task) {
        m_currentTask.compare_exchange_strong(task, nullptr);
        task->queueState = 0;
        KeepResumePoint(task, 2);
        if (IsRipCallTask(task)) {
            screen->UpdatePrintProgress(0, 0, 0, 0, 0, 1);
            zira::Notice fault = EndRipCallFault();
            if (fault.log.empty()) {
                const std::string code = std::to_string(m_ktx.GetLastError());
                fault = {"the print failed (engine error " + code + ")",
                         IDS_RIP_WHY_PRINT_FAILED,
                         {code}};
            }
            // The log says why: its sender may see no more than a reset connection.
            TellRipCallAborted(task->taskId, fault);
            ReportPrintResult(2, task->taskId, 4);
            EndNetRipCall(false);
        } else {
            UpdateRow(task, 3, PrintedPercent(), 0);
            screen->UpdatePrintProgress(3, 0, 0, 0, 0, 1);
        }
    }
    const int code = zira::kErrPrintStopped - m_ktx.GetLastError();
    m_paused = 0;
    // Recorded as failed, not as finished: the raster is not marked printed.
    FinishTaskRecord(
        task, zira::kRecordFailed | (static_cast<UINT32>(code) & zira::kRecordCodeMask), false);
    // Jogging stays as the task's start left it (off) until a task ends normally or the machine
    // is started up again: a failure leaves the machine for the operator to look at first.
    ShowStatusMessage(0, code);
}

void CZIRAApp::FinishTaskRecord(tag_PRINT_TASKITEM *task, UINT32 result, bool ended) {
    m_idleTick = GetTickCount();
    m_currentTask = nullptr;
    m_printing = 0;
    if (!task) return;
    // The job has its own record now. Whatever the task (its row, and the task with it, may be
    // gone already): only a RIP's job leaves the file, and one task prints at a time.
    zira::DropRunningRipJob(DataFolder());
    m_printRecord.result = result;
    GetLocalTime(&m_printRecord.endTime);
    // A report names the pass being printed (counted from the job's first pass): the record
    // counts up to and with it, as the status panel shows it, once a pass was printed at all.
    m_printRecord.passesPrinted =
        m_passReports > 1 ? static_cast<UINT32>(m_passesPrinted.load()) + 1 : 0;
    FLOAT length = 0;
    const FLOAT area = m_ktx.GetCompletePrintArea(&length);
    m_printRecord.printedArea = area;
    m_printRecord.printedLength = length;
    if (tag_Printer_Info *info = m_ktx.GetCurPrinterInfo()) {
        zira::AddJobUsage(ktx::UsageRecord(*info), area, length, ended);
        // The counters are kept at once: a session that ends without its exit work keeps them.
        if (m_usageLoaded) SaveUsageRecord(ktx::UsageRecord(*info));
    }
    if (m_printScreen) m_printScreen->AddPrintRecord(m_printRecord);
}

void CZIRAApp::StartNextQueuedTask() {
    zira::PrintScreenLink *screen = m_printScreen;
    if (!screen) return;
    const bool kindOne = m_param.machineKind == 1;
    // Between the choice of the next task and its start, a machine of kind 1 waits for its
    // work-ready input unless it starts without it.
    const auto ready = [this, screen, kindOne] {
        if (!kindOne || (m_param.machineOptions & 0x20000) || m_ktx.IsWorkReady()) return true;
        // The wait is a modal dialog: the operator may have started something meanwhile.
        return screen->WaitWorkReady() && !m_printing && !m_currentTask;
    };
    if (screen->StartNextTask(FALSE, TRUE, ready) == zira::NextTaskStart::None && kindOne &&
        (m_param.options2 & 0x8))
        m_ktx.CheckHomePosition(0, 1);
}
