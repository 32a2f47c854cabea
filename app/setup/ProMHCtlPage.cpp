/*
 * Edits the head-height and media-detector words of the print parameters and drives the
 * head-height axis. Fields() and Checks() tie each control to a float word, or to one bit, by its
 * offset. LoadFromParam copies the words into m_shown (in the display unit, rounded) and m_checks.
 * DoDataExchange moves these to and from the controls, and Apply writes back only the values
 * changed since the last load. Moves, detection and the detector go through guarded device
 * operations and jogging through OnJog, while UpdateModuleState turns the reported state bits and
 * count into lamps and a position.
 */
#include "app/setup/ProMHCtlPage.h"

#include "app/core/DeviceOperations.h"
#include "app/core/MachineParameters.h"
#include "engine/print/KTX.h"
#include "records/PrintParam.h"
#include "app/core/AppHelpers.h"
#include "app/core/AppStrings.h"
#include "app/res/SetupMotionRes.h"
#include "app/setup/GuardedOperation.h"
#include "app/setup/HeadHeightFormula.h"
#include "app/setup/MMValDialog.h"
#include "app/setup/ParamField.h"
#include "app/setup/ShownNumber.h"
#include "records/PrinterInfo.h"
#include "platform/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/res/ImageResources.h"

#include <cstddef>
#include <algorithm>
#include <cmath>
#include <cstdio>

IMPLEMENT_DYNAMIC(CProMHCtlPage, CQZDialogEx)

BEGIN_MESSAGE_MAP(CProMHCtlPage, CQZDialogEx)
ON_WM_SHOWWINDOW()
ON_BN_CLICKED(IDC_MH_APPLY, OnApply)
ON_BN_CLICKED(IDC_MH_MOVE, OnMove)
ON_BN_CLICKED(IDC_MH_DETECT, OnDetect)
ON_BN_CLICKED(IDC_MH_DETECTOR, OnDetector)
ON_BN_CLICKED(IDC_MH_HOME, OnHome)
ON_MESSAGE(WM_STA_BUTTON, OnJog)
END_MESSAGE_MAP()

namespace {

using zira::ParamWord;
using zira::SetParamWord;

constexpr size_t kFlagWord = offsetof(tag_PRINT_PARAM, axisFlags);
constexpr size_t kOptions2 = offsetof(tag_PRINT_PARAM, options2);
constexpr size_t kDetectorDistance = offsetof(tag_PRINT_PARAM, detectorDistance);
// The module state bit that reports the detector's position.
constexpr UINT32 kDetectorBit = 0x8000;
// The detection's first move goes at least this far up, as the application's own detection.
constexpr FLOAT kMinDetectionMove = 20.0f;
constexpr UINT kJogUpIcon = 3010, kJogDownIcon = 3007;

} // namespace

// Each entry ties a control to a float word by its offset. It says whether the value is a length
// converted by the display unit, whether it is range checked, and gives its bounds in mm. An
// entry's index here is also its index into m_shown and m_loaded.
const std::array<CProMHCtlPage::Field, CProMHCtlPage::kFields> &CProMHCtlPage::Fields() {
    static const std::array<Field, kFields> fields = {{
        {IDC_MH_GAP, offsetof(tag_PRINT_PARAM, printGap), true, true, 0.0f, 10.0f},
        {IDC_MH_BASE, offsetof(tag_PRINT_PARAM, headHeightReference), true, true, 0.1f, 500.0f},
        {IDC_MH_HEIGHT, offsetof(tag_PRINT_PARAM, mediaThickness), true, false, 0, 0},
        {IDC_MH_JOG_DISTANCE, offsetof(tag_PRINT_PARAM, headHeightTravel), true, true, 0.1f,
         500.0f},
        {IDC_MH_JOG_SPEED, offsetof(tag_PRINT_PARAM, headHeightSpeed), false, true, 0.01f, 50.0f},
        {IDC_MH_STEPS, offsetof(tag_PRINT_PARAM, headHeightStepsPerMm), false, false, 0, 0},
        {IDC_MH_DETECTOR_OFFSET, offsetof(tag_PRINT_PARAM, detectorGapLimit), true, false, 0, 0},
        {IDC_MH_STEPS2, offsetof(tag_PRINT_PARAM, headHeightStepsPerMm2), false, false, 0, 0},
        {IDC_MH_DETECTOR_X, offsetof(tag_PRINT_PARAM, mediaDetectorOffsetX), false, false, 0, 0},
        {IDC_MH_DETECTOR_Y, offsetof(tag_PRINT_PARAM, mediaDetectorOffsetY), false, false, 0, 0},
    }};
    return fields;
}

