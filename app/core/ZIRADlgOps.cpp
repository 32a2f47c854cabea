// The main window's operations for the rest of the application.
#include "app/core/AppLog.h"
#include "app/core/AppStrings.h"
#include "app/core/AysnExeDlg.h"
#include "app/core/MainMessages.h"
#include "app/core/MainViews.h"
#include "app/core/MsgBoxDlg.h"
#include "app/core/PrintRecordFile.h"
#include "app/core/PumpingWait.h"
#include "app/core/ToneSink.h"
#include "app/core/ZIRAApp.h"
#include "app/core/ZIRADlg.h"
#include "app/res/MainRes.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "engine/print/PrintTaskItem.h"
#include "platform/ui/WindowDC.h"

#include <algorithm>
#include <atomic>

using namespace zira;

namespace {

// How long an unattended end waits for the print manager to end a stopped job (platform clock).
constexpr DWORD kJobEndWaitMs = 60000;

} // namespace

void CZIRADlg::AddStatusMessage(int level, int code, LPCTSTR text) {
    // A message that arrives before the strip's window exists is dropped, not queued.
    if (!m_strip.GetSafeHwnd()) return;
    m_strip.AddMessage(static_cast<UINT32>(level), code, text);
    // The report view, while shown, gets the strip's newest stored line rather than the raw text
    // passed in.
    if (Views().ReportVisible()) Views().ReportShowMessage(m_strip.GetLastMessage());
}

void CZIRADlg::ClearMessages() {
    if (m_strip.GetSafeHwnd()) m_strip.Clear();
}

void CZIRADlg::UpdateMaintStepValue(FLOAT stepFactor) {
    Views().UpdateStepValue(stepFactor);
}

void CZIRADlg::RefreshParameterViews() {
    Views().ReloadParameterFields();
}

void CZIRADlg::SetWaveInfo(LPCTSTR name) {
    Views().SetWaveInfo(name);
}

void CZIRADlg::EnableMainWindow() {
    // A zero handle means there is no window to enable, so the call does nothing.
    if (m_hWnd) EnableWindow(TRUE);
}

zira::DeviceOperationResult CZIRADlg::RunDeviceOperation(const zira::DeviceOperation &operation) {
    return RunDeviceOperationDialog(this, App(), operation);
}

void CZIRADlg::ShowTaskStatus(const tag_PRINT_TASKITEM *task) {
    CString line;
    // A null task means nothing is running, and the line just reads idle.
    if (!task) {
        line = LoadAppString(IDS_TASK_IDLE, "Idle");
    } else {
        // The label comes from the task's first layer, which is read unconditionally: a sourceKind
        // of 2 picks IDS_TASK_KIND_OTHER.
        line = LoadAppString(task->layers[0].sourceKind == 2 ? IDS_TASK_KIND_OTHER : IDS_TASK_KIND,
                             "Task");
        line += ":  ";
        // A queueState of 1 shows printing and 2 shows paused; any other value shows idle.
        switch (task->queueState) {
        case 1:
            line += LoadAppString(IDS_TASK_PRINTING, "Printing");
            break;
        case 2:
            line += LoadAppString(IDS_TASK_PAUSED, "Paused");
            break;
        default:
            line += LoadAppString(IDS_TASK_IDLE, "Idle");
            break;
        }
        const int total = App().m_totalPasses;
        // With no known total the percentage is left out, which also keeps the division below from
        // using zero.
        if (total > 0) {
            const long long percent =
                std::min<long long>(100, (App().m_passesPrinted + 1LL) * 100 / total);
            CString p;
            p.Format("(%d%%)", static_cast<int>(percent));
            line += p;
        }
    }
    SetRunInfoText(0, line, 0);
}

void CZIRADlg::SetRunInfoText(int line, const char *text, int colour) {
    // The control exists only after CreateStatusWidgets; text sent before that is dropped.
    if (m_runInfo && m_runInfo->GetSafeHwnd())
        m_runInfo->SetInfo(static_cast<UINT32>(line), text, static_cast<UINT32>(colour));
}

