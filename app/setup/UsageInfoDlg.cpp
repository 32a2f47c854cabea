/*
 * Shows the usage statistics. The constructor copies the usage block, and OnInitDialog fills the
 * date, the four counters and the ink list from that copy through the UsageInfo functions. The
 * records list stays empty and hidden until the records radio is chosen. OnPageSwitch then reads
 * the print records once through LoadRecords and swaps which list is visible. RunUsageInfo asks
 * the print manager to refresh its usage data before taking the current printer's block.
 */
#include "app/setup/UsageInfoDlg.h"

#include "app/core/NumberedText.h"
#include "app/core/PrintRecordFile.h"
#include "app/core/AppSettings.h"
#include "app/core/DeviceOperations.h"
#include "app/core/MachineParameters.h"
#include "engine/print/KTX.h"
#include "app/res/SetupInfoRes.h"
#include "app/setup/UsageInfo.h"
#include "records/PrinterInfo.h"
#include "platform/ui/MessageMap.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CUsageInfoDlg, CDialog)

BEGIN_MESSAGE_MAP(CUsageInfoDlg, CDialog)
ON_BN_CLICKED(IDC_USAGE_SHOW_INKS, OnPageSwitch)
ON_BN_CLICKED(IDC_USAGE_SHOW_RECORDS, OnPageSwitch)
END_MESSAGE_MAP()

using namespace zira;

CUsageInfoDlg::CUsageInfoDlg(const BYTE *usageBlock, const InkNameTable &names,
                             const std::string &programFolder, CWnd *parent)
    : CDialog(IDD_USAGE_INFO, parent), m_names(names), m_folder(programFolder) {
    // Zeroed first so that a null block gives an all-zero copy, whose zero mask yields no ink
    // rows; a non-null block must hold at least kUsageBlockSize bytes.
    m_block.fill(0);
    if (usageBlock) std::memcpy(m_block.data(), usageBlock, m_block.size());
}

BOOL CUsageInfoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_inks.SubclassDlgItem(IDC_USAGE_INKS, this);
    m_records.SubclassDlgItem(IDC_USAGE_RECORDS, this);
    // Each header is subclassed only when its list has one.
    if (CHeaderCtrl *header = m_inks.GetHeaderCtrl()) m_inkHeader.SubclassWindow(header->m_hWnd);
    if (CHeaderCtrl *header = m_records.GetHeaderCtrl())
        m_recordHeader.SubclassWindow(header->m_hWnd);
    const DWORD style = LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES;
    m_inks.SetExtendedStyle(style);
    m_records.SetExtendedStyle(style);
    const struct {
        UINT text;
        int width;
    } inkColumns[] = {{IDS_USAGE_CHANNEL, 70}, {IDS_USAGE_COLOUR, 80},
                      {IDS_USAGE_TOTAL, 100},  {IDS_USAGE_SINCE_START, 120},
                      {IDS_USAGE_MONTH, 120},  {IDS_USAGE_FOURTH, 150}},
      recordColumns[] = {{IDS_RECORD_NUMBER, 60},
                         {IDS_RECORD_NAME, 100},
                         {IDS_RECORD_START, 100},
                         {IDS_RECORD_DURATION, 80},
                         {IDS_RECORD_RESULT, 400}};
    // Columns are inserted in array order, and the row structs' cells are placed by the same
    // index, so these tables and the cell order in UsageInfo must stay in step.
    int i = 0;
    for (const auto &c : inkColumns)
        m_inks.InsertColumn(i++, LoadText(c.text), LVCFMT_LEFT, c.width);
    i = 0;
    for (const auto &c : recordColumns)
        m_records.InsertColumn(i++, LoadText(c.text), LVCFMT_LEFT, c.width);

    SetDlgItemText(IDC_USAGE_DATE, UsageCreationDate(m_block.data()));
    CString counters[4];
    UsageCounters(m_block.data(), counters);
    const int fields[4] = {IDC_USAGE_COUNTER_A, IDC_USAGE_COUNTER_B, IDC_USAGE_COUNTER_C,
                           IDC_USAGE_COUNTER_D};
    for (int f = 0; f < 4; ++f)
        SetDlgItemText(fields[f], counters[f]);
    int row = 0;
    // InsertItem creates the row with cell 0; the remaining cells are set by column index.
    for (const InkUsageRow &r : InkUsageRows(m_block.data(), m_names)) {
        m_inks.InsertItem(row, r.cells[0]);
        for (int c = 1; c < 6; ++c)
            m_inks.SetItemText(row, c, r.cells[c]);
        ++row;
    }
    // Only the inks radio is checked at start, matching the list shown below it.
    CheckRadioButton(IDC_USAGE_SHOW_INKS, IDC_USAGE_SHOW_INKS, IDC_USAGE_SHOW_INKS);
    m_inks.ShowWindow(SW_SHOW);
    m_records.ShowWindow(SW_HIDE);
    return TRUE;
}

void CUsageInfoDlg::OnPageSwitch() {
    const bool records = IsDlgButtonChecked(IDC_USAGE_SHOW_RECORDS) == BST_CHECKED;
    // Records are read only the first time; later switches just show or hide the lists, so records
    // written while the dialog is open do not appear.
    if (records && !m_recordsLoaded) LoadRecords();
    m_inks.ShowWindow(records ? SW_HIDE : SW_SHOW);
    m_records.ShowWindow(records ? SW_SHOW : SW_HIDE);
}

void CUsageInfoDlg::LoadRecords() {
    // Set before reading, so a record file that yields no rows is not read again on the next
    // switch.
    m_recordsLoaded = true;
    const CString texts[3] = {LoadText(IDS_RECORD_FINISHED), LoadText(IDS_RECORD_STOPPED),
                              LoadText(IDS_RECORD_FAILED)};
    int row = 0;
    // The row counter doubles as the record number, so the first record is numbered 0.
    for (const tag_PRINT_RECORD &r : LoadPrintRecords(m_folder)) {
        const RecordRow cells = PrintRecordRow(row, r, texts);
        m_records.InsertItem(row, cells.cells[0]);
        for (int c = 1; c < 5; ++c)
            m_records.SetItemText(row, c, cells.cells[c]);
        ++row;
    }
}

namespace zira {

void RunUsageInfo(CWnd *parent, MachineParameters &params, DeviceOperations &device,
                  const AppSettings &settings) {
    // Refreshed before the info is taken so the block reflects the board; a null info leaves the
    // dialog showing zeros.
    device.PrintManager().UpdateUsageInfo();
    const tag_Printer_Info *info = device.PrintManager().GetCurPrinterInfo();
    const BYTE *block = info ? info->usageRecord : nullptr;
    // The dialog copies the block while it is constructed, so the pointer only needs to hold until
    // this line.
    CUsageInfoDlg dialog(block, params.InkNames(), settings.DataFolder(), parent);
    dialog.DoModal();
}

} // namespace zira
