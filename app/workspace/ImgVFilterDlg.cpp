/*
 * Edits a copy of the list's filter settings. SetFilter maps the stored fields onto the dialog's
 * int members, DDX moves those to and from the three checkboxes, the period combo and the two
 * radios, and OnOK adds the two date pickers' times before closing. GetFilter writes the edited
 * fields over the kept copy, so fields the dialog does not show come back as SetFilter gave them.
 * UpdateEnabling ties what can be edited to the date checkbox and the chosen kind.
 */
#include "app/workspace/ImgVFilterDlg.h"

#include "app/core/AppStrings.h"
#include "app/res/WorkspaceRes.h"
#include "platform/MessageBox.h"
#include "platform/Time.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/ctrl/Controls.h"
#include "platform/ui/ctrl/CommCtrl.h"

IMPLEMENT_DYNAMIC(CImgVFilterDlg, CXPDialogEx)

BEGIN_MESSAGE_MAP(CImgVFilterDlg, CXPDialogEx)
ON_BN_CLICKED(IDC_FLT_RANGE, OnRange)
ON_BN_CLICKED(IDC_FLT_RECENT, OnRecent)
ON_BN_CLICKED(IDC_FLT_DATE, OnDateFilter)
END_MESSAGE_MAP()

namespace {

constexpr UINT32 kPeriods = 4;
// The texts are added in this order, so a combo index is the recentPeriod value stored.
constexpr const char *kPeriodTexts[kPeriods] = {"一天", "七天", "三十天", "一年"};

} // namespace

// Both dates start at today, so a dialog opened without SetFilter still hands the pickers valid
// times.
CImgVFilterDlg::CImgVFilterDlg(CWnd *parent) : CXPDialogEx(IDD_IMG_FILTER, parent) {
    GetLocalTime(&m_start);
    m_end = m_start;
}

void CImgVFilterDlg::SetFilter(const zira::ImgViewFilter &filter) {
    m_filter = filter;
    m_dateFilter = filter.dateFilter ? 1 : 0;
    m_unprintedOnly = filter.unprintedOnly ? 1 : 0;
    m_option = filter.option1179 ? 1 : 0;
    // A period the list does not know counts as one day, and is shown so.
    m_period = filter.recentPeriod < kPeriods ? static_cast<int>(filter.recentPeriod) : 0;
    // A dateKind above 1 checks neither radio (-1), and GetFilter then keeps the stored kind.
    m_kind = filter.dateKind <= 1 ? static_cast<int>(filter.dateKind) : -1;
    m_start = filter.rangeStart;
    m_end = filter.rangeEnd;
}

zira::ImgViewFilter CImgVFilterDlg::GetFilter() const {
    // Starting from the kept copy returns every field the dialog does not edit unchanged.
    zira::ImgViewFilter filter = m_filter;
    filter.dateFilter = m_dateFilter ? 1 : 0;
    filter.unprintedOnly = m_unprintedOnly ? 1 : 0;
    filter.option1179 = m_option ? 1 : 0;
    // Nothing chosen keeps what the settings held.
    if (m_period >= 0) filter.recentPeriod = static_cast<UINT32>(m_period);
    if (m_kind >= 0) filter.dateKind = static_cast<UINT32>(m_kind);
    filter.rangeStart = m_start;
    filter.rangeEnd = m_end;
    return filter;
}

BOOL CImgVFilterDlg::OnInitDialog() {
    SetIconText(nullptr, zira::LoadAppString(IDS_FLT_TITLE, "View filter"), 0xFFFFFF);
    // The combo is filled before the base OnInitDialog runs DDX, so the index in m_period has an
    // entry to select.
    for (const char *text : kPeriodTexts)
        SendDlgItemMessage(IDC_FLT_PERIOD, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    CXPDialogEx::OnInitDialog();
    // The pickers are set by message after the base init, as no DDX call covers them.
    SendDlgItemMessage(IDC_FLT_START, DTM_SETSYSTEMTIME, GDT_VALID,
                       reinterpret_cast<LPARAM>(&m_start));
    SendDlgItemMessage(IDC_FLT_END, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&m_end));
    UpdateEnabling();
    return TRUE;
}

void CImgVFilterDlg::DoDataExchange(CDataExchange *dx) {
    CXPDialogEx::DoDataExchange(dx);
    DDX_Check(dx, IDC_FLT_DATE, m_dateFilter);
    DDX_Check(dx, IDC_FLT_UNPRINTED, m_unprintedOnly);
    DDX_Check(dx, IDC_FLT_OPTION, m_option);
    DDX_CBIndex(dx, IDC_FLT_PERIOD, m_period);
    DDX_Radio(dx, IDC_FLT_RANGE, m_kind);
}

void CImgVFilterDlg::OnOK() {
    // A failed exchange leaves the dialog open with the dates not read.
    if (!UpdateData(TRUE)) return;
    SendDlgItemMessage(IDC_FLT_START, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&m_start));
    SendDlgItemMessage(IDC_FLT_END, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&m_end));
    EndDialog(IDOK);
}

void CImgVFilterDlg::OnRange() {
    // The radio sets the kind itself, without a full UpdateData, so the right controls enable at
    // once; DDX_Radio reads it again on OK.
    m_kind = 0;
    UpdateEnabling();
}

void CImgVFilterDlg::OnRecent() {
    m_kind = 1;
    UpdateEnabling();
}

void CImgVFilterDlg::OnDateFilter() {
    // Reads every control, so m_dateFilter holds the checkbox's new state before the enabling
    // follows it.
    UpdateData(TRUE);
    UpdateEnabling();
}

void CImgVFilterDlg::UpdateEnabling() {
    auto enable = [this](int id, bool on) {
        if (CWnd *control = GetDlgItem(id)) control->EnableWindow(on ? TRUE : FALSE);
    };
    const bool date = m_dateFilter != 0;
    enable(IDC_FLT_RANGE, date);
    enable(IDC_FLT_RECENT, date);
    // With the date filter on and kind 1, the pickers are disabled and the period combo enabled;
    // with it off, all five controls are disabled.
    enable(IDC_FLT_START, date && m_kind == 0);
    enable(IDC_FLT_END, date && m_kind == 0);
    enable(IDC_FLT_PERIOD, date && m_kind == 1);
}
