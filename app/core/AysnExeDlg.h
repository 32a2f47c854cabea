// CAysnExeDlg: the wait dialog of a long device operation. Its worker thread makes the device
// controller's call under the application's device-operation lock while the dialog keeps the
// user interface alive; OK or the close button stops the call. The worker only posts its end to
// the dialog and never shows anything, so the dialog can always wait for it; what the operator is
// told about the result is shown on the dialog's thread once the dialog has ended
// (RunDeviceOperationDialog).
#pragma once

#include "app/core/DeviceOperation.h"
#include "app/core/XPDialogEx.h"
#include "platform/String.h"

#include <atomic>
#include <memory>

class CZIRAApp;

namespace zira {
// What the worker and the dialog share; the worker keeps it alive when the dialog has gone.
struct DeviceOperationRun;
inline constexpr UINT kWmOperationDone = WM_APP + 0x284;
} // namespace zira

class ZIRA_EXPORT CAysnExeDlg : public CXPDialogEx {
    DECLARE_DYNAMIC(CAysnExeDlg)
public:
    // How long the operator's stop waits for the call to return before the dialog ends anyway
    // (the worker then ends by itself).
    static constexpr DWORD kStopWaitMs = 20000;

    explicit CAysnExeDlg(CWnd *parent = nullptr);
    ~CAysnExeDlg() override;

    // The code and, when textId is not 0, the wait text; 0.
    int SetOperation(INT32 code, UINT textId);
    // Asks the running call to stop and waits for it (serving this thread's messages meanwhile).
    void StopWorker();
    // Runs on the calling thread: takes the device-operation lock, sets the running flag, calls.
    void SetDevice(CZIRAApp &app) { m_app = &app; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnClose();
    LRESULT OnOperationDone(WPARAM, LPARAM);

    INT32 stopFlag = 0;
    INT32 detectOption = 0;
    INT32 operation = 0;
    UINT32 operationArg = 0;
    INT32 targetX = 0;
    INT32 targetY = 0;
    INT32 result = 0;
    FLOAT moveDistance = 0;
    std::shared_ptr<tag_MATERIAL_INFO> material; // the media measurement's record
    INT32 travel = 0;
    CString waitText;

    DECLARE_MESSAGE_MAP()

private:
    CZIRAApp &App() const;
    void TakeResult();

    CZIRAApp *m_app = nullptr;
    std::shared_ptr<zira::DeviceOperationRun> m_run;
    HANDLE m_worker = nullptr;
};

namespace zira {

// Runs the operation behind its wait dialog (modal on the calling thread, owned by parent) and
// then tells the operator what the rules say about its result: nothing after a stop or for
// operation 1's result 0; string 51787 for a result 0 of operations 2 to 12; the error code of a
// negative result. The media measurement's result is its caller's to tell.
ZIRA_EXPORT DeviceOperationResult RunDeviceOperationDialog(CWnd *parent, CZIRAApp &app,
                                                           const DeviceOperation &operation);
// The same as told after the dialog: whether and what to show for a result.
ZIRA_EXPORT CString DeviceOperationMessage(INT32 code, INT32 result, bool *refusal);

} // namespace zira
