// The main window's commands: the tool buttons, the system menu and its commands, the jog keys
// and the USB arrival and removal.
#include "app/core/AccessLevel.h"
#include "app/core/AppStrings.h"
#include "app/core/AysnExeDlg.h"
#include "app/core/CleanOptDlg.h"
#include "app/core/DoublePrtDlg.h"
#include "app/core/ErrorCodes.h"
#include "app/core/MainMessages.h"
#include "app/core/MainViews.h"
#include "app/core/MsgBoxDlg.h"
#include "app/core/NetPrintThread.h"
#include "app/core/RipCallTask.h"
#include "app/core/StaButton.h"
#include "app/core/ZIRAApp.h"
#include "app/core/ZIRADlg.h"
#include "app/res/MainRes.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "editors/common/PrintHeadOpt.h"
#include "platform/ui/ctrl/Menu.h"
#include "platform/ui/dlgs/FileDialog.h"

#include <cstring>
#include <fstream>

using namespace zira;

// Each message reaches the position displays' tooltip control first, once that control has a
// window, so hovering over a display shows its tip; the base class then does its normal
// translation.
BOOL CZIRADlg::PreTranslateMessage(MSG *msg) {
    if (m_displayTips.GetSafeHwnd()) m_displayTips.RelayEvent(msg);
    return CQZDialogEx::PreTranslateMessage(msg);
}

BOOL CZIRADlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    // The dialog's default Enter and Esc commands are swallowed here, so the base class never sees
    // them and the full-screen window cannot be closed by a key.
    if (id == IDOK || id == IDCANCEL) return TRUE; // Enter and Esc do not end the main window
    // This range covers the menu button, the strip, all tool buttons, the exit and the shift
    // dialog; the tab strip's id sits just below it and is not routed here.
    if (id >= 13001 && id <= 13019) {
        OnCommandId(id);
        return TRUE;
    }
    // Ids outside these ranges fall through to the base class, so a new menu command must get an
    // id inside one of them to reach OnCommandId.
    if ((id >= 32776 && id <= 32826) || (id >= 19800 && id <= 19824) ||
        (id >= 19900 && id <= 19910)) {
        OnCommandId(id);
        return TRUE;
    }
    return CQZDialogEx::OnCommand(wParam, lParam);
}

