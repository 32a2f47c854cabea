/*
 * The print options page of the main window: LoadFromParam copies the printer parameters into the
 * controls through the PrintOptFields tables, converting each field's form, and Apply reverses it.
 * Apply rebuilds the option and cleaning words, keeping the bits no control owns, derives the
 * carriage window from the media fields, and stores the chosen RIP print mode. It then applies and
 * saves the parameters. OnInitDialog fills the lists and values before the machine-kind setup,
 * access level and button placement run. OnCommand dispatches the four buttons; the mode editor,
 * pump-time and font dialogs run modally.
 */
#include "app/workspace/PrintOptView.h"

#include "app/core/AppHelpers.h"
#include "app/core/AppStrings.h"
#include "app/core/PrtModeMan.h"
#include "app/core/AccessLevel.h"
#include "app/core/AppSettings.h"
#include "app/core/DeviceOperations.h"
#include "app/core/MachineParameters.h"
#include "app/core/OperatorDesk.h"
#include "engine/print/KTX.h"
#include "app/res/PrintOptionsRes.h"
#include "app/workspace/PrintModeEditDlg.h"
#include "app/workspace/PrintOptFields.h"
#include "app/workspace/PumpTimeSetDlg.h"
#include "platform/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/dlgs/FontDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CPrintOptView, CQZDialogEx)

using namespace zira::printopt;

namespace {
constexpr int kLabelFontPoints = 12;
constexpr int kButtonColumnOffset = 160;
constexpr int kButtonSpacing = 80;
// The machine's feature bits start at bit 8 of machineOptions, so feature 0x1 is its bit 8 and
// feature 0x2 its bit 9.
constexpr UINT32 kFeatureShift = 8;

// Controls enabled by the access level, with the machine feature each needs (0: none).
struct AccessControl {
    int id;
    UINT32 feature;
};
// A control is enabled when the level is not 0 and it either needs no feature or its feature bit
// is set.
constexpr AccessControl kAccessControls[] = {
    {1029, 0},   {1043, 0},   {1028, 0},   {1023, 0},   {1027, 0x1}, {1192, 0x2},
    {1025, 0x2}, {1137, 0x1}, {1021, 0x1}, {1040, 0x1}, {1039, 0x1}, {1045, 0},
    {1022, 0x1}, {1020, 0x1}, {1132, 0x1}, {1076, 0x1}, {1138, 0x1}, {1224, 0},
    {1225, 0},   {1035, 0},   {1131, 0x1}, {1134, 0x1},
};
// Enabled from level 2.
constexpr int kLevel2Controls[] = {1011, 1013, 1012, 1009, 1017};

} // namespace

CPrintOptView::CPrintOptView(zira::MachineParameters &params, zira::DeviceOperations &device,
                             zira::OperatorDesk &desk, zira::AppSettings &settings, CWnd *parent)
    : CQZDialogEx(IDD_PRINT_OPTIONS, parent), m_params(params), m_device(device), m_desk(desk),
      m_settings(settings) {}

// The height must be stored before Create, because Create runs OnInitDialog, which calls
// PlaceButtons; a height of 0 or less leaves the buttons where they are.
BOOL CPrintOptView::CreatePage(CWnd *parent, int availableHeight) {
    m_availableHeight = availableHeight;
    return Create(IDD_PRINT_OPTIONS, parent);
}

BOOL CPrintOptView::OnInitDialog() {
    // A page of the main window: it neither moves nor closes. Said before the skinned frame's
    // initialisation, which makes the caption buttons.
    EnableMoveWnd(0);
    EnableClsBtn(0);
    // The captions that change with the machine (media origin and width, roll) have ids of their
    // own; skinned like the other labels they stand on the page's background, not on grey.
    EableAllSubWnd(1);
    CQZDialogEx::OnInitDialog();
    SetDlgItemText(IDC_PO_FONT_NAME, m_settings.FontName());
    static const char *const kUnits[] = {"mm", "Inch", "Mil"};
    // A unit outside 0..2 shows the nearest entry's text.
    SetUiUnitTxt(kUnits[std::clamp(m_params.UiUnit(), 0, 2)]);
    // The entries are added in index order 0..3; LoadFromParam and Apply both treat index 3 as
    // frame marks off.
    for (UINT text :
         {IDS_PO_FRAME_MARK_1, IDS_PO_FRAME_MARK_2, IDS_PO_FRAME_MARK_3, IDS_PO_FRAME_MARK_OFF})
        SendDlgItemMessage(IDC_PO_FRAME_MARKS, CB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(zira::LoadAppString(text, "-").GetString()));
    // The controls are filled from the stored parameters before the machine kind and access level
    // decide which of them are shown and enabled.
    LoadFromParam();
    FillRipModes();
    SetupForMachineKind();
    // These two fields are enabled here whatever the machine kind.
    for (int id : {IDC_PO_V_34904, IDC_PO_V_34900})
        if (CWnd *control = GetDlgItem(id)) control->EnableWindow(TRUE);
    // SetAccessLevel runs after the machine-kind setup, so for any control both touch its enabling
    // is the one that stays.
    SetAccessLevel(m_desk.Access().Level());
    PlaceButtons();
    return TRUE;
}

