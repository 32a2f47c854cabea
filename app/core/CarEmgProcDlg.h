// CCarEmgProcDlg: the carriage emergency dialog. Two hold buttons jog the head height up and
// down; its second button takes the heads to their zero behind the wait dialog; OK confirms that
// the carriage may be released.
#pragma once

#include "app/core/StaButton.h"
#include "app/core/XPDialogEx.h"

class CZIRAApp;

class ZIRA_EXPORT CCarEmgProcDlg : public CXPDialogEx {
    DECLARE_DYNAMIC(CCarEmgProcDlg)
public:
    explicit CCarEmgProcDlg(CWnd *parent = nullptr);
    void SetApp(CZIRAApp &app) { m_app = &app; }
    BOOL OnInitDialog() override;
    void OnCancel() override;
    LRESULT OnStaButton(WPARAM id, LPARAM state);
    int IsJogging() const { return m_jogging; }
    DECLARE_MESSAGE_MAP()

private:
    CZIRAApp &App() const;
    CStaButton m_jog[4];
    int m_jogging = 0;
    CZIRAApp *m_app = nullptr;
};
