/*
 * Sets the media head height directly, detects the media thickness, or measures it with the height
 * sensor, writing the result into both the stored and the live print parameters. Each device step
 * runs under the device action guard or as a guarded operation, and returns FALSE when refused.
 * Measure can home the height axis first and switches a roll-mode machine to flat mode for the
 * measurement.
 */
#include "app/setup/MeThickDlg.h"

#include "app/core/AppSettings.h"
#include "app/core/DeviceOperations.h"
#include "app/core/MachineParameters.h"
#include "app/core/OperatorDesk.h"
#include "engine/print/KTX.h"
#include "records/PrintParam.h"
#include "app/core/AppStrings.h"
#include "app/core/MsgBoxDlg.h"
#include "app/res/SetupMotionRes.h"
#include "app/setup/GuardedOperation.h"
#include "app/setup/HeadHeightFormula.h"
#include "app/setup/McLifterDlg.h"
#include "app/setup/MediaPosDlg.h"
#include "records/PrinterInfo.h"
#include "platform/MessageBox.h"
#include "platform/ui/DataExchange.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CMeThickDlg, CXPDialogEx)

BEGIN_MESSAGE_MAP(CMeThickDlg, CXPDialogEx)
ON_BN_CLICKED(IDC_THK_LIFTER, OnLifter)
ON_BN_CLICKED(IDC_THK_SET, OnSet)
ON_BN_CLICKED(IDC_THK_DETECT, OnDetect)
ON_BN_CLICKED(IDC_THK_MEASURE, OnMeasure)
END_MESSAGE_MAP()

namespace {} // namespace

CMeThickDlg::CMeThickDlg(zira::MachineParameters &params, zira::DeviceOperations &device,
                         zira::OperatorDesk &desk, zira::AppSettings &settings, CWnd *parent)
    : CXPDialogEx(IDD_MEDIA_THICKNESS, parent), m_params(params), m_device(device), m_desk(desk),
      m_settings(settings) {}

void CMeThickDlg::DoDataExchange(CDataExchange *dx) {
    CXPDialogEx::DoDataExchange(dx);
    DDX_Text(dx, IDC_THK_HEIGHT, m_height);
    DDV_MinMaxFloat(dx, m_height, 0.0f, 500.0f);
    DDX_Text(dx, IDC_THK_GAP, m_gap);
    DDV_MinMaxFloat(dx, m_gap, 0.0f, 10.0f);
    DDX_Text(dx, IDC_THK_DETECT_HEIGHT, m_detectHeight);
}

BOOL CMeThickDlg::OnInitDialog() {
    SetIconText(nullptr, zira::LoadAppString(IDS_MEDIA_THICKNESS_TITLE, "Media thickness"),
                0xFFFFFF);
    CXPDialogEx::OnInitDialog();
    SetBkColor(0xECEBE8);
    EnableMoveWnd(1);
    // The lifter is offered only for machine kind 1, and the detection height field is disabled
    // when axisFlags has its top bit set.
    if (CWnd *lifter = GetDlgItem(IDC_THK_LIFTER))
        lifter->EnableWindow(m_params.MachineKind() == 1 ? TRUE : FALSE);
    if (CWnd *detect = GetDlgItem(IDC_THK_DETECT_HEIGHT))
        detect->EnableWindow((m_params.Param().axisFlags & 0x80000000u) ? FALSE : TRUE);
    return TRUE;
}

INT_PTR CMeThickDlg::RunLifter() {
    CMcLifterDlg lifter(m_device, this);
    return lifter.DoModal();
}

void CMeThickDlg::OpenLifter() {
    RunLifter();
}

BOOL CMeThickDlg::SetHeight() {
    // With a window, the entered values are validated first, and a failed validation ends before
    // the guard is taken.
    if (GetSafeHwnd() && !UpdateData(TRUE)) return FALSE;
    zira::DeviceActionGuard guard = m_device.GuardDeviceAction();
    if (!guard) return FALSE;
    return m_device.SetMediaHeadHeight(m_height);
}

