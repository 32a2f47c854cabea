// The quick set's questions: colours per head, head spacing, group distance, overlapping nozzles,
// mounting and channel order, and the colour mounted at each of twelve places.
#pragma once

#include "editors/headcfg/QuickSet.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ctrl/mfc/ComboBox.h"

#include <string>
#include <vector>

class CQuickSetDlg : public CDialog {
public:
    // names: the record's colour names, one per colour in use.
    CQuickSetDlg(std::vector<std::string> names, const headcfg::QuickSetChoice &proposal,
                 CWnd *parent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *dx) override;

    headcfg::QuickSetChoice m_choice;

private:
    std::vector<std::string> m_names;
    CComboBox m_orderLists[headcfg::kQuickSetOrderLists];
    int m_reversed = 0, m_interleaved = 0, m_groupOrder = 0;
};
