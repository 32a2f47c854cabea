/*
 * Binds one head configuration record to a dialog page. LoadFromRecord copies the record into
 * member values and the controls, the user edits them, and StoreToRecord range-checks them and
 * writes them back, with the layout grid applying its own part. The m_loading counter marks
 * stretches where the code itself fills controls, so their change notifications neither rebuild
 * the grid nor report an edit through m_onEdited. The quick set, preview and calibration buttons
 * each take the page's current values before opening a modal dialog.
 */
#include "editors/headcfg/PHEditDlg.h"

#include "editors/headcfg/GenAdjRipFileDlg.h"
#include "editors/headcfg/HeadTypes.h"
#include "editors/headcfg/InkColors.h"
#include "editors/headcfg/PreviewDlg.h"
#include "editors/headcfg/QuickSetDlg.h"
#include "editors/headcfg/res/resource.h"
#include "platform/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/ctrl/CommCtrl.h"

#include <cmath>
#include <cstring>
#include <string>

using namespace headcfg;

namespace {

// Pass rows map to resource ids in runs, each with its own base: rows 0..15 count from
// IDC_PASSCHECK0, row 16 is IDC_PASSCHECK16 and rows from 17 on count from IDC_PASSCHECK17; counts
// and comments follow the same scheme with their own breaks.
int PassCheckId(int p) {
    return p < 16 ? IDC_PASSCHECK0 + p : p == 16 ? IDC_PASSCHECK16 : IDC_PASSCHECK17 + (p - 17);
}
int PassCountId(int p) {
    return p < 16 ? IDC_PASSCOUNT0 + p : IDC_PASSCOUNT16 + (p - 16);
}
int PassCommentId(int p) {
    return p < 16   ? IDC_PASSCOMMENT0 + p
           : p < 23 ? IDC_PASSCOMMENT16 + (p - 16)
                    : IDC_PASSCOMMENT23;
}

// Reads at most size bytes, so a field filled to its end with no terminating zero still yields at
// most size characters.
std::string Bounded(const char *field, size_t size) {
    return std::string(field, strnlen(field, size));
}

// Zero-fills the whole field, then copies at most min(keep, size - 1) characters, so the field
// always ends in a zero; with size 16 and keep 15, a 20-character text keeps its first 15.
void StoreText(char *field, size_t size, const CString &text, size_t keep) {
    std::memset(field, 0, size);
    std::strncpy(field, text.GetString(), std::min(keep, size - 1));
}

// Edits, check boxes and lists whose change is an edit of the record.
bool IsEditNotification(int code) {
    return code == EN_CHANGE || code == BN_CLICKED || code == CBN_SELCHANGE;
}

} // namespace

BEGIN_MESSAGE_MAP(CPHEditDlg, CDialog)
ON_EN_CHANGE(IDC_SPLITS, OnSplitsChanged)
ON_EN_CHANGE(IDC_GROUPS, OnLayoutChanged)
ON_EN_CHANGE(IDC_COLORS, OnLayoutChanged)
ON_EN_CHANGE(IDC_SPOTCOUNT, OnSpotCountChanged)
ON_NOTIFY(TCN_SELCHANGE, IDC_INNERTAB, OnInnerTabChanged)
ON_BN_CLICKED(IDC_PREVIEW, OnPreview)
ON_BN_CLICKED(IDC_SHORTSET, OnShortSet)
ON_BN_CLICKED(IDC_GENCAL, OnGenCalibration)
END_MESSAGE_MAP()

CPHEditDlg::CPHEditDlg() : CDialog(IDD_PHEDIT) {
    // The grid reports its own edits through this callback, which is why OnCommand leaves IDC_GRID
    // out.
    m_grid.m_onEdited = [this] { Edited(); };
}

void CPHEditDlg::Edited() {
    // While m_loading is above zero the page is showing values, not taking edits, so nothing is
    // reported.
    if (!m_loading && m_onEdited) m_onEdited();
}