// Dispatches every routed command: the switch handles named ids, and the two ranges after it
// handle the step charts and the recent prints by their offset from the range start.
void CZIRADlg::OnCommandId(UINT id) {
    CZIRAApp &app = App();
    CKTX &ktx = app.m_ktx;
    switch (id) {
    case kIdPrint:
        OnPrintButton();
        return;
    case kIdStop:
        app.StopPrintTask(TRUE);
        return;
    case kIdMeasure:
        app.MeasureMedia(1);
        return;
    case kIdFlash:
        // The button is set from the state read back from the device rather than from the value
        // asked for, so a refused switch leaves the button showing the real state.
        ktx.SetFlashPrint(ktx.GetFlashPrintState() ? 0 : 1);
        SetFlashButton(ktx.GetFlashPrintState());
        return;
    case kIdShove:
        OnShove();
        return;
    case kIdClean:
        OnCleanOrRoll();
        return;
    case kIdCapping:
        OnCapping();
        return;
    case kIdHome:
        OnHome();
        return;
    case kIdStepLeft:
    case kIdStepRight:
    case kIdMediaBack:
    case kIdMediaForward:
        OnStep(id);
        return;
    case kIdStopAxes:
        ktx.ManualStopMove(3, 0);
        return;
    case kIdMenuButton:
        OnSystemMenu();
        return;
    case kIdStartQueue:
        app.StartFirstQueuedTask();
        return;
    case kIdStrip:
        OnReportWindow(1);
        return;
    case kIdPrintList:
        OnReportWindow(0);
        return;
    case kIdShiftDialog:
        OnShiftDialog();
        return;
    case kIdExit:
        OnClose();
        return;
    case ID_ACCESS_LEVEL:
        // The dialog's result becomes the new access level, which PrepareSystemMenu reads the next
        // time it greys or enables its items.
        SetAccessLevel(Views().RunAccessDialog(this, m_accessLevel));
        return;
    case ID_RESET_TASK_ID:
        app.CommitTaskID(static_cast<UINT32>(-1));
        return;
    case ID_LOAD_PARAMETERS:
        OnLoadParameters();
        return;
    case ID_BACKUP_PARAMETERS:
        OnBackupParameters();
        return;
    case ID_REGISTER_REPORT:
        OnRegisterReport();
        return;
    case ID_SYSTEM_RESET:
        OnSystemReset();
        return;
    case ID_PARALLELISM_CHART:
        app.PrintParallelismChart(0, -1, 0);
        return;
    case ID_NOZZLE_STATUS:
        app.PrintHeadStatus(0, -1, 0);
        return;
    case ID_READ_DEVICE_BLOCK:
        OnReadDeviceBlock();
        return;
    case ID_WRITE_DEVICE_BLOCK:
        Views().RunDeviceBlockWriter(this);
        return;
    case ID_MOTION_TEST:
        Views().RunMotionTest(this);
        // This call runs only after the motion test's dialog has returned.
        ktx.ManualStopMove(3, 1);
        return;
    case ID_COLOR_CHART:
        app.PrintColorCalibChart(-1, 1, 0, 0);
        return;
    case ID_BIDIR_LOW:
    case ID_BIDIR_MID:
    case ID_BIDIR_HIGH:
        // Relies on the three ids being consecutive: ID_BIDIR_LOW gives 1, ID_BIDIR_MID 2 and
        // ID_BIDIR_HIGH 3.
        app.PrintBidirChart(static_cast<int>(id - ID_BIDIR_LOW + 1), 0, 0);
        return;
    case ID_UNIT_MM:
    case ID_UNIT_INCH:
    case ID_UNIT_MIL:
        // Relies on consecutive ids: mm gives 0, inch 1 and mil 2, the same order as the captions
        // in OnDisplayUnit.
        OnDisplayUnit(static_cast<int>(id - ID_UNIT_MM));
        return;
    case ID_USAGE_STATISTICS:
        ktx.UpdateUsageInfo();
        Views().RunUsageDialog(this);
        return;
    default:
        break;
    }
    // Id 19800 gives step chart 0 and 19824 gives chart 24; no chart is printed while a task runs.
    if (id >= 19800 && id <= 19824) {
        if (!app.m_printing) app.PrintStepChart(static_cast<int>(id - 19800));
    } else if (id >= ID_RECENT_PRINT_FIRST && id <= ID_RECENT_PRINT_FIRST + 10) {
        OnRecentPrint(static_cast<int>(id - ID_RECENT_PRINT_FIRST));
    }
}

// While a task prints, one button toggles pause: it continues when the device status is 2 or the
// application is marked paused, and pauses otherwise; when nothing prints it starts the first
// queued task.
void CZIRADlg::OnPrintButton() {
    CZIRAApp &app = App();
    if (app.m_printing) {
        if (app.m_ktx.GetPrintStatus() == 2 || app.m_paused)
            app.m_ktx.Continue();
        else
            app.m_ktx.Pause(0);
        return;
    }
    app.StartFirstQueuedTask();
}

// The dialog shows the stored millisecond times in seconds; only the first value is written back,
// to both the saved parameters and the device's live parameter block, before the operation runs on
// the chosen heads.
void CZIRADlg::OnShove() {
    CZIRAApp &app = App();
    CCleanOptDlg dialog(app, app, this);
    dialog.firstValue = static_cast<float>(app.m_param.inkPushTime) / 1000.0f;
    dialog.secondValue = app.m_param.highFlashFrequency;
    dialog.thirdValue = static_cast<float>(app.m_param.flashJetTimeLimit) / 1000.0f;
    if (dialog.DoModal() != IDOK) return;
    const UINT32 mask = dialog.HeadMask();
    // The added 0.1 keeps a value just under a whole millisecond from truncating one lower; for
    // example 1.5 gives 1500.1, stored as 1500.
    app.m_param.inkPushTime = static_cast<INT32>(dialog.firstValue * 1000.0f + 0.1f);
    if (tag_PRINT_PARAM *live = app.m_ktx.GetCurrentParameter())
        live->inkPushTime = app.m_param.inkPushTime;
    DeviceOperation op;
    op.code = 12;
    op.textId = IDS_OP_SHOVE;
    // The head mask chosen in the dialog is passed as the operation's argument.
    op.argument = mask;
    RunDeviceOperation(op);
}

