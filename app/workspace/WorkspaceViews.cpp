/*
 * Routes the main window's view calls for the print workspace. Each override either serves the
 * call through the print screen, its status panel, its job list, the options page or the report
 * window, or hands it to MainViews when the target is not a window this set made or no services
 * were given. The print screen frees itself with its window, while the report and options page are
 * held by unique pointers. Job-list calls return FALSE, 0 or None until CreateWorkView has set
 * m_list. DestroyAll ends a running print before any window goes.
 */
#include "app/workspace/WorkspaceViews.h"

#include "app/core/AccessLevel.h"
#include "app/core/DeviceOperations.h"
#include "app/core/JobControl.h"
#include "app/core/AppSettings.h"
#include "app/core/OperatorDesk.h"
#include "engine/print/KTX.h"
#include "app/res/WorkspaceRes.h"
#include "app/core/MaterialInfoDlg.h"
#include "app/core/PumpingWait.h"
#include "app/workspace/MPSPage.h"
#include "app/workspace/PTListView.h"
#include "app/workspace/PrintOptView.h"
#include "app/workspace/RPrintDialog.h"
#include "app/workspace/ReportDlg.h"
#include "app/workspace/TopView.h"
#include "app/workspace/WkRdyDlg.h"
#include "platform/MessageBox.h"

