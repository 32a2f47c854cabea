/*
 * Checks a typed access code against the codes given by SetCodes. From the lower half it stores a
 * new operator password once the current code is accepted. Both buttons trim the code and cut it
 * to kMaxCodeLength before calling CheckPassword, which records the level of the code it accepts;
 * a success ends the dialog with IDOK.
 */
#include "app/setup/PWInputDlg.h"

#include "app/core/MsgBoxDlg.h"
#include "app/core/NumberedText.h"
#include "app/res/SetupInfoRes.h"
#include "platform/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageMap.h"
#include "platform/Profile.h"

IMPLEMENT_DYNAMIC(CPWInputDlg, CXPDialogEx)

BEGIN_MESSAGE_MAP(CPWInputDlg, CXPDialogEx)
ON_BN_CLICKED(IDC_PW_EXPAND, OnExpand)
ON_BN_CLICKED(IDC_PW_CHANGE, OnChangePassword)
END_MESSAGE_MAP()

CPWInputDlg::CPWInputDlg(CWnd *parent) : CXPDialogEx(IDD_PW_INPUT, parent) {}

void CPWInputDlg::DoDataExchange(CDataExchange *dx) {
    CXPDialogEx::DoDataExchange(dx);
    DDX_Text(dx, IDC_PW_CODE, m_code);
    DDX_Text(dx, IDC_PW_NEW, m_newPassword);
    DDX_Text(dx, IDC_PW_AGAIN, m_again);
}

BOOL CPWInputDlg::OnInitDialog() {
    CXPDialogEx::OnInitDialog();
    SetIconText(nullptr, zira::LoadText(IDS_PW_TITLE), RGB(255, 255, 255));
    CenterWindow();
    // Taken before the first collapse, so ShowExpanded always knows the full size.
    GetWindowRect(&m_fullRect);
    ShowExpanded(false);
    return TRUE;
}

int CPWInputDlg::CheckPassword(const char *text, int length) {
    // A null text or one shorter than two characters fails without calling CheckAccessCode; any
    // failure leaves m_level as it was.
    if (!text || length < 2) return 0;
    const int level = zira::CheckAccessCode(m_codes, CString(text).Left(length));
    if (level == 0) return 0;
    m_level = level;
    return 1;
}

void CPWInputDlg::ShowExpanded(bool expanded) {
    m_expanded = expanded;
    // Collapsed keeps the width and half the full height, which hides the lower half.
    const int height = expanded ? m_fullRect.Height() : m_fullRect.Height() / 2;
    SetWindowPos(nullptr, 0, 0, m_fullRect.Width(), height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetDlgItemText(IDC_PW_EXPAND, expanded ? "<<" : ">>");
}

void CPWInputDlg::OnExpand() {
    ShowExpanded(!m_expanded);
}

void CPWInputDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    CString code = zira::TrimBlanks(m_code);
    code = code.Left(zira::kMaxCodeLength);
    if (!CheckPassword(code, code.GetLength())) {
        // A wrong code leaves the dialog open for another try.
        ShowMsgBox(IDS_PW_WRONG, MB_OK | MB_ICONERROR);
        return;
    }
    EndDialog(IDOK);
}

void CPWInputDlg::OnChangePassword() {
    if (!UpdateData(TRUE)) return;
    const CString code = zira::TrimBlanks(m_code).Left(zira::kMaxCodeLength);
    const CString fresh = zira::TrimBlanks(m_newPassword);
    const CString again = zira::TrimBlanks(m_again);
    // The two new entries are compared before the code is checked, so a mismatch is reported
    // first.
    if (fresh != again) {
        ShowMsgBox(IDS_PW_DIFFER, MB_OK | MB_ICONERROR);
        return;
    }
    if (!CheckPassword(code, code.GetLength())) {
        ShowMsgBox(IDS_PW_WRONG, MB_OK | MB_ICONERROR);
        return;
    }
    // Only PasswordSum of the new text goes into the profile, not the text itself.
    plat::TheAppProfile().WriteProfileInt("SEC", "PWD", zira::PasswordSum(fresh));
    EndDialog(IDOK);
}
