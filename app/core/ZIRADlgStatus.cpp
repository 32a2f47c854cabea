// The main window's handling of the status poll's messages.
#include "app/core/AppStrings.h"
#include "app/core/AysnExeDlg.h"
#include "app/core/CarEmgProcDlg.h"
#include "app/core/ErrorCodes.h"
#include "app/core/MainMessages.h"
#include "app/core/MainViews.h"
#include "app/core/MsgBoxDlg.h"
#include "app/core/ZIRAApp.h"
#include "app/core/ZIRADlg.h"
#include "app/res/MainRes.h"
#include "records/SharedField.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"

using namespace zira;

// The main window handles the status poll's WM_STATUS_FLAGS messages here. The poll thread reads
// the printer into members such as m_inputWord, m_carriagePos, m_yPos, m_flashState and
// m_printStatus, then sends a code whose bits choose which of these helpers refresh which
// controls. Some codes are whole values rather than bits and are compared with ==. Each helper
// keeps what it last showed or switched in m_status and acts only on a change, so each output and
// ink supply state is switched once per transition. Because the poll sends with SendMessage, a
// modal dialog opened here (ink question, emergency, print pause) holds the poll until it closes.
LRESULT CZIRADlg::OnStatusFlags(WPARAM code, LPARAM value) {
    CZIRAApp &app = App();
    CKTX &ktx = app.m_ktx;
    // Codes that are no flags: a reconnection, the head boards' data.
    if (code == kStatusReconnect) {
        // A reconnect message carries the printer info pointer in its lParam.
        OnReconnect(reinterpret_cast<tag_Printer_Info *>(value));
    } else if (code == kStatusHeadBoardData) {
        if (m_maintView) Views().InvalidateCalibrationPage();
    }
    // Nothing more while the printer is not connected.
    if (!m_connected) {
        // While disconnected, the idle count keeps restarting, so capping time counts from the
        // moment of reconnection.
        app.m_idleTick = GetTickCount();
        return 0;
    }
    // Work keeps the idle time from running.
    if (app.m_deviceOpRunning || !m_carriageParked || app.m_printing)
        app.m_idleTick = GetTickCount();
    // Capping after the idle time.
    AutomaticCapping();
    // The input word.
    if (code & kStatusInput) StatusInputWord();
    // The positions.
    if (code & kStatusPositions) StatusPositions(true);
    // The flash button and the head-height unit's state.
    if (code & kStatusFlash) {
        if (m_flashState != m_status.previousFlash) {
            m_status.previousFlash = m_flashState;
            SetFlashButton(m_flashState);
        }
        // The module state is read only when the machine has the head-height function and the
        // media head page is shown.
        if ((MachineFunctions() & kFnHeadHeight) && m_maintView && m_maintView->IsWindowVisible() &&
            Views().MediaHeadPageVisible()) {
            unsigned position = 0;
            const unsigned state = ktx.CMH_GetModuleState(position);
            Views().ShowMediaHeadState(state, position);
        }
    }
    // The print buttons for the print status.
    if (code & kStatusPrint) {
        if (m_printStatus != m_status.previousPrintStatus) {
            m_status.previousPrintStatus = m_printStatus;
            SetButtonsForPrintStatus(m_printStatus);
        }
        if (m_printStatus == 0) SetRunInfoText(0, "", 0);
    }
    // The ink-full alarm (from here only while connected, checked above).
    if (code == kStatusInkFull) StatusInkFull(value);
    // A lasting ink alarm.
    StatusInkAlarm();
    // The poll reads the head drivers' values only while the voltage page shows; it learns
    // that from every status message, so that a page shown later is refreshed again.
    const bool voltagePage =
        m_maintView && m_maintView->IsWindowVisible() && Views().VoltagePageVisible();
    // The poll thread reads this field to decide whether to refresh the voltage data.
    m_voltagePageVisible = voltagePage ? 1 : 0;
    if ((code & kStatusVoltage) && voltagePage) Views().RefreshVoltagePage();
    // The emergency stop and the signal check.
    if (code == kStatusEmergency) StatusEmergency();
    if (code == kStatusSignalCheck) StatusSignalCheck();
    return 0;
}

void CZIRADlg::OnReconnect(tag_Printer_Info *info) {
    CZIRAApp &app = App();
    // The count rises by one per failed attempt and is reset once it passes 20, so at most 20 dots
    // are shown.
    if (m_status.reconnectDots > 20) m_status.reconnectDots = 0;
    CString text = LoadAppString(IDS_RECONNECTING, "Reconnecting");
    for (int i = 0; i < m_status.reconnectDots; ++i)
        text += ".";
    AddStatusMessage(2, kStripReconnecting, text);
    const CString folder = m_programFolder;
    const int result =
        app.m_ktx.ConnectDevice(m_hWnd, 0, folder, static_cast<unsigned>(app.m_param.mainCardType));
    // A result of 0 is a failed attempt, which adds one dot for the next try.
    m_connected = result;
    if (result == 0) {
        ++m_status.reconnectDots;
        return;
    }
    // A non-zero result with no device connected still counts as not connected.
    if (!app.m_ktx.DeviceIsConnected()) {
        m_connected = 0;
        return;
    }
    SetConnected(1);
    if (info) {
        // printState[1] is written before printState[0] is cleared. A poll that reads [0] as zero,
        // which stops the reconnect messages, therefore already finds [1] set.
        ktx::SharedStore(info->printState[1], 1);
        ktx::SharedStore(info->printState[0], 0);
    }
    m_status.reconnectDots = 0;
    ClearMessages();
    RestartPrinterIfBooted();
}

