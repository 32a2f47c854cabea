/*
 * Edits a QuickSetChoice that starts from a proposal. The number fields exchange directly with
 * m_choice, and one drop list per place chooses which colour sits there. On save, the check boxes,
 * the radio buttons and the list selections are folded back into m_choice, which the caller reads.
 */
#include "editors/headcfg/QuickSetDlg.h"

#include "editors/headcfg/res/resource.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/ctrl/mfc/ComboBox.h"

namespace {

// Only the first five list ids are named; the rest follow IDC_QS_ORDER5 in sequence.
const int kOrderLists[headcfg::kQuickSetOrderLists] = {
    IDC_QS_ORDER1,     IDC_QS_ORDER2,     IDC_QS_ORDER3,     IDC_QS_ORDER4,
    IDC_QS_ORDER5,     IDC_QS_ORDER5 + 1, IDC_QS_ORDER5 + 2, IDC_QS_ORDER5 + 3,
    IDC_QS_ORDER5 + 4, IDC_QS_ORDER5 + 5, IDC_QS_ORDER5 + 6, IDC_QS_ORDER5 + 7};

} // namespace

CQuickSetDlg::CQuickSetDlg(std::vector<std::string> names, const headcfg::QuickSetChoice &proposal,
                           CWnd *parent)
    : CDialog(IDD_QUICKSET, parent), m_choice(proposal), m_names(std::move(names)) {
    m_reversed = m_choice.reversed ? 1 : 0;
    m_interleaved = m_choice.interleaved ? 1 : 0;
    m_groupOrder = m_choice.descending ? 1 : 0;
}

BOOL CQuickSetDlg::OnInitDialog() {
    // The lists are bound (and filled) before the dialog shows its values.
    CDataExchange bind(this, FALSE);
    for (int i = 0; i < headcfg::kQuickSetOrderLists; ++i)
        DDX_Control(&bind, kOrderLists[i], m_orderLists[i]);
    const int colors = static_cast<int>(m_names.size());
    for (int i = 0; i < headcfg::kQuickSetOrderLists; ++i) {
        CComboBox *list = &m_orderLists[i];
        if (!list->m_hWnd) continue;
        // List i offers every colour name and starts on colour i; lists beyond the colour count
        // are disabled.
        if (i < colors) {
            for (const std::string &name : m_names)
                list->AddString(name.c_str());
            list->SetCurSel(i);
        } else {
            list->EnableWindow(FALSE);
        }
    }
    return CDialog::OnInitDialog();
}

void CQuickSetDlg::DoDataExchange(CDataExchange *dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_QS_PERHEAD, m_choice.colorsPerHead);
    DDX_Text(dx, IDC_QS_SPACING, m_choice.headSpacingMm);
    DDX_Text(dx, IDC_QS_GROUPDIST, m_choice.groupDistanceMm);
    DDX_Text(dx, IDC_QS_OVERLAP, m_choice.overlapNozzles);
    DDX_Check(dx, IDC_QS_REVERSED, m_reversed);
    DDX_Check(dx, IDC_QS_INTERLEAVED, m_interleaved);
    DDX_Radio(dx, IDC_QS_ASCENDING, m_groupOrder);
    if (!dx->m_bSaveAndValidate) return;
    m_choice.reversed = m_reversed != 0;
    m_choice.interleaved = m_interleaved != 0;
    m_choice.descending = m_groupOrder == 1;
    const int colors = static_cast<int>(m_names.size());
    for (int i = 0; i < headcfg::kQuickSetOrderLists && i < colors; ++i) {
        const int sel = m_orderLists[i].m_hWnd ? m_orderLists[i].GetCurSel() : -1;
        // A list with no selection keeps its own place's colour; places beyond the colour count
        // keep the proposal's order.
        m_choice.order[i] = sel >= 0 ? sel : i;
    }
}