// At status 1 the listed buttons are disabled and Print turns into Pause. Any other non-zero
// status shows Continue, and 0 shows the print label.
void CZIRADlg::SetButtonsForPrintStatus(int status) {
    for (UINT id : {13003u, 13004u, 13005u, 13006u, 13008u, 13010u, 13011u, 13009u, 13015u, 13017u})
        if (CSkinBtn *b = ToolButton(id)) b->EnableWindow(status != 1);
    // Measure is enabled only at status 0 and on a machine kind other than 1.
    if (CSkinBtn *b = ToolButton(kIdMeasure))
        b->EnableWindow(status == 0 && App().m_machineKind != 1);
    // Stop is enabled for every status except 0.
    if (CSkinBtn *b = ToolButton(kIdStop)) b->EnableWindow(status != 0);
    if (CSkinBtn *b = ToolButton(kIdPrint)) {
        b->EnableWindow(TRUE);
        if (status == 1) {
            b->SetImage(IDB_TOOL_PAUSE, IDB_TOOL_PAUSE, IDB_TOOL_PAUSE, IDB_TOOL_PAUSE_OFF);
            b->SetButtonText(LoadAppString(IDS_BUTTON_PAUSE, "Pause"), &m_font, CPoint(0, 38),
                             DT_CENTER | DT_SINGLELINE);
        } else {
            b->SetImage(IDB_TOOL_PRINT, IDB_TOOL_PRINT, IDB_TOOL_PRINT, IDB_TOOL_PRINT_OFF);
            // At status 0 the label is the IDS_TASK_PRINTING string, with "Print" as its fallback.
            const UINT text = status == 0 ? IDS_TASK_PRINTING : IDS_BUTTON_CONTINUE;
            b->SetButtonText(LoadAppString(text, "Print"), &m_font, CPoint(0, 38),
                             DT_CENTER | DT_SINGLELINE);
        }
        b->Invalidate();
    }
}

void CZIRADlg::EnableJog(int flag) {
    m_jogAllowed = flag;
    // Turning jog off while an X jog runs stops the motion and clears both jog flags. A Y jog
    // alone is not stopped here.
    if (!flag && m_xJog) {
        App().m_ktx.ManualStopMove(3, 0);
        m_xJog = 0;
        m_yJog = 0;
    }
}

int CZIRADlg::SelectWorkViewPasses(int passes) {
    // Only the upper bound is clamped: 5 becomes 3, while 0 or a negative count passes through
    // unchanged. The caller gets back the value actually used.
    passes = std::min(passes, 3);
    Views().SelectPasses(passes);
    return passes;
}

void CZIRADlg::UpdateOriginDisplay(int mask) {
    const tag_PRINT_PARAM &p = App().m_param;
    // Only the two low bits of the mask are passed, so a mask of 6 shows as 2.
    Views().ShowOrigin(mask & 3, p.printOriginX, p.printOriginY);
}

void CZIRADlg::SetAccessLevel(int level) {
    m_accessLevel = level;
    Views().SetAccessLevel(level);
    Views().SetReportAccessLevel(level);
}

void CZIRADlg::AddPrintRecord(const tag_PRINT_RECORD &record) {
    tag_PRINT_RECORD written = record; // the file's copy carries its checksum
    const std::string folder = App().DataFolder();
    // A failed write is reported, but the record is still added to the view, so the list can show
    // a record that the file lacks.
    if (!AppendPrintRecord(folder, written))
        App().TellWriteFailure("the print record", PrintRecordPath(folder));
    Views().AddPrintRecord(written);
}

void CZIRADlg::ShowTask(const tag_PRINT_TASKITEM *task) {
    Views().ShowTask(m_workView, task);
}

void CZIRADlg::UpdatePrintProgress(int state, int pass, FLOAT rate, FLOAT length, UINT32 seconds,
                                   int what) {
    Views().UpdatePrintProgress(m_workView, state, pass, rate, length, seconds, what);
}

BOOL CZIRADlg::AddTask(LPCTSTR path, LPCTSTR secondPath, BOOL start, BOOL quick) {
    return Views().AddTask(App(), path, secondPath, start, quick);
}

BOOL CZIRADlg::AddTaskItem(tag_PRINT_TASKITEM *task) {
    return Views().AddTaskItem(task);
}

