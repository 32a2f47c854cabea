// The dialogs of the queue's running: CWkRdyDlg waits for the machine's work-ready input before
// the next queued job starts (IDOK when it came, IDCANCEL when the operator gave up);
// CPrtPauseProcDlg asks the operator about a print-signal exception that holds a print paused
// (IDOK: continue, button 1229 or Cancel: end the print).
#pragma once

#include "app/core/XPDialogEx.h"

namespace zira {
class DeviceOperations;
class MachineParameters;
} // namespace zira

class ZIRA_EXPORT CWkRdyDlg : public CXPDialogEx {
    DECLARE_DYNAMIC(CWkRdyDlg)
public:
    // The machine kind comes from params, the input from the device's print manager.
    CWkRdyDlg(zira::MachineParameters &params, zira::DeviceOperations &device,
              CWnd *parent = nullptr);
    BOOL OnInitDialog() override;
    // Ticks counted while waiting on a machine of kind 1.
    int Count() const { return m_count; }

    static constexpr UINT_PTR kTimer = 100;

protected:
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    void DrawWaitText();
    DECLARE_MESSAGE_MAP()

private:
    zira::MachineParameters &m_params;
    zira::DeviceOperations &m_device;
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
