/*
 * Keeps the password prompt open until the typed number matches the file's password or the master
 * number.
 */
#include "editors/wavetool/PwdDialog.h"

#include "editors/wavetool/Resource.h"
#include "platform/MessageBox.h"
#include "platform/ui/DataExchange.h"

CPwdDialog::CPwdDialog(INT32 expected, UINT32 masterNumber, CWnd *parent)
    : CDialog(IDD_PASSWORD_DIALOG, parent), m_nExpected(expected), m_masterNumber(masterNumber) {}

void CPwdDialog::DoDataExchange(CDataExchange *dx) {
    UINT typed = m_nTyped;
    DDX_Text(dx, IDC_PASSWORD, typed);
    m_nTyped = typed;
}

void CPwdDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    // The comparison is in unsigned 32 bits, so a password of -5 is typed as 4294967291.
    if (m_nTyped == static_cast<UINT32>(m_nExpected) || m_nTyped == m_masterNumber) {
        EndDialog(IDOK);
        return;
    }
    AfxMessageBox("Incorrect Password");
}