// The ready callback is handed through unchanged to the views' task start.
zira::NextTaskStart CZIRADlg::StartNextTask(BOOL restart, BOOL skipMediaQuestion,
                                            const std::function<bool()> &ready) {
    return Views().StartNextTask(App(), restart, skipMediaQuestion, ready);
}

BOOL CZIRADlg::StartTask(tag_PRINT_TASKITEM *task) {
    return Views().StartTask(App(), task);
}

void CZIRADlg::UpdateTaskState(tag_PRINT_TASKITEM *task, int state, int value, int force) {
    Views().UpdateTaskState(task, state, value, force);
}

UINT32 CZIRADlg::GetPrintSeconds() {
    return Views().GetPrintSeconds();
}

BOOL CZIRADlg::WaitWorkReady() {
    return Views().RunWorkReadyDialog(this);
}

BOOL CZIRADlg::ShowMediaThickness(MediaThicknessQuestion &question) {
    return Views().RunMediaThicknessDialog(this, question);
}

BOOL CZIRADlg::ShowMaterialInfo(MaterialInfoQuestion &question) {
    return Views().RunMaterialInfoDialog(this, question);
}

void CZIRADlg::SetHeadHeight(FLOAT height) {
    Views().SetHeadHeight(height);
}

void CZIRADlg::CreateStatusWidgets() {
    CZIRAApp &app = App();
    const tag_PRINT_PARAM &p = app.m_param;
    CRect client;
    GetClientRect(&client);
    // The ink control is created only once; later calls reuse it and only lay out what is still
    // missing.
    if (!m_inkControl) {
        int channels = p.inkChannelsShown;
        // A count of 0 means the count is chosen by card: cardType 12 gives 16 channels, and any
        // other card gives 9.
        if (channels == 0) channels = p.cardType == 12 ? 16 : 9;
        m_inkControl =
            Views().CreateInkControl(this, channels, CPoint(client.right - 1, client.bottom - 5));
    }
    CRect ink(0, 0, 0, 0);
    if (m_inkControl) {
        m_inkControl->GetWindowRect(&ink);
        ScreenToClient(&ink);
    }
    // The displays are placed right to left, starting 2 px left of the ink control.
    int right = ink.left - 2;
    const int top = ink.top + 5;
    // The height is never below 16: an ink control 30 px tall gives 25, and one 18 px tall gives
    // 16.
    const int height = std::max(16L, ink.Height() - 5L);
    // The third display exists only when mainCardType is not 8 and the machine kind is 1.
    const bool secondY = p.mainCardType != 8 && app.m_machineKind == 1;
    const UINT ids[3] = {kIdXDisplay, kIdYDisplay, kIdY2Display};
    for (int i = 0; i < 3; ++i) {
        // Displays that already exist are kept, so a repeated call creates no duplicates.
        if (m_displays[i] || (i == 2 && !secondY)) continue;
        m_displays[i] = std::make_unique<CXCPosCtl>();
        // Notifying, so that the pointer over a display reaches it and its tip shows.
        m_displays[i]->Create(i == 1 ? "1" : "", WS_CHILD | WS_VISIBLE | SS_NOTIFY,
                              CRect(right - 80, top, right, top + height), this, ids[i]);
        // The gap is 5 px after X and 2 px after the others. From an edge R, X spans R-80..R and Y
        // spans R-165..R-85. Y2 spans R-247..R-167, leaving right at R-249.
        right -= 80 + (i == 0 ? 5 : 2);
    }
    // The digits alone do not say what they count: each display's tip says it, with its unit.
    if (!m_displayTips.GetSafeHwnd()) m_displayTips.Create(this);
    static const UINT tips[3] = {IDS_TIP_X_POSITION, IDS_TIP_Y_POSITION, IDS_TIP_Y2_POSITION};
    static const char *const fallbacks[3] = {"Carriage position X (counts)",
                                             "Media position Y (0.1 mm)",
                                             "Second media position Y (0.1 mm)"};
    // Tips are added only for displays that were actually created.
    for (int i = 0; i < 3; ++i)
        if (m_displays[i] && m_displayTips.GetSafeHwnd())
            m_displayTips.AddTool(m_displays[i].get(), LoadAppString(tips[i], fallbacks[i]));
    if (!m_runInfo) {
        m_runInfo = std::make_unique<CRunInfoCtrl>();
        // The run information fills from x 5 to whatever space the displays leave. Its right edge
        // is at least 6, so the rect never has a negative width.
        m_runInfo->Create("", WS_CHILD | WS_VISIBLE,
                          CRect(5, top, std::max(6, right), top + height), this, kIdRunInfo);
        m_runInfo->SetColors(static_cast<COLORREF>(app.m_oem.GetNumValue(oem::kInfoNTColor)),
                             static_cast<COLORREF>(app.m_oem.GetNumValue(oem::kInfoWTColor)),
                             static_cast<COLORREF>(app.m_oem.GetNumValue(oem::kInfoETColor)));
    }
    Invalidate(FALSE);
}

