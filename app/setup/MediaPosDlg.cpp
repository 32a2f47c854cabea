/*
 * Moves the carriage and, when m_yEnabled is set, the media to target millimetres counted from the
 * media origin, and jogs the media head while a jog button is held. Go moves to the targets, and a
 * second Go while either axis still runs stops both. A half-second timer, started in OnInitDialog
 * and killed in OnDestroy, shows the positions through the position source.
 */
#include "app/setup/MediaPosDlg.h"

#include "app/core/AppSettings.h"
#include "app/core/DeviceOperations.h"
#include "app/core/MachineParameters.h"
#include "engine/print/KTX.h"
#include "records/PrintParam.h"
#include "app/core/AppHelpers.h"
#include "app/res/SetupMotionRes.h"
#include "platform/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/res/ImageResources.h"
#include "records/Figures.h"

#include <cstdio>

IMPLEMENT_DYNAMIC(CMediaPosDlg, CDialog)

BEGIN_MESSAGE_MAP(CMediaPosDlg, CDialog)
ON_WM_TIMER()
ON_WM_DESTROY()
ON_BN_CLICKED(IDC_POS_GO, Go)
ON_MESSAGE(WM_STA_BUTTON, OnJog)
END_MESSAGE_MAP()

namespace {

// Motion state bits of a running carriage and a running media move.
constexpr UINT32 kXMoving = 0x2, kYMoving = 0x8;
constexpr unsigned kStopXAndY = 3;
constexpr unsigned kYSpeedLevel = 4;

} // namespace

CMediaPosDlg::CMediaPosDlg(zira::MachineParameters &params, zira::DeviceOperations &device,
                           zira::AppSettings &settings, CWnd *parent)
    : CDialog(IDD_MEDIA_POSITION, parent), m_params(params), m_device(device),
      m_settings(settings) {
    m_positions = [this](UINT32 &carriage, INT32 &media) {
        carriage = m_device.PrintManager().GetCarriagePosition();
        media = m_device.PrintManager().GetCurYPosition();
    };
}

void CMediaPosDlg::DoDataExchange(CDataExchange *dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_POS_X, m_x);
    DDX_Text(dx, IDC_POS_Y, m_y);
}

BOOL CMediaPosDlg::OnInitDialog() {
    // The saved targets are read before CDialog::OnInitDialog, whose data exchange puts them into
    // the edit controls.
    m_x = m_settings.SettingInt("PRINTER", "MediaPos_X", 0);
    m_y = m_settings.SettingInt("PRINTER", "MediaPos_Y", 0);
    CDialog::OnInitDialog();
    const UINT jogIds[2] = {IDC_MH_JOG_UP, IDC_MH_JOG_DOWN};
    const UINT icons[2] = {3010, 3007};
    // Each jog button gets its index as its id, 0 for up and 1 for down, which are the only ids
    // OnJog accepts on a press.
    for (int i = 0; i < 2; ++i) {
        m_jogButtons[i].SubclassDlgItem(static_cast<int>(jogIds[i]), this);
        m_jogButtons[i].SetIconAndId(::LoadIcon(nullptr, MAKEINTRESOURCE(icons[i])),
                                     static_cast<UINT32>(i));
    }
    // With m_yEnabled zero the Y edit is disabled, which matches MoveToTargets: it then makes no Y
    // move.
    if (CWnd *y = GetDlgItem(IDC_POS_Y)) y->EnableWindow(m_yEnabled ? TRUE : FALSE);
    SetTimer(kTimer, kTimerMs, nullptr);
    ShowPositions();
    return TRUE;
}

void CMediaPosDlg::ShowPositions() {
    UINT32 carriage = ktx::kCarriageHome;
    INT32 media = 0;
    m_positions(carriage, media);
    const tag_PRINT_PARAM &p = m_params.Param();
    char text[48];
    // Carriage positions count down from home: a carriage 1200 dots below home at 600 dpi shows
    // 50.8 mm, less the X origin.
    const double x = DotsToMm(static_cast<INT32>(ktx::kCarriageHome - INT64{carriage}), p.xDpi) -
                     double(p.mediaOriginX);
    std::snprintf(text, sizeof text, "%0.1fmm", x);
    SetDlgItemText(IDC_POS_X_NOW, text);
    // The media position is in 1/48 dot, and integer division drops the part dot before the
    // conversion to millimetres.
    const double y = DotsToMm(media / ktx::kYUnitsPerDot, p.yDpi) - double(p.mediaOriginY);
    std::snprintf(text, sizeof text, "%0.1fmm", y);
    SetDlgItemText(IDC_POS_Y_NOW, text);
}

