/*
 * Builds the two per-head list dialogs of the ink jet volume table on shared helpers: SetUpList
 * prepares the report list, ShowHeader the group and head captions, and FieldInt reads numeric
 * fields. Each dialog edits its own copy, m_head, through the InkJetEdits functions. After each
 * change it rebuilds its list from that copy with Fill, and Head() hands the copy back. The
 * constructors clamp the counts so the loops over the arrays stay inside them.
 */
#include "app/setup/PhInkListDlgs.h"

#include "app/core/NumberedText.h"
#include "app/res/SetupInfoRes.h"
#include "app/setup/InkJetEdits.h"
#include "platform/MessageBox.h"
#include "platform/ui/MessageMap.h"

#include <algorithm>
#include <cstdlib>

using namespace zira;

namespace {

int FieldInt(CWnd &dialog, int id) {
    CString text;
    dialog.GetDlgItemText(id, text);
    // Uses atoi: empty or non-numeric text reads as 0, and only leading digits count.
    return std::atoi(text.GetString());
}

bool AskDelete() {
    return AfxMessageBox(LoadText(IDS_VOL_DELETE), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void SetUpList(CPhInkCtrlList &list, CWnd *dialog, int id,
               std::initializer_list<std::pair<UINT, int>> columns) {
    list.SubclassDlgItem(id, dialog);
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    list.SetBkColor(RGB(255, 255, 255));
    int i = 0;
    // Columns are added in the order given, with widths in pixels.
    for (const auto &[text, width] : columns)
        list.InsertColumn(i++, LoadText(text), LVCFMT_LEFT, width);
}

void ShowHeader(CWnd &dialog, int groupId, int headId, const CString &group, int head) {
    dialog.SetDlgItemText(groupId, group);
    CString text;
    // The head number is shown as passed, with no offset added.
    text.Format("G%d", head);
    dialog.SetDlgItemText(headId, text);
}

} // namespace

namespace zira {
char RangeModeLetter(UINT32 mode) {
    // The letter order matches the mode combo in CPhInkCtrlDlg, whose index is the mode value.
    return mode < 4 ? "ASNL"[mode] : '?';
}
} // namespace zira

std::vector<int> CPhInkCtrlList::SelectedRows() const {
    std::vector<int> rows;
    // GetNextItem from -1 walks the list forward, so the rows come lowest first.
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED))
        rows.push_back(i);
    return rows;
}

// ---- Defective jets ----

IMPLEMENT_DYNAMIC(CPhDefectCtrl, CDialog)

BEGIN_MESSAGE_MAP(CPhDefectCtrl, CDialog)
ON_BN_CLICKED(IDC_LIST_ADD, OnAdd)
ON_BN_CLICKED(IDC_LIST_DELETE, OnDelete)
END_MESSAGE_MAP()

CPhDefectCtrl::CPhDefectCtrl(int headNumber, const CString &groupName, const ktx::InkVolHead &head,
                             CWnd *parent)
    : CDialog(IDD_PH_DEFECT, parent), m_headNumber(headNumber), m_groupName(groupName),
      m_head(head) {
    // Clamped before the sort so the sort stays inside defectiveJet.
    m_head.defectiveJetCount =
        std::min<UINT32>(m_head.defectiveJetCount, ktx::kInkVolDefectiveJets);
    std::sort(m_head.defectiveJet, m_head.defectiveJet + m_head.defectiveJetCount);
}

BOOL CPhDefectCtrl::OnInitDialog() {
    CDialog::OnInitDialog();
    SetUpList(m_list, this, IDC_DEFECT_LIST, {{IDS_RECORD_NUMBER, 60}, {IDS_VOL_DEFECTS, 90}});
    ShowHeader(*this, IDC_DEFECT_GROUP, IDC_DEFECT_HEAD, m_groupName, m_headNumber);
    Fill();
    return TRUE;
}

void CPhDefectCtrl::Fill() {
    m_list.DeleteAllItems();
    CString text;
    for (UINT32 i = 0; i < m_head.defectiveJetCount; ++i) {
        // Row numbers are 1-based; the jet number is shown as stored.
        text.Format("%u", i + 1);
        m_list.InsertItem(static_cast<int>(i), text);
        text.Format("%u", m_head.defectiveJet[i]);
        m_list.SetItemText(static_cast<int>(i), 1, text);
    }
}

void CPhDefectCtrl::OnAdd() {
    // Jet numbers come from atoi, so bad text arrives as 0; results other than these three show
    // nothing.
    switch (AddDefectiveJet(m_head, FieldInt(*this, IDC_DEFECT_JET))) {
    case JetEdit::kInvalidJet:
        AfxMessageBox("Invalid Jet Number");
        return;
    case JetEdit::kSameJet:
        AfxMessageBox("Exist Same Jet Number");
        return;
    case JetEdit::kDone:
        Fill();
        return;
    default:
        return;
    }
}

void CPhDefectCtrl::OnDelete() {
    std::vector<int> rows = m_list.SelectedRows();
    // With no selection, or a No answer, nothing changes.
    if (rows.empty() || !AskDelete()) return;
    DeleteDefectiveJets(m_head, rows);
    Fill();
}

void CPhDefectCtrl::OnOK() {
    // Sorted again so the head handed back is in ascending order, whatever order the adds left.
    std::sort(m_head.defectiveJet, m_head.defectiveJet + m_head.defectiveJetCount);
    CDialog::OnOK();
}

// ---- Jet ranges ----

IMPLEMENT_DYNAMIC(CPhInkCtrlDlg, CDialog)

