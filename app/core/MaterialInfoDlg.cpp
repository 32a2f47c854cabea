/*
 * Shows measured media values for the operator to confirm. OnInitDialog enables the thickness edit
 * and its label only when m_thicknessMeasured is set, then sets m_shown. From then on, OnCommand
 * counts each edit change of origin or width as the operator's. OnOK reads the edits and ends with
 * IDOK only for values in range.
 */
#include "app/core/MaterialInfoDlg.h"

#include "app/core/AppStrings.h"
#include "app/core/MsgBoxDlg.h"
#include "app/res/PrintOptionsRes.h"
#include "platform/MessageBox.h"
#include "platform/ui/DataExchange.h"

IMPLEMENT_DYNAMIC(CMaterialInfoDlg, CDialog)

namespace {} // namespace

CMaterialInfoDlg::CMaterialInfoDlg(CWnd *parent) : CDialog(IDD_MATERIAL_INFO, parent) {}

BOOL CMaterialInfoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(zira::LoadAppString(IDS_MATERIAL_TITLE, "Media"));
    for (int id : {IDC_MI_THICKNESS, IDC_MI_THICKNESS_LABEL})
        if (CWnd *control = GetDlgItem(id)) control->EnableWindow(m_thicknessMeasured);
    m_shown = true;
    return TRUE;
}

void CMaterialInfoDlg::DoDataExchange(CDataExchange *dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_MI_ORIGIN, m_origin);
    DDX_Text(dx, IDC_MI_THICKNESS, m_thickness);
    DDX_Text(dx, IDC_MI_WIDTH, m_width);
}

BOOL CMaterialInfoDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (m_shown && HIWORD(wParam) == EN_CHANGE) {
        if (LOWORD(wParam) == IDC_MI_ORIGIN) m_originChanged = TRUE;
        if (LOWORD(wParam) == IDC_MI_WIDTH) m_widthChanged = TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CMaterialInfoDlg::ShowRangeMessage() {
    ShowMsgBox(IDS_MATERIAL_RANGE, MB_OK | MB_ICONWARNING);
}

void CMaterialInfoDlg::OnOK() {
    // UpdateData(TRUE) fails, with its own message, when an edit does not hold a number; the
    // dialog then stays open with the edits as typed.
    if (!UpdateData(TRUE)) return;
    if (m_origin < 0.0f || m_width < 1.0f) {
        ShowRangeMessage();
        return;
    }
    EndDialog(IDOK);
}
