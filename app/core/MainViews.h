// The views and windows that the main window shows but other parts of the application make: the
// print options view, the print screen frame (folder tree, thumbnails, work view, job list), the
// maintenance view with its pages, the ink position control, the report window and the dialogs
// the main window opens for them. The program registers its set (SetMainViews); until a part
// exists, the plain set stands in: plain windows that say what they are, dialogs that answer as
// an operator who closed them would, and a plain job list in memory (PlainJobList.h).
//
// How a part plugs in: derive from MainViews, override only the calls of its own views (the
// others keep the behaviour of the base), and register one object for the process before the main
// window is made (SetMainViews(&set); SetMainViews(nullptr) before the set goes). Every call comes
// on the main window's thread. The main window passes itself as `parent` and the views it got from
// the Create calls back as `view` arguments; a part's set may also keep its own.
//
// Several parts serve the window at once as a chain: a set is given the next set (SetNext), and
// every body of the base passes its call on to the next set when there is one, the plain
// behaviour when there is none. So a call reaches the first set of the chain that overrides it.
// The calls that several parts' views need (SetAccessLevel, SetDisplayUnit,
// ReloadParameterFields, SetReportAccessLevel, DestroyAll) are overridden so that they end by
// calling the base, which passes them on: every set of the chain gets them. The main window's
// view arguments are what the set that made them returned; a set checks that a view is its own
// (or passes the call on).
// The calls are stable: new ones are added with a plain body, existing ones keep their meaning.
#pragma once

#include "app/core/MsgCtrl.h"
#include "app/core/PrintScreenLink.h"
#include "platform/String.h"
#include "platform/ui/Wnd.h"

class CZIRAApp;
struct tag_PRINT_RECORD;
struct tag_PRINT_TASKITEM;

namespace zira {

class ZIRA_EXPORT MainViews {
public:
    virtual ~MainViews();

    // The set that gets the calls this one does not take (null: the plain behaviour). The next
    // set outlives this one's registration.
    void SetNext(MainViews *next) { m_next = next; }
    MainViews *Next() const { return m_next; }

    // Views of the work area (children of the main window, not yet visible). Each is made once.
    virtual CWnd *CreatePrintOptView(CWnd *parent, const CRect &area);
    virtual CWnd *CreateWorkView(CWnd *parent, const CRect &area);
    virtual CWnd *CreateMaintView(CWnd *parent, const CRect &area);
    // The print screen's upper pane: 1 folder tree and thumbnails, 2 the work view.
    virtual void ShowWorkPane(CWnd *workView, int pane);
    // The ink position control (id 118) with its channel count; its own size.
    virtual CWnd *CreateInkControl(CWnd *parent, int channels, const CPoint &bottomRight);
    // Bits 16..23 of the input word that changed, with the new word.
    virtual void SetInkStates(CWnd *inkControl, UINT32 changedBits, UINT32 inputWord);
    virtual void RestartInkBlink(CWnd *inkControl);

    // What the views show for the main window.
    virtual void SetAccessLevel(int level);
    virtual void SetDisplayUnit(int unit, const char *caption);
    virtual void ShowOrigin(int mask, float x, float y);
    virtual void SelectPasses(int passes);
    virtual void ReloadParameterFields();
    virtual void InvalidateCalibrationPage();
    virtual void UpdateStepValue(float factor);
    virtual void SetWaveInfo(const char *name);
    // The maintenance view's pages the status handling feeds.
    virtual bool MediaHeadPageVisible();
    virtual void ShowMediaHeadState(unsigned state, unsigned position);
    virtual bool VoltagePageVisible();
    virtual void RefreshVoltagePage();

    // The report window above the message strip: mode 1 messages, 0 print records.
    virtual CWnd *ShowReport(CWnd *parent, int mode, const CRect &place, int deleteAllowed);
    virtual bool ReportVisible();
    virtual void ReportShowMessage(const MessageRecord *record);
    // A job's record, already in the print record file (the main window wrote it): shown only.
    virtual void AddPrintRecord(const tag_PRINT_RECORD &record);
    virtual void SetReportAccessLevel(int level);

    // The job list's history (recent prints): names oldest first, and a reprint of one.
    virtual int HistoryCount();
    virtual CString HistoryTaskName(int index);
    virtual void ReprintHistoryTask(int index);

    // Dialogs: the operator access dialog (the new level), the motion test, the usage
    // statistics, the print-pause dialog of a print-signal exception (IDOK or another answer),
    // the device block writer, and whether the access state allows resetting the task number.
    virtual int RunAccessDialog(CWnd *parent, int level);
    virtual void RunMotionTest(CWnd *parent);
    virtual void RunUsageDialog(CWnd *parent);
    virtual int RunPrintPauseDialog(CWnd *parent, UINT32 exceptionWord);
    virtual void RunDeviceBlockWriter(CWnd *parent);
    virtual bool TaskIdResetAllowed(int level);
    // The ink estimate of a task's first layer (the print dialog's button, shown only when the
    // set offers it).
    virtual bool InkEstimateAvailable();
    virtual void RunInkEstimate(CWnd *parent, const tag_PRINT_TASKITEM &task);

    // ---- The print screen during a task (the print control's calls through the main window) ----
    // The work view shows the task that starts, then its progress (what: bit 0 the state, bit 1
    // the figures).
    virtual void ShowTask(CWnd *workView, const tag_PRINT_TASKITEM *task);
    virtual void UpdatePrintProgress(CWnd *workView, int state, int pass, FLOAT rate, FLOAT length,
                                     UINT32 seconds, int what);
    // The job list: a file added (print dialog, or quick with the last job's settings; TRUE when
    // a row was added), a task record appended as a row that then owns it, the start of the task
    // to start next (restart: row 0; ready: the wait before the start) or of a row's task out of
    // turn, a row's state (0 waiting, 1
    // printing, 2 paused, 3 stopped, 4 finished: the row goes and its record is freed, with force
    // even with copies left; a task that is no row changes nothing), and the printed time of the
    // running job in seconds.
    virtual BOOL AddTask(CZIRAApp &app, LPCTSTR path, LPCTSTR secondPath, BOOL start, BOOL quick);
    virtual BOOL AddTaskItem(tag_PRINT_TASKITEM *task);
    virtual NextTaskStart StartNextTask(CZIRAApp &app, BOOL restart, BOOL skipMediaQuestion,
                                        const std::function<bool()> &ready);
    virtual BOOL StartTask(CZIRAApp &app, tag_PRINT_TASKITEM *task);
    virtual void UpdateTaskState(tag_PRINT_TASKITEM *task, int state, int value, int force);
    virtual UINT32 GetPrintSeconds();
    // The operator's dialogs of a task: the wait for the machine's work-ready input (TRUE when it
    // came), the media thickness and the measured media (TRUE when ended with OK; what the
    // operator changed comes back in the question), and the head height on the media-head page.
    virtual BOOL RunWorkReadyDialog(CWnd *parent);
    virtual BOOL RunMediaThicknessDialog(CWnd *parent, MediaThicknessQuestion &question);
    virtual BOOL RunMaterialInfoDialog(CWnd *parent, MaterialInfoQuestion &question);
    virtual void SetHeadHeight(FLOAT height);

    // Destroys what it made (the main window's end).
    virtual void DestroyAll();

private:
    MainViews *m_next = nullptr;
};

// The set in use (the plain set until the program registers its own; null restores it).
ZIRA_EXPORT MainViews &Views();
ZIRA_EXPORT void SetMainViews(MainViews *views);

} // namespace zira