// Kind 1 relabels the origin and width captions and disables three fields. The bit-1 option is
// shown only when the machine can take a roll; otherwise it is disabled. Every kind other than 2
// hides the kind-2 option, and kinds other than 1 and 2 show the bit-1 option.
void CPrintOptView::SetupForMachineKind() {
    const int kind = m_params.MachineKind();
    auto show = [this](int id, bool on) {
        if (CWnd *control = GetDlgItem(id)) control->ShowWindow(on ? SW_SHOW : SW_HIDE);
    };
    auto enable = [this](int id, bool on) {
        if (CWnd *control = GetDlgItem(id)) control->EnableWindow(on ? TRUE : FALSE);
    };
    if (kind == 1) {
        SetDlgItemText(IDC_PO_LABEL_ORIGIN, zira::LoadAppString(IDS_PO_FLATBED_ORIGIN, "Origin:"));
        SetDlgItemText(IDC_PO_LABEL_WIDTH, zira::LoadAppString(IDS_PO_FLATBED_WIDTH, "Width:"));
        if (m_params.RollCapable()) {
            show(IDC_PO_OPT_BIT1, true);
            // The roll caption is empty (and hidden) on every other machine.
            SetDlgItemText(IDC_PO_LABEL_ROLL, zira::LoadAppString(IDS_PO_ROLL_MODE, "Roll"));
            show(IDC_PO_LABEL_ROLL, true);
        } else {
            enable(IDC_PO_OPT_BIT1, false);
        }
        for (int id : {IDC_PO_V_17396, IDC_PO_V_34844, IDC_PO_V_34848})
            enable(id, false);
    }
    if (kind != 2) {
        show(IDC_PO_KIND2_OPTION, false);
        if (kind != 1) show(IDC_PO_OPT_BIT1, true);
    }
}