BEGIN_MESSAGE_MAP(CPhInkCtrlDlg, CDialog)
ON_BN_CLICKED(IDC_LIST_ADD, OnAdd)
ON_BN_CLICKED(IDC_LIST_DELETE, OnDelete)
ON_BN_CLICKED(IDC_RANGE_MODIFY, OnModify)
ON_NOTIFY(NM_CLICK, IDC_RANGE_LIST, OnRowClick)
END_MESSAGE_MAP()

CPhInkCtrlDlg::CPhInkCtrlDlg(int headNumber, const CString &groupName, const ktx::InkVolHead &head,
                             CWnd *parent)
    : CDialog(IDD_PH_INKCTRL, parent), m_headNumber(headNumber), m_groupName(groupName),
      m_head(head) {
    // A negative count becomes 0 and a count above kInkVolRanges is cut, so Fill and SelectRange
    // index inside range.
    m_head.rangeCount = std::clamp<INT32>(m_head.rangeCount, 0, ktx::kInkVolRanges);
}

BOOL CPhInkCtrlDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetUpList(m_list, this, IDC_RANGE_LIST,
              {{IDS_RECORD_NUMBER, 40},
               {IDS_VOL_MODE, 100},
               {IDS_VOL_FIRST, 100},
               {IDS_VOL_LAST, 100},
               {IDS_VOL_RANGE_RATIO, 100}});
    ShowHeader(*this, IDC_RANGE_GROUP, IDC_RANGE_HEAD, m_groupName, m_headNumber);
    m_mode.SubclassDlgItem(IDC_RANGE_MODE, this);
    // The letters are added in mode order, so the combo index equals the mode value; the fields
    // start at mode A with ratio 1.0.
    for (const char *letter : {"A", "S", "N", "L"})
        m_mode.AddString(letter);
    m_mode.SetCurSel(0);
    SetDlgItemText(IDC_RANGE_RATIO, "1.0");
    Fill();
    return TRUE;
}

void CPhInkCtrlDlg::Fill() {
    m_list.DeleteAllItems();
    CString text;
    for (int i = 0; i < m_head.rangeCount; ++i) {
        const ktx::InkVolRange &r = m_head.range[i];
        text.Format("%d", i + 1);
        m_list.InsertItem(i, text);
        text.Format("%c", RangeModeLetter(r.mode));
        m_list.SetItemText(i, 1, text);
        // Nozzles are stored 0-based and shown 1-based; the factor is shown with two decimals.
        text.Format("%d", r.firstNozzle + 1);
        m_list.SetItemText(i, 2, text);
        text.Format("%d", r.lastNozzle + 1);
        m_list.SetItemText(i, 3, text);
        text.Format("%0.2f", static_cast<double>(r.factor));
        m_list.SetItemText(i, 4, text);
    }
}

bool CPhInkCtrlDlg::ReadFields(UINT32 *mode, int *first, int *last, float *ratio) {
    // No selection reads as mode 0. The nozzle numbers go on as typed (1-based), and bad text
    // arrives as 0. The function always returns true.
    const int sel = m_mode.GetCurSel();
    *mode = sel < 0 ? 0u : static_cast<UINT32>(sel);
    *first = FieldInt(*this, IDC_RANGE_FIRST);
    *last = FieldInt(*this, IDC_RANGE_LAST);
    CString text;
    GetDlgItemText(IDC_RANGE_RATIO, text);
    *ratio = static_cast<float>(std::atof(text.GetString()));
    return true;
}

void CPhInkCtrlDlg::SelectRange(int row) {
    // A click below the rows gives -1, which is ignored here, so m_selected keeps its last row.
    if (row < 0 || row >= ktx::kInkVolRanges || row >= m_head.rangeCount) return;
    const ktx::InkVolRange &r = m_head.range[row];
    // A mode outside 0..3 shows as A.
    m_mode.SetCurSel(r.mode < 4 ? static_cast<int>(r.mode) : 0);
    SetDlgItemInt(IDC_RANGE_FIRST, static_cast<UINT>(r.firstNozzle + 1), TRUE);
    SetDlgItemInt(IDC_RANGE_LAST, static_cast<UINT>(r.lastNozzle + 1), TRUE);
    CString text;
    text.Format("%0.2f", static_cast<double>(r.factor));
    SetDlgItemText(IDC_RANGE_RATIO, text);
    m_selected = row;
}

void CPhInkCtrlDlg::OnRowClick(NMHDR *header, LRESULT *result) {
    SelectRange(reinterpret_cast<NMLISTVIEW *>(header)->iItem);
    *result = 0;
}

void CPhInkCtrlDlg::OnAdd() {
    UINT32 mode;
    int first, last;
    float ratio;
    ReadFields(&mode, &first, &last, &ratio);
    const JetEdit done = AddJetRange(m_head, mode, first, last, ratio);
    if (done == JetEdit::kInvalidRange) {
        AfxMessageBox("Invalid Jet Range");
        return;
    }
    if (done != JetEdit::kDone) return;
    // The new range is the last one, and it becomes the one Modify works on.
    m_selected = m_head.rangeCount - 1;
    Fill();
}

void CPhInkCtrlDlg::OnModify() {
    UINT32 mode;
    int first, last;
    float ratio;
    ReadFields(&mode, &first, &last, &ratio);
    // m_selected may still be -1 when no row was clicked; only an invalid range is reported.
    if (ModifyJetRange(m_head, m_selected, mode, first, last, ratio) == JetEdit::kInvalidRange) {
        AfxMessageBox("Invalid Jet Range");
        return;
    }
    Fill();
}

void CPhInkCtrlDlg::OnDelete() {
    std::vector<int> rows = m_list.SelectedRows();
    if (rows.empty() || !AskDelete()) return;
    DeleteJetRanges(m_head, rows);
    // Rows shift after a delete, so no range stays selected.
    m_selected = -1;
    Fill();
}
