/*
 * Keeps two copies of each field of the motion table: the value last loaded from the print
 * parameters and the value shown to the operator. Refresh converts every parameter word to display
 * units and records that snapshot. Apply converts back only the fields that differ from the
 * snapshot and that the access level allows, then refreshes. The measure buttons put a machine
 * result into the shown value only, so it reaches the parameters at the next Save.
 */
#include "app/setup/MotionPage.h"

#include "app/core/DeviceOperations.h"
#include "app/core/MachineParameters.h"
#include "app/core/OperatorDesk.h"
#include "engine/print/KTX.h"
#include "records/PrintParam.h"
#include "app/core/AccessLevel.h"
#include "app/core/AppHelpers.h"
#include "app/res/SetupMotionRes.h"
#include "app/setup/GuardedOperation.h"
#include "app/setup/ParamField.h"
#include "app/setup/ShownNumber.h"
#include "platform/ui/DataExchange.h"

#include <cmath>
#include <cstddef>

IMPLEMENT_DYNAMIC(CMotionPage, CQZDialogEx)

BEGIN_MESSAGE_MAP(CMotionPage, CQZDialogEx)
ON_WM_SHOWWINDOW()
ON_BN_CLICKED(IDC_MOT_SAVE, OnSave)
ON_BN_CLICKED(IDC_MOT_MEASURE_X, OnMeasureX)
ON_BN_CLICKED(IDC_MOT_MEASURE_Y, OnMeasureY)
ON_BN_CLICKED(IDC_MOT_RANGE_X, OnRangeX)
ON_BN_CLICKED(IDC_MOT_RANGE_Y, OnRangeY)
ON_BN_CLICKED(IDC_MOT_RELOAD, OnReload)
END_MESSAGE_MAP()

namespace {

using Kind = CMotionPage::Kind;
using Level = CMotionPage::Level;
using zira::ParamWord;
using zira::SetParamWord;

constexpr UINT32 kFlag6 = 0x40;
// Codes of the message strip for a failed move-module measurement.
constexpr int kXModuleFailed = 260;
constexpr int kYModuleFailed = 261;

} // namespace

