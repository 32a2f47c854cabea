// CDigtalEditDlg: asks for one number (control 1204); IDOK when the operator accepted a value.
#pragma once

#include "platform/ui/Dialog.h"

class ZIRA_EXPORT CDigtalEditDlg : public CDialog {
    DECLARE_DYNAMIC(CDigtalEditDlg)
public:
    explicit CDigtalEditDlg(CWnd *parent = nullptr);
    void DoDataExchange(CDataExchange *dx) override;

    float m_value = 0.0f;
};