// When the editor button would reach below the page's height, the three buttons stand in a
// column right of field 1029.
void CPrintOptView::PlaceButtons() {
    CWnd *editor = GetDlgItem(IDC_PO_MODE_EDITOR);
    CWnd *anchor = GetDlgItem(IDC_PO_V_34856);
    if (!editor || !anchor || m_availableHeight <= 0) return;
    CRect button;
    editor->GetWindowRect(&button);
    ScreenToClient(&button);
    // The buttons move only when the editor button overflows, e.g. bottom 640 with height 600.
    // They then stand 160 right of field 1029's left edge, at its top and 80 and 160 below it.
    if (button.bottom <= m_availableHeight) return;
    CRect field;
    anchor->GetWindowRect(&field);
    ScreenToClient(&field);
    int top = field.top;
    for (int id : {IDC_PO_MODE_EDITOR, IDC_PO_APPLY, IDC_PO_PUMP_TIMES}) {
        CWnd *control = GetDlgItem(id);
        if (!control) continue;
        CRect r;
        control->GetWindowRect(&r);
        control->SetWindowPos(nullptr, field.left + kButtonColumnOffset, top, 0, 0,
                              SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        top += kButtonSpacing;
    }
}

// Example: machineOptions 0x100 gives features 1, so at level 1 the 0x1 controls are enabled and
// 1192 and 1025 (feature 0x2) are not. Level 0 disables every listed control and hides the
// pump-time and mode-editor buttons.
void CPrintOptView::SetAccessLevel(int level) {
    m_level = level;
    const tag_PRINT_PARAM &p = m_params.Param();
    const UINT32 features = p.machineOptions >> kFeatureShift;
    auto enable = [this](int id, bool on) {
        if (CWnd *control = GetDlgItem(id)) control->EnableWindow(on ? TRUE : FALSE);
    };
    for (const AccessControl &c : kAccessControls)
        enable(c.id, level != 0 && (c.feature == 0 || (features & c.feature) != 0));
    // 1136 stays enabled whatever the level and the features.
    enable(IDC_PO_CLEAN_BIT9, true);
    for (int id : kLevel2Controls)
        enable(id, level >= 2);
    // Only kind 1 lets the operator type the media origin and width.
    if (m_params.MachineKind() == 1) {
        enable(IDC_PO_MEDIA_ORIGIN, level != 0);
        enable(IDC_PO_MEDIA_WIDTH, level != 0);
    }
    for (int id : {IDC_PO_PUMP_TIMES, IDC_PO_MODE_EDITOR})
        if (CWnd *control = GetDlgItem(id)) control->ShowWindow(level != 0 ? SW_SHOW : SW_HIDE);
}

void CPrintOptView::ShowFloat(int id, double value, int decimals) {
    CString text;
    text.Format("%.*f", decimals, value);
    SetDlgItemText(id, text);
}

float CPrintOptView::ReadFloat(int id) const {
    return static_cast<float>(ReadDouble(id));
}

double CPrintOptView::ReadDouble(int id) const {
    CString text;
    GetDlgItemText(id, text);
    // strtod reads the leading number only: "12abc" is 12, and empty or non-numeric text is 0,
    // which Apply then stores.
    return std::strtod(text.GetString(), nullptr);
}

void CPrintOptView::LoadMedia() {
    const tag_PRINT_PARAM &p = m_params.Param();
    // Kind 1 shows the stored millimetre values directly.
    if (m_params.MachineKind() == 1) {
        ShowFloat(IDC_PO_MEDIA_ORIGIN, p.mediaOriginX, 1);
        ShowFloat(IDC_PO_MEDIA_WIDTH, p.mediaOriginY, 1);
        return;
    }
    // Other kinds count the origin down from the carriage base; e.g. a high edge of 79,990,000
    // shows the distance of 10,000 dots, in mm.
    ShowFloat(IDC_PO_MEDIA_ORIGIN, DotsToMmTenths(kCarriageBase - p.carriageWindowHigh, p.xDpi), 1);
    ShowFloat(IDC_PO_MEDIA_WIDTH, DotsToMmTenths(p.carriageWindowWidth, p.xDpi), 1);
}

void CPrintOptView::LoadFromParam() {
    const tag_PRINT_PARAM &p = m_params.Param();
    const UINT32 options = p.options2;
    for (const FlagControl &f : kOptionFlags)
        CheckDlgButton(f.id, (((options >> f.bit) & 1u) != 0) != f.inverted);
    // Bit 25 is shown here, but Apply never reads 1241 back.
    CheckDlgButton(kShownOnlyOption, (options >> kShownOnlyOptionBit) & 1u);
    for (const FlagControl &f : kCleaningFlags)
        CheckDlgButton(f.id, (p.cleaningFlags >> f.bit) & 1u);
    CheckDlgButton(IDC_PO_FLAG_17356, p.trimColumns != 0);
    // frameMarksOn 0 selects "off" whatever the kind bits; otherwise bits 6-7 pick the entry, e.g.
    // options 0x80 selects index 2.
    const int frameIndex =
        p.frameMarksOn == 0 ? 3 : static_cast<int>((options >> kFrameMarkShift) & 3u);
    SendDlgItemMessage(IDC_PO_FRAME_MARKS, CB_SETCURSEL, static_cast<WPARAM>(frameIndex));
    for (const ValueControl &v : kValues) {
        switch (v.form) {
        case Form::Integer:
            SetDlgItemInt(v.id, static_cast<UINT>(Word(p, v.offset)), TRUE);
            break;
        case Form::Length:
            ShowFloat(v.id, MmToUiUnit(Float(p, v.offset), m_params.UiUnit()), 2);
            break;
        case Form::Dots:
            ShowFloat(v.id, DotsToMmTenths(Word(p, v.offset), p.xDpi), 1);
            break;
        case Form::Milli:
            // Stored thousandths show as decimals: 1520 is "1.520".
            ShowFloat(v.id, Word(p, v.offset) / 1000.0, 3);
            break;
        case Form::Float:
            ShowFloat(v.id, Float(p, v.offset), 2);
            break;
        }
    }
    LoadMedia();
    // The thickness is floored to a tenth of its value divided by 10000: 12345 gives floor(12.345)
    // / 10 = 1.2.
    ShowFloat(IDC_PO_THICKNESS, std::floor(p.measuredThickness / 10000.0 * 10.0) / 10.0, 1);
    ShowFloat(IDC_PO_IDLE_CAPPING, p.idleCapTime, 1);
    Invalidate();
}

void CPrintOptView::SetUiUnit(int unit, const char *unitText) {
    m_params.SetUiUnit(unit);
    SetUiUnitTxt(unitText);
    // Every control is reloaded from the parameters, so lengths redraw in the new unit and values
    // typed but not applied are replaced.
    LoadFromParam();
}

void CPrintOptView::ShowMaterialInfo() {
    // On kind 1 the media fields keep their current text.
    if (m_params.MachineKind() != 1) LoadMedia();
    Invalidate();
}

void CPrintOptView::FillRipModes() {
    SendDlgItemMessage(IDC_PO_RIP_MODE, CB_RESETCONTENT);
    const CPrtModeMan &modes = m_params.PrintModes();
    for (int i = 0; i < modes.GetCount(); ++i) {
        tag_PRTMODE_PARAM *mode = modes.GetAt(i);
        const std::string name = PrtModeName(*mode);
        // CB_ADDSTRING returns the entry's actual index, which the item data must use if the list
        // sorts. Each entry's data is its mode record, which Apply reads back.
        const int index = static_cast<int>(SendDlgItemMessage(
            IDC_PO_RIP_MODE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str())));
        SendDlgItemMessage(IDC_PO_RIP_MODE, CB_SETITEMDATA, static_cast<WPARAM>(index),
                           reinterpret_cast<LPARAM>(mode));
        // When the RIP print mode is not in the library, no entry is selected and Apply leaves it
        // unchanged.
        if (mode == m_params.RipPrintMode())
            SendDlgItemMessage(IDC_PO_RIP_MODE, CB_SETCURSEL, static_cast<WPARAM>(index));
    }
}