// One button does one of two jobs: a machine without roll support runs the cleaning operation, and
// a roll-capable one flips between mode 0 and mode 1.
void CZIRADlg::OnCleanOrRoll() {
    CZIRAApp &app = App();
    if (!app.m_rollCapable) {
        DeviceOperation op;
        op.code = 9;
        op.textId = IDS_CLEANING;
        op.argument = 65535;
        RunDeviceOperation(op);
        return;
    }
    // The button shows the new mode before the device call; an error is reported only when the
    // switch to mode 1 fails, and the button keeps the new mode either way.
    ShowRollMode(m_rollMode ^ 1);
    if (app.m_ktx.SetRollOrFlatMode(m_rollMode) == 0 && m_rollMode == 1)
        ShowMsgBoxText("ERROR", "Failed to move to print position", MB_ICONHAND);
}

// Nothing happens unless the machine's functions include capping; the current capping state picks
// uncap (code 7) or cap (code 6), and the button image is refreshed from CapStateImage after the
// operation.
void CZIRADlg::OnCapping() {
    CZIRAApp &app = App();
    if (!(MachineFunctions() & kFnCapping)) return;
    app.m_idleTick = GetTickCount();
    DeviceOperation op;
    if (app.m_ktx.GetCappingState()) {
        op.code = 7;
        op.textId = IDS_OP_UNCAP;
    } else {
        op.code = 6;
        op.textId = IDS_OP_CAP;
    }
    RunDeviceOperation(op);
    if (CSkinBtn *b = ToolButton(kIdCapping)) {
        const UINT image = static_cast<UINT>(CapStateImage());
        b->SetImage(image, image, image, IDB_TOOL_CAP_OFF);
        b->Invalidate();
    }
    // Stamping the idle tick again after the operation makes idle time count from its end rather
    // than its start.
    app.m_idleTick = GetTickCount();
}

// When the home check returns 0 a not-at-home status message is shown; otherwise flash printing is
// switched on if it was off, with the button kept in step.
void CZIRADlg::OnHome() {
    CKTX &ktx = App().m_ktx;
    if (ktx.CheckHomePosition(1, 0) == 0) {
        AddStatusMessage(0, kErrNotAtHome, nullptr);
        return;
    }
    if (!ktx.GetFlashPrintState()) {
        ktx.SetFlashPrint(1);
        SetFlashButton(1);
    }
}

// A single step is refused while a key jog of the same axis runs; X moves by the test distance and
// Y by the search distance, and Left or Media Back picks direction 1.
void CZIRADlg::OnStep(UINT id) {
    CZIRAApp &app = App();
    const bool xAxis = id == kIdStepLeft || id == kIdStepRight;
    if (xAxis ? m_xJog.load() : m_yJog.load()) return;
    if (xAxis)
        app.m_ktx.ManualMove(0, id == kIdStepLeft ? 1 : 0, 0,
                             static_cast<unsigned>(app.m_param.xTestDistance), 0, 0);
    else
        app.m_ktx.ManualMove(1, id == kIdMediaBack ? 1 : 0, 4,
                             static_cast<unsigned>(app.m_param.ySearchDistance), 0, 0);
}

// ---- System menu ----