void CMediaPosDlg::OnTimer(UINT_PTR id) {
    if (id == kTimer)
        ShowPositions();
    else
        CDialog::OnTimer(id);
}

void CMediaPosDlg::OnDestroy() {
    KillTimer(kTimer);
    CDialog::OnDestroy();
}

BOOL CMediaPosDlg::MoveToTargets() {
    // The guard is refused while a task prints; then nothing moves and m_moved stays as it was.
    zira::DeviceActionGuard guard = m_device.GuardDeviceAction();
    if (!guard) return FALSE;
    CKTX &ktx = m_device.PrintManager();
    const tag_PRINT_PARAM &p = m_params.Param();
    const INT64 target = ktx::kCarriageHome - ktx::MmToDots(double(m_x) + p.mediaOriginX, p.xDpi);
    const INT64 now = ktx.GetCarriagePosition();
    // The distance is sent unsigned, with a direction flag. A carriage above the target moves by
    // now minus target with direction 0. Otherwise it moves by target minus now with direction 1,
    // which is 0 when it is already there.
    INT64 d = now - target;
    int direction = 0;
    if (d < 1) {
        d = target - now;
        direction = 1;
    }
    ktx.ManualMove(0, direction, 0, static_cast<unsigned>(d), 0, 0);
    if (m_yEnabled) {
        const INT64 yTarget = ktx::MmToYUnits(double(m_y) + p.mediaOriginY, p.yDpi);
        // The Y sign runs the other way: a target above the current Y position gives direction 0,
        // and otherwise the distance is negated and the direction is 1.
        INT64 dy = yTarget - ktx.GetCurYPosition();
        int yDirection = 0;
        if (dy < 1) {
            dy = -dy;
            yDirection = 1;
        }
        ktx.ManualMove(1, yDirection, kYSpeedLevel, static_cast<unsigned>(dy), 0, 0);
    }
    m_moved = true;
    return TRUE;
}

void CMediaPosDlg::Go() {
    if (m_moved) {
        m_moved = false;
        // The flag is cleared first, so if both axes have already stopped, this click falls
        // through to a fresh move.
        if (m_device.PrintManager().GetMotionState() & (kXMoving | kYMoving)) {
            m_device.PrintManager().ManualStopMove(kStopXAndY, 0);
            return;
        }
    }
    // Without a window, m_x and m_y are used as they stand; refused dialog data moves nothing.
    if (GetSafeHwnd() && !UpdateData(TRUE)) return;
    MoveToTargets();
}

void CMediaPosDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (!m_moved) MoveToTargets();
    m_settings.SetSettingInt("PRINTER", "MediaPos_X", static_cast<int>(m_x));
    m_settings.SetSettingInt("PRINTER", "MediaPos_Y", static_cast<int>(m_y));
    EndDialog(IDOK);
}

LRESULT CMediaPosDlg::OnJog(WPARAM id, LPARAM what) {
    // A press from an id other than 0 or 1 is ignored; every other event goes to the jog holder
    // whatever its id.
    if (zira::JogEventOf(what) == zira::JogEvent::Press && id != 0 && id != 1) return 0;
    CKTX &ktx = m_device.PrintManager();
    const tag_PRINT_PARAM &p = m_params.Param();
    m_jog.Handle(
        m_device, what,
        [&] {
            ktx.ManualMove(2, id == 0 ? 1 : 0, ktx::HeldUnsigned(p.headHeightSpeed),
                           ktx::HeldUnsigned(p.headHeightTravel), 0, 0);
        },
        [&] { ktx.ManualStopMove(0, 0); });
    return 0;
}
