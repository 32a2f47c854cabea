/*
 * Shows the current mode's bidirectional corrections, taking either the grey or the colour table
 * as m_gray selects. OnInitDialog divides five table entries by the factor into m_shown, and DDX
 * puts entries 1..3 into three edits, enabling only the chosen level's edit. Store reads the edits
 * back and writes all five entries through StoredCorrection. GetPrintArg stores first and then
 * returns the level.
 */
#include "app/setup/AWRetvPage.h"

#include "app/core/MachineParameters.h"
#include "app/res/CalibrationRes.h"
#include "app/setup/CalibTables.h"
#include "platform/ui/DataExchange.h"

IMPLEMENT_DYNAMIC(CAWRetvPage, CAdjPageDlg)

BEGIN_MESSAGE_MAP(CAWRetvPage, CAdjPageDlg)
ON_CBN_SELCHANGE(IDC_AW_SPEED, OnLevelChanged)
END_MESSAGE_MAP()

CAWRetvPage::CAWRetvPage(zira::MachineParameters *params, CWnd *parent)
    : CAdjPageDlg(IDD_AW_RETV_PAGE, parent), m_params(params) {}

void CAWRetvPage::Init(const int *gray, int factor) {
    m_gray = gray;
    // A factor below 1 is taken as 1, so the division in OnInitDialog never divides by zero or
    // flips the sign. For example, factor 4 and a table value of 10 show as 2.5.
    m_factor = factor < 1 ? 1 : factor;
}

BOOL CAWRetvPage::OnInitDialog() {
    // m_shown is filled before the base OnInitDialog, because that call runs the data exchange
    // that puts m_shown into the edits.
    if (m_params) {
        const INT32 *bidir = zira::calib::BidirTable(m_params->Param(), Gray());
        for (int i = 0; i < 5; ++i)
            m_shown[i] = float(bidir[i]) / m_factor;
    }
    CAdjPageDlg::OnInitDialog();
    m_levels.SubclassDlgItem(IDC_AW_SPEED, this);
    m_levels.EnableFlagItemData(1);
    const char *names[3] = {"低速", "中速", "高速"};
    for (int i = 0; i < 3; ++i) {
        m_levels.AddString(names[i]);
        m_levels.SetItemDataPtr(i, &m_printed[i]);
    }
    m_levels.SetCurSel(0);
    m_selected = 0;
    OnLevelChanged();
    return TRUE;
}

void CAWRetvPage::DoDataExchange(CDataExchange *dx) {
    CAdjPageDlg::DoDataExchange(dx);
    // Entries 0 and 4 have no edit. They keep the values read at start and go through the same
    // conversion in Store.
    DDX_Text(dx, IDC_BIDIR_LEVEL1, m_shown[1]);
    DDX_Text(dx, IDC_BIDIR_LEVEL2, m_shown[2]);
    DDX_Text(dx, IDC_BIDIR_LEVEL3, m_shown[3]);
}

void CAWRetvPage::OnLevelChanged() {
    m_selected = m_levels.GetCurSel();
    GetDlgItem(IDC_BIDIR_LEVEL1)->EnableWindow(m_selected == 0);
    GetDlgItem(IDC_BIDIR_LEVEL2)->EnableWindow(m_selected == 1);
    GetDlgItem(IDC_BIDIR_LEVEL3)->EnableWindow(m_selected == 2);
}

void CAWRetvPage::Store() {
    // If UpdateData(TRUE) refuses the typed text, nothing is written. Without a window, m_shown is
    // written as it stands.
    if (GetSafeHwnd() && !UpdateData(TRUE)) return;
    if (!m_params) return;
    INT32 *bidir = zira::calib::BidirTable(m_params->Param(), Gray());
    for (int i = 0; i < 5; ++i)
        bidir[i] = zira::calib::StoredCorrection(m_factor, m_shown[i]);
}

int CAWRetvPage::GetPrintArg() {
    Store();
    // No selection gives 0; otherwise the level (1..3) is marked printed and returned.
    if (m_selected < 0) return 0;
    if (m_selected < 3) m_printed[m_selected] = 1;
    return m_selected + 1;
}
