/*
 * Binds the dialog's single number field to m_value, which the base dialog's data exchange moves
 * in and out of the edit control.
 */
#include "app/core/DigtalEditDlg.h"

#include "app/res/CoreRes.h"
#include "platform/ui/DataExchange.h"

IMPLEMENT_DYNAMIC(CDigtalEditDlg, CDialog)

CDigtalEditDlg::CDigtalEditDlg(CWnd *parent) : CDialog(IDD_DIGITAL_EDIT, parent) {}

void CDigtalEditDlg::DoDataExchange(CDataExchange *dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_DIGITAL_VALUE, m_value);
}