void CZIRADlg::SetConnected(int connected) {
    // The value is stored even without a window, so a later paint still finds it.
    m_connected = connected;
    if (!m_hWnd) return;
    const CRect w = WorkArea();
    // Only the 50 by 30 px area just below the work area's bottom-right corner is redrawn.
    // RDW_UPDATENOW paints it at once.
    const CRect r(w.right - 60, w.bottom + 2, w.right - 10, w.bottom + 32);
    RedrawWindow(&r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CZIRADlg::SetFlashButton(int on) {
    CSkinBtn *b = ToolButton(kIdFlash);
    if (!b) return;
    // Only the normal images follow the state; the disabled image stays the same.
    const UINT image = on ? IDB_TOOL_FLASH_ON : IDB_TOOL_FLASH;
    b->SetImage(image, image, image, IDB_TOOL_FLASH_OFF);
    b->Invalidate();
}

void CZIRADlg::ShowInkFullWarning(UINT32 mask) {
    static const UINT names[8] = {IDS_INK_C,  IDS_INK_M,  IDS_INK_Y, IDS_INK_K,
                                  IDS_INK_LC, IDS_INK_LM, IDS_INK_W, IDS_INK_V};
    CString text;
    // Exactly 256 is a fixed general text, which StatusInkAlarm uses. Any other mask lists the
    // names of its bits 0 to 7, so mask 5 joins the IDS_INK_C and IDS_INK_Y strings with a comma.
    // Other higher bits are ignored.
    if (mask == 256) {
        text = "Ink Full!";
    } else {
        CString list;
        for (int bit = 0; bit < 8; ++bit) {
            if (!(mask & (1u << bit))) continue;
            if (!list.IsEmpty()) list += ",";
            list += LoadAppString(names[bit], "");
        }
        const CString pattern = LoadAppString(IDS_INK_FULL, "Ink full: %s");
        text = pattern;
        const int at = pattern.Find("%s");
        // The %s is replaced by hand rather than by a format call, so a translated pattern without
        // %s is shown unchanged.
        if (at >= 0) text = pattern.Left(at) + list + pattern.Mid(at + 2);
    }
    AddStatusMessage(3, 1, text);
    // The alarm thread reads both fields, so they are set before it is woken. It sounds one tone
    // per set bit, so 256 (bit 8) gives 200+200*8 = 1800 Hz.
    m_beepMask = mask;
    m_beeping = 1;
    WakeAlarm();
}

void CZIRADlg::SetAlarmOutput(int on) {
    App().m_ktx.SetErrorOutput(on);
}

int CZIRADlg::AddStartupLine(UINT textId, UINT resultId, UINT32 kind) {
    const int index = m_startupList.AddLineById(textId, resultId, kind);
    // During start-up, before any view is current, the new line is repainted at once through a
    // blocking send.
    if (!m_currentView && m_hWnd) SendMessage(WM_STARTUP_PROGRESS, kLineUpdate, index);
    return index;
}

int CZIRADlg::ReleaseAutomationProxy() {
    App().ReleaseAutomationObject();
    m_automationProxy = 0;
    return 1;
}

int CZIRADlg::ShowMsgBoxText(const char *title, const char *text, UINT flags) {
    return ::ShowMsgBoxText(title, text, flags);
}

int CZIRADlg::CheckPrinterInitResult() {
    // When a retry is not allowed, the InkCfg profile entry is cleared and 0 is returned, on which
    // OnStartupProgress ends the dialog.
    if (App().m_retryAllowed) return 1;
    App().WriteProfileString("PRINTER", "InkCfg", "");
    return 0;
}

void CZIRADlg::SyncRollModeButton() {
    CZIRAApp &app = App();
    const int mode = app.m_ktx.GetRollMode() ? 1 : 0;
    // An unchanged mode does nothing, so the button label is rewritten only on a change.
    if (mode == m_rollMode) return;
    ShowRollMode(mode);
}

void CZIRADlg::ShowRollMode(int mode) {
    m_rollMode = mode;
    // One rule for the option bit: roll clears it, flat sets it. The status poll reads the word
    // meanwhile, so it changes atomically.
    std::atomic_ref<UINT32> options(App().m_param.options2);
    // Mode 1 clears bit 0x10000000, and any other mode sets it.
    if (mode == 1)
        options.fetch_and(~0x10000000u);
    else
        options.fetch_or(0x10000000u);
    if (CSkinBtn *b = ToolButton(kIdClean))
        b->SetButtonText(LoadAppString(mode ? IDS_BUTTON_ROLL : IDS_BUTTON_FLAT, ""), &m_font,
                         CPoint(0, 38), DT_CENTER | DT_SINGLELINE);
}

int CZIRADlg::RequestExit() {
    // A close that arrives while the shutdown runs (one given twice, say) is the same exit.
    if (m_startingUp || m_exitConfirmed) return 0;
    CZIRAApp &app = App();
    // A task that starts counts as printing.
    if (app.m_printing || app.m_startingTask) {
        ::ShowMsgBox(IDS_EXIT_WHILE_PRINTING, MB_ICONEXCLAMATION | MB_OK);
        return 0;
    }
    // Any answer other than Yes cancels the exit.
    if (::ShowMsgBox(IDS_ASK_EXIT, MB_YESNO | MB_ICONQUESTION) != IDYES) return 0;
    BeginExit();
    // Returning 1 tells OnClose to release the automation proxy.
    return 1;
}

void CZIRADlg::BeginExit() {
    CZIRAApp &app = App();
    m_exitConfirmed = true;
    EnableDrawCenter(1);
    if (m_currentView) m_currentView->ShowWindow(SW_HIDE);
    EnableWindow(FALSE);
    // Clearing these flags ends the poll's loop after its current cycle; EndShutdown waits for
    // that.
    m_pollRunning = 0;
    m_netRunning = 0;
    // The receiver ends here: a connection still open or a job still arriving is closed (a job
    // that asks to start meanwhile is refused), so the shutdown never waits for a peer.
    app.StopNetReceiver();
    app.WriteProfileInt("PRINTER", "RunFlag", 0);
    Invalidate(TRUE);
    // The shutdown thread is created at most once, and only when workers are allowed.
    if (!m_shutdownThread && m_runWorkers)
        m_shutdownThread = ::CreateThread(nullptr, 0, ShutdownThread, this, 0, nullptr);
}

void CZIRADlg::EndUnattended() {
    CZIRAApp &app = App();
    // The flag is set before the checks, so a start-up still running sees it in OnStartupProgress
    // and calls this method again.
    app.m_unattendedExit = 1;
    // During the start-up the request waits for its end (OnStartupProgress); a second signal
    // while the first one's end runs is the same end.
    if (m_startingUp || m_exitConfirmed || m_endingUnattended) return;
    m_endingUnattended = true;
    if (app.m_printing || app.m_currentTask) {
        // Stopped as the stop button stops it. The job list and the windows stay until the print
        // manager's last message of the job has been handled here: the engine still reads the
        // task record, which the list owns.
        app.StopPrintTask(TRUE);
        // The wait pumps messages, so the print manager's messages are handled on this thread
        // meanwhile. After 60 s the timeout is logged and the exit goes on anyway.
        if (!zira::WaitPumpingUntil([&app] { return !app.m_printing && !app.m_currentTask; },
                                    kJobEndWaitMs))
            zira::Log("the print manager did not end the job within " +
                      std::to_string(kJobEndWaitMs / 1000) + " s");
    }
    // Unlike RequestExit, nothing is asked and printing does not block the exit.
    BeginExit();
    ReleaseAutomationProxy();
}

void CZIRADlg::OnClose() {
    // The proxy is released only when the exit goes ahead.
    if (RequestExit() == 1) ReleaseAutomationProxy();
}