void CPrintOptView::Apply() {
    tag_PRINT_PARAM &p = m_params.Param();
    UINT32 fromChecks = 0;
    for (const FlagControl &f : kOptionFlags)
        if ((IsDlgButtonChecked(f.id) != 0) != f.inverted) fromChecks |= 1u << f.bit;
    // With nothing selected CB_GETCURSEL returns -1, so frame marks stay on with no kind bits.
    const int frameIndex = static_cast<int>(SendDlgItemMessage(IDC_PO_FRAME_MARKS, CB_GETCURSEL));
    p.options2 = RebuildOptionWord(p.options2, fromChecks, frameIndex);
    p.labelContent = 0;
    p.frameMarksOn = frameIndex == 3 ? 0 : 1;
    p.trimColumns = IsDlgButtonChecked(IDC_PO_FLAG_17356) ? 1 : 0;

    for (const ValueControl &v : kValues) {
        // Every field is read as a float first; Integer fields truncate toward zero, so "12.9"
        // stores 12.
        const float typed = ReadFloat(v.id);
        switch (v.form) {
        case Form::Integer:
            SetWord(p, v.offset, static_cast<INT32>(typed));
            break;
        case Form::Length:
            SetFloat(p, v.offset, UiUnitToMm(typed, m_params.UiUnit()));
            break;
        case Form::Dots:
            SetWord(p, v.offset, ktx::MmToDots(typed, p.xDpi));
            break;
        case Form::Milli:
            // Rounded: "1.520" is 1.51999... as a float, and must not store 1519.
            SetWord(p, v.offset, static_cast<INT32>(std::lround(ReadDouble(v.id) * 1000.0)));
            break;
        case Form::Float:
            SetFloat(p, v.offset, typed);
            break;
        }
    }

    const float origin = ReadFloat(IDC_PO_MEDIA_ORIGIN);
    const float width = ReadFloat(IDC_PO_MEDIA_WIDTH);
    if (m_params.MachineKind() == 1) {
        // Kind 1 clamps both values to 1000 mm (1200 typed stores 1000) and puts the window at the
        // base, 5000 mm wide.
        p.mediaOriginY = std::min(width, kKind1MediaLimit);
        p.mediaOriginX = std::min(origin, kKind1MediaLimit);
        p.carriageWindowHigh = kCarriageBase;
        p.carriageWindowWidth = ktx::MmToDots(kKind1WindowMm, p.xDpi);
    } else {
        // rollPosition was stored by the table loop above, so this takes the value just typed.
        p.mediaOriginY = p.rollPosition;
        p.carriageWindowHigh = kCarriageBase - ktx::MmToDots(origin, p.xDpi);
        p.carriageWindowWidth = ktx::MmToDots(width, p.xDpi);
    }
    // The low edge is the high edge minus the width: high 79,997,000 and width 20,000 dots give
    // 79,977,000.
    p.carriageWindowLow = p.carriageWindowHigh - p.carriageWindowWidth;

    // Bit 0 keeps its value; every other bit is cleared unless a check box sets it.
    UINT32 cleaning = p.cleaningFlags & kKeptCleaningBits;
    for (const FlagControl &f : kCleaningFlags)
        if (IsDlgButtonChecked(f.id)) cleaning |= 1u << f.bit;
    p.cleaningFlags = cleaning;
    // Idle capping is at least 10 s: 4 typed stores 10, while the field still shows 4.
    p.idleCapTime = std::max(kIdleCappingFloor, ReadFloat(IDC_PO_IDLE_CAPPING));

    const int rip = static_cast<int>(SendDlgItemMessage(IDC_PO_RIP_MODE, CB_GETCURSEL));
    if (rip >= 0) {
        auto *mode = reinterpret_cast<tag_PRTMODE_PARAM *>(
            SendDlgItemMessage(IDC_PO_RIP_MODE, CB_GETITEMDATA, static_cast<WPARAM>(rip)));
        // An entry without a record changes neither the RIP print mode nor the RIPPM setting.
        if (mode) {
            m_params.SetRipPrintMode(mode);
            m_settings.SetSettingString("PRINTER", "RIPPM", PrtModeName(*mode).c_str());
        }
    }
    m_settings.SetSettingString("PRINTER", "HotDir", m_settings.HotFolder());

    // The parameters are applied, the ink cycle reset and the parameters saved only after every
    // field above is written.
    m_params.ApplyPrintParameter(0, 1);
    m_device.PrintManager().ResetInkCycleCtl();
    m_params.SaveSysParam();
}

