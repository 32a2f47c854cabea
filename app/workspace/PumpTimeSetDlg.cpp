/*
 * Exchanges the four pump times between their fields and members, with no checks beyond those of
 * the text exchange.
 */
#include "app/workspace/PumpTimeSetDlg.h"

#include "app/res/PrintOptionsRes.h"
#include "platform/ui/DataExchange.h"

IMPLEMENT_DYNAMIC(CPumpTimeSetDlg, CDialog)

CPumpTimeSetDlg::CPumpTimeSetDlg(CWnd *parent) : CDialog(IDD_PUMP_TIME, parent) {}

void CPumpTimeSetDlg::DoDataExchange(CDataExchange *dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_PT_PAGE_A, m_pageA);
    DDX_Text(dx, IDC_PT_PAGE_B, m_pageB);
    DDX_Text(dx, IDC_PT_PARAM_A, m_paramA);
    DDX_Text(dx, IDC_PT_PARAM_B, m_paramB);
}
