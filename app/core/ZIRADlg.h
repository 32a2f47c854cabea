// CZIRADlg: the main window of ZIRA, a full-screen skinned dialog run modally by the application
// object. A tab strip on the left switches the work area between the print options, the print
// screen and the maintenance view; before the views exist the work area shows the start-up list.
// Above the work area a row of tool buttons drives the printer; below it sit the system-menu
// button, the message strip with its two icon buttons, the connection icon and the status row.
//
// Threads: the window's own workers (device start, status poll, alarm, shutdown) reach it only
// through SendMessage and PostMessage, so every window and view is touched on the window's
// thread. The words they share with it are atomic.
#pragma once

#include "app/core/AppWindowLink.h"
#include "app/core/DigtalLED.h"
#include "app/core/FSInfoPlay.h"
#include "app/core/MsgCtrl.h"
#include "app/core/PrintScreenLink.h"
#include "app/core/RipJob.h"
#include "app/core/RunInfoCtrl.h"
#include "app/core/StatusPoll.h"
#include "platform/Thread.h"
#include "platform/ui/ctrl/mfc/ToolTipCtrl.h"
#include "platform/ui/gdi/ImageList.h"
#include "skinui/QZDialogEx.h"
#include "skinui/QZImage.h"
#include "skinui/SkinBtn.h"
#include "skinui/SkinTab.h"

#include <atomic>
#include <functional>
#include <memory>

class CZIRAApp;
class CDoublePrtDlg;
struct tag_PRINT_TASKITEM;
struct tag_PRINT_RECORD;
struct tag_Printer_Info;

namespace zira {
class ToneSink;
}

// Control ids of the main window.
namespace zira {
inline constexpr UINT kIdTabs = 13000;
inline constexpr UINT kIdMenuButton = 13001;
inline constexpr UINT kIdStrip = 13002;
inline constexpr UINT kIdMsgButton = 13002; // the strip's icon button shares the strip's command
inline constexpr UINT kIdStepLeft = 13003;
inline constexpr UINT kIdStepRight = 13004;
inline constexpr UINT kIdMediaBack = 13005;
inline constexpr UINT kIdMediaForward = 13006;
inline constexpr UINT kIdMeasure = 13007;
inline constexpr UINT kIdFlash = 13008;
inline constexpr UINT kIdClean = 13009;
inline constexpr UINT kIdHome = 13010;
inline constexpr UINT kIdStopAxes = 13011;
inline constexpr UINT kIdStartQueue = 13012;
inline constexpr UINT kIdPrint = 13013;
inline constexpr UINT kIdStop = 13014;
inline constexpr UINT kIdShove = 13015;
inline constexpr UINT kIdPrintList = 13016;
inline constexpr UINT kIdCapping = 13017;
inline constexpr UINT kIdExit = 13018;
inline constexpr UINT kIdShiftDialog = 13019;
inline constexpr UINT kIdInkControl = 118;
inline constexpr UINT kIdXDisplay = 113;
inline constexpr UINT kIdYDisplay = 114;
inline constexpr UINT kIdY2Display = 115;
inline constexpr UINT kIdRunInfo = 116;
inline constexpr UINT_PTR kJogTimer = 102;
inline constexpr int kToolButtons = 13;
// The tool buttons in their row order.
inline constexpr UINT kToolOrder[kToolButtons] = {13013, 13014, 13007, 13008, 13015, 13009, 13017,
                                                  13010, 13003, 13004, 13011, 13005, 13006};
} // namespace zira