void CPHEditDlg::LoadFromRecord(tag_PrintHeadOpt *record) {
    m_record = record;
    if (!record) return;
    for (int p = 0; p < kPassRows; ++p) {
        m_passComment[p] = CString(Bounded(record->passComment[p], 16).c_str());
        m_standardStep[p] = record->standardStep[p];
        m_passSupported[p] = (record->passRow[p] & kPassRowSupported) ? 1 : 0;
        // Bits 8..15 of passRow hold the pass count; a stored 0 shows as the row number plus one,
        // so row 3 with count 0 shows 4.
        const int count = static_cast<int>((record->passRow[p] >> 8) & 0xFF);
        m_passCount[p] = count ? count : p + 1;
    }
    m_spotCount = static_cast<float>(record->spotColorCount);
    // The record's unsigned counts are capped at 0x7FFFFFFF so they convert to int without turning
    // negative.
    m_colors = static_cast<int>(std::min<UINT32>(record->colorCount, 0x7FFFFFFF));
    m_groups = static_cast<int>(std::min<UINT32>(record->groupCount, 0x7FFFFFFF));
    m_jets = static_cast<int>(std::min<UINT32>(record->jetsPerGroup, 0x7FFFFFFF));
    m_headDpi = record->headDpi;
    m_jetRate = static_cast<int>(std::min<UINT32>(record->jetRate, 0x7FFFFFFF));
    m_splits = static_cast<int>(std::min<UINT32>(record->splitCount, 0x7FFFFFFF));
    m_dataLines = static_cast<int>(std::min<UINT32>(record->dataLines, 0x7FFFFFFF));
    m_dataLineOffset = static_cast<int>(std::min<UINT32>(record->dataLineOffset, 0x7FFFFFFF));
    m_combination = 0;
    m_grid.SetRecord(record);
    // Before the window exists the values wait for OnInitDialog's exchange; afterwards the
    // controls are refilled and the grid rebuilt with notifications muted.
    if (m_hWnd) {
        ++m_loading;
        UpdateData(FALSE);
        SetupGrid();
        --m_loading;
    }
}

void CPHEditDlg::DoDataExchange(CDataExchange *dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_GRID, m_grid);
    DDX_Control(dx, IDC_INNERTAB, m_innerTab);
    DDX_Control(dx, IDC_COMBOTYPE, m_comboType);
    DDX_Text(dx, IDC_HEADDPI, m_headDpi);
    DDX_Text(dx, IDC_GROUPS, m_groups);
    // A value outside its range makes UpdateData(TRUE) fail, and every caller then stops: nothing
    // is stored and the grid is not rebuilt.
    DDV_MinMaxInt(dx, m_groups, 1, kGroups);
    DDX_Text(dx, IDC_SPLITS, m_splits);
    DDV_MinMaxInt(dx, m_splits, 1, kSplits);
    DDX_CBIndex(dx, IDC_COMBOTYPE, m_combination);
    DDX_Text(dx, IDC_DATAOFFSET, m_dataLineOffset);
    DDV_MinMaxInt(dx, m_dataLineOffset, 0, 4096);
    DDX_Text(dx, IDC_SPOTCOUNT, m_spotCount);
    DDX_Text(dx, IDC_JETS, m_jets);
    DDX_Text(dx, IDC_COLORS, m_colors);
    DDV_MinMaxInt(dx, m_colors, 1, kColors);
    DDX_Text(dx, IDC_DATALINES, m_dataLines);
    DDV_MinMaxInt(dx, m_dataLines, 1, 4096);
    DDX_Text(dx, IDC_JETRATE, m_jetRate);
    for (int p = 0; p < kPassRows; ++p) {
        DDX_Check(dx, PassCheckId(p), m_passSupported[p]);
        DDX_Text(dx, PassCountId(p), m_passCount[p]);
        // The record keeps a pass count in 8 bits: a larger one is refused, never cut.
        DDV_MinMaxInt(dx, m_passCount[p], 0, 255);
        DDX_Text(dx, PassCommentId(p), m_passComment[p]);
    }
}

