// The main window's worker threads: the printer's start-up, the status poll, the alarm tones and
// the shutdown, with the handlers of their start-up progress messages.
#include "app/core/AppLog.h"
#include "app/core/AppStrings.h"
#include "app/core/DeviceStart.h"
#include "app/core/MainMessages.h"
#include "app/core/MsgBoxDlg.h"
#include "app/core/ToneSink.h"
#include "app/core/ZIRAApp.h"
#include "app/core/ZIRADlg.h"
#include "app/res/MainRes.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "records/SharedField.h"
#include "engine/print/PrintTaskItem.h"
#include "platform/Sync.h"
#include "platform/Time.h"
#include "platform/ui/WindowDC.h"

#include <atomic>
#include <cmath>

using namespace zira;

namespace {

// A text of the language module with each "%d" replaced by the next number in turn (the text is
// never a printf format).
CString FormatNumbers(const CString &pattern, std::initializer_list<int> numbers) {
    CString text = pattern;
    for (int n : numbers)
        text = FormatNumber(text, n);
    return text;
}

// The start-up steps as lines of the window's list.
class WindowLines : public StartupSink {
public:
    explicit WindowLines(CZIRADlg &window) : m_window(window) {}
    int BeginStep(UINT textId) override {
        const int line = m_window.StartupList().AddLineById(textId, 0, 3);
        m_step = textId;
        Update(line);
        return line;
    }
    void EndStep(int line, int state) override {
        if (m_step == IDS_STARTUP_CONNECT) m_connected = state == kStepDone ? 1 : 0;
        m_window.StartupList().SetLineResult(line, "", static_cast<UINT32>(state));
        Update(line);
    }
    void AddAlert(const CString &text) override {
        Update(m_window.StartupList().AddLine(text, nullptr, 1));
    }
    int Connected() const { return m_connected; }

private:
    void Update(int line) { m_window.SendMessage(WM_STARTUP_PROGRESS, kLineUpdate, line); }
    CZIRADlg &m_window;
    UINT m_step = 0;
    int m_connected = 0;
};

// Sleeps in short slices while the condition holds; false when it stopped holding.
template <typename Condition> bool SleepWhile(DWORD milliseconds, Condition holds) {
    while (milliseconds > 0) {
        if (!holds()) return false;
        const DWORD slice = milliseconds < 50 ? milliseconds : 50;
        ::Sleep(slice);
        milliseconds -= slice;
    }
    return holds();
}

} // namespace

// ---- Device start ----

DWORD WINAPI CZIRADlg::DeviceStartThread(LPVOID window) {
    static_cast<CZIRADlg *>(window)->RunDeviceStartSteps();
    return 0;
}

void CZIRADlg::RunDeviceStartSteps() {
    ::Sleep(1000);
    SYSTEMTIME t;
    GetLocalTime(&t);
    CString header;
    // Minutes in two digits, in this header and the shutdown's: "9:1" would read as ten past nine.
    header.Format("%d-%d-%d %d:%02d  ", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute);
    header += LoadAppString(IDS_STARTUP_HEADER, "Start-up");
    const int line = m_startupList.AddLine(header, nullptr, 0);
    ::SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SendMessage(WM_STARTUP_PROGRESS, kLineUpdate, line);
    WindowLines lines(*this);
    // The window goes on without an initialised printer (the operator may try again); whoever
    // reads the log learns why its receiver takes no job.
    if (const int error = RunDeviceStart(App(), &lines, m_hWnd))
        Log("printer initialisation failed: error " + std::to_string(error));
    m_connected = lines.Connected();
    if (tag_Printer_Info *info = App().m_ktx.GetCurPrinterInfo()) m_boardKind = info->usb3;
    SendMessage(WM_STARTUP_PROGRESS, kStartupDone, 0);
}

LRESULT CZIRADlg::OnStartupProgress(WPARAM code, LPARAM value) {
    switch (code) {
    case kStartupDone:
        if (!CheckPrinterInitResult()) {
            OnStartupEnded(false);
            EndDialog(IDOK);
            return 0;
        }
        CreateWorkView();
        EnableWindow(TRUE);
        CreateStatusWidgets();
        StartStatusPoll();
        EnableJog(1);
        SetTimer(kJogTimer, 200, nullptr);
        m_startingUp = 0;
        SetButtonsForPrintStatus(0);
        ShowFirstView();
        OnStartupEnded(true);
        // An end asked for during the start-up.
        if (App().m_unattendedExit) EndUnattended();
        break;
    case kShutdownDone:
        if (!m_startingUp) EndShutdown();
        break;
    case kLineUpdate:
        SetConnected(m_connected);
        RedrawLineNow(static_cast<int>(value));
        break;
    default:
        break;
    }
    return 0;
}

void CZIRADlg::OnStartupEnded(bool) {}