const std::array<CMotionPage::Field, CMotionPage::kFields> &CMotionPage::Fields() {
    // Each entry names a control, its conversion, the byte offset of its word in tag_PRINT_PARAM,
    // the level needed to write it, and whether the control edits an unsigned whole number.
    // Refresh, Apply, DoDataExchange and IndexOf all walk the table in this order, which is also
    // the order of m_shown and m_whole.
    static const std::array<Field, kFields> fields = {{
        {IDC_MOT_XLIMIT0, Kind::XWholeMm, offsetof(tag_PRINT_PARAM, xDistance[0]), Level::Basic,
         true},
        {IDC_MOT_XLIMIT1, Kind::XWholeMm, offsetof(tag_PRINT_PARAM, xDistance[1]), Level::Basic,
         true},
        {IDC_MOT_XLIMIT2, Kind::XWholeMm, offsetof(tag_PRINT_PARAM, xDistance[2]), Level::Basic,
         true},
        {IDC_MOT_XLIMIT3, Kind::XWholeMm, offsetof(tag_PRINT_PARAM, xDistance[3]), Level::Basic,
         true},
        {IDC_MOT_XLIMIT4, Kind::XWholeMm, offsetof(tag_PRINT_PARAM, xDistance[4]), Level::Basic,
         true},
        {IDC_MOT_YLIMIT0, Kind::YWholeMm, offsetof(tag_PRINT_PARAM, yDistance[0]), Level::Basic,
         true},
        {IDC_MOT_YLIMIT1, Kind::YWholeMm, offsetof(tag_PRINT_PARAM, yDistance[1]), Level::Basic,
         true},
        {IDC_MOT_YLIMIT2, Kind::YWholeMm, offsetof(tag_PRINT_PARAM, yDistance[2]), Level::Basic,
         true},
        {IDC_MOT_YLIMIT3, Kind::YWholeMm, offsetof(tag_PRINT_PARAM, yDistance[3]), Level::Basic,
         true},
        {IDC_MOT_YLIMIT4, Kind::YWholeMm, offsetof(tag_PRINT_PARAM, yDistance[4]), Level::Basic,
         true},
        {IDC_MOT_XMODULE, Kind::FloatRaw, offsetof(tag_PRINT_PARAM, xAccelFactor), Level::Always,
         false},
        {IDC_MOT_YMODULE, Kind::FloatRaw, offsetof(tag_PRINT_PARAM, yAccelFactor), Level::Always,
         false},
        {IDC_MOT_YENCODER, Kind::FloatRaw, offsetof(tag_PRINT_PARAM, yEncoderScale), Level::Always,
         false},
        {IDC_MOT_AXIS112, Kind::FloatRaw, 112, Level::Always, false},
        {IDC_MOT_XACCEL, Kind::IntMm, offsetof(tag_PRINT_PARAM, xAccelDistance), Level::Full,
         false},
        {IDC_MOT_YACCEL, Kind::IntMm, offsetof(tag_PRINT_PARAM, yAccelDistance), Level::Full,
         false},
        {IDC_MOT_YSYNC, Kind::FloatMm, offsetof(tag_PRINT_PARAM, ySyncMaxOffset), Level::Full,
         false},
        {IDC_MOT_PULSE2, Kind::UIntRaw, offsetof(tag_PRINT_PARAM, pulseWidthArg2), Level::Full,
         true},
        {IDC_MOT_CLEANING, Kind::FloatMm, offsetof(tag_PRINT_PARAM, cleaningSetting), Level::Full,
         false},
        {IDC_MOT_XTRAVEL, Kind::XWholeMm, offsetof(tag_PRINT_PARAM, xTravel), Level::Full, false},
        {IDC_MOT_EDGE, Kind::XTenths, offsetof(tag_PRINT_PARAM, mediaEdgeDistance), Level::Full,
         false},
        {IDC_MOT_WIPEX, Kind::FloatMm, offsetof(tag_PRINT_PARAM, wipeXPos), Level::Full, false},
        {IDC_MOT_CLEANPOS, Kind::XTenths, offsetof(tag_PRINT_PARAM, cleaningPos), Level::Full,
         false},
        {IDC_MOT_XORIGIN, Kind::XTenths, offsetof(tag_PRINT_PARAM, xOriginOffset), Level::Full,
         false},
        {IDC_MOT_CAPX, Kind::XTenths, offsetof(tag_PRINT_PARAM, cappingXPos), Level::Full, false},
        {IDC_MOT_YTRAVEL, Kind::YWholeMm, offsetof(tag_PRINT_PARAM, mediaDistance), Level::Full,
         false},
        {IDC_MOT_57864, Kind::FloatMm, 57864, Level::Full, false},
        {IDC_MOT_BACKSTEP, Kind::FloatRaw, offsetof(tag_PRINT_PARAM, backwardStepFactor),
         Level::Full, false},
        {IDC_MOT_XTEST, Kind::XWholeMm, offsetof(tag_PRINT_PARAM, xTestDistance), Level::Always,
         false},
        {IDC_MOT_YSEARCH, Kind::YWholeMm, offsetof(tag_PRINT_PARAM, ySearchDistance), Level::Always,
         false},
        {IDC_MOT_PULSE1, Kind::UIntRaw, offsetof(tag_PRINT_PARAM, pulseWidthArg1), Level::Always,
         true},
    }};
    return fields;
}

const std::array<UINT, CMotionPage::kAccessIds> &CMotionPage::AccessIds() {
    // The first 53 are the advanced controls (shown from level 1, enabled from level 2), the
    // other 15 the basic ones (enabled from level 1); 0 is an empty entry.
    static const std::array<UINT, kAccessIds> ids = {
        1082, 1085, 1088, 1090, 1092, 1094, 1097, 1098, 1100, 1051, 1054, 1058, 1056, 1010,
        1138, 1010, 1166, 1096, 1105, 1063, 1101, 1065, 1204, 1321, 1209, 1068, 1208, 1556,
        1055, 1099, 1224, 1115, 1109, 1091, 1057, 1103, 1102, 1198, 1061, 1104, 1137, 1319,
        1081, 1537, 1062, 1342, 1205, 1066, 1107, 1106, 1064, 0,    0,    1215, 1095, 1216,
        1217, 1218, 1242, 1219, 1220, 1221, 1222, 1223, 1244, 1077, 1080, 0};
    return ids;
}

CMotionPage::CMotionPage(zira::MachineParameters &params, zira::DeviceOperations &device,
                         zira::OperatorDesk &desk, CWnd *parent)
    : CQZDialogEx(IDD_MOTION_PAGE, parent), m_params(params), m_device(device), m_desk(desk) {
    // These defaults last only until the first Refresh, which OnInitDialog and every showing of
    // the page run.
    m_shown[IndexOf(IDC_MOT_PULSE1)] = 10000;
    m_whole[IndexOf(IDC_MOT_PULSE1)] = 10000;
}

