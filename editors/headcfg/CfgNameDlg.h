// The name of a head configuration, asked when one is added or renamed.
#pragma once

#include "platform/String.h"
#include "platform/ui/Dialog.h"

class CCfgNameDlg : public CDialog {
public:
    explicit CCfgNameDlg(const CString &name, CWnd *parent = nullptr);
    void DoDataExchange(CDataExchange *dx) override;

    CString m_name;
};
