// CQzStpTstDlg: prints the step test chart on a worker thread and takes a corrected step factor.
// While the test runs the dialog cannot end by any way (Cancel, Enter, OK, the close box): the
// worker tells its window when it ends. What the worker and the dialog share (the stop request,
// the running flag, the window to tell) is held by both, so it outlives whichever ends first.
#pragma once

#include "platform/ui/Dialog.h"

#include <memory>
#include <thread>

namespace zira {
class MachineParameters;
class DeviceOperations;
class AppSettings;
} // namespace zira

// Sent by the worker to the dialog when the test print ended: lParam its result.
#define WM_STEP_TEST_DONE 0x1512

namespace zira {
struct StepTestRun;
}

class ZIRA_EXPORT CQzStpTstDlg : public CDialog {
    DECLARE_DYNAMIC(CQzStpTstDlg)
public:
    explicit CQzStpTstDlg(zira::MachineParameters &params, zira::DeviceOperations &device,
                          zira::AppSettings &settings, CWnd *parent = nullptr);
    ~CQzStpTstDlg() override;

    void DoDataExchange(CDataExchange *dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnClose();
    // 1140: starts the test, or asks the running one to stop.
    void StartOrStop();
    // 1145: the step factor into the parameters and the engine.
    BOOL TakeFactor();
    LRESULT OnTestDone(WPARAM, LPARAM result);
    bool Running() const;

    FLOAT m_factor = 1.0f;
    int m_changed = 0;
    int m_nozzles = 512;
    int m_colours = 4;
    FLOAT m_width = 1.0f;
    FLOAT m_length = 10.0f;
    int m_colourChecks[4] = {1, 1, 1, 1};
    UINT32 m_colourMask = 0;
    int m_lastResult = 0;

    DECLARE_MESSAGE_MAP()

private:
    void OnRun() { StartOrStop(); }
    void OnTake() { TakeFactor(); }
    void ShowRunState();

    zira::MachineParameters &m_params;
    zira::DeviceOperations &m_device;
    zira::AppSettings &m_settings;
    std::shared_ptr<zira::StepTestRun> m_run;
    std::thread m_worker;
};