void CZIRADlg::StartStatusPoll() {
    m_pollRunning = 1;
    m_netRunning = 1;
    if (!m_runWorkers) return;
    // The network receiver asks this window to start each job it is sent; a receiver that cannot
    // listen has told the strip why, and the program runs without it.
    // Results an earlier session could not deliver go out now, not only after the next job.
    App().RecordInterruptedRipJob();
    App().StartResultReports();
    App().StartNetReceiver(NetJobCall());
    if (m_pollThread) return;
    m_pollThread = ::CreateThread(nullptr, 0, StatusPollThread, this, 0, nullptr);
    if (m_pollThread) ::SetThreadPriority(m_pollThread, THREAD_PRIORITY_IDLE);
}

// ---- Status poll ----

DWORD WINAPI CZIRADlg::StatusPollThread(LPVOID window) {
    static_cast<CZIRADlg *>(window)->RunStatusPoll();
    return 0;
}

void CZIRADlg::RunStatusPoll() {
    ::Sleep(1000);
    PollCycleState state;
    state.lastRefresh = GetTickCount() - 2000;
    while (m_pollRunning)
        PollCycle(state);
}

bool CZIRADlg::PollCycle(PollCycleState &s) {
    CZIRAApp &app = App();
    CKTX &ktx = app.m_ktx;
    tag_Printer_Info *info = ktx.GetCurPrinterInfo();
    if (info) {
        // The print manager writes the class from its own thread.
        if (const INT32 level = ktx::SharedLoad(info->printSpeedLevel); level != s.headBoardData) {
            s.headBoardData = level;
            SendMessage(WM_STATUS_FLAGS, kStatusHeadBoardData, reinterpret_cast<LPARAM>(info));
        }
        if (ktx::SharedLoad(info->printState[0]) != 0) {
            SendMessage(WM_STATUS_FLAGS, kStatusReconnect, reinterpret_cast<LPARAM>(info));
            ::Sleep(1000);
            return false;
        }
    }
    const tag_PRINT_PARAM &p = app.m_param;
    const int connected = m_connected;
    const UINT32 input = connected ? ktx.GetInputDevState() : 0;
    m_inputWord = input;
    const UINT32 options = std::atomic_ref<UINT32>(app.m_param.options2).load();
    m_inkAlarmInput = (options & 0x20) && connected ? ((input >> 1) & 1) : 0;
    if (m_inkAlarmInput) WakeAlarm();
    const UINT32 position = ktx.GetCarriagePosition();
    m_carriagePos = position;
    m_carriageParked =
        std::fabs(static_cast<float>(INT64{ktx::kCarriageHome} - INT64{position})) < p.xDpi ? 1 : 0;
    if (p.mainCardType == 8) {
        m_yPos = ktx.GetCurYPosition();
    } else {
        int y = 0, y2 = 0;
        ktx.GetAxisYPosition(y, y2);
        m_yPos = y;
        m_y2Pos = y2;
    }
    m_flashState = ktx.GetFlashPrintState();
    const int status = ktx.GetPrintStatus();
    m_printStatus = status;
    const WPARAM refreshed = kStatusInput | kStatusPositions | kStatusFlash | kStatusPrint;
    SendMessage(WM_STATUS_FLAGS, s.refreshOk ? refreshed : refreshed | kStatusRefreshFailed, 0);
    if (ktx.QueryMovIsEmgency()) SendMessage(WM_STATUS_FLAGS, kStatusEmergency, 0);
    ::Sleep(1000);
    // The watchdog (a printing status is an agreement, which restarts its count).
    const PrintWatchdog::Post post =
        s.watchdog.Step(status, app.m_printing != 0, app.m_paused != 0, app.m_inEngineEvent != 0,
                        status == 1 ? 0 : ktx.GetLastError());
    if (post.post) ::PostThreadMessage(app.m_nThreadID, WM_KTX_NOTIFY, post.code, post.value);
    if (status == 0) {
        ktx.UVSafeCheck();
    } else if (status == 1 && (MachineFunctions() & kFnSignalCheck)) {
        SendMessage(WM_STATUS_FLAGS, kStatusSignalCheck, 0);
    }
    if (app.m_deviceTypeWord == 23 && (status == 0 || status == 2) && ktx.QueryManualPurgePressed())
        ktx.ShoveInk(nullptr, 1);
    // The voltage and temperature refresh.
    const DWORD now = GetTickCount();
    const DWORD elapsed = now - s.lastRefresh;
    if (elapsed <= 2000 || (status == 1 && elapsed <= 5000)) return true;
    if (m_voltagePageVisible) {
        s.refreshOk = app.RefreshVtData() ? 1 : 0;
        SendMessage(WM_STATUS_FLAGS, kStatusVoltage, s.refreshOk ? 0 : 1);
    }
    s.lastRefresh = now;
    return true;
}

// ---- Alarm ----

DWORD WINAPI CZIRADlg::AlarmThread(LPVOID window) {
    static_cast<CZIRADlg *>(window)->RunAlarm();
    return 0;
}

void CZIRADlg::WakeAlarm() {
    if (m_alarmWake) ::SetEvent(m_alarmWake);
}