const std::array<CProMHCtlPage::Check, CProMHCtlPage::kChecks> &CProMHCtlPage::Checks() {
    // Each entry is a control, the offset of a 32-bit word and the one bit the control sets or
    // clears.
    static const std::array<Check, kChecks> checks = {{
        {IDC_MH_USE_STEPS2, kFlagWord, 0x80},
        {IDC_MH_BIT12, kFlagWord, 0x1000},
        {IDC_MH_BIT4, kFlagWord, 0x10},
        {IDC_MH_BIT30, kFlagWord, 0x40000000},
        {IDC_MH_NO_PREMOVE, kFlagWord, 0x80000000},
        {IDC_MH_OPT2_BIT24, kOptions2, 0x01000000},
    }};
    return checks;
}

CProMHCtlPage::CProMHCtlPage(zira::MachineParameters &params, zira::DeviceOperations &device,
                             CWnd *parent)
    : CQZDialogEx(IDD_MEDIA_HEAD_PAGE, parent), m_params(params), m_device(device) {}

int CProMHCtlPage::IndexOf(UINT id) const {
    // A linear search that returns -1 for a control not in the table; Shown reads such a control
    // as 0 and SetShown ignores it.
    for (int i = 0; i < kFields; ++i)
        if (Fields()[i].id == id) return i;
    return -1;
}

int CProMHCtlPage::CheckIndex(UINT id) const {
    for (int i = 0; i < kChecks; ++i)
        if (Checks()[i].id == id) return i;
    return -1;
}

FLOAT CProMHCtlPage::Shown(UINT id) const {
    const int i = IndexOf(id);
    return i < 0 ? 0.0f : m_shown[i];
}

void CProMHCtlPage::SetShown(UINT id, FLOAT value) {
    const int i = IndexOf(id);
    if (i >= 0) m_shown[i] = value;
}

int CProMHCtlPage::Checked(UINT id) const {
    // The free-jog check is kept in m_jogFree, apart from the check table.
    if (id == IDC_MH_JOG_FREE) return m_jogFree;
    const int i = CheckIndex(id);
    return i < 0 ? 0 : m_checks[i];
}

void CProMHCtlPage::SetChecked(UINT id, int on) {
    if (id == IDC_MH_JOG_FREE) m_jogFree = on ? 1 : 0;
    const int i = CheckIndex(id);
    if (i >= 0) m_checks[i] = on ? 1 : 0;
}

CString CProMHCtlPage::PositionText() const {
    return m_positionText;
}

void CProMHCtlPage::LoadFromParam(const tag_PRINT_PARAM &p) {
    for (int i = 0; i < kFields; ++i) {
        const Field &f = Fields()[i];
        const FLOAT value = ParamWord<FLOAT>(p, f.offset);
        // Lengths go from mm into the display unit; AsShown rounds every value as it is displayed.
        m_shown[i] = zira::AsShown(f.length ? MmToUiUnit(value, m_unit) : value);
    }
    // The snapshot Apply compares against: values equal to it are not written back.
    m_loaded = m_shown;
    for (int i = 0; i < kChecks; ++i)
        m_checks[i] = (ParamWord<UINT32>(p, Checks()[i].offset) & Checks()[i].bit) ? 1 : 0;
    if (GetSafeHwnd()) UpdateData(FALSE);
}

void CProMHCtlPage::SetUiUnit(int unit, const char *unitText) {
    m_unit = unit;
    if (unitText) m_unitText = unitText;
    if (GetSafeHwnd()) SetUiUnitTxt(m_unitText);
    // Reloads in the new unit, so edits not yet applied are dropped.
    LoadFromParam(m_params.Param());
}

void CProMHCtlPage::SetHeadHeight(FLOAT mm) {
    const int i = IndexOf(IDC_MH_HEIGHT);
    // Sets shown and loaded alike, so Apply does not write the value back through a unit
    // conversion.
    m_shown[i] = m_loaded[i] = zira::AsShown(MmToUiUnit(mm, m_unit));
    if (GetSafeHwnd()) UpdateData(FALSE);
}

void CProMHCtlPage::SetDetectorCaption(int state) {
    // Any state other than 1 counts as 0; with 1 the button offers lowering, otherwise raising.
    m_detector = state == 1 ? 1 : 0;
    if (GetSafeHwnd())
        SetDlgItemText(IDC_MH_DETECTOR,
                       m_detector ? zira::LoadAppString(IDS_DETECTOR_LOWER, "Lower detector")
                                  : zira::LoadAppString(IDS_DETECTOR_RAISE, "Raise detector"));
}