class ZIRA_EXPORT CZIRADlg : public CQZDialogEx,
                             public zira::AppWindowLink,
                             public zira::PrintScreenLink {
    DECLARE_DYNAMIC(CZIRADlg)
public:
    enum { IDD = 103 };

    explicit CZIRADlg(CWnd *parent = nullptr);
    ~CZIRADlg() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG *msg) override;

    // ---- What the application object asks of its main window ----
    void AddStatusMessage(int level, int code, LPCTSTR text) override;
    void RefreshOriginDisplay(int mask) override { UpdateOriginDisplay(mask); }
    void UpdateMaintStepValue(FLOAT stepFactor) override;
    void RefreshParameterViews() override;
    void SyncRollModeButton() override;
    void SetWaveInfo(LPCTSTR name) override;
    void EnableMainWindow() override;
    zira::DeviceOperationResult RunDeviceOperation(const zira::DeviceOperation &operation) override;
    // The exit work without the operator: a job that prints is stopped and its end awaited
    // (bounded) before the shutdown runs, whose questions take their Yes (the machine to rest).
    void EndUnattended() override;

    // ---- What the print control asks of the main window (the print screen) ----
    void EnableJog(int flag) override;
    void SetButtonsForPrintStatus(int status) override;
    void ShowTaskStatus(const tag_PRINT_TASKITEM *task) override;
    void UpdateOriginDisplay(int mask) override;
    int SelectWorkViewPasses(int passes) override;
    void ClearMessages() override;
    // Into the print record file of the program folder and the report window.
    void AddPrintRecord(const tag_PRINT_RECORD &record) override;
    // The work view, the job list and the task's dialogs are the registered views' (MainViews).
    void ShowTask(const tag_PRINT_TASKITEM *task) override;
    void UpdatePrintProgress(int state, int pass, FLOAT rate, FLOAT length, UINT32 seconds,
                             int what) override;
    BOOL AddTask(LPCTSTR path, LPCTSTR secondPath, BOOL start, BOOL quick) override;
    BOOL AddTaskItem(tag_PRINT_TASKITEM *task) override;
    zira::NextTaskStart StartNextTask(BOOL restart, BOOL skipMediaQuestion,
                                      const std::function<bool()> &ready) override;
    BOOL StartTask(tag_PRINT_TASKITEM *task) override;
    void UpdateTaskState(tag_PRINT_TASKITEM *task, int state, int value, int force) override;
    UINT32 GetPrintSeconds() override;
    BOOL WaitWorkReady() override;
    BOOL ShowMediaThickness(zira::MediaThicknessQuestion &question) override;
    BOOL ShowMaterialInfo(zira::MaterialInfoQuestion &question) override;
    void SetHeadHeight(FLOAT height) override;

    // ---- Jobs a RIP sends ----
    // The network receiver's job call: each job is sent to this window (WM_NET_JOB) and answered
    // on its thread while the receiver waits; refused once the window is gone.
    std::function<LRESULT(const zira::RipJob &)> NetJobCall();
    // WM_NET_JOB, lParam the job: starts its task (StartRipCallTask): zira::kNetJobStarted,
    // kNetJobBusy or kNetJobRefused; refused once the exit was confirmed.
    LRESULT OnNetJob(WPARAM, LPARAM job);

    // ---- Operations of the window for the rest of the application ----
    void SetRunInfoText(int line, const char *text, int colour);
    void SetAccessLevel(int level);
    int CreateWorkView();
    void CreateStatusWidgets();
    void SetConnected(int connected);
    void SetFlashButton(int on);
    void ShowInkFullWarning(UINT32 mask);
    void SetAlarmOutput(int on);
    int AddStartupLine(UINT textId, UINT resultId, UINT32 kind);
    int ReleaseAutomationProxy();
    int ShowMsgBoxText(const char *title, const char *text, UINT flags);
    int CheckPrinterInitResult();
    int RequestExit();
    // The exit once it is decided: the receiver ends, the shutdown thread starts.
    void BeginExit();
    void DestroyChildViews();

    // ---- Handlers ----
    void OnPaint();
    BOOL OnEraseBkgnd(CDC *dc);
    void OnTimer(UINT_PTR id);
    void OnSysCommand(UINT id, LPARAM lParam);
    LRESULT OnQueryDragIcon(WPARAM, LPARAM);
    void OnClose();
    void OnDestroy();
    LRESULT OnDeviceChange(WPARAM event, LPARAM data);
    LRESULT OnSwitchView(WPARAM, LPARAM index);
    // The strip's selected tab, redrawn when it changes (-1: none).
    void MarkTab(int tab);
    LRESULT OnStatusFlags(WPARAM code, LPARAM value);
    LRESULT OnStartupProgress(WPARAM code, LPARAM value);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCommandId(UINT id);

    // ---- Worker threads ----
    static DWORD WINAPI DeviceStartThread(LPVOID window);
    static DWORD WINAPI StatusPollThread(LPVOID window);
    static DWORD WINAPI AlarmThread(LPVOID window);
    static DWORD WINAPI ShutdownThread(LPVOID window);
    // Their bodies (tests run them on their own thread).
    void RunDeviceStartSteps();
    void RunShutdownSteps();
    void RunAlarm();
    // Wakes the alarm thread (an alarm began, or the thread is to end).
    void WakeAlarm();
    void RunStatusPoll();
    // One cycle of the status poll after its first wait: the messages it sends and its watchdog;
    // false when it only asked for a reconnection.
    bool PollCycle(zira::PollCycleState &state);

    // The end of the start-up: ready (the views exist and the poll runs) or not (the window ends).
    virtual void OnStartupEnded(bool ready);

    // ---- Jog ----
    unsigned ReadJogKeys();
    void JogFromKeys();
    void OnRunKeyTimer();

    // ---- State (read by tests and the workers) ----
    CFSInfoPlay &StartupList() { return m_startupList; }
    CMsgCtrl &Strip() { return m_strip; }
    CSkinBtn *ToolButton(UINT id);
    bool HasToolButton(UINT id) const;
    CRunInfoCtrl *RunInfo() { return m_runInfo.get(); }
    CXCPosCtl *PositionDisplay(int index);
    CToolTipCtrl &PositionTips() { return m_displayTips; }
    CWnd *CurrentView() const { return m_currentView; }
    int CurrentTab() const { return m_lastTab; }
    CSkinTab *Tabs() const { return m_tabs.get(); }
    int IsStartingUp() const { return m_startingUp; }
    int IsConnected() const { return m_connected; }
    int RollMode() const { return m_rollMode; }
    int HasAutomationProxy() const { return m_automationProxy; }
    int ExitPictureMode() const { return m_exitPictureMode; }
    CRect WorkArea();
    // The popup the system-menu button shows, prepared (the caller destroys it; null: no menu).
    HMENU PrepareSystemMenu();
    // Where the tone of the alarm thread goes (null: the speaker).
    void SetToneSink(zira::ToneSink *sink) { m_toneSink = sink; }
    // The application object the window works for (the process's by default).
    void SetApp(CZIRAApp *app) { m_app = app; }
    // Whether the window starts its worker threads (tests run their bodies on their own thread).
    void SetRunWorkers(bool run) { m_runWorkers = run; }
    CZIRAApp &App() const;

    // Status copy the status poll fills before each status message.
    std::atomic<UINT32> m_inputWord{0};
    std::atomic<UINT32> m_carriagePos{0};
    std::atomic<INT32> m_yPos{0};
    std::atomic<INT32> m_y2Pos{0};
    std::atomic<INT32> m_carriageParked{0};
    std::atomic<INT32> m_flashState{0};
    std::atomic<INT32> m_printStatus{0};
    std::atomic<INT32> m_inkAlarmInput{0};
    // Alarm words.
    std::atomic<UINT32> m_beepMask{0};
    std::atomic<INT32> m_beeping{0};
    std::atomic<INT32> m_alarmStop{0};
    // Run flags.
    std::atomic<INT32> m_pollRunning{0};
    std::atomic<INT32> m_voltagePageVisible{1};
    std::atomic<INT32> m_netRunning{0};

    DECLARE_MESSAGE_MAP()