void CZIRADlg::RestartPrinterIfBooted() {
    // A board that came back in its boot loader knows nothing of the machine: it is started again.
    CZIRAApp &app = App();
    // A board that reports itself initialised is left as it is.
    if (app.m_ktx.QueryIsSysInited()) return;
    const int error = app.InitPrinterDevice(1);
    // Success adds a level-0 line; a failure adds a level-3 line carrying the error code and no
    // text.
    if (error == 0)
        AddStatusMessage(0, 0, LoadAppString(IDS_STARTUP_INIT, "Printer initialised"));
    else
        AddStatusMessage(3, error, nullptr);
}

int CZIRADlg::CapStateImage() const {
    return App().m_ktx.GetCappingState() ? IDB_TOOL_CAPPED : IDB_TOOL_UNCAPPED;
}

void CZIRADlg::AutomaticCapping() {
    CZIRAApp &app = App();
    // Capping happens only when the printer is initialised, nothing prints, no device operation
    // runs and the machine can cap.
    if (!app.m_printerInitialised || app.m_printing || app.m_deviceOpRunning ||
        !(MachineFunctions() & kFnCapping))
        return;
    CKTX &ktx = app.m_ktx;
    if (ktx.GetCappingState() && ktx.CheckCapingHeightIsSecurity(0.0f) == 0) return;
    const float elapsed = static_cast<float>(GetTickCount() - app.m_idleTick);
    // idleCapTime is in seconds, so 300 caps after 300000 ms of idleness. The unsigned tick
    // difference stays correct across a wrap of the tick count.
    if (!(elapsed > app.m_param.idleCapTime * 1000.0f)) return;
    // m_startingTask and m_printing are checked, and the whole cap operation runs, under
    // m_printLock.
    app.m_printLock.Lock();
    if (app.m_startingTask) {
        // A task that is starting restarts the idle count instead of capping.
        app.m_idleTick = GetTickCount();
    } else if (!app.m_printing && m_carriageParked) {
        // The operation's flag is up before its dialog's loop opens, so no task starts meanwhile.
        app.m_deviceOpRunning = 1;
        DeviceOperation op;
        op.code = 6;
        op.textId = IDS_OP_CAP;
        RunDeviceOperationDialog(this, app, op);
        // The button turns to the capped image only when capping succeeded.
        if (app.m_ktx.GetCappingState())
            if (CSkinBtn *b = ToolButton(kIdCapping))
                b->SetImage(IDB_TOOL_CAPPED, IDB_TOOL_CAPPED, IDB_TOOL_CAPPED, IDB_TOOL_CAP_OFF);
        // The count restarts even after a failed cap, so the next attempt comes only after another
        // full idle time.
        app.m_idleTick = GetTickCount();
    }
    app.m_printLock.Unlock();
}

void CZIRADlg::StatusInputWord() {
    CZIRAApp &app = App();
    const UINT32 input = m_inputWord;
    // Ink states.
    if (m_inkControl) {
        // Only the upper 16 bits, the ink states, are compared with the previous word.
        const UINT32 changed = (input ^ m_status.previousInput) & 0xFFFF0000u;
        if (changed) {
            Views().SetInkStates(m_inkControl, changed & 0x00FF0000u, input);
            // For mainCardType 8, the supply mask is 0xC0 plus the lowest set input bit among bits
            // 16 to 19. Input bits 17 and 19 set give 0xC0 | 0x20000.
            if (app.m_param.mainCardType == 8) {
                UINT32 mask = 0xC0;
                for (int c = 16; c < 20; ++c)
                    if (input & (1u << c)) {
                        mask |= 1u << c;
                        break;
                    }
                app.m_ktx.EnableInkSupply(1, mask);
            }
        }
        // The upper half is updated here; the lower half is kept for EvaluateInputAlarm.
        m_status.previousInput = (m_status.previousInput & 0xFFFF) | (input & 0xFFFF0000u);
        if (app.m_rollCapable && app.m_machineKind == 1) SyncRollModeButton();
    }
    // The input alarms on the run information line.
    const InputAlarm a = EvaluateInputAlarm(input, m_status.previousInput);
    SetRunInfoText(1, a.text, 2);
    m_status.previousInput = a.keep;
    // The alarm output follows the alarm.
    if (a.alarm && m_status.alarmOutputLatch == 0) {
        app.m_ktx.SetErrorOutput(1);
        m_status.alarmOutputLatch = 1;
    } else if (!a.alarm && m_status.alarmOutputLatch == 1) {
        app.m_ktx.SetErrorOutput(0);
        m_status.alarmOutputLatch = 0;
    }
}

