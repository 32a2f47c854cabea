/*
 * Implements the base MainViews. Every call first goes to the next set of the chain when one is
 * set, and only otherwise does the plain behaviour. The plain behaviour makes labelled static
 * windows, kept in a function-local state that owns them; it answers dialogs as if they were
 * closed and routes the job list calls to PlainJobs. Views returns the registered set or this
 * file's own plain set. DestroyAll, when there is no next set, destroys the plain windows, forgets
 * the report window and clears the plain job list.
 */
#include "app/core/MainViews.h"

#include "app/core/PlainJobList.h"
#include "platform/MessageBox.h"
#include "platform/ui/ctrl/mfc/Button.h"

#include <memory>
#include <vector>

namespace zira {

namespace {

// A plain window that names what stands in its place.
class CPlainView : public CStatic {
public:
    // The window is a centred, bordered static whose text is the name; it stays hidden unless
    // visible is set, so the main window shows it when it chooses.
    BOOL Make(CWnd *parent, const CRect &area, const char *name, UINT id, bool visible) {
        DWORD style = WS_CHILD | SS_CENTER | SS_CENTERIMAGE | WS_BORDER;
        if (visible) style |= WS_VISIBLE;
        return Create(name, style, area, parent, id);
    }
};

// Owns every plain window made, so they live until DestroyAll; report is the single report window,
// reused on each ShowReport.
struct PlainState {
    std::vector<std::unique_ptr<CPlainView>> windows;
    CPlainView *report = nullptr;
};

PlainState &Plain() {
    // Made on first use, so it exists whenever a plain view is made, whatever the order of static
    // set-up.
    static PlainState state;
    return state;
}

CWnd *MakePlain(CWnd *parent, const CRect &area, const char *name, UINT id, bool visible) {
    auto view = std::make_unique<CPlainView>();
    // A window that could not be created is freed here, and the caller gets null.
    if (!view->Make(parent, area, name, id, visible)) return nullptr;
    Plain().windows.push_back(std::move(view));
    return Plain().windows.back().get();
}

// The plain set has no next set, so each of its calls does the plain behaviour; g_views stays null
// until SetMainViews.
MainViews g_plain;
MainViews *g_views = nullptr;

} // namespace

MainViews::~MainViews() = default;

CWnd *MainViews::CreatePrintOptView(CWnd *parent, const CRect &area) {
    if (m_next) return m_next->CreatePrintOptView(parent, area);
    return MakePlain(parent, area, "Print options", 0xE901, false);
}

CWnd *MainViews::CreateWorkView(CWnd *parent, const CRect &area) {
    if (m_next) return m_next->CreateWorkView(parent, area);
    return MakePlain(parent, area, "Print screen", 0xE902, false);
}

CWnd *MainViews::CreateMaintView(CWnd *parent, const CRect &area) {
    if (m_next) return m_next->CreateMaintView(parent, area);
    return MakePlain(parent, area, "Maintenance", 0xE903, false);
}

void MainViews::ShowWorkPane(CWnd *workView, int pane) {
    if (m_next) return m_next->ShowWorkPane(workView, pane);
    if (workView)
        workView->SetWindowText(pane == 1 ? "Print screen: folders" : "Print screen: work view");
}

CWnd *MainViews::CreateInkControl(CWnd *parent, int channels, const CPoint &bottomRight) {
    if (m_next) return m_next->CreateInkControl(parent, channels, bottomRight);
    // The control is 24 pixels per channel plus 4 wide and 24 high, placed leftwards and upwards
    // from bottomRight: 8 channels at (800, 600) give the rectangle (604, 576, 800, 600).
    const int width = 24 * channels + 4;
    const int height = 24;
    const CRect area(bottomRight.x - width, bottomRight.y - height, bottomRight.x, bottomRight.y);
    return MakePlain(parent, area, "Ink", 118, true);
}

// Calls with no plain behaviour do nothing, or return a neutral answer, when there is no next set.
void MainViews::SetInkStates(CWnd *inkControl, UINT32 changedBits, UINT32 inputWord) {
    if (m_next) m_next->SetInkStates(inkControl, changedBits, inputWord);
}
void MainViews::RestartInkBlink(CWnd *inkControl) {
    if (m_next) m_next->RestartInkBlink(inkControl);
}
void MainViews::SetAccessLevel(int level) {
    if (m_next) m_next->SetAccessLevel(level);
}
void MainViews::SetDisplayUnit(int unit, const char *caption) {
    if (m_next) m_next->SetDisplayUnit(unit, caption);
}
void MainViews::ShowOrigin(int mask, float x, float y) {
    if (m_next) m_next->ShowOrigin(mask, x, y);
}
void MainViews::SelectPasses(int passes) {
    if (m_next) m_next->SelectPasses(passes);
}
void MainViews::ReloadParameterFields() {
    if (m_next) m_next->ReloadParameterFields();
}
void MainViews::InvalidateCalibrationPage() {
    if (m_next) m_next->InvalidateCalibrationPage();
}
void MainViews::UpdateStepValue(float factor) {
    if (m_next) m_next->UpdateStepValue(factor);
}
void MainViews::SetWaveInfo(const char *name) {
    if (m_next) m_next->SetWaveInfo(name);
}
bool MainViews::MediaHeadPageVisible() {
    return m_next && m_next->MediaHeadPageVisible();
}
void MainViews::ShowMediaHeadState(unsigned state, unsigned position) {
    if (m_next) m_next->ShowMediaHeadState(state, position);
}
bool MainViews::VoltagePageVisible() {
    return m_next && m_next->VoltagePageVisible();
}
void MainViews::RefreshVoltagePage() {
    if (m_next) m_next->RefreshVoltagePage();
}

CWnd *MainViews::ShowReport(CWnd *parent, int mode, const CRect &place, int deleteAllowed) {
    if (m_next) return m_next->ShowReport(parent, mode, place, deleteAllowed);
    PlainState &s = Plain();
    // The report window is made once, hidden; then on each call it is retitled, moved and shown.
    // Mode 1 titles it for messages, and any other mode for print records.
    if (!s.report)
        s.report = static_cast<CPlainView *>(MakePlain(parent, place, "", 0xE904, false));
    if (!s.report) return nullptr;
    s.report->SetWindowText(mode == 1 ? "Messages" : "Print records");
    s.report->MoveWindow(&place);
    s.report->ShowWindow(SW_SHOW);
    return s.report;
}

bool MainViews::ReportVisible() {
    if (m_next) return m_next->ReportVisible();
    // Until a plain report window has been made, the report counts as not visible.
    return Plain().report && Plain().report->IsWindowVisible();
}

void MainViews::ReportShowMessage(const MessageRecord *record) {
    if (m_next) m_next->ReportShowMessage(record);
}
void MainViews::AddPrintRecord(const tag_PRINT_RECORD &record) {
    if (m_next) m_next->AddPrintRecord(record);
}
void MainViews::SetReportAccessLevel(int level) {
    if (m_next) m_next->SetReportAccessLevel(level);
}
int MainViews::HistoryCount() {
    return m_next ? m_next->HistoryCount() : 0;
}
CString MainViews::HistoryTaskName(int index) {
    return m_next ? m_next->HistoryTaskName(index) : CString();
}
void MainViews::ReprintHistoryTask(int index) {
    if (m_next) m_next->ReprintHistoryTask(index);
}
// Without a next set, the access level stays what was passed.
int MainViews::RunAccessDialog(CWnd *parent, int level) {
    return m_next ? m_next->RunAccessDialog(parent, level) : level;
}
void MainViews::RunMotionTest(CWnd *parent) {
    if (m_next) m_next->RunMotionTest(parent);
}
void MainViews::RunUsageDialog(CWnd *parent) {
    if (m_next) m_next->RunUsageDialog(parent);
}
bool MainViews::InkEstimateAvailable() {
    return m_next ? m_next->InkEstimateAvailable() : false;
}
void MainViews::RunInkEstimate(CWnd *parent, const tag_PRINT_TASKITEM &task) {
    if (m_next) m_next->RunInkEstimate(parent, task);
}
int MainViews::RunPrintPauseDialog(CWnd *parent, UINT32 exceptionWord) {
    // Without a next set, the pause dialog answers IDCANCEL, as when the operator closes it.
    return m_next ? m_next->RunPrintPauseDialog(parent, exceptionWord) : IDCANCEL;
}
void MainViews::RunDeviceBlockWriter(CWnd *parent) {
    if (m_next) m_next->RunDeviceBlockWriter(parent);
}
bool MainViews::TaskIdResetAllowed(int level) {
    // The plain answer lets any level above 0 reset the task number.
    return m_next ? m_next->TaskIdResetAllowed(level) : level > 0;
}

void MainViews::ShowTask(CWnd *workView, const tag_PRINT_TASKITEM *task) {
    if (m_next) m_next->ShowTask(workView, task);
}
void MainViews::UpdatePrintProgress(CWnd *workView, int state, int pass, FLOAT rate, FLOAT length,
                                    UINT32 seconds, int what) {
    if (m_next) m_next->UpdatePrintProgress(workView, state, pass, rate, length, seconds, what);
}

BOOL MainViews::AddTask(CZIRAApp &app, LPCTSTR path, LPCTSTR secondPath, BOOL start, BOOL quick) {
    if (m_next) return m_next->AddTask(app, path, secondPath, start, quick);
    // The plain list takes the file alone; secondPath, start and quick are not passed on.
    return PlainJobs().AddFile(app, path);
}

BOOL MainViews::AddTaskItem(tag_PRINT_TASKITEM *task) {
    if (m_next) return m_next->AddTaskItem(task);
    return PlainJobs().Add(task);
}

NextTaskStart MainViews::StartNextTask(CZIRAApp &app, BOOL restart, BOOL skipMediaQuestion,
                                       const std::function<bool()> &ready) {
    if (m_next) return m_next->StartNextTask(app, restart, skipMediaQuestion, ready);
    return PlainJobs().StartNext(app, restart, skipMediaQuestion, ready);
}

BOOL MainViews::StartTask(CZIRAApp &app, tag_PRINT_TASKITEM *task) {
    if (m_next) return m_next->StartTask(app, task);
    // A row's task started out of turn does not skip the media question (FALSE).
    return PlainJobs().Start(app, task, FALSE);
}

void MainViews::UpdateTaskState(tag_PRINT_TASKITEM *task, int state, int value, int force) {
    // force is not passed to the plain list.
    if (m_next) return m_next->UpdateTaskState(task, state, value, force);
    PlainJobs().SetState(task, state, value);
}

UINT32 MainViews::GetPrintSeconds() {
    if (m_next) return m_next->GetPrintSeconds();
    return PlainJobs().PrintSeconds();
}

BOOL MainViews::RunWorkReadyDialog(CWnd *parent) {
    if (m_next) return m_next->RunWorkReadyDialog(parent);
    return FALSE; // closed: the task stays queued
}

// Without the media dialogs the values stand as asked (or as measured): the job still starts.
BOOL MainViews::RunMediaThicknessDialog(CWnd *parent, MediaThicknessQuestion &question) {
    return m_next ? m_next->RunMediaThicknessDialog(parent, question) : TRUE;
}

BOOL MainViews::RunMaterialInfoDialog(CWnd *parent, MaterialInfoQuestion &question) {
    return m_next ? m_next->RunMaterialInfoDialog(parent, question) : TRUE;
}

void MainViews::SetHeadHeight(FLOAT height) {
    if (m_next) m_next->SetHeadHeight(height);
}

void MainViews::DestroyAll() {
    if (m_next) return m_next->DestroyAll();
    PlainState &s = Plain();
    // Windows whose handle is already gone are skipped; then their owners are freed.
    for (auto &w : s.windows)
        if (w->GetSafeHwnd()) w->DestroyWindow();
    s.windows.clear();
    // The report pointer would dangle after the clear, so it is reset, and the next ShowReport
    // makes a new window.
    s.report = nullptr;
    PlainJobs().Clear();
}

MainViews &Views() {
    // With no registered set, the file's plain set answers; SetMainViews(nullptr) returns to it.
    return g_views ? *g_views : g_plain;
}

void SetMainViews(MainViews *views) {
    g_views = views;
}

} // namespace zira