// The search is linear and gives -1 for an id that is not in the table; for such an id Shown gives
// 0 and SetShown does nothing.
int CMotionPage::IndexOf(UINT id) const {
    for (int i = 0; i < kFields; ++i)
        if (Fields()[i].id == id) return i;
    return -1;
}

FLOAT CMotionPage::Shown(UINT id) const {
    const int i = IndexOf(id);
    if (i < 0) return 0;
    return Fields()[i].whole ? static_cast<FLOAT>(m_whole[i]) : m_shown[i];
}

void CMotionPage::SetShown(UINT id, FLOAT value) {
    const int i = IndexOf(id);
    if (i < 0) return;
    m_shown[i] = value;
    // The whole copy cuts and clamps: 12.7 gives 12, and any value of 0 or less gives 0. The
    // snapshot is left alone, so Apply writes the value whenever it differs from the loaded one.
    m_whole[i] = value > 0 ? static_cast<UINT>(value) : 0;
}

void CMotionPage::SetUiUnit(int unit, const char *unitText) {
    m_unit = unit;
    if (unitText) m_unitText = unitText;
    if (GetSafeHwnd()) SetUiUnitTxt(m_unitText);
    // Refresh reconverts from the stored parameters, so values typed but not yet applied are lost
    // on a unit change.
    Refresh();
}

void CMotionPage::SetYMoveModule(FLOAT value) {
    // Only the shown value changes; the next Save writes it, because it then differs from the
    // loaded value.
    SetShown(IDC_MOT_YMODULE, value);
    if (GetSafeHwnd()) UpdateData(FALSE);
}

bool CMotionPage::LevelAllows(Level level) const {
    // Level 0 allows only Always fields, any other level allows Basic fields, and Full fields need
    // IsFullAccess.
    switch (level) {
    case Level::Always:
        return true;
    case Level::Basic:
        return m_level != 0;
    case Level::Full:
        return zira::IsFullAccess(m_level);
    }
    return false;
}

void CMotionPage::Refresh() {
    const tag_PRINT_PARAM &p = m_params.Param();
    for (int i = 0; i < kFields; ++i) {
        const Field &f = Fields()[i];
        double value = 0;
        switch (f.kind) {
        case Kind::XWholeMm:
            value = DotsToMm(ParamWord<INT32>(p, f.offset), p.xDpi);
            break;
        case Kind::YWholeMm:
            // Y words hold 1/48 dot, and integer division drops the part dot before the
            // conversion: 960 units are 20 dots.
            value = DotsToMm(ParamWord<INT32>(p, f.offset) / ktx::kYUnitsPerDot, p.yDpi);
            break;
        case Kind::XTenths:
            value = DotsToMmTenths(ParamWord<INT32>(p, f.offset), p.xDpi);
            break;
        case Kind::FloatMm:
            value = ParamWord<FLOAT>(p, f.offset);
            break;
        case Kind::IntMm:
            value = ParamWord<INT32>(p, f.offset);
            break;
        case Kind::FloatRaw:
            value = ParamWord<FLOAT>(p, f.offset);
            break;
        case Kind::UIntRaw:
            value = ParamWord<UINT32>(p, f.offset);
            break;
        }
        const bool length = f.kind != Kind::FloatRaw && f.kind != Kind::UIntRaw;
        FLOAT shown =
            length ? MmToUiUnit(static_cast<FLOAT>(value), m_unit) : static_cast<FLOAT>(value);
        // Whole-millimetre fields are shown cut to whole units.
        if (f.kind == Kind::XWholeMm || f.kind == Kind::YWholeMm || f.kind == Kind::IntMm)
            shown = std::trunc(shown);
        // For example, 123.8 mm in a whole-millimetre field shows as 123, and a negative length
        // gives 0 in its whole copy.
        m_shown[i] = zira::AsShown(shown);
        m_whole[i] = shown > 0 ? static_cast<UINT>(shown) : 0;
    }
    m_flag6 = (p.axisFlags & kFlag6) ? 1 : 0;
    m_flag34908 = p.unknown34908 != 0 ? 1 : 0;
    // This is the snapshot Apply compares against. It is taken after conversion, so a stored
    // figure that does not convert exactly still counts as unchanged.
    m_loadedShown = m_shown;
    m_loadedWhole = m_whole;
    m_loaded34908 = m_flag34908;
    if (GetSafeHwnd()) UpdateData(FALSE);
}

