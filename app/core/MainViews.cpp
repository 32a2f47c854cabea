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
    BOOL Make(CWnd *parent, const CRect &area, const char *name, UINT id, bool visible) {
        DWORD style = WS_CHILD | SS_CENTER | SS_CENTERIMAGE | WS_BORDER;
        if (visible) style |= WS_VISIBLE;
        return Create(name, style, area, parent, id);
    }
};

struct PlainState {
    std::vector<std::unique_ptr<CPlainView>> windows;
    CPlainView *report = nullptr;
};

PlainState &Plain() {
    static PlainState state;
    return state;
}

CWnd *MakePlain(CWnd *parent, const CRect &area, const char *name, UINT id, bool visible) {
    auto view = std::make_unique<CPlainView>();
    if (!view->Make(parent, area, name, id, visible)) return nullptr;
    Plain().windows.push_back(std::move(view));
    return Plain().windows.back().get();
}

MainViews g_plain;
MainViews *g_views = nullptr;

} // namespace

MainViews::~MainViews() = default;

CWnd *MainViews::CreatePrintOptView(CWnd *parent, const CRect &area) {
    return MakePlain(parent, area, "Print options", 0xE901, false);
}

CWnd *MainViews::CreateWorkView(CWnd *parent, const CRect &area) {
    return MakePlain(parent, area, "Print screen", 0xE902, false);
}

CWnd *MainViews::CreateMaintView(CWnd *parent, const CRect &area) {
    return MakePlain(parent, area, "Maintenance", 0xE903, false);
}

void MainViews::ShowWorkPane(CWnd *workView, int pane) {
    if (workView)
        workView->SetWindowText(pane == 1 ? "Print screen: folders" : "Print screen: work view");
}

CWnd *MainViews::CreateInkControl(CWnd *parent, int channels, const CPoint &bottomRight) {
    const int width = 24 * channels + 4;
    const int height = 24;
    const CRect area(bottomRight.x - width, bottomRight.y - height, bottomRight.x, bottomRight.y);
    return MakePlain(parent, area, "Ink", 118, true);
}

void MainViews::SetInkStates(CWnd *, UINT32, UINT32) {}
void MainViews::RestartInkBlink(CWnd *) {}
void MainViews::SetAccessLevel(int) {}
void MainViews::SetDisplayUnit(int, const char *) {}
void MainViews::ShowOrigin(int, float, float) {}
void MainViews::SelectPasses(int) {}
void MainViews::ReloadParameterFields() {}
void MainViews::InvalidateCalibrationPage() {}
void MainViews::UpdateStepValue(float) {}
void MainViews::SetWaveInfo(const char *) {}
bool MainViews::MediaHeadPageVisible() {
    return false;
}
void MainViews::ShowMediaHeadState(unsigned, unsigned) {}
bool MainViews::VoltagePageVisible() {
    return false;
}
void MainViews::RefreshVoltagePage() {}

CWnd *MainViews::ShowReport(CWnd *parent, int mode, const CRect &place, int) {
    PlainState &s = Plain();
    if (!s.report)
        s.report = static_cast<CPlainView *>(MakePlain(parent, place, "", 0xE904, false));
    if (!s.report) return nullptr;
    s.report->SetWindowText(mode == 1 ? "Messages" : "Print records");
    s.report->MoveWindow(&place);
    s.report->ShowWindow(SW_SHOW);
    return s.report;
}

bool MainViews::ReportVisible() {
    return Plain().report && Plain().report->IsWindowVisible();
}

void MainViews::ReportShowMessage(const MessageRecord *) {}
void MainViews::AddPrintRecord(const tag_PRINT_RECORD &) {}
void MainViews::SetReportAccessLevel(int) {}
int MainViews::HistoryCount() {
    return 0;
}
CString MainViews::HistoryTaskName(int) {
    return CString();
}
void MainViews::ReprintHistoryTask(int) {}
int MainViews::RunAccessDialog(CWnd *, int level) {
    return level;
}
void MainViews::RunMotionTest(CWnd *) {}
void MainViews::RunUsageDialog(CWnd *) {}
int MainViews::RunPrintPauseDialog(CWnd *, UINT32) {
    return IDCANCEL;
}
void MainViews::RunDeviceBlockWriter(CWnd *) {}
bool MainViews::TaskIdResetAllowed(int level) {
    return level > 0;
}

void MainViews::ShowTask(CWnd *, const tag_PRINT_TASKITEM *) {}
void MainViews::UpdatePrintProgress(CWnd *, int, int, FLOAT, FLOAT, UINT32, int) {}

BOOL MainViews::AddTask(CZIRAApp &app, LPCTSTR path, LPCTSTR, BOOL, BOOL) {
    return PlainJobs().AddFile(app, path);
}

BOOL MainViews::AddTaskItem(tag_PRINT_TASKITEM *task) {
    return PlainJobs().Add(task);
}

tag_PRINT_TASKITEM *MainViews::GetNextTask(BOOL restart) {
    return PlainJobs().Next(restart);
}

void MainViews::UpdateTaskState(tag_PRINT_TASKITEM *task, int state, int value, int) {
    PlainJobs().SetState(task, state, value);
}

UINT32 MainViews::GetPrintSeconds() {
    return PlainJobs().PrintSeconds();
}

BOOL MainViews::RunWorkReadyDialog(CWnd *) {
    return FALSE; // closed: the task stays queued
}

// Without the media dialogs the values stand as asked (or as measured): the job still starts.
BOOL MainViews::RunMediaThicknessDialog(CWnd *, MediaThicknessQuestion &) {
    return TRUE;
}

BOOL MainViews::RunMaterialInfoDialog(CWnd *, MaterialInfoQuestion &) {
    return TRUE;
}

void MainViews::SetHeadHeight(FLOAT) {}

void MainViews::DestroyAll() {
    PlainState &s = Plain();
    for (auto &w : s.windows)
        if (w->GetSafeHwnd()) w->DestroyWindow();
    s.windows.clear();
    s.report = nullptr;
    PlainJobs().Clear();
}

MainViews &Views() {
    return g_views ? *g_views : g_plain;
}

void SetMainViews(MainViews *views) {
    g_views = views;
}

} // namespace zira
