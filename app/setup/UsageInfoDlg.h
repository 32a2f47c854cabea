// CUsageInfoDlg: the usage statistics: the ink usage per channel from a copy of the usage block,
// and the print records (read the first time they are shown).
#pragma once

#include "app/core/InkNameTable.h"
#include "app/core/PmCfgList.h"
#include "app/core/UsageRecord.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ctrl/mfc/ListCtrl.h"
#include "skinui/QZHeaderCtrlEx.h"

#include <array>
#include <string>

namespace zira {
class MachineParameters;
class DeviceOperations;
class AppSettings;
} // namespace zira

class ZIRA_EXPORT CUsageInfoDlg : public CDialog {
    DECLARE_DYNAMIC(CUsageInfoDlg)
public:
    // The block is copied: the dialog never writes into the stored usage record.
    CUsageInfoDlg(const BYTE *usageBlock, const zira::InkNameTable &names,
                  const std::string &programFolder, CWnd *parent = nullptr);

    BOOL OnInitDialog() override;
    void OnPageSwitch();

    int InkRowCount() { return m_inks.GetItemCount(); }
    int RecordRowCount() { return m_records.GetItemCount(); }
    CString InkCell(int row, int column) { return m_inks.GetItemText(row, column); }
    CString RecordCell(int row, int column) { return m_records.GetItemText(row, column); }
    bool RecordsLoaded() const { return m_recordsLoaded; }

    DECLARE_MESSAGE_MAP()

private:
    void LoadRecords();

    std::array<BYTE, zira::kUsageBlockSize> m_block;
    zira::InkNameTable m_names;
    std::string m_folder;
    CPmCfgList m_inks;
    CListCtrl m_records;
    CQZHeaderCtrlEx m_inkHeader, m_recordHeader;
    bool m_recordsLoaded = false;
};

namespace zira {
// The usage statistics command: the board's counters read, then the dialog.
ZIRA_EXPORT void RunUsageInfo(CWnd *parent, zira::MachineParameters &params,
                              zira::DeviceOperations &device, const zira::AppSettings &settings);
} // namespace zira
