// CMcLifterDlg: raises or lowers the media head by an entered amount (millimetres).
#pragma once

#include "app/core/XPDialogEx.h"

namespace zira {
class DeviceOperations;
} // namespace zira

class ZIRA_EXPORT CMcLifterDlg : public CXPDialogEx {
    DECLARE_DYNAMIC(CMcLifterDlg)
public:
    explicit CMcLifterDlg(zira::DeviceOperations &device, CWnd *parent = nullptr);
    void DoDataExchange(CDataExchange *dx) override;
    BOOL OnInitDialog() override;
    // The head moved by the amount, up (1) or down (-1): FALSE when the amount is refused or a
    // task prints.
    BOOL Move(int sign);
    void OnUp() { Move(1); }
    void OnDown() { Move(-1); }

    FLOAT m_amount = 0.0f;

    DECLARE_MESSAGE_MAP()

private:
    zira::DeviceOperations &m_device;
};