HMENU CZIRADlg::PrepareSystemMenu() {
    CZIRAApp &app = App();
    // The popup resources form one menu bar whose fifth entry is the system menu.
    HMENU menu = plat::ctrl::LoadChainMenu(MAKEINTRESOURCE(IDR_POPUP_MENUS));
    if (!menu) return nullptr;
    HMENU popup = ::GetSubMenu(menu, 4);
    if (!popup) {
        ::DestroyMenu(menu);
        return nullptr;
    }
    ::RemoveMenu(menu, 4, MF_BYPOSITION);
    ::DestroyMenu(menu);
    const bool running = app.m_printing != 0;
    // The access item: enter or leave.
    ::ModifyMenu(popup, ID_ACCESS_LEVEL, MF_BYCOMMAND | MF_STRING, ID_ACCESS_LEVEL,
                 LoadAppString(m_accessLevel > 1 ? IDS_MENU_ACCESS_LEAVE : IDS_MENU_ACCESS, ""));
    // The task number reset and the system reset.
    ::EnableMenuItem(popup, ID_RESET_TASK_ID,
                     MF_BYCOMMAND |
                         (Views().TaskIdResetAllowed(m_accessLevel) ? MF_ENABLED : MF_GRAYED));
    ::EnableMenuItem(popup, ID_SYSTEM_RESET, MF_BYCOMMAND | (running ? MF_GRAYED : MF_ENABLED));
    // The device block by access level; parameter load is greyed while a task runs as well.
    ::EnableMenuItem(popup, ID_WRITE_DEVICE_BLOCK,
                     MF_BYCOMMAND | (m_accessLevel < 3 ? MF_GRAYED : MF_ENABLED));
    ::EnableMenuItem(popup, ID_LOAD_PARAMETERS, MF_BYCOMMAND | (running ? MF_GRAYED : MF_ENABLED));
    // The charts, with the step charts of the head configuration's passes.
    if (HMENU charts = ::GetSubMenu(popup, 6)) {
        ::EnableMenuItem(charts, ID_PARALLELISM_CHART, MF_BYCOMMAND | MF_ENABLED);
        ::EnableMenuItem(charts, ID_NOZZLE_STATUS,
                         MF_BYCOMMAND | (running ? MF_GRAYED : MF_ENABLED));
        // The submenu positions 6, 2 and 5 follow the resource's layout and must change with it.
        if (HMENU steps = ::GetSubMenu(charts, 2)) {
            ::DeleteMenu(steps, ID_STEP_PLACEHOLDER, MF_BYCOMMAND);
            if (const tag_PrintHeadOpt *opt = app.m_headCfgMan.GetCurHeadOpt()) {
                // One item is added for each of the 24 passes whose row has bit 0 set; its id is
                // ID_STEP_CHART_FIRST plus the pass index.
                for (int i = 0; i < 24; ++i) {
                    if (!(opt->passRow[i] & 1)) continue;
                    // The 16-byte comment may lack a terminator, so it is copied into a zeroed
                    // 17-byte buffer; an empty comment becomes the 1-based pass number, for
                    // example index 3 gives "4 PASS".
                    char name[17] = {};
                    std::memcpy(name, opt->passComment[i], 16);
                    CString text = name;
                    if (text.IsEmpty()) text.Format("%d PASS", i + 1);
                    ::AppendMenu(steps, MF_STRING | (running ? MF_GRAYED : 0),
                                 static_cast<UINT_PTR>(ID_STEP_CHART_FIRST + i), text);
                }
            }
        }
    }
    // The recent prints, from the history.
    if (HMENU recent = ::GetSubMenu(popup, 5)) {
        // Items left from the resource are removed so the submenu holds only history entries.
        while (::GetMenuItemCount(recent) > 0)
            ::DeleteMenu(recent, 0, MF_BYPOSITION);
        const int count = Views().HistoryCount();
        // At most 11 entries are listed, ids ID_RECENT_PRINT_FIRST to ID_RECENT_PRINT_FIRST + 10,
        // the same span OnCommandId accepts.
        for (int i = 0; i < count && i <= 10; ++i)
            ::AppendMenu(recent, MF_STRING, static_cast<UINT_PTR>(ID_RECENT_PRINT_FIRST + i),
                         Views().HistoryTaskName(i));
        // With no history the whole submenu is greyed by its position in the popup.
        if (count == 0) ::EnableMenuItem(popup, 5, MF_BYPOSITION | MF_GRAYED);
    }
    // The motion test.
    ::EnableMenuItem(popup, ID_MOTION_TEST,
                     MF_BYCOMMAND | (m_accessLevel <= 0 || running ? MF_GRAYED : MF_ENABLED));
    return popup;
}

