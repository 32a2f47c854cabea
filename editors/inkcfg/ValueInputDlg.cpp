/*
 * Exchanges the one float with the IDC_VALUE edit, without checking any range.
 */
#include "editors/inkcfg/ValueInputDlg.h"

#include "editors/inkcfg/res/resource.h"
#include "platform/ui/DataExchange.h"

CValueInputDlg::CValueInputDlg(CWnd *parent) : CDialog(IDD_VALUEINPUT, parent) {}

void CValueInputDlg::DoDataExchange(CDataExchange *dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_VALUE, m_value);
}