namespace zira {

namespace {

// How long the views' end waits for a stopped run: the pass under way ends and the carriage
// stops first.
constexpr DWORD kRunEndWaitMs = 60000;

} // namespace

WorkspaceViews::WorkspaceViews(const AppServices &services) : m_services(services) {}

// Running DestroyAll here means a print still running is stopped and awaited before the windows it
// works with are destroyed.
WorkspaceViews::~WorkspaceViews() {
    DestroyAll();
}

CWnd *WorkspaceViews::CreatePrintOptView(CWnd *parent, const CRect &area) {
    // A second call returns the page already made and ignores the new parent and area.
    if (m_options) return m_options.get();
    // Without services the base makes its own options page instead.
    if (!m_services) return MainViews::CreatePrintOptView(parent, area);
    auto page = std::make_unique<CPrintOptView>(*m_services.params, *m_services.device,
                                                *m_services.desk, *m_services.settings, parent);
    // On failure the unique_ptr frees the page and m_options stays empty, so a later call tries
    // again.
    if (!page->CreatePage(parent, area.Height())) return nullptr;
    page->MoveWindow(&area, FALSE);
    m_options = std::move(page);
    return m_options.get();
}

void WorkspaceViews::SetAccessLevel(int level) {
    // A page whose window is gone is skipped, but the base still receives the level.
    if (m_options && m_options->GetSafeHwnd()) m_options->SetAccessLevel(level);
    MainViews::SetAccessLevel(level);
}

void WorkspaceViews::ReloadParameterFields() {
    if (m_options && m_options->GetSafeHwnd()) m_options->LoadFromParam();
    MainViews::ReloadParameterFields();
}

BOOL WorkspaceViews::RunMaterialInfoDialog(CWnd *parent, MaterialInfoQuestion &question) {
    CMaterialInfoDlg dialog(parent);
    dialog.m_origin = question.leftEdge;
    dialog.m_width = question.width;
    dialog.m_thickness = question.thickness;
    dialog.m_thicknessMeasured = question.withThickness;
    // On cancel the question keeps every value it came with.
    if (dialog.DoModal() != IDOK) return FALSE;
    question.leftEdge = dialog.m_origin;
    question.width = dialog.m_width;
    // The thickness is written back only when it was measured; otherwise the caller's value stays.
    if (question.withThickness) question.thickness = dialog.m_thickness;
    if (m_options && m_options->GetSafeHwnd()) m_options->ShowMaterialInfo();
    return TRUE;
}

CWnd *WorkspaceViews::CreateWorkView(CWnd *parent, const CRect &area) {
    if (m_page) return m_page;
    auto *page = new CMPSPage(m_services); // frees itself with its window
    if (!page->CreatePage(parent, area)) return nullptr;
    m_page = page;
    m_list = page->GetPTListView();
    // After the start's end has been handled: the printer is ready for a resume.
    if (m_list) m_list->PostMessage(WM_OFFER_INTERRUPTED_JOB, 0, 0);
    return m_page;
}

CWorkView *WorkspaceViews::StatusPanel() const {
    CTopView *top = m_page ? m_page->GetTopView() : nullptr;
    CWorkView *panel = top ? top->GetWorkView() : nullptr;
    // Null when the page, top view or panel is missing or the panel has no window, so every caller
    // can skip quietly.
    return panel && panel->GetSafeHwnd() ? panel : nullptr;
}

void WorkspaceViews::ShowWorkPane(CWnd *workView, int pane) {
    // Calls aimed at a work view this set did not make go on to the base and the chain.
    if (!m_page || workView != m_page) return MainViews::ShowWorkPane(workView, pane);
    // Pane 2 shows the top view's view 1; every other pane number shows view 0.
    if (CTopView *top = m_page->GetTopView()) top->ShowView(pane == 2 ? 1 : 0);
}

void WorkspaceViews::ShowTask(CWnd *workView, const tag_PRINT_TASKITEM *task) {
    if (!m_page || workView != m_page) return MainViews::ShowTask(workView, task);
    if (CWorkView *panel = StatusPanel()) panel->ShowTask(task);
}

void WorkspaceViews::UpdatePrintProgress(CWnd *workView, int state, int pass, FLOAT rate,
                                         FLOAT length, UINT32 seconds, int what) {
    if (!m_page || workView != m_page)
        return MainViews::UpdatePrintProgress(workView, state, pass, rate, length, seconds, what);
    if (CWorkView *panel = StatusPanel())
        panel->UpdatePrintProgress(state, pass, rate, length, seconds, what);
}

void WorkspaceViews::SetDisplayUnit(int unit, const char *caption) {
    if (m_options && m_options->GetSafeHwnd()) m_options->SetUiUnit(unit, caption);
    if (CWorkView *panel = StatusPanel()) panel->SetUiUnit(unit, caption);
    MainViews::SetDisplayUnit(unit, caption);
}

void WorkspaceViews::ShowOrigin(int mask, float x, float y) {
    // Only bit 0 of the mask reaches the status panel; the base gets every call with the full
    // mask.
    if (mask & 1)
        if (CWorkView *panel = StatusPanel()) panel->SetPrtOrigin(x, y);
    MainViews::ShowOrigin(mask, x, y);
}

void WorkspaceViews::SelectPasses(int passes) {
    // The pass count is handed to the panel as its speed level.
    if (CWorkView *panel = StatusPanel()) panel->SelectSpeedLevel(passes);
    MainViews::SelectPasses(passes);
}

BOOL WorkspaceViews::AddTask(CZIRAApp &, LPCTSTR path, LPCTSTR secondPath, BOOL start,
                             BOOL quick) {
    return m_list ? m_list->AddTask(path, secondPath, start, quick) : FALSE;
}

BOOL WorkspaceViews::AddTaskItem(tag_PRINT_TASKITEM *task) {
    return m_list ? m_list->AddTaskItem(task) : FALSE;
}

NextTaskStart WorkspaceViews::StartNextTask(CZIRAApp &, BOOL restart, BOOL skipMediaQuestion,
                                            const std::function<bool()> &ready) {
    return m_list ? m_list->StartNextTask(restart, skipMediaQuestion, ready) : NextTaskStart::None;
}

BOOL WorkspaceViews::StartTask(CZIRAApp &, tag_PRINT_TASKITEM *task) {
    return m_list ? m_list->StartTask(task) : FALSE;
}

void WorkspaceViews::UpdateTaskState(tag_PRINT_TASKITEM *task, int state, int value, int force) {
    if (m_list) m_list->UpdateTaskState(task, state, value, force);
}

UINT32 WorkspaceViews::GetPrintSeconds() {
    return m_list ? m_list->GetPrintSeconds() : 0;
}

int WorkspaceViews::HistoryCount() {
    return m_list ? m_list->Queue().HistoryCount() : 0;
}

CString WorkspaceViews::HistoryTaskName(int index) {
    const tag_PRINT_TASKITEM *task = m_list ? m_list->Queue().HistoryAt(index) : nullptr;
    if (!task) return CString();
    // taskName is a fixed array that need not end in a terminator; strnlen caps the read at its
    // size, so a name filling the whole array is still read whole.
    return CString(std::string(task->taskName, strnlen(task->taskName, sizeof task->taskName))
                       .c_str());
}

void WorkspaceViews::ReprintHistoryTask(int index) {
    if (!m_list || !m_services) return;
    JobQueue &queue = m_list->Queue();
    const tag_PRINT_TASKITEM *entry = queue.HistoryAt(index);
    if (!entry) return;
    // The dialog edits a copy: jobs that end while it is open add to the history and may push
    // the entry out of it.
    auto task = std::make_unique<tag_PRINT_TASKITEM>(*entry);
    CRPrintDialog dialog(*m_services.params, *m_services.print, *m_services.desk, *m_services.jobs,
                         m_list);
    dialog.InitFromTask(task.get());
    // On cancel, or when the dialog leaves no task, the history is untouched and the copy is freed
    // with the unique_ptr.
    if (dialog.DoModal() != IDOK || !dialog.Task()) return;
    // The entry is found again by address because its index may have shifted while the dialog was
    // open. It leaves the history only after the list accepted the copy. If it is no longer in the
    // history, the copy is still queued.
    for (int i = 0; i < queue.HistoryCount(); ++i)
        if (queue.HistoryAt(i) == entry) {
            if (!m_list->AddTaskItem(task.release())) return;
            queue.TakeHistory(i);
            return;
        }
    m_list->AddTaskItem(task.release());
}

CWnd *WorkspaceViews::ShowReport(CWnd *parent, int mode, const CRect &place, int deleteAllowed) {
    // The report window is made once and reused; later calls only update the delete permission,
    // the mode and the place.
    if (!m_report) {
        auto report = std::make_unique<CReportDlg>(
            parent, m_services.settings ? m_services.settings->DataFolder() : std::string(),
            m_services.desk ? &m_services.desk->ErrorTexts() : nullptr);
        if (!report->Create(IDD_REPORT, parent)) return nullptr;
        m_report = std::move(report);
    }
    m_report->EnableDeleteLog(deleteAllowed ? TRUE : FALSE);
    m_report->SetShowMode(mode);
    // The window is a pop-up: the place above the message strip in screen coordinates.
    CRect screen = place;
    // place is in the parent's client coordinates; with no parent it is used as screen coordinates
    // unchanged.
    if (parent) parent->ClientToScreen(&screen);
    m_report->MoveWindow(&screen);
    m_report->ShowWindow(SW_SHOW);
    return m_report.get();
}

bool WorkspaceViews::ReportVisible() {
    return m_report && m_report->GetSafeHwnd() && m_report->IsWindowVisible();
}

void WorkspaceViews::ReportShowMessage(const MessageRecord *record) {
    if (m_report && m_report->GetSafeHwnd()) m_report->ShowMsgInfo(record);
}

void WorkspaceViews::AddPrintRecord(const tag_PRINT_RECORD &record) {
    if (m_report && m_report->GetSafeHwnd()) m_report->AddRecordItem(record);
}

void WorkspaceViews::SetReportAccessLevel(int level) {
    if (m_report && m_report->GetSafeHwnd())
        m_report->EnableDeleteLog(zira::CanDeleteRecords(level) ? TRUE : FALSE);
    MainViews::SetReportAccessLevel(level);
}

int WorkspaceViews::RunPrintPauseDialog(CWnd *parent, UINT32 exceptionWord) {
    CPrtPauseProcDlg dialog(parent);
    dialog.m_exception = exceptionWord;
    // The dialog's result code is passed back as it is.
    return static_cast<int>(dialog.DoModal());
}

BOOL WorkspaceViews::RunWorkReadyDialog(CWnd *parent) {
    if (!m_services) return MainViews::RunWorkReadyDialog(parent);
    CWkRdyDlg dialog(*m_services.params, *m_services.device, parent);
    return dialog.DoModal() == IDOK ? TRUE : FALSE;
}

void WorkspaceViews::EndRunBeforeTheListGoes() {
    // Nothing is ended before the job list exists or when there are no services.
    if (!m_list || !m_services) return;
    CKTX &engine = m_services.device->PrintManager();
    // An idle engine needs no stop, so the queue is left running.
    if (engine.GetPrintStatus() == ktx::kPrintIdle) return;
    // The queue stops with the run: no next task starts on a list that is going.
    m_services.jobs->StopQueue();
    engine.StopPrint();
    // The wait ends when the engine reports idle or after 60 seconds. Its result is not checked,
    // so teardown goes on even when the run has not ended by then.
    WaitPumpingUntil([&engine] { return engine.GetPrintStatus() == ktx::kPrintIdle; },
                     kRunEndWaitMs);
}

void WorkspaceViews::DestroyAll() {
    EndRunBeforeTheListGoes();
    if (m_report) {
        if (m_report->GetSafeHwnd()) m_report->DestroyWindow();
        m_report.reset();
    }
    if (m_options) {
        if (m_options->GetSafeHwnd()) m_options->DestroyWindow();
        m_options.reset();
    }
    // m_list points to a pane of the page, so it is cleared before the page and its panes are
    // destroyed.
    m_list = nullptr;
    if (m_page && m_page->GetSafeHwnd()) m_page->DestroyWindow();
    m_page = nullptr;
    // The base's own views are destroyed last.
    MainViews::DestroyAll();
}

} // namespace zira