BOOL CPHEditDlg::OnInitDialog() {
    // CDialog::OnInitDialog fills the controls, which raises change notifications; the counter
    // keeps them from counting as edits.
    ++m_loading;
    CDialog::OnInitDialog();
    m_comboType.AddString("交叉组合");
    m_comboType.AddString("并排组合");
    m_comboType.SetCurSel(m_combination);
    m_innerTab.InsertItem(0, "Std Color Offset");
    m_innerTab.InsertItem(1, "Channal Option");
    if (m_record) {
        for (int c = 0; c < kColors; ++c) {
            // Only channels with an empty name get the default name, colour and the colour kind;
            // named channels keep what the record holds.
            if (m_record->colorName[c][0] != 0) continue;
            StoreText(m_record->colorName[c], sizeof m_record->colorName[c], DefaultColorName(c),
                      15);
            m_record->colorRef[c] = DefaultColor(c);
            m_record->colorKind[c] = kKindColor;
        }
    }
    SetupGrid();
    --m_loading;
    return TRUE;
}

void CPHEditDlg::SetupGrid() {
    m_grid.SetRowsPerHead(RowsPerHead(HeadType()));
    m_grid.SetHomeRight(m_homeRight);
    m_grid.SetSpotCount(static_cast<int>(m_spotCount));
    m_grid.SetupGrid(m_colors, m_groups, m_splits);
}

void CPHEditDlg::SetHomeRight(BOOL homeRight) {
    m_homeRight = homeRight;
    m_grid.SetHomeRight(homeRight);
}

void CPHEditDlg::SetSpotCount(float spots) {
    m_spotCount = spots;
    m_grid.SetSpotCount(static_cast<int>(spots));
    if (m_grid.m_hWnd) m_grid.Invalidate(FALSE);
}

BOOL CPHEditDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const BOOL handled = CDialog::OnCommand(wParam, lParam);
    const UINT id = LOWORD(wParam);
    // A nonzero lParam marks a notification from a control rather than a menu or accelerator; the
    // buttons that open dialogs, the grid and OK are not counted as edits.
    if (lParam && IsEditNotification(HIWORD(wParam)) && id != IDC_PREVIEW && id != IDC_SHORTSET &&
        id != IDC_GENCAL && id != IDC_GRID && id != IDOK)
        Edited();
    return handled;
}

void CPHEditDlg::OnSplitsChanged() {
    // UpdateData(TRUE) reads and range-checks every field of the page, so an invalid value in any
    // field also blocks the rebuild.
    if (m_loading || !UpdateData(TRUE)) return;
    SetupGrid();
}

void CPHEditDlg::OnLayoutChanged() {
    if (m_loading || !UpdateData(TRUE)) return;
    SetupGrid();
}

void CPHEditDlg::OnSpotCountChanged() {
    if (m_loading || !UpdateData(TRUE)) return;
    SetSpotCount(m_spotCount);
}

void CPHEditDlg::OnInnerTabChanged(NMHDR *, LRESULT *result) {
    // The grid's pending values go to the record before it switches between the offsets and
    // channels views.
    m_grid.Apply();
    m_innerTabIndex = m_innerTab.GetCurSel();
    m_grid.SetMode(m_innerTabIndex == 1 ? CChromaticCtrl::kChannels : CChromaticCtrl::kOffsets);
    if (result) *result = 0;
}

void CPHEditDlg::OnOK() {
    // Enter in the page only applies the grid; CDialog::OnOK is not called, so the page stays
    // open.
    m_grid.Apply();
}

