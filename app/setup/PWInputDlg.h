// CPWInputDlg: the operator's access code entry; the lower half (shown by ">>") changes the stored
// operator password. IDOK with the level of the accepted code.
#pragma once

#include "app/core/XPDialogEx.h"
#include "app/setup/AccessCodes.h"

class ZIRA_EXPORT CPWInputDlg : public CXPDialogEx {
    DECLARE_DYNAMIC(CPWInputDlg)
public:
    explicit CPWInputDlg(CWnd *parent = nullptr);

    // The codes the dialog accepts (the machine code is built by the command that opens it).
    void SetCodes(const zira::AccessCodes &codes) { m_codes = codes; }
    // 1 and the level stored when the text is one of the codes, else 0.
    int CheckPassword(const char *text, int length);
    int GetLevel() const { return m_level; }
    bool IsExpanded() const { return m_expanded; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *dx) override;
    void OnOK() override;
    void OnExpand();
    void OnChangePassword();
    DECLARE_MESSAGE_MAP()

private:
    void ShowExpanded(bool expanded);

    zira::AccessCodes m_codes;
    int m_level = 0;
    bool m_expanded = false;
    CRect m_fullRect{0, 0, 0, 0};
    CString m_code, m_newPassword, m_again;
};