private:
    // The application's links to the window removed (its end).
    void Unlink();
    void MakeToolButtons();
    void PlaceControls(const CRect &work);
    void DrawConnection(CDC &dc, const CRect &work);
    void RedrawLineNow(int index);
    void StartStatusPoll();
    void StopThread(HANDLE &thread, DWORD timeoutMs);
    void ShowView(int index);
    // At the start-up's end: the print screen's folder face (tab 1) in place of the start-up
    // list, unless a view is already shown.
    void ShowFirstView();
    void EndShutdown();
    void OnPrintButton();
    void OnShove();
    void OnCleanOrRoll();
    void OnCapping();
    void OnHome();
    void OnStep(UINT id);
    void OnSystemMenu();
    void OnReportWindow(int mode);
    void OnShiftDialog();
    void OnSystemReset();
    void OnBackupParameters();
    void OnLoadParameters();
    void OnRegisterReport();
    void OnReadDeviceBlock();
    void OnDisplayUnit(int unit);
    void OnRecentPrint(int index);
    void OnReconnect(tag_Printer_Info *info);
    void RestartPrinterIfBooted();
    void AutomaticCapping();
    void StatusInputWord();
    void StatusPositions(bool refresh);
    void StatusInkFull(LPARAM mask);
    void StatusInkAlarm();
    void StatusEmergency();
    void StatusSignalCheck();
    int CapStateImage() const;
    // The roll/flat button's mode, text and option bit.
    void ShowRollMode(int mode);

    CZIRAApp *m_app = nullptr;
    zira::ToneSink *m_toneSink = nullptr;
    bool m_runWorkers = true;

    // Child controls owned by value.
    CMsgCtrl m_strip;
    CSkinBtn m_menuButton, m_msgButton, m_listButton;
    std::unique_ptr<CSkinBtn> m_tools[zira::kToolButtons];
    CImageList m_connectionIcons;
    CQZImage m_logo, m_exitPicture;
    CFSInfoPlay m_startupList;
    CFont m_font;
    HICON m_windowIcon = nullptr;

    // Child windows owned by pointer (views are owned by their maker).
    std::unique_ptr<CSkinTab> m_tabs;
    CWnd *m_printOptView = nullptr;
    CWnd *m_workView = nullptr;
    CWnd *m_maintView = nullptr;
    CWnd *m_inkControl = nullptr;
    std::unique_ptr<CXCPosCtl> m_displays[3];
    std::unique_ptr<CRunInfoCtrl> m_runInfo;
    CToolTipCtrl m_displayTips; // what each position display shows
    std::unique_ptr<CDoublePrtDlg> m_shiftDialog;
    CWnd *m_currentView = nullptr;
    int m_lastTab = -1;

    int m_automationProxy = 0;
    CString m_programFolder; // with a trailing separator

    std::atomic<INT32> m_connected{0};
    std::atomic<INT32> m_boardKind{0};
    std::atomic<INT32> m_startingUp{1};
    std::atomic<INT32> m_jogAllowed{0};
    std::atomic<INT32> m_xJog{0};
    std::atomic<INT32> m_yJog{0};
    int m_xJogDirection = -1;
    int m_yJogDirection = -1;
    int m_rollMode = 0;
    int m_exitPictureMode = 0;
    // The operator confirmed the exit: the shutdown runs, and a further close asks nothing.
    bool m_exitConfirmed = false;
    // An unattended end is under way (it may wait for a job's end, serving messages).
    bool m_endingUnattended = false;
    int m_runKeyLatch = 1;
    int m_buttonOffset = 0;
    int m_accessLevel = 0;
    CRect m_stripRect{0, 0, 0, 0};

    HANDLE m_startThread = nullptr;
    HANDLE m_pollThread = nullptr;
    HANDLE m_alarmThread = nullptr;
    HANDLE m_shutdownThread = nullptr;
    HANDLE m_alarmWake = nullptr;

    zira::StatusMemory m_status;
};
