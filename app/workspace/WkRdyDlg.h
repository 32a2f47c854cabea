// The dialogs of the queue's running: CWkRdyDlg waits for the machine's work-ready input before
// the next queued job starts (IDOK when it came, IDCANCEL when the operator gave up);
// CPrtPauseProcDlg asks the operator about a print-signal exception that holds a print paused
// (IDOK: continue, button 1229 or Cancel: end the print).
#pragma once

#include "app/core/XPDialogEx.h"

class CZIRAApp;

class ZIRA_EXPORT CWkRdyDlg : public CXPDialogEx {
    DECLARE_DYNAMIC(CWkRdyDlg)
public:
    // app: whose device controller reports the input (null: the running application's).
    explicit CWkRdyDlg(CWnd *parent = nullptr, CZIRAApp *app = nullptr);
    BOOL OnInitDialog() override;
    // Ticks counted while waiting on a machine of kind 1.
    int Count() const { return m_count; }

    static constexpr UINT_PTR kTimer = 100;

protected:
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    void DrawWaitText();
    CZIRAApp &App() const;
    DECLARE_MESSAGE_MAP()

private:
    CZIRAApp *m_app;
    int m_count = 0;
};

class ZIRA_EXPORT CPrtPauseProcDlg : public CXPDialogEx {
    DECLARE_DYNAMIC(CPrtPauseProcDlg)
public:
    explicit CPrtPauseProcDlg(CWnd *parent = nullptr);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    UINT32 m_exception = 0; // the exception word, set before the dialog is shown
};
