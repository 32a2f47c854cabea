/*
 * Picks which of up to four heads take one value. OnInitDialog disables boxes beyond m_heads,
 * DoDataExchange moves ticks and value, and TickedHeads packs ticks into bits.
 */
#include "app/setup/XOffArrayEditDlg.h"

#include "app/res/SetupInfoRes.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageMap.h"

IMPLEMENT_DYNAMIC(CXOffArrayEditDlg, CDialog)

BEGIN_MESSAGE_MAP(CXOffArrayEditDlg, CDialog)
END_MESSAGE_MAP()

CXOffArrayEditDlg::CXOffArrayEditDlg(int heads, CWnd *parent)
    : CDialog(IDD_XOFF_ARRAY, parent), m_heads(heads) {}

BOOL CXOffArrayEditDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (int r = 0; r < 4; ++r)
        if (CWnd *box = GetDlgItem(IDC_XOFF_HEAD_1 + r)) box->EnableWindow(r < m_heads);
    return TRUE;
}

void CXOffArrayEditDlg::DoDataExchange(CDataExchange *dx) {
    CDialog::DoDataExchange(dx);
    for (int r = 0; r < 4; ++r)
        DDX_Check(dx, IDC_XOFF_HEAD_1 + r, m_ticked[r]);
    DDX_Text(dx, IDC_XOFF_VALUE, m_value);
}

unsigned CXOffArrayEditDlg::TickedHeads() const {
    unsigned bits = 0;
    // Ticks of absent heads are dropped, though all four start TRUE: two heads, all ticked, gives
    // 3.
    for (int r = 0; r < 4 && r < m_heads; ++r)
        if (m_ticked[r]) bits |= 1u << r;
    return bits;
}
