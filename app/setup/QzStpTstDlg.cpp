/*
 * Runs a step test print on a worker thread and lets the operator take a factor into the print
 * parameters. The dialog and the worker share a StepTestRun through a shared pointer, so it lives
 * until both are done. StartOrStop either asks a running print to stop or, when the machine is
 * free, starts a worker. The worker holds the device guard while it prints, clears the running
 * flag and posts WM_STEP_TEST_DONE. OnTestDone joins the worker and reports the result. OK, Cancel
 * and Close are refused while a run is in progress, and the destructor stops and joins any worker.
 */
#include "app/setup/QzStpTstDlg.h"

#include "app/core/AppSettings.h"
#include "app/core/DeviceOperations.h"
#include "app/core/MachineParameters.h"
#include "editors/common/TELQOager.h"
#include "engine/print/KTX.h"
#include "records/PrintParam.h"
#include "app/core/AppStrings.h"
#include "app/res/SetupMotionRes.h"
#include "platform/MessageBox.h"
#include "platform/ui/DataExchange.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

IMPLEMENT_DYNAMIC(CQzStpTstDlg, CDialog)

BEGIN_MESSAGE_MAP(CQzStpTstDlg, CDialog)
ON_WM_CLOSE()
ON_BN_CLICKED(IDC_STP_RUN, OnRun)
ON_BN_CLICKED(IDC_STP_TAKE, OnTake)
ON_MESSAGE(WM_STEP_TEST_DONE, OnTestDone)
END_MESSAGE_MAP()

namespace zira {

struct StepTestRun {
    // A plain int because the print is given its address. Both threads reach it through
    // atomic_ref.
    int stop = 0; // read by the print through its address (atomically)
    std::atomic<int> running{0};
    std::atomic<HWND> window{nullptr};
};

} // namespace zira

namespace {

const UINT kColourIds[4] = {IDC_STP_COLOUR0, IDC_STP_COLOUR1, IDC_STP_COLOUR2, IDC_STP_COLOUR3};

} // namespace

CQzStpTstDlg::CQzStpTstDlg(zira::MachineParameters &params, zira::DeviceOperations &device,
                           zira::AppSettings &settings, CWnd *parent)
    : CDialog(IDD_STEP_TEST, parent), m_params(params), m_device(device), m_settings(settings) {}

CQzStpTstDlg::~CQzStpTstDlg() {
    // The window is gone: the worker tells nobody. It is waited for, as its print uses the
    // machine the next dialog would use.
    if (m_run) {
        // The window is cleared before stopping, so a worker that finishes later posts to no
        // destroyed window.
        m_run->window = nullptr;
        std::atomic_ref<int>(m_run->stop).store(1);
    }
    if (m_worker.joinable()) m_worker.join();
}

bool CQzStpTstDlg::Running() const {
    // False before the first run, when there is no run state.
    return m_run && m_run->running.load() != 0;
}

void CQzStpTstDlg::DoDataExchange(CDataExchange *dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_STP_NOZZLES, m_nozzles);
    DDX_Text(dx, IDC_STP_WIDTH, m_width);
    DDV_MinMaxFloat(dx, m_width, 0.1f, 6.0f);
    DDX_Text(dx, IDC_STP_LENGTH, m_length);
    DDV_MinMaxFloat(dx, m_length, 0.1f, 5000.0f);
    DDX_Text(dx, IDC_STP_FACTOR, m_factor);
    for (int i = 0; i < 4; ++i)
        DDX_Check(dx, static_cast<int>(kColourIds[i]), m_colourChecks[i]);
}

BOOL CQzStpTstDlg::OnInitDialog() {
    m_nozzles = m_settings.SettingInt("JT", "JETSTP", 512);
    // Width and length are kept in the settings in tenths: the defaults 10 and 100 give 1.0 and
    // 10.0.
    m_width = static_cast<FLOAT>(m_settings.SettingInt("JT", "TSTWIDTH", 10)) / 10;
    m_length = static_cast<FLOAT>(m_settings.SettingInt("JT", "TSTLENGTH", 100)) / 10;
    const tag_PRINT_PARAM &p = m_params.Param();
    // Spot groups are left out and at most four boxes exist. For example, 6 colours with 2 spot
    // groups give 4.
    m_colours = std::clamp(p.colourCount - p.spotGroupCount, 0, 4);
    // Members are filled before this call because it moves them into the controls.
    CDialog::OnInitDialog();
    if (const tag_PrintHeadOpt *record = m_params.HeadConfig().GetCurHeadOpt()) {
        for (int i = 0; i < m_colours; ++i) {
            char name[sizeof record->colorName[0] + 1] = {};
            std::copy_n(record->colorName[i], sizeof record->colorName[i], name);
            SetDlgItemText(static_cast<int>(kColourIds[i]), name);
            if (CWnd *box = GetDlgItem(static_cast<int>(kColourIds[i]))) box->ShowWindow(SW_SHOW);
        }
    }
    ShowRunState();
    return TRUE;
}