// The popup opens upward from the work area's bottom-left corner; without TPM_RETURNCMD the
// selection comes back as a WM_COMMAND through OnCommand, so the popup can be destroyed as soon as
// tracking ends.
void CZIRADlg::OnSystemMenu() {
    HMENU popup = PrepareSystemMenu();
    if (!popup) return;
    const CRect w = WorkArea();
    CPoint corner(w.left, w.bottom);
    ClientToScreen(&corner);
    ::TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_BOTTOMALIGN | TPM_LEFTBUTTON, corner.x, corner.y, 0,
                     m_hWnd, nullptr);
    ::DestroyMenu(popup);
}

// Mode 1 opens the report on the strip's last message and needs one to exist; mode 0 opens the
// print list. Either way the report fills a 200-pixel band directly above the strip.
void CZIRADlg::OnReportWindow(int mode) {
    if (mode == 1 && !m_strip.GetLastMessage()) return;
    CRect place = m_stripRect;
    place.bottom = place.top;
    place.top -= 200;
    Views().ShowReport(this, mode, place, zira::CanDeleteRecords(m_accessLevel));
    if (mode == 1) {
        Views().ReportShowMessage(m_strip.GetLastMessage());
        // Showing the message in the report counts as seeing it, so the strip stops blinking.
        m_strip.StopBlink();
    }
}

// The shift dialog is modeless, created on first use and then kept and only shown again; a failed
// create drops it so the next click tries again.
void CZIRADlg::OnShiftDialog() {
    if (!m_shiftDialog) {
        m_shiftDialog = std::make_unique<CDoublePrtDlg>(App(), App(), App(), this);
        if (!m_shiftDialog->Create(IDD_DOUBLE_PRT, this)) {
            m_shiftDialog.reset();
            return;
        }
        m_shiftDialog->CenterWindow();
    }
    m_shiftDialog->ShowWindow(SW_SHOW);
}

// On machines with head-height control, nothing happens if homing the head height fails. A
// negative carriage result is shifted into the error codes, for example -2 gives
// kInitCarriageFailed + 2; the head then returns to print height when that height is known.
void CZIRADlg::OnSystemReset() {
    CZIRAApp &app = App();
    const UINT32 functions = MachineFunctions();
    if ((functions & kFnHeadHeight) && !app.HomeHeadHeightOnFirstPowerOn()) return;
    const int r = app.m_ktx.ResetCarriage();
    if (r < 0) AddStatusMessage(0, kInitCarriageFailed - r, nullptr);
    if ((functions & kFnHeadHeight) && app.m_headHeightKnown) app.MoveHeadToPrintHeight();
}

namespace {

// The filter's names in the interface's language.
CString ChooseFile(CWnd *owner, BOOL open, const char *extension, UINT filterId,
                   const char *filter) {
    // Returns an empty string when the operator cancels, which each caller treats as nothing to
    // do; an open dialog requires an existing file, and a save dialog asks before overwriting.
    const CString names = zira::LoadAppString(filterId, filter);
    CFileDialog dialog(open, extension, nullptr,
                       open ? OFN_FILEMUSTEXIST | OFN_HIDEREADONLY
                            : OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                       names.GetString(), owner);
    if (dialog.DoModal() != IDOK) return CString();
    return dialog.GetPathName();
}

} // namespace

void CZIRADlg::OnBackupParameters() {
    const CString path = ChooseFile(this, FALSE, "*.cbk", IDS_FILTER_PARAM_BACKUP,
                                    "Printer Configuration File(*.cbk)|*.cbk||");
    if (path.IsEmpty()) return;
    // A nonzero result is an error code and is shown on the status strip.
    if (const int code = App().SaveParamBackup(path)) AddStatusMessage(0, code, nullptr);
}

void CZIRADlg::OnLoadParameters() {
    CZIRAApp &app = App();
    if (app.m_printing) return; // the parameters of a running task are not replaced
    const CString path = ChooseFile(this, TRUE, "*.cbk", IDS_FILTER_PARAM_BACKUP,
                                    "Printer Configuration File(*.cbk)|*.cbk||");
    if (path.IsEmpty()) return;
    if (const int code = app.LoadParamBackup(path)) AddStatusMessage(0, code, nullptr);
}