void CPrintOptView::RunModeEditor() {
    CPrintModeEditDlg editor(m_params, m_settings, this);
    editor.DoModal();
    // The editor can add, rename and delete modes, so the list is rebuilt to show current names
    // and reselect the RIP print mode.
    FillRipModes();
}

void CPrintOptView::RunPumpTimes() {
    tag_PRINT_PARAM &p = m_params.Param();
    CPumpTimeSetDlg pumps(this);
    pumps.m_pageA = ReadFloat(IDC_PO_PUMP_A);
    pumps.m_pageB = ReadFloat(IDC_PO_PUMP_B);
    // The dialog's A is extInkTime2 and its B extInkTime1. On cancel nothing changes.
    pumps.m_paramA = p.extInkTime2;
    pumps.m_paramB = p.extInkTime1;
    if (pumps.DoModal() != IDOK) return;
    // The page's two reach the parameters with the next Apply; the other two at once.
    ShowFloat(IDC_PO_PUMP_A, pumps.m_pageA, 2);
    ShowFloat(IDC_PO_PUMP_B, pumps.m_pageB, 2);
    p.extInkTime2 = pumps.m_paramA;
    p.extInkTime1 = pumps.m_paramB;
}

void CPrintOptView::RunFontDialog() {
    CString face;
    GetDlgItemText(IDC_PO_FONT_NAME, face);
    LOGFONT font{};
    // 12 points at 96 dots per inch is -16; the negative height asks for the character height.
    font.lfHeight = -kLabelFontPoints * 96 / 72;
    // snprintf truncates a longer face name to fit lfFaceName and always ends it with a
    // terminator.
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", face.GetString());
    CFontDialog dialog(&font, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT, nullptr, this);
    if (dialog.DoModal() != IDOK) return;
    const CString chosen = dialog.GetFaceName();
    SetDlgItemText(IDC_PO_FONT_NAME, chosen);
    // The font name reaches the settings at once, without waiting for Apply.
    m_settings.SetFontName(chosen);
}

BOOL CPrintOptView::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Only clicks of the four buttons are handled here; every other command goes to the base
    // dialog.
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_PO_APPLY:
            Apply();
            return TRUE;
        case IDC_PO_MODE_EDITOR:
            RunModeEditor();
            return TRUE;
        case IDC_PO_PUMP_TIMES:
            RunPumpTimes();
            return TRUE;
        case IDC_PO_FONT:
            RunFontDialog();
            return TRUE;
        default:
            break;
        }
    }
    return CQZDialogEx::OnCommand(wParam, lParam);
}