void CZIRADlg::StatusPositions(bool) {
    CZIRAApp &app = App();
    const tag_PRINT_PARAM &p = app.m_param;
    const UINT32 x = m_carriagePos;
    if (m_displays[0] && INT64{x} != m_status.lastX) {
        m_status.lastX = x;
        m_displays[0]->SetDigits(XPositionText(x));
    }
    const INT32 ys[2] = {m_yPos, m_y2Pos};
    INT64 *last[2] = {&m_status.lastY, &m_status.lastY2};
    const bool syncError = p.mainCardType != 8 && app.m_ktx.IsYSyncOccurError();
    // During a Y sync error, yBlink flips on every message, so the displays alternate between
    // dashes and the position about once per poll.
    if (syncError)
        m_status.yBlink ^= 1;
    else
        m_status.yBlink = 1;
    for (int i = 0; i < 2; ++i) {
        CXCPosCtl *display = m_displays[1 + i].get();
        if (!display || !display->IsWindowVisible()) continue;
        if (i == 1 && p.mainCardType == 8) continue;
        // During a sync error, every message redraws the display so that it can blink.
        if (!syncError && INT64{ys[i]} == *last[i]) continue;
        *last[i] = ys[i];
        display->SetDigits(syncError && m_status.yBlink == 0 ? CString("------")
                                                             : YPositionText(ys[i], p.yDpi));
    }
}

void CZIRADlg::StatusInkFull(LPARAM mask) {
    CZIRAApp &app = App();
    // The question's modal loop can receive the poll's next ink-full message; the guard drops it
    // instead of opening a second question.
    if (m_status.inkFullGuard) return;
    m_status.inkFullGuard = 1;
    if (mask <= 0) {
        m_beepMask = 0;
        Views().RestartInkBlink(m_inkControl);
        m_beeping = 0;
        // The supply is re-enabled only while the ink alarm input is inactive.
        if (!m_inkAlarmInput) app.m_ktx.EnableInkSupply(1, 65535);
    } else {
        // The warning appears only with option bit 0x20, but the supply is disabled for every mask
        // regardless.
        if (app.m_param.options2 & 0x20) ShowInkFullWarning(static_cast<UINT32>(mask));
        app.m_ktx.EnableInkSupply(0, 65535);
        // No leaves the supply off and the beeping on; Yes restores both.
        if (AfxMessageBox(LoadAppString(IDS_ASK_INK_SUPPLY, "Ink full. Supply ink again?"),
                          MB_YESNO | MB_ICONQUESTION) == IDYES) {
            app.m_ktx.EnableInkSupply(1, 65535);
            m_beeping = 0;
            m_beepMask = 0;
        }
        Views().RestartInkBlink(m_inkControl);
    }
    m_status.inkFullGuard = 0;
}

void CZIRADlg::StatusInkAlarm() {
    CZIRAApp &app = App();
    // The warning and the supply cut happen once when the input appears. Leaving this state,
    // including through a disconnect or a lost initialisation, undoes them once.
    if (m_connected && m_inkAlarmInput && app.m_printerInitialised) {
        if (m_status.inkInputLatch == 0) {
            ShowInkFullWarning(256);
            app.m_ktx.EnableInkSupply(0, 255);
            m_status.inkInputLatch = 1;
        }
    } else if (m_status.inkInputLatch == 1) {
        app.m_ktx.EnableInkSupply(1, 255);
        m_beeping = 0;
        m_status.inkInputLatch = 0;
        ClearMessages();
        app.m_ktx.SetErrorOutput(0);
    }
}

void CZIRADlg::StatusEmergency() {
    CZIRAApp &app = App();
    // Nothing happens while the device is disconnected.
    if (!app.m_ktx.DeviceIsConnected()) return;
    CCarEmgProcDlg dialog(this);
    // The emergency is reset only when the operator confirms with OK.
    if (dialog.DoModal() == IDOK) app.m_ktx.ResetCarMovEmgengcy();
}

void CZIRADlg::StatusSignalCheck() {
    CZIRAApp &app = App();
    CKTX &ktx = app.m_ktx;
    if (!ktx.GetPrtSigException(65535, 0, nullptr)) return;
    // The print pauses and the dialog repeats. Any answer but OK stops the print; OK continues
    // only once the exception word reads zero, and otherwise the dialog shows the new word.
    ktx.Pause(0);
    for (;;) {
        const UINT32 word = static_cast<UINT32>(ktx.GetPrtSigException(65535, 0, nullptr));
        if (Views().RunPrintPauseDialog(this, word) != IDOK) {
            ktx.StopPrint();
            return;
        }
        if (ktx.GetPrtSigException(65535, 0, nullptr) == 0) {
            ktx.Continue();
            return;
        }
    }
}
