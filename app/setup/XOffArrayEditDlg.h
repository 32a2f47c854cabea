// CXOffArrayEditDlg: puts one value into several heads of a group of the colour correction grid
// (the heads ticked, the value typed).
#pragma once

#include "platform/ui/Dialog.h"

class ZIRA_EXPORT CXOffArrayEditDlg : public CDialog {
    DECLARE_DYNAMIC(CXOffArrayEditDlg)
public:
    // heads: how many display heads exist (the boxes of the others are disabled).
    CXOffArrayEditDlg(int heads, CWnd *parent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *dx) override;

    int m_value = 0;
    BOOL m_ticked[4] = {TRUE, TRUE, TRUE, TRUE};
    // Bit r for each ticked existing display head r.
    unsigned TickedHeads() const;

    DECLARE_MESSAGE_MAP()

private:
    int m_heads;
};
