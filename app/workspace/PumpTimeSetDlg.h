// CPumpTimeSetDlg: four pump times the print options page edits: the page's own two and the two
// of the printer parameters (ink-cycle pump and external ink pump). The opener sets the values
// before DoModal and reads them after IDOK. The parameters' two reach the board at its next
// start, when the device controller sends the ink-cycle settings.
#pragma once

#include "platform/ui/Dialog.h"

class ZIRA_EXPORT CPumpTimeSetDlg : public CDialog {
    DECLARE_DYNAMIC(CPumpTimeSetDlg)
public:
    explicit CPumpTimeSetDlg(CWnd *parent = nullptr);
    void DoDataExchange(CDataExchange *dx) override;

    FLOAT m_pageA = 1.0f;
    FLOAT m_pageB = 1.0f;
    FLOAT m_paramA = 1.0f; // printer parameters +57936
    FLOAT m_paramB = 1.0f; // printer parameters +57932
};