void CQzStpTstDlg::ShowRunState() {
    const bool running = Running();
    SetDlgItemText(IDC_STP_RUN, running ? zira::LoadAppString(IDS_STEP_TEST_STOP, "Stop")
                                        : zira::LoadAppString(IDS_STEP_TEST_START, "Start"));
    if (CWnd *cancel = GetDlgItem(IDCANCEL)) cancel->EnableWindow(running ? FALSE : TRUE);
}

void CQzStpTstDlg::StartOrStop() {
    if (Running()) {
        // Only asks the print to stop. The running state changes when the worker posts its end.
        std::atomic_ref<int>(m_run->stop).store(1);
        return;
    }
    if (!UpdateData(TRUE)) return;
    // The print holds the machine: refused while a task prints or starts, and no task starts
    // until it ends (the worker takes the print lock for its run).
    {
        // The guard is only a check and is released at the block's end, so the worker can take it
        // for the whole run.
        zira::DeviceActionGuard guard = m_device.GuardDeviceAction();
        if (!guard) return;
    }
    if (m_worker.joinable()) m_worker.join();
    m_colourMask = 0;
    for (int i = 0; i < 4; ++i)
        if (m_colourChecks[i]) m_colourMask |= 1u << i;
    m_run = std::make_shared<zira::StepTestRun>();
    m_run->running = 1;
    m_run->window = m_hWnd;
    m_settings.SetSettingInt("JT", "JETSTP", m_nozzles);
    // Stored back in tenths, truncated: a width of 2.5 is saved as 25.
    m_settings.SetSettingInt("JT", "TSTWIDTH", static_cast<int>(m_width * 10));
    m_settings.SetSettingInt("JT", "TSTLENGTH", static_cast<int>(m_length * 10));
    ShowRunState();
    std::shared_ptr<zira::StepTestRun> run = m_run;
    zira::DeviceOperations &device = m_device;
    const int nozzles = m_nozzles;
    const FLOAT width = m_width, length = m_length;
    const UINT32 mask = m_colourMask;
    // The worker gets copies of the values, so it never reads the dialog's members. If it cannot
    // take the guard, the result stays -1 and is reported as an error.
    m_worker = std::thread([run, &device, nozzles, width, length, mask] {
        int result = -1;
        {
            zira::DeviceActionGuard guard = device.GuardDeviceAction();
            if (guard)
                result =
                    device.PrintManager().PrintStpTest(nozzles, width, length, mask, &run->stop);
        }
        run->running = 0;
        // Posted: the dialog's thread may be waiting for this thread.
        if (HWND window = run->window.load())
            ::PostMessage(window, WM_STEP_TEST_DONE, 0, static_cast<LPARAM>(result));
    });
}

LRESULT CQzStpTstDlg::OnTestDone(WPARAM, LPARAM result) {
    // The worker has cleared its running flag before posting, so the join only waits for its last
    // steps.
    if (m_worker.joinable() && !Running()) m_worker.join();
    m_lastResult = static_cast<int>(result);
    ShowRunState();
    if (result < 0) {
        char text[32];
        std::snprintf(text, sizeof text, "Error:%d", static_cast<int>(result));
        AfxMessageBox(text, MB_OK);
    }
    return 0;
}

BOOL CQzStpTstDlg::TakeFactor() {
    if (!UpdateData(TRUE)) return FALSE;
    m_params.Param().axisTail108 = m_factor;
    // The factor is also written into the print manager's current parameters when there are any,
    // and the motion configuration is rebuilt from them.
    if (tag_PRINT_PARAM *live = m_device.PrintManager().GetCurrentParameter())
        live->axisTail108 = m_factor;
    m_device.PrintManager().UpdateMovConfig();
    m_changed = 1;
    return TRUE;
}

void CQzStpTstDlg::OnOK() {
    if (Running()) return;
    CDialog::OnOK();
}

void CQzStpTstDlg::OnCancel() {
    if (Running()) return;
    CDialog::OnCancel();
}

void CQzStpTstDlg::OnClose() {
    if (Running()) return;
    // Closing the window is treated as Cancel and is likewise refused while the test runs.
    CDialog::OnCancel();
}
