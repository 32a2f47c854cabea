/*
 * Moves the media head by the entered amount as guarded device operation 5, with the sign choosing
 * up or down.
 */
#include "app/setup/McLifterDlg.h"

#include "app/core/DeviceOperations.h"
#include "app/core/AppStrings.h"
#include "app/res/SetupMotionRes.h"
#include "app/setup/GuardedOperation.h"
#include "platform/ui/DataExchange.h"

IMPLEMENT_DYNAMIC(CMcLifterDlg, CXPDialogEx)

BEGIN_MESSAGE_MAP(CMcLifterDlg, CXPDialogEx)
ON_BN_CLICKED(IDC_LIFT_UP, OnUp)
ON_BN_CLICKED(IDC_LIFT_DOWN, OnDown)
END_MESSAGE_MAP()

CMcLifterDlg::CMcLifterDlg(zira::DeviceOperations &device, CWnd *parent)
    : CXPDialogEx(IDD_MEDIA_LIFTER, parent), m_device(device) {}

void CMcLifterDlg::DoDataExchange(CDataExchange *dx) {
    CXPDialogEx::DoDataExchange(dx);
    DDX_Text(dx, IDC_LIFT_AMOUNT, m_amount);
    // An amount outside 0 to 500 makes UpdateData(TRUE) fail, so Move returns FALSE without
    // moving.
    DDV_MinMaxFloat(dx, m_amount, 0.0f, 500.0f);
}

BOOL CMcLifterDlg::OnInitDialog() {
    SetIconText(nullptr, zira::LoadAppString(IDS_MEDIA_LIFTER_TITLE, "Media head"), 0xFFFFFF);
    CXPDialogEx::OnInitDialog();
    SetBkColor(0xECEBE8);
    EnableMoveWnd(1);
    return TRUE;
}

BOOL CMcLifterDlg::Move(int sign) {
    // Without a window, the amount last stored in m_amount is used unchecked.
    if (GetSafeHwnd() && !UpdateData(TRUE)) return FALSE;
    // Down is sent as the negated amount, for example 2.5 mm down becomes -2.5.
    return zira::RunGuardedOperation(
        m_device, zira::MakeOperation(5, IDS_OP_HEIGHT_MOVE, sign < 0 ? -m_amount : m_amount));
}
