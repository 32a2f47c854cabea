// The value dialog: one number for a whole row, column or table of coefficients.
#pragma once

#include "platform/ui/Dialog.h"

class CValueInputDlg : public CDialog {
public:
    explicit CValueInputDlg(CWnd *parent = nullptr);
    void DoDataExchange(CDataExchange *dx) override;

    float m_value = 1.0f;
};