void CProMHCtlPage::SetAccessLevel(int unlocked, int full) {
    // Without a window nothing is enabled or remembered; controls outside the lists below keep
    // their state.
    if (!GetSafeHwnd()) return;
    auto enable = [this](int id, bool on) {
        if (CWnd *control = GetDlgItem(id)) control->EnableWindow(on ? TRUE : FALSE);
    };
    for (int id : {IDC_MH_BASE, IDC_MH_JOG_SPEED, IDC_MH_DETECTOR_OFFSET})
        enable(id, unlocked || full);
    enable(IDC_MH_HEIGHT, true);
    for (int id : {IDC_MH_JOG_DISTANCE, IDC_MH_STEPS, IDC_MH_BIT12, IDC_MH_BIT4, IDC_MH_STEPS2,
                   IDC_MH_USE_STEPS2})
        enable(id, full != 0);
}

double CProMHCtlPage::StepsInUse() const {
    return Checked(IDC_MH_USE_STEPS2) ? Shown(IDC_MH_STEPS2) : Shown(IDC_MH_STEPS);
}

void CProMHCtlPage::ShowPosition(UINT32 position) {
    char text[64];
    const double steps = StepsInUse();
    if (steps > 1.0) {
        const double base = UiUnitToMm(Shown(IDC_MH_BASE), m_unit);
        // A higher count gives a lower height. Example: base 100 mm, 200 steps per mm and count
        // 34768 give 100 - 2000 / 200 = 90.0 mm, shown in the display unit. With steps of 1 or
        // less, the raw count is shown.
        const double height = base - (static_cast<double>(position) - 32768.0) / steps;
        std::snprintf(text, sizeof text, "%0.1f",
                      static_cast<double>(MmToUiUnit(static_cast<FLOAT>(height), m_unit)));
    } else {
        std::snprintf(text, sizeof text, "%d", static_cast<int>(position));
    }
    m_positionText = text;
    if (GetSafeHwnd()) SetDlgItemText(IDC_MH_POSITION, m_positionText);
}

void CProMHCtlPage::UpdateModuleState(UINT32 bits, UINT32 position) {
    if (!GetSafeHwnd()) return;
    // The lamps and detector caption change only when the bits do; the position is redrawn on
    // every call.
    if (bits != m_lastBits) {
        // Bits 0x80, 0x20 and 0x40 drive the lamps in the order of lampIds in OnInitDialog.
        m_lamps[0].SetState((bits & 0x80) ? 1 : 0, 0, 1);
        m_lamps[1].SetState((bits & 0x20) ? 1 : 0, 0, 1);
        m_lamps[2].SetState((bits & 0x40) ? 1 : 0, 0, 1);
        const int detector = (bits & kDetectorBit) ? 1 : 0;
        if (detector != m_detector) SetDetectorCaption(detector);
        m_lastBits = bits;
    }
    ShowPosition(position);
    m_lastPosition = position;
}

BOOL CProMHCtlPage::Apply() {
    // A failed exchange returns FALSE before anything is written.
    if (GetSafeHwnd() && !UpdateData(TRUE)) return FALSE;
    tag_PRINT_PARAM &p = m_params.Param();
    for (int i = 0; i < kFields; ++i) {
        const Field &f = Fields()[i];
        // An untouched value stays as stored (the display unit rounds what it shows).
        if (m_shown[i] == m_loaded[i]) continue;
        SetParamWord<FLOAT>(p, f.offset, f.length ? UiUnitToMm(m_shown[i], m_unit) : m_shown[i]);
    }
    // Every check bit is written, changed or not; the other bits of each word keep their value.
    for (int i = 0; i < kChecks; ++i) {
        const Check &c = Checks()[i];
        const UINT32 word = ParamWord<UINT32>(p, c.offset);
        SetParamWord<UINT32>(p, c.offset, m_checks[i] ? word | c.bit : word & ~c.bit);
    }
    // Hands the parameters on, then reloads to round the values and reset m_loaded.
    m_params.ApplyPrintParameter(0, 1);
    LoadFromParam(p);
    return TRUE;
}

BOOL CProMHCtlPage::MoveToHeight() {
    // Applies first so the move uses the values on the page; a failed apply stops before moving.
    if (!Apply()) return FALSE;
    return zira::RunGuardedOperation(m_device, zira::MakeOperation(3, IDS_OP_PRINT_HEIGHT));
}