BOOL CMeThickDlg::Detect() {
    if (GetSafeHwnd() && !UpdateData(TRUE)) return FALSE;
    zira::DeviceActionGuard guard = m_device.GuardDeviceAction();
    if (!guard) return FALSE;
    // The detection height goes into the stored parameters, and also into the live ones when they
    // exist, before detection runs.
    m_params.Param().detectorDistance = m_detectHeight;
    if (tag_PRINT_PARAM *live = m_device.PrintManager().GetCurrentParameter())
        live->detectorDistance = m_detectHeight;
    if (!m_device.DetectMediaThickness()) {
        // The guard is released before the modal message box opens.
        guard.Release();
        ShowMsgBox(IDS_DETECT_FAILED, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    m_height = m_params.Param().mediaThickness;
    if (GetSafeHwnd()) UpdateData(FALSE);
    return TRUE;
}

INT_PTR CMeThickDlg::RunMediaPosition(int yEnabled) {
    CMediaPosDlg position(m_params, m_device, m_settings, this);
    position.m_yEnabled = yEnabled;
    return position.DoModal();
}

// Works out the Y move to the detector. The detector offset plus the media origin is converted to
// dots at yDpi, the nozzle rows of all head repeats are subtracted, and the result is scaled to Y
// units less the largest head Y offset.
void CMeThickDlg::MoveMediaToDetector() {
    const tag_PRINT_PARAM &p = m_params.Param();
    INT32 highest = 0;
    for (const auto &colour : p.headYOffset)
        for (INT32 y : colour)
            highest = std::max(highest, y);
    const INT64 dots = ktx::MmToDots(double(p.mediaDetectorOffsetY) + p.mediaOriginY, p.yDpi) -
                       INT64{p.headRepeatCount} * p.nozzlesPerRow;
    const INT64 distance = dots * ktx::kYUnitsPerDot - highest;
    // A negative distance is clamped to 0, so the media is never moved backwards.
    m_device.PrintManager().ManualMove(1, 0, 0, static_cast<unsigned>(std::max<INT64>(distance, 0)),
                                       0, 0);
}

BOOL CMeThickDlg::Measure() {
    if (GetSafeHwnd() && !UpdateData(TRUE)) return FALSE;
    // Homing is optional, but when the operator agrees and homing fails, nothing is measured.
    if (m_desk.AskQuestion(IDS_ASK_HEIGHT_HOME) == IDYES &&
        !zira::RunGuardedOperation(m_device, zira::MakeOperation(2, IDS_OP_HEIGHT_ZERO)))
        return FALSE;
    const int kind = m_params.MachineKind();
    CKTX &ktx = m_device.PrintManager();
    // Measured on the flat table; the roll mode is given back however the measurement ends.
    const bool rolled = (kind == 1 || kind == 2) && m_params.RollCapable() && ktx.GetRollMode();
    if (rolled) ktx.SetRollOrFlatMode(0);
    const BOOL done = MeasureSteps();
    if (rolled) ktx.SetRollOrFlatMode(1);
    return done;
}

BOOL CMeThickDlg::MeasureSteps() {
    const int kind = m_params.MachineKind();
    if (kind == 1 || kind == 2) {
        // On kind 2 the move happens at most once per dialog: m_movedToStart is set even when
        // m_moveToStart is off, and only a refused guard leaves it unset.
        if (kind == 2 && !m_movedToStart) {
            if (m_moveToStart) {
                zira::DeviceActionGuard guard = m_device.GuardDeviceAction();
                if (!guard) return FALSE;
                MoveMediaToDetector();
            }
            m_movedToStart = 1;
        }
        // Kind 2 opens the media position dialog with Y disabled and kind 1 with Y enabled, and
        // anything but OK ends the measurement.
        if (RunMediaPosition(kind == 2 ? 0 : 1) != IDOK) return FALSE;
    }
    tag_PRINT_PARAM &p = m_params.Param();
    tag_PRINT_PARAM *live = m_device.PrintManager().GetCurrentParameter();
    p.detectorDistance = m_detectHeight;
    if (live) live->detectorDistance = m_detectHeight;
    zira::DeviceOperationResult r;
    if (!zira::RunGuardedOperation(m_device, zira::MakeOperation(1, IDS_OP_DETECT), &r))
        return FALSE;
    const tag_Printer_Info *info = m_device.PrintManager().GetCurPrinterInfo();
    // A stopped or negative result, missing printer info, or a steps-per-mm of 0.1 or less (or
    // NaN) ends without storing a height.
    if (r.stopFlag || r.result < 0 || !info || !(p.headHeightStepsPerMm > 0.1f)) return FALSE;
    const bool second = (p.axisFlags & ktx::kAxisAltHeadHeightScale) != 0;
    // The alternate scale bit chooses HeadHeightScale over the reciprocal, for example 200 steps
    // per mm gives 0.005 mm per step.
    const double mmPerStep =
        second ? zira::HeadHeightScale(true, p.headHeightStepsPerMm, p.headHeightStepsPerMm2)
               : 1.0 / p.headHeightStepsPerMm;
    const FLOAT height =
        zira::HeightFromCount(p.headHeightReference, p.detectorGapLimit,
                              static_cast<UINT32>(info->headHeightPosition), mmPerStep);
    m_height = height;
    if (GetSafeHwnd()) UpdateData(FALSE);
    // The height is shown and stored before operation 3 runs, so it stays stored even when that
    // operation fails.
    p.mediaThickness = height;
    if (live) live->mediaThickness = height;
    return zira::RunGuardedOperation(m_device, zira::MakeOperation(3, IDS_OP_PRINT_HEIGHT));
}
