// CCleanOptDlg: the ink-shove options: three values (push time, pressure, wait time), a check box
// per head of the head configuration (up to 16) and one for all heads, and the scraper run.
#pragma once

#include "app/core/XPDialogEx.h"

namespace zira {
class DeviceOperations;
class MachineParameters;
} // namespace zira

class ZIRA_EXPORT CCleanOptDlg : public CXPDialogEx {
    DECLARE_DYNAMIC(CCleanOptDlg)
public:
    static constexpr int kHeads = 16;
    // The check box of head index 0..kHeads-1. (A function, not a table: the test programs that
    // link the core's objects beside its library would hold a second copy of the table.)
    static UINT HeadControl(int index);

    // The heads come from the head configuration of params; the scraper runs on the device's
    // print manager.
    CCleanOptDlg(zira::MachineParameters &params, zira::DeviceOperations &device,
                 CWnd *parent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnAllHeads();
    // The selected heads as a mask: bit i - 1 for head i.
    UINT32 HeadMask() const;

    INT32 headCount = 8;
    FLOAT firstValue = 3.0f;
    FLOAT secondValue = 100.0f;
    FLOAT thirdValue = 1.0f;
    INT32 allHeads = 0;
    INT32 headSelected[kHeads] = {};

    DECLARE_MESSAGE_MAP()

private:
    zira::MachineParameters &m_params;
    zira::DeviceOperations &m_device;
};
