// CPrtSizeSetDlg: the wanted print width and height (and the X origin) that the print dialog
// turns into copies and cropping. The width and height start from, and on OK are kept in, the
// profile (Option/PrtWidth and Option/PrtHeight, in tenths of a millimetre).
#pragma once

#include "app/core/XPDialogEx.h"

class ZIRA_EXPORT CPrtSizeSetDlg : public CXPDialogEx {
    DECLARE_DYNAMIC(CPrtSizeSetDlg)
public:
    explicit CPrtSizeSetDlg(CWnd *parent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *dx) override;
    void OnOK() override;

    float m_originX = 0; // in: the print dialog's X origin; out: the one typed
    float m_width = 0;   // mm
    float m_height = 0;  // mm
};