void CZIRADlg::RunAlarm() {
    ToneSink &sink = m_toneSink ? *m_toneSink : Speaker();
    MessageBeepTone(sink);
    const auto running = [this] { return m_alarmStop == 0; };
    int phase = 0;
    while (running()) {
        // Nothing to sound: the thread sleeps until an alarm begins or it is to end.
        if (!m_inkAlarmInput && !m_beeping) {
            ::WaitForSingleObject(m_alarmWake, INFINITE);
            continue;
        }
        if (m_inkAlarmInput) {
            const int hertz = phase == 0 ? 1000 : 3000;
            const DWORD length = phase == 0 ? 300 : 600;
            phase ^= 1;
            sink.Start(hertz, static_cast<int>(length));
            if (!SleepWhile(length, running)) break;
        }
        if (m_beeping) {
            const UINT32 mask = m_beepMask;
            for (int i = 0; i < 16 && m_beeping && running(); ++i) {
                if (!(mask & (1u << i))) continue;
                sink.Start(200 + 200 * i, 500);
                if (!SleepWhile(500, [&] { return m_beeping && running(); })) sink.Stop();
            }
        } else if (!SleepWhile(200, running)) {
            break;
        }
        if (!SleepWhile(500, running)) break;
    }
    sink.Stop();
}

// ---- Shutdown ----

DWORD WINAPI CZIRADlg::ShutdownThread(LPVOID window) {
    static_cast<CZIRADlg *>(window)->RunShutdownSteps();
    return 0;
}

void CZIRADlg::RunShutdownSteps() {
    CZIRAApp &app = App();
    CKTX &ktx = app.m_ktx;
    ::Sleep(100);
    SYSTEMTIME t;
    GetLocalTime(&t);
    const CString header =
        FormatNumbers(LoadAppString(IDS_SHUTDOWN_HEADER, "%d-%d-%d %d:%02d shutdown"),
                      {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute});
    SendMessage(WM_STARTUP_PROGRESS, kLineUpdate, m_startupList.AddLine(header, nullptr, 0));
    const UINT32 functions = MachineFunctions();
    // Ended without the operator, the machine comes to rest without being asked.
    const bool unattended = app.m_unattendedExit != 0;
    if (app.m_printerInitialised && m_connected) {
        ktx.ManualStopMove(3, 0);
        SendMessage(WM_STARTUP_PROGRESS, kLineUpdate,
                    m_startupList.AddLineById(IDS_SHUTDOWN_STOP, 0, 0));
        const int line = m_startupList.AddLineById(IDS_SHUTDOWN_PROTECT, 0, 0);
        if (functions & kFnCapping) {
            if (!ktx.GetCappingState() &&
                (unattended ||
                 ::ShowMsgBox(IDS_ASK_CAP_AT_EXIT, MB_YESNO | MB_ICONQUESTION) == IDYES))
                ktx.DoPrintHeadCaping(1, nullptr);
        } else {
            const double target = double(ktx::kCarriageHome) - app.m_param.cappingXPos;
            const double distance = std::fabs(target - double(ktx.GetCarriagePosition()));
            if (distance > app.m_param.xDpi / 10 &&
                (unattended ||
                 ::ShowMsgBox(IDS_ASK_PROTECTED_POS, MB_YESNO | MB_ICONQUESTION) == IDYES))
                ktx.GoProtectedPos();
        }
        SendMessage(WM_STARTUP_PROGRESS, kLineUpdate, line);
    }
    if (app.m_printerInitialised && (functions & kFnHeadHeight) && ktx.DeviceIsConnected() &&
        ktx.IsFiberConnected()) {
        unsigned position = 0;
        ktx.CMH_GetModuleState(position);
        app.WriteProfileInt("Option", "LastCMHPos", static_cast<int>(position));
    }
    app.m_printerInitialised = ktx.SecurityExit();
    SendMessage(WM_STARTUP_PROGRESS, kLineUpdate,
                m_startupList.AddLineById(IDS_SHUTDOWN_DONE, 0, 0));
    PostMessage(WM_STARTUP_PROGRESS, kShutdownDone, 0);
}

void CZIRADlg::EndShutdown() {
    // The poll was told to stop; it may be sending to this thread, so wait serving it.
    m_pollRunning = 0;
    StopThread(m_pollThread, INFINITE);
    if (m_exitPicture.IsNull()) {
        // The window's own last picture.
        CRect client;
        GetClientRect(&client);
        CClientDC screen(this);
        CDC mem;
        mem.CreateCompatibleDC(&screen);
        CBitmap picture;
        if (picture.CreateCompatibleBitmap(&screen, client.Width(), client.Height())) {
            CBitmap *old = mem.SelectObject(&picture);
            DrawDialog(mem);
            m_startupList.DrawLines(&mem, m_startupList.GetRect());
            mem.SelectObject(old);
            m_exitPicture.Attach(static_cast<HBITMAP>(picture.Detach()));
        }
    }
    m_exitPictureMode = 1;
    Invalidate(TRUE);
    UpdateWindow();
    ShowWindow(SW_HIDE);
    EndDialog(IDOK);
}
