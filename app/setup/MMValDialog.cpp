/*
 * A dialog that asks for one float, the detection height, which is exchanged with the edit box
 * IDC_MMVAL_VALUE and starts at 100. The title text is set before the base dialog initialises.
 */
#include "app/setup/MMValDialog.h"

#include "app/core/AppStrings.h"
#include "app/res/SetupMotionRes.h"
#include "platform/ui/DataExchange.h"

IMPLEMENT_DYNAMIC(CMMValDialog, CXPDialogEx)

CMMValDialog::CMMValDialog(CWnd *parent) : CXPDialogEx(IDD_DETECT_HEIGHT, parent) {}

void CMMValDialog::DoDataExchange(CDataExchange *dx) {
    CXPDialogEx::DoDataExchange(dx);
    DDX_Text(dx, IDC_MMVAL_VALUE, m_value);
}

BOOL CMMValDialog::OnInitDialog() {
    SetIconText(nullptr, zira::LoadAppString(IDS_DETECT_HEIGHT_TITLE, "Detection height"),
                0xFFFFFF);
    return CXPDialogEx::OnInitDialog();
}