BOOL CProMHCtlPage::GoHome() {
    return zira::RunGuardedOperation(m_device, zira::MakeOperation(2, IDS_OP_HEIGHT_ZERO));
}

BOOL CProMHCtlPage::ToggleDetector() {
    zira::DeviceActionGuard guard = m_device.GuardDeviceAction();
    // Without a guard nothing is sent.
    if (!guard) return FALSE;
    // Asks for the opposite of the current state; the caption follows later, when
    // UpdateModuleState sees bit 0x8000 change.
    m_device.PrintManager().CMH_SetDetectorPos(m_detector ? 0 : 1);
    return TRUE;
}

INT_PTR CProMHCtlPage::AskDetectionHeight(FLOAT &mm) {
    CMMValDialog dialog(this);
    dialog.m_value = mm;
    const INT_PTR answer = dialog.DoModal();
    // The caller's value changes only on OK.
    if (answer == IDOK) mm = dialog.m_value;
    return answer;
}

BOOL CProMHCtlPage::DetectHeight() {
    if (GetSafeHwnd() && !UpdateData(TRUE)) return FALSE;
    tag_PRINT_PARAM &p = m_params.Param();
    tag_PRINT_PARAM *live = m_device.PrintManager().GetCurrentParameter();
    zira::DeviceOperationResult r;
    // Unless the no-premove check is set, the head first moves up by a detector distance the
    // operator confirms. That distance is raised to at least 20 and stored in the parameters and,
    // when there is one, in the engine's current copy.
    if (!Checked(IDC_MH_NO_PREMOVE)) {
        FLOAT height = ParamWord<FLOAT>(p, kDetectorDistance);
        if (AskDetectionHeight(height) != IDOK) return FALSE;
        height = std::max(height, kMinDetectionMove);
        SetParamWord<FLOAT>(p, kDetectorDistance, height);
        if (live) SetParamWord<FLOAT>(*live, kDetectorDistance, height);
        if (!zira::RunGuardedOperation(m_device, zira::MakeOperation(5, IDS_OP_HEIGHT_MOVE, height),
                                       &r) ||
            r.stopFlag)
            return FALSE;
    }
    if (!zira::RunGuardedOperation(m_device, zira::MakeOperation(1, IDS_OP_DETECT), &r))
        return FALSE;
    const double steps = Shown(IDC_MH_STEPS);
    const tag_Printer_Info *info = m_device.PrintManager().GetCurPrinterInfo();
    // Stops on a stop flag, a negative result or missing printer info. It also stops when the
    // first steps value is 0.1 or less, even if the second steps value is in use.
    if (r.stopFlag || r.result < 0 || !info || !(steps > 0.1)) return FALSE;
    const bool second = Checked(IDC_MH_USE_STEPS2) != 0;
    // One step's length: 1 / steps, or HeadHeightScale of both steps values when the second is in
    // use.
    const double mmPerStep =
        second ? zira::HeadHeightScale(true, steps, Shown(IDC_MH_STEPS2)) : 1.0 / steps;
    const FLOAT height = zira::HeightFromCount(
        UiUnitToMm(Shown(IDC_MH_BASE), m_unit), UiUnitToMm(Shown(IDC_MH_DETECTOR_OFFSET), m_unit),
        static_cast<UINT32>(info->headHeightPosition), mmPerStep);
    // The height goes into both parameter copies and onto the page; SetHeadHeight marks it as
    // loaded so Apply leaves it alone.
    p.mediaThickness = height;
    if (live) live->mediaThickness = height;
    SetHeadHeight(height);
    // Forces the next UpdateModuleState to redraw the lamps and caption.
    m_lastBits = 0xFFFFFFFFu;
    m_lastPosition = 0;
    // The result of the move back to print height is not checked, because detection has already
    // succeeded.
    zira::RunGuardedOperation(m_device, zira::MakeOperation(3, IDS_OP_PRINT_HEIGHT));
    return TRUE;
}

