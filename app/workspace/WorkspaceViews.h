// The main window's view set of the print workspace: the print options page (with the access
// level, display unit and parameter reloads it follows), the print screen (the work view with the
// job list, whose queue the print control drives), the history of the job list (recent prints), the
// report window above the message strip, and the dialogs of a running queue (the wait for the
// work-ready input, the print-signal pause). Calls it does not take go on to the next set of the
// chain (MainViews::SetNext); the calls every set gets end in the base. Its views and dialogs get
// the application's services it was made with (without them, the plain ones stand in).
#pragma once

#include "app/core/AppServices.h"
#include "app/core/MainViews.h"

#include <memory>

class CMPSPage;
class CPTListView;
class CPrintOptView;
class CReportDlg;
class CWorkView;

namespace zira {

class ZIRA_EXPORT WorkspaceViews : public MainViews {
public:
    explicit WorkspaceViews(const AppServices &services = {});
    ~WorkspaceViews() override;

    CWnd *CreatePrintOptView(CWnd *parent, const CRect &area) override;
    // The print screen (CMPSPage); once it is made, the job a kill interrupted is offered.
    CWnd *CreateWorkView(CWnd *parent, const CRect &area) override;
    void ShowWorkPane(CWnd *workView, int pane) override;
    void ShowTask(CWnd *workView, const tag_PRINT_TASKITEM *task) override;
    void UpdatePrintProgress(CWnd *workView, int state, int pass, FLOAT rate, FLOAT length,
                             UINT32 seconds, int what) override;
    void SetDisplayUnit(int unit, const char *caption) override;
    void ShowOrigin(int mask, float x, float y) override;
    void SelectPasses(int passes) override;

    // The job list. Before the print screen is made there is no queue: a file or task is refused
    // and there is no next task to start.
    BOOL AddTask(CZIRAApp &app, LPCTSTR path, LPCTSTR secondPath, BOOL start, BOOL quick) override;
    BOOL AddTaskItem(tag_PRINT_TASKITEM *task) override;
    NextTaskStart StartNextTask(CZIRAApp &app, BOOL restart, BOOL skipMediaQuestion,
                                const std::function<bool()> &ready) override;
    BOOL StartTask(CZIRAApp &app, tag_PRINT_TASKITEM *task) override;
    void UpdateTaskState(tag_PRINT_TASKITEM *task, int state, int value, int force) override;
    UINT32 GetPrintSeconds() override;
    int HistoryCount() override;
    CString HistoryTaskName(int index) override;
    // The print dialog on the history's task; on OK the task becomes a queued row and leaves the
    // history.
    void ReprintHistoryTask(int index) override;

    CWnd *ShowReport(CWnd *parent, int mode, const CRect &place, int deleteAllowed) override;
    bool ReportVisible() override;
    void ReportShowMessage(const MessageRecord *record) override;
    void AddPrintRecord(const tag_PRINT_RECORD &record) override;
    void SetReportAccessLevel(int level) override;

    void SetAccessLevel(int level) override;
    void ReloadParameterFields() override;
    // The measured media shown for the operator to confirm (CMaterialInfoDlg).
    BOOL RunMaterialInfoDialog(CWnd *parent, MaterialInfoQuestion &question) override;

    int RunPrintPauseDialog(CWnd *parent, UINT32 exceptionWord) override;
    BOOL RunWorkReadyDialog(CWnd *parent) override;

    // Also ends a run of the print manager first: it works on the job list's task record until
    // its end.
    void DestroyAll() override;

    // What the set made (null before or after): the print screen, its status panel and job list,
    // the report window.
    CMPSPage *PrintScreen() const { return m_page; }
    CWorkView *StatusPanel() const;
    CPTListView *JobList() const { return m_list; }
    CReportDlg *Report() const { return m_report.get(); }
    CPrintOptView *OptionsPage() const { return m_options.get(); }

private:
    // A run still going is stopped (with the queue) and its end awaited, bounded, serving the
    // thread's messages.
    void EndRunBeforeTheListGoes();

    AppServices m_services;
    CMPSPage *m_page = nullptr;    // frees itself with its window
    CPTListView *m_list = nullptr; // a pane of the page
    std::unique_ptr<CReportDlg> m_report;
    std::unique_ptr<CPrintOptView> m_options;
};

} // namespace zira