void CMotionPage::Apply() {
    // Only what the operator changed is converted back: a shown value is rounded to its unit,
    // so writing an untouched one would move the stored figure.
    const std::array<FLOAT, kFields> shown = m_shown;
    const std::array<UINT, kFields> whole = m_whole;
    tag_PRINT_PARAM &p = m_params.Param();
    for (int i = 0; i < kFields; ++i) {
        const Field &f = Fields()[i];
        // Fields above the operator's level keep their stored word even when they were edited.
        if (!LevelAllows(f.level)) continue;
        const FLOAT value = f.whole ? static_cast<FLOAT>(whole[i]) : shown[i];
        const FLOAT before = f.whole ? static_cast<FLOAT>(m_loadedWhole[i]) : m_loadedShown[i];
        if (value == before) continue;
        // Worked case: a whole-millimetre X field loaded as 250 and typed as 251 is converted to
        // millimetres in the current unit, cut to whole millimetres and written as dots at the X
        // resolution.
        const double mm = UiUnitToMm(value, m_unit);
        switch (f.kind) {
        case Kind::XWholeMm:
            SetParamWord<INT32>(p, f.offset, ktx::MmToDots(f.whole ? std::trunc(mm) : mm, p.xDpi));
            break;
        case Kind::YWholeMm:
            SetParamWord<INT32>(p, f.offset,
                                ktx::MmToYUnits(f.whole ? std::trunc(mm) : mm, p.yDpi));
            break;
        case Kind::XTenths:
            SetParamWord<INT32>(p, f.offset, ktx::MmToDots(mm, p.xDpi));
            break;
        case Kind::FloatMm:
            SetParamWord<FLOAT>(p, f.offset, static_cast<FLOAT>(mm));
            break;
        case Kind::IntMm:
            SetParamWord<INT32>(p, f.offset, static_cast<INT32>(mm));
            break;
        case Kind::FloatRaw:
            SetParamWord<FLOAT>(p, f.offset, value);
            break;
        case Kind::UIntRaw:
            SetParamWord<UINT32>(p, f.offset, whole[i]);
            break;
        }
    }
    // This bit is written at every level; only the kFlag6 bit of axisFlags changes, and the other
    // bits are kept.
    p.axisFlags = (p.axisFlags & ~kFlag6) | (m_flag6 ? kFlag6 : 0);
    // This check box is written only at full access, and only when it was changed.
    if (LevelAllows(Level::Full) && m_flag34908 != m_loaded34908) p.unknown34908 = m_flag34908;
    // Refreshing makes the written values the new snapshot, so a second Apply with no edits writes
    // nothing.
    Refresh();
}

BOOL CMotionPage::Save() {
    // The controls are read first so typed values reach the arrays; refused data leaves the
    // parameters untouched.
    if (GetSafeHwnd() && !UpdateData(TRUE)) return FALSE;
    Apply();
    m_params.ApplyPrintParameter(0, 1);
    return TRUE;
}

void CMotionPage::SetAccessLevel(int level) {
    // The level is stored even without a window, and OnInitDialog applies it to the controls
    // later.
    m_level = level;
    if (!GetSafeHwnd()) return;
    const auto &ids = AccessIds();
    for (int i = 0; i < kAccessIds; ++i) {
        CWnd *control = ids[i] ? GetDlgItem(static_cast<int>(ids[i])) : nullptr;
        if (!control) continue;
        // The first 53 entries are hidden at level 0 and enabled only at full access; the rest are
        // enabled from level 1. Zero entries and ids without a control are skipped.
        if (i < 53) {
            control->ShowWindow(level != 0 ? SW_SHOW : SW_HIDE);
            control->EnableWindow(zira::IsFullAccess(level));
        } else {
            control->EnableWindow(level != 0);
        }
    }
    // These three are set after the loop, so they end up enabled only at full access whatever the
    // loop did to them.
    for (UINT id : {IDC_MOT_XMODULE, IDC_MOT_YMODULE, IDC_MOT_XACCEL})
        if (CWnd *control = GetDlgItem(static_cast<int>(id)))
            control->EnableWindow(zira::IsFullAccess(level));
}

void CMotionPage::RedrawIndicators() {
    if (!GetSafeHwnd()) return;
    for (int id : {1210, 1211, 1212, static_cast<int>(IDC_MOT_FLAG6)})
        if (CWnd *control = GetDlgItem(id))
            if (control->IsWindowVisible()) control->Invalidate();
}

