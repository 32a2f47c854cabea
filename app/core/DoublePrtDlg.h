// CDoublePrtDlg: the modeless print-position shift dialog. It moves the image of the running task
// (X and two Y shifts, centred or not) and edits the print parameters the shift works with; the
// shift buttons come back once the print manager has applied the shift. Closing it hides it.
#pragma once

#include "platform/ui/Dialog.h"

namespace zira {
class DeviceOperations;
class MachineParameters;
class PrintControl;
} // namespace zira

class ZIRA_EXPORT CDoublePrtDlg : public CDialog {
    DECLARE_DYNAMIC(CDoublePrtDlg)
public:
    static constexpr UINT_PTR kTimer = 2015;

    // The shift's parameters are those of params; the device's print manager moves the image;
    // print says whether a task prints.
    CDoublePrtDlg(zira::MachineParameters &params, zira::DeviceOperations &device,
                  zira::PrintControl &print, CWnd *parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id);
    void OnClose();
    void Shift(float centre);
    int IsAdjusting() const { return m_adjusting; }

    FLOAT stepA = 0.3f;
    FLOAT stepB = 0.3f;
    FLOAT xShift = 0;
    FLOAT yShiftA = 0;
    FLOAT yShiftB = 0;
    FLOAT yShift = 0;
    FLOAT valueC = 0;
    FLOAT valueD = 0;
    FLOAT valueE = 100.0f;
    FLOAT valueF = 100.0f;

    DECLARE_MESSAGE_MAP()

private:
    void ValueChanged(UINT id);
    zira::MachineParameters &m_params;
    zira::DeviceOperations &m_device;
    zira::PrintControl &m_print;
    int m_adjusting = 0;
    bool m_filling = false;
};