LRESULT CProMHCtlPage::OnJog(WPARAM id, LPARAM what) {
    CKTX &ktx = m_device.PrintManager();
    // Presses from any id other than 0 or 1 are ignored; OnInitDialog gives the up button 0 and
    // the down button 1.
    if (zira::JogEventOf(what) == zira::JogEvent::Press && id != 0 && id != 1) return 0;
    auto start = [&] {
        // With check 1137 the jog runs the detector offset's distance to the axis's own end.
        if (m_jogFree && GetSafeHwnd()) UpdateData(TRUE);
        // A free jog reads the controls first, so a just-typed offset becomes the distance.
        const FLOAT distance =
            m_jogFree ? Shown(IDC_MH_DETECTOR_OFFSET) : Shown(IDC_MH_JOG_DISTANCE);
        // Direction is 1 for id 0, else 0; the speed and the distance in mm (a negative distance
        // as 0) are truncated to whole numbers.
        ktx.ManualMove(2, id == 0 ? 1 : 0, static_cast<unsigned>(Shown(IDC_MH_JOG_SPEED)),
                       static_cast<unsigned>(std::max(UiUnitToMm(distance, m_unit), 0.0f)), 0, 0);
    };
    auto stop = [&] {
        // A free jog is not stopped on release, so it runs its full distance.
        if (!m_jogFree) ktx.ManualStopMove(0, 0);
    };
    m_jog.Handle(m_device, what, start, stop);
    return 0;
}

void CProMHCtlPage::DoDataExchange(CDataExchange *dx) {
    CQZDialogEx::DoDataExchange(dx);
    // Into copies first: a value out of its range leaves the page's values as they were.
    std::array<FLOAT, kFields> shown = m_shown;
    std::array<int, kChecks> checks = m_checks;
    int jogFree = m_jogFree;
    for (int i = 0; i < kFields; ++i) {
        const Field &f = Fields()[i];
        // A length's bounds go from mm into the display unit before the check.
        DDX_Text(dx, static_cast<int>(f.id), shown[i]);
        if (f.ranged) {
            const FLOAT lo = f.length ? MmToUiUnit(f.min, m_unit) : f.min;
            const FLOAT hi = f.length ? MmToUiUnit(f.max, m_unit) : f.max;
            DDV_MinMaxFloat(dx, shown[i], lo, hi);
        }
        // Stops at the first field that fails, so the fields after it are not exchanged.
        if (dx->m_bFailed) return;
    }
    for (int i = 0; i < kChecks; ++i)
        DDX_Check(dx, static_cast<int>(Checks()[i].id), checks[i]);
    DDX_Check(dx, IDC_MH_JOG_FREE, jogFree);
    if (dx->m_bFailed) return;
    m_shown = shown;
    m_checks = checks;
    m_jogFree = jogFree;
}

BOOL CProMHCtlPage::OnInitDialog() {
    // A page of the maintenance view: no caption buttons of its own.
    EnableClsBtn(0);
    // The unit and values are set before the base OnInitDialog exchanges them into the controls.
    m_unit = m_params.UiUnit();
    SetUiUnitTxt(m_unitText);
    SetBkImage(IDB_MEDIA_HEAD);
    LoadFromParam(m_params.Param());
    m_stepsLabel.SubclassDlgItem(IDC_MH_STEPS_LABEL, this);
    m_speedLabel.SubclassDlgItem(IDC_MH_SPEED_LABEL, this);
    CQZDialogEx::OnInitDialog();
    // The ids given here are the only ones OnJog accepts.
    const UINT jogIds[2] = {IDC_MH_JOG_UP, IDC_MH_JOG_DOWN};
    const UINT icons[2] = {kJogUpIcon, kJogDownIcon};
    for (int i = 0; i < 2; ++i) {
        m_jogButtons[i].SubclassDlgItem(static_cast<int>(jogIds[i]), this);
        m_jogButtons[i].SetIconAndId(::LoadIcon(nullptr, MAKEINTRESOURCE(icons[i])),
                                     static_cast<UINT32>(i));
    }
    const UINT lampIds[3] = {IDC_MH_LAMP_UPPER, IDC_MH_LAMP_ZERO, IDC_MH_LAMP_LOWER};
    for (int i = 0; i < 3; ++i)
        m_lamps[i].SubclassDlgItem(static_cast<int>(lampIds[i]), this);
    // Starts locked: among the restricted controls, only the height is enabled.
    SetAccessLevel(0, 0);
    SetDlgItemText(IDC_MH_STEPS_LABEL, zira::LoadAppString(IDS_MEDIA_HEAD_STEPS, "Steps per mm"));
    SetDlgItemText(IDC_MH_SPEED_LABEL, zira::LoadAppString(IDS_MEDIA_HEAD_SPEED, "Jog speed"));
    SetDetectorCaption(m_detector);
    UpdateData(FALSE);
    return TRUE;
}

void CProMHCtlPage::OnShowWindow(BOOL show, UINT) {
    // Each showing reloads from the parameters, dropping unapplied edits and taking in changes
    // made elsewhere.
    if (show) LoadFromParam(m_params.Param());
}