BOOL CMotionPage::MeasureModule(bool x) {
    zira::DeviceActionGuard guard = m_device.GuardDeviceAction();
    if (!guard) return FALSE;
    // The controls are read before measuring, so the UpdateData(FALSE) at the end keeps the other
    // typed edits instead of overwriting them.
    if (GetSafeHwnd() && !UpdateData(TRUE)) return FALSE;
    float ratio = 0;
    const int ok = x ? m_device.PrintManager().CalculateXMoveModules(&ratio)
                     : m_device.PrintManager().CalculateYMoveModules(&ratio);
    guard.Release();
    // The negated test rejects a NaN ratio as well as zero and negative ones.
    if (!ok || !(ratio > 0)) {
        m_desk.ShowStatusMessage(0, x ? kXModuleFailed : kYModuleFailed);
        return FALSE;
    }
    const tag_PRINT_PARAM &p = m_params.Param();
    // The new value is the stored factor, not the shown one, divided by the ratio: a factor of 1.2
    // and a ratio of 0.96 give 1.25.
    SetShown(x ? IDC_MOT_XMODULE : IDC_MOT_YMODULE, (x ? p.xAccelFactor : p.yAccelFactor) / ratio);
    if (GetSafeHwnd()) UpdateData(FALSE);
    return TRUE;
}

BOOL CMotionPage::MeasureXModule() {
    return MeasureModule(true);
}

BOOL CMotionPage::MeasureYModule() {
    return MeasureModule(false);
}

BOOL CMotionPage::MeasureRange(bool x) {
    zira::DeviceOperationResult r;
    const auto op = zira::MakeOperation(x ? 10 : 11, x ? IDS_OP_X_RANGE : IDS_OP_Y_RANGE);
    if (!zira::RunGuardedOperation(m_device, op, &r)) return FALSE;
    // A travel of a millimetre or less is no measurement.
    if (r.stopFlag || r.result <= 10) return FALSE;
    if (GetSafeHwnd() && !UpdateData(TRUE)) return FALSE;
    // The result counts tenths of a millimetre: 12340 gives 1234 mm, which is converted to the
    // display unit and cut to a whole number.
    SetShown(x ? IDC_MOT_XTRAVEL : IDC_MOT_YTRAVEL,
             std::trunc(MmToUiUnit(static_cast<FLOAT>(r.result / 10), m_unit)));
    if (GetSafeHwnd()) UpdateData(FALSE);
    return TRUE;
}

BOOL CMotionPage::MeasureXRange() {
    return MeasureRange(true);
}

BOOL CMotionPage::MeasureYRange() {
    return MeasureRange(false);
}

void CMotionPage::OnReload() {
    // This is a round trip through the controls: it shows the typed values as the members hold
    // them and reads nothing from the parameters.
    if (UpdateData(TRUE)) UpdateData(FALSE);
}

void CMotionPage::DoDataExchange(CDataExchange *dx) {
    CQZDialogEx::DoDataExchange(dx);
    for (int i = 0; i < kFields; ++i) {
        const int id = static_cast<int>(Fields()[i].id);
        // Whole fields exchange the unsigned copy; when the controls are read, the float copy is
        // set from it so both copies agree.
        if (Fields()[i].whole) {
            DDX_Text(dx, id, m_whole[i]);
            if (dx->m_bSaveAndValidate) m_shown[i] = static_cast<FLOAT>(m_whole[i]);
        } else {
            DDX_Text(dx, id, m_shown[i]);
        }
    }
    DDX_Check(dx, IDC_MOT_FLAG6, m_flag6);
    DDX_Check(dx, IDC_MOT_AXIS34908, m_flag34908);
}

BOOL CMotionPage::OnInitDialog() {
    // A page of the maintenance view: no caption buttons of its own. The labels of the advanced
    // fields carry ids (they hide with their fields): they are skinned, and take the display
    // unit, as the plain labels are.
    EnableClsBtn(0);
    EableAllSubWnd(1);
    CQZDialogEx::OnInitDialog();
    m_unit = m_params.UiUnit();
    SetUiUnitTxt(m_unitText);
    Refresh();
    // The level set before the window existed is applied now that the controls exist.
    SetAccessLevel(m_level);
    if (CWnd *button = GetDlgItem(IDC_MOT_MEASURE_Y)) button->ShowWindow(SW_SHOW);
    return TRUE;
}

void CMotionPage::OnShowWindow(BOOL show, UINT) {
    // Each showing reloads from the parameters, which drops unsaved edits but picks up values
    // other windows stored.
    if (show) Refresh();
}