void CZIRADlg::OnRegisterReport() {
    const CString path = ChooseFile(this, FALSE, "*.txt", IDS_FILTER_ERROR_REPORT,
                                    "Error Report File(*.txt)|*.txt|All File(*.*)|*.*||");
    if (path.IsEmpty()) return;
    CString report;
    App().m_ktx.GenerateRegValReport(report);
    // The stream is checked after the write, so a file that failed to open is reported as well.
    std::ofstream file(path.GetString(), std::ios::binary | std::ios::trunc);
    if (file) file << report.GetString();
    if (!file.good()) App().TellWriteFailure("the register report", path.GetString());
}

// The block is zeroed before the read; its version comes from the date field's three bytes, high
// byte first, each filling the next number in the text, so 0x010203 gives 1, 2 and 3.
void CZIRADlg::OnReadDeviceBlock() {
    tag_EPROM_DATA block;
    std::memset(&block, 0, sizeof block);
    if (!App().m_ktx.LoadParamFromDevice(&block)) {
        ::ShowMsgBox(IDS_DEVICE_BLOCK_UNREADABLE, MB_OK);
        return;
    }
    CString text = LoadAppString(IDS_DEVICE_BLOCK_VERSION, "Version %d.%d.%d");
    for (int part : {int(block.date >> 16), int((block.date >> 8) & 0xFF), int(block.date & 0xFF)})
        text = FormatNumber(text, part);
    ::ShowMsgBoxText(MsgBoxTitle(), text, MB_OK);
}

// Choosing the unit already in use does nothing; otherwise the views get the new unit and caption,
// and the choice is saved to the profile so it persists.
void CZIRADlg::OnDisplayUnit(int unit) {
    CZIRAApp &app = App();
    if (unit == app.m_uiUnit) return;
    app.m_uiUnit = unit;
    static const char *captions[3] = {"mm", "Inch", "Mil"};
    Views().SetDisplayUnit(unit, captions[unit]);
    app.WriteProfileInt("PRINTER", "UiUnit", unit);
}

// Nothing is reprinted before the work view exists or when the index is outside the current
// history.
void CZIRADlg::OnRecentPrint(int index) {
    if (!m_workView || index >= Views().HistoryCount()) return;
    Views().ReprintHistoryTask(index);
}

// ---- Jog and the external run key ----

unsigned CZIRADlg::ReadJogKeys() {
    CZIRAApp &app = App();
    unsigned keys = 0;
    if (app.m_machineKind == 2) {
        unsigned short ext = 0;
        if (app.m_ktx.GetExtKeyState(ext) && (ext & 0x200)) keys |= (ext & 0x100) ? 4 : 8;
    }
    if (::GetKeyState(VK_CONTROL) < 0) {
        if (::GetKeyState(VK_LEFT) < 0) keys |= 1;
        if (::GetKeyState(VK_RIGHT) < 0) keys |= 2;
        if (::GetKeyState(VK_UP) < 0) keys |= 4;
        if (::GetKeyState(VK_DOWN) < 0) keys |= 8;
    }
    return keys;
}

void CZIRADlg::JogFromKeys() {
    CZIRAApp &app = App();
    CKTX &ktx = app.m_ktx;
    // When another window has the focus no keys are read, so any running jog stops on this tick.
    const bool foreground = ::GetForegroundWindow() == m_hWnd;
    const unsigned keys = foreground ? ReadJogKeys() : 0;
    const unsigned motion = ktx.GetMotionState();
    // X: keys bit 1 (Right) present, direction bit 0 (Left). A running jog in the same direction
    // is left alone; a change of direction starts the new one.
    const bool xWanted = (keys & 3) != 0;
    if (xWanted) {
        // Holding Left and Right together gives direction 1, the same as Left alone.
        const int direction = (keys & 1) ? 1 : 0;
        // The move restarts when the axis is idle (X uses motion bit 2), the direction changed, or
        // the last start failed; m_xJog records whether ManualMove accepted the move.
        if (!(motion & 2) || direction != m_xJogDirection || !m_xJog) {
            m_xJog =
                ktx.ManualMove(0, direction, 0, static_cast<unsigned>(app.m_param.xTravel), 0, 0)
                    ? 1
                    : 0;
            m_xJogDirection = direction;
        }
    } else if (m_xJog) {
        // The stop is sent only while the device still reports X motion; resetting the direction
        // to -1 makes the next press always start a new move.
        if (motion & 2) ktx.ManualStopMove(1, 0);
        m_xJog = 0;
        m_xJogDirection = -1;
    }
    const bool yWanted = (keys & 12) != 0;
    if (yWanted) {
        const int direction = (keys & 4) ? 1 : 0;
        // Y follows the same rules with motion bit 8, moving a fixed 2000000 rather than a
        // parameter.
        if (!(motion & 8) || direction != m_yJogDirection || !m_yJog) {
            m_yJog = ktx.ManualMove(1, direction, 0, 2000000, 0, 0) ? 1 : 0;
            m_yJogDirection = direction;
        }
    } else if (m_yJog) {
        if (motion & 8) ktx.ManualStopMove(2, 0);
        m_yJog = 0;
        m_yJogDirection = -1;
    }
}