BOOL CPHEditDlg::StoreToRecord() {
    if (!m_record) return FALSE;
    // Without a window, the member values are written as they stand, with no range checks.
    if (m_hWnd && !UpdateData(TRUE)) return FALSE;
    tag_PrintHeadOpt &r = *m_record;
    for (int p = 0; p < kPassRows; ++p) {
        StoreText(r.passComment[p], sizeof r.passComment[p], m_passComment[p], 15);
        r.standardStep[p] = m_standardStep[p];
        // Packs the count into bits 8..15 with the supported flag below; count 4, supported, gives
        // 0x0400 | kPassRowSupported.
        r.passRow[p] = (static_cast<UINT32>(m_passCount[p]) & 0xFF) << 8 |
                       (m_passSupported[p] ? kPassRowSupported : 0);
    }
    // The spot count is cut toward zero and kept nonnegative: 2.7 stores 2 and -1.5 stores 0.
    r.spotColorCount = static_cast<UINT32>(std::max(0.0f, std::trunc(m_spotCount)));
    r.headDpi = m_headDpi;
    r.colorCount = static_cast<UINT32>(m_colors);
    r.groupCount = static_cast<UINT32>(m_groups);
    r.jetsPerGroup = static_cast<UINT32>(m_jets);
    r.jetRate = static_cast<UINT32>(m_jetRate);
    r.splitCount = static_cast<UINT32>(m_splits);
    r.dataLineOffset = static_cast<UINT32>(m_dataLineOffset);
    r.dataLines = static_cast<UINT32>(m_dataLines);
    r.reserved212 = 0;
    if (m_grid.m_hWnd) m_grid.Apply();
    return TRUE;
}

QuickSetChoice CPHEditDlg::ProposeQuickSet() const {
    QuickSetChoice choice;
    choice.colorsPerHead = ProposedColorsPerHead(HeadType(), m_splits);
    return choice;
}

void CPHEditDlg::ApplyQuickSet(const QuickSetChoice &choice) {
    if (!m_record) return;
    // The free ApplyQuickSet writes channels and offsets into the record and returns the new split
    // count, which both the record and the page then take.
    m_splits = headcfg::ApplyQuickSet(*m_record, HeadType(), m_colors, m_groups, m_jets,
                                      m_homeRight != FALSE, choice);
    m_record->splitCount = static_cast<UINT32>(m_splits);
    ++m_loading;
    if (m_hWnd) UpdateData(FALSE);
    SetupGrid();
    --m_loading;
    // Edited runs after the counter drops back to its earlier value, so the whole quick set is
    // reported as one edit.
    m_quickSetMark = 1;
    Edited();
}

void CPHEditDlg::OnShortSet() {
    StoreToRecord();
    std::vector<std::string> names;
    for (int c = 0; c < std::min(m_colors, static_cast<int>(kColors)); ++c)
        names.push_back(Bounded(m_record->colorName[c], 16));
    CQuickSetDlg dialog(names, ProposeQuickSet(), this);
    if (dialog.DoModal() != IDOK) return;
    ApplyQuickSet(dialog.m_choice);
}

void CPHEditDlg::OnPreview() {
    if (!m_record || !UpdateData(TRUE)) return;
    m_grid.Apply();
    CPreviewDlg dialog(*m_record, BoundCounts(m_colors, m_groups, m_splits), m_jets, m_headDpi,
                       m_homeRight != FALSE, this);
    dialog.DoModal();
}

void CPHEditDlg::OnGenCalibration() {
    if (!UpdateData(TRUE)) return;
    CGenAdjRipFileDlg dialog(this);
    // The dialog's colour list starts at 4 colours: 6 colours give index 2, and fewer than 4 give
    // 0. Groups start at 1, which the range check guarantees, so 1 group gives index 0.
    dialog.m_colourCountIndex = m_colors >= 4 ? m_colors - 4 : 0;
    dialog.m_groupCountIndex = m_groups - 1;
    const char *headType = HeadTypeName(HeadType());
    dialog.m_headTypeName = headType ? headType : "";
    dialog.m_headDpi = m_headDpi;
    dialog.m_calibrationDpi = m_calibrationDpi;
    dialog.m_encoderDpi = m_encoderDpi;
    dialog.DoModal();
}
