/*
 * Dialog IDD_CFGNAME that starts from a given name and exchanges m_name with its IDC_CFGNAME edit.
 */
#include "editors/headcfg/CfgNameDlg.h"

#include "editors/headcfg/res/resource.h"
#include "platform/ui/DataExchange.h"

CCfgNameDlg::CCfgNameDlg(const CString &name, CWnd *parent)
    : CDialog(IDD_CFGNAME, parent), m_name(name) {}

void CCfgNameDlg::DoDataExchange(CDataExchange *dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_CFGNAME, m_name);
}