// External key bit 4 held continues a pause only when the latch is 0, which the pause branch below
// sets, so the key resumes only pauses it caused. When it is released while printing, a second
// read 1 ms later must agree before pausing.
void CZIRADlg::OnRunKeyTimer() {
    CZIRAApp &app = App();
    unsigned short keys = 0;
    if (!app.m_ktx.GetExtKeyState(keys)) return;
    if (keys & 4) {
        if (app.m_paused && m_runKeyLatch == 0) {
            app.m_ktx.Continue();
            m_runKeyLatch = 1;
        }
    } else if (app.m_printing) {
        ::Sleep(1);
        if (app.m_ktx.GetExtKeyState(keys) && !(keys & 4)) {
            app.m_ktx.Pause(0);
            m_runKeyLatch = 0;
        }
    }
}

void CZIRADlg::OnTimer(UINT_PTR id) {
    // Only a connected device is polled: with jog allowed the keys drive the axes, otherwise the
    // run key drives pause and continue.
    if (id == kJogTimer && m_connected) {
        if (!m_jogAllowed)
            OnRunKeyTimer();
        else
            JogFromKeys();
    }
    CQZDialogEx::OnTimer(id);
}

// The job pointer is the receiver's own object, still valid here because SendMessage keeps the
// receiver waiting until this handler returns.
LRESULT CZIRADlg::OnNetJob(WPARAM, LPARAM job) {
    // After the exit was confirmed no job starts.
    if (!m_netRunning || !job) return zira::kNetJobRefused;
    return StartRipCallTask(App(), *reinterpret_cast<const zira::RipJob *>(job));
}

std::function<LRESULT(const zira::RipJob &)> CZIRADlg::NetJobCall() {
    // A window that is gone answers 0 (refused): its handle is never given to another window.
    const HWND window = m_hWnd;
    return [window](const zira::RipJob &job) {
        return ::SendMessage(window, WM_NET_JOB, 0, reinterpret_cast<LPARAM>(&job));
    };
}

// Ignored during start-up. On arrival, after a 100 ms wait, an unconnected device is connected,
// the board kind taken from its info and a booted printer restarted; removal matters only if the
// device really reports itself disconnected.
LRESULT CZIRADlg::OnDeviceChange(WPARAM event, LPARAM) {
    if (m_startingUp) return 0;
    CZIRAApp &app = App();
    if (event == DBT_DEVICEARRIVAL) {
        ::Sleep(100);
        if (app.m_ktx.DeviceIsConnected() == 0) {
            m_connected = app.m_ktx.ConnectDevice(m_hWnd, 0, nullptr, 0);
            ClearMessages();
            if (tag_Printer_Info *info = app.m_ktx.GetCurPrinterInfo()) m_boardKind = info->usb3;
            SetConnected(m_connected);
            if (m_connected) RestartPrinterIfBooted();
        }
    } else if (event == DBT_DEVICEREMOVECOMPLETE) {
        if (!app.m_ktx.DeviceIsConnected()) {
            SetConnected(0);
            AddStatusMessage(1, 1, "USB not connected");
        }
    }
    return 0;
}
