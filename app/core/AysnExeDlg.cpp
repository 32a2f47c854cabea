/*
 * Runs one long device operation on a worker thread while a modal wait dialog keeps the
 * user-interface thread serving messages. OnInitDialog copies the dialog's operation fields, the
 * application's device, its device-operation lock and its running flag into a shared
 * DeviceOperationRun, then starts the worker. The worker makes the call under that lock and,
 * unless a stop was asked, posts kWmOperationDone; the dialog then joins it, takes the result and
 * ends with IDOK. OK or the close button set the stop word and wait at most kStopWaitMs.
 * RunDeviceOperationDialog afterwards shows what DeviceOperationMessage picks.
 */
#include "app/core/AysnExeDlg.h"

#include "app/core/AppStrings.h"
#include "app/core/MsgBoxDlg.h"
#include "app/core/PumpingWait.h"
#include "app/core/ZIRAApp.h"
#include "app/res/MainRes.h"
#include "platform/MessageBox.h"
#include "platform/Clock.h"
#include "platform/Thread.h"

namespace zira {

// Both the dialog and the worker hold a shared_ptr to this record, so it lives until the later of
// the two lets go; stop is a plain int because its address goes to the controller call.
struct DeviceOperationRun {
    CKeObj *device = nullptr;
    CCriticalSection *lock = nullptr;
    std::atomic<INT32> *running = nullptr;
    DeviceOperation op;
    int stop = 0; // the device controller's abort word (read and written atomically)
    std::atomic<INT32> result{0};
    std::atomic<HWND> notify{nullptr};
};

namespace {

DWORD WINAPI DeviceOperationThread(LPVOID parameter) {
    // The parameter is a heap-allocated shared_ptr made only for this thread: copying it and
    // deleting the original hands its reference to the worker.
    auto *held = static_cast<std::shared_ptr<DeviceOperationRun> *>(parameter);
    const std::shared_ptr<DeviceOperationRun> run = *held;
    delete held;
    run->lock->Lock();
    *run->running = 1;
    run->result = 0;
    run->result = CallDeviceOperation(*run->device, run->op, &run->stop);
    *run->running = 0;
    run->lock->Unlock();
    // After a stop the dialog is already ending through StopWorker, so no message is posted;
    // notify is also null once the dialog has cleared it.
    if (std::atomic_ref<int>(run->stop).load() == 0)
        if (HWND window = run->notify.load()) ::PostMessage(window, kWmOperationDone, 0, 0);
    return 0;
}

} // namespace

// Example: code 5 with result 0 gives the refusal string with *refusal true; code 1 with -3 gives
// "Failed to Detect Thickness.ErrorCode=-3"; code 7 with -3 gives "ErrorCode=-3"; a positive
// result gives an empty text.
CString DeviceOperationMessage(INT32 code, INT32 result, bool *refusal) {
    *refusal = false;
    CString text;
    if (result == 0 && code >= 2 && code <= 12) {
        *refusal = true;
        return LoadAppString(IDS_OP_REFUSED, text::kOperationRefused);
    }
    if (result < 0)
        text.Format(code == 1 ? "Failed to Detect Thickness.ErrorCode=%d" : "ErrorCode=%d", result);
    return text;
}

DeviceOperationResult RunDeviceOperationDialog(CWnd *parent, CZIRAApp &app,
                                               const DeviceOperation &op) {
    CAysnExeDlg dialog(parent);
    dialog.SetDevice(app);
    dialog.SetOperation(op.code, op.textId);
    dialog.detectOption = op.detectOption;
    dialog.operationArg = op.argument;
    dialog.targetX = op.targetX;
    dialog.targetY = op.targetY;
    dialog.moveDistance = op.moveDistance;
    dialog.material = op.material;
    dialog.travel = op.travel;
    dialog.DoModal();
    DeviceOperationResult r;
    r.result = dialog.result;
    r.stopFlag = dialog.stopFlag;
    // A stopped run and codes outside 1..12 get no message here.
    if (r.stopFlag == 0 && op.code >= 1 && op.code <= 12) {
        bool refusal = false;
        const CString text = DeviceOperationMessage(op.code, r.result, &refusal);
        if (refusal)
            ShowMsgBox(IDS_OP_REFUSED, MB_OK);
        else if (!text.IsEmpty())
            AfxMessageBox(text, MB_OK);
    }
    return r;
}

} // namespace zira

IMPLEMENT_DYNAMIC(CAysnExeDlg, CXPDialogEx)

BEGIN_MESSAGE_MAP(CAysnExeDlg, CXPDialogEx)
ON_WM_CLOSE()
ON_MESSAGE(zira::kWmOperationDone, OnOperationDone)
END_MESSAGE_MAP()

CAysnExeDlg::CAysnExeDlg(CWnd *parent) : CXPDialogEx(IDD_ASYNC_EXEC, parent) {}

// A worker still running after a timed-out stop finds notify null and posts nothing to this
// window; its handle is closed without waiting.
CAysnExeDlg::~CAysnExeDlg() {
    if (m_run) m_run->notify = nullptr;
    if (m_worker) ::CloseHandle(m_worker);
}

CZIRAApp &CAysnExeDlg::App() const {
    return m_app ? *m_app : *CZIRAApp::Current();
}

int CAysnExeDlg::SetOperation(INT32 code, UINT textId) {
    operation = code;
    if (textId != 0) waitText = zira::LoadAppString(textId, "");
    return 0;
}

BOOL CAysnExeDlg::OnInitDialog() {
    SetIconText(nullptr, zira::LoadAppString(IDS_WAIT_TITLE, "Please wait"), 0xFFFFFF);
    CXPDialogEx::OnInitDialog();
    stopFlag = 0;
    // With operation 0 no worker starts: the dialog only waits for OK or close, and StopWorker
    // returns at once.
    if (operation != 0) {
        CZIRAApp &app = App();
        m_run = std::make_shared<zira::DeviceOperationRun>();
        m_run->device = &app.m_ktx;
        m_run->lock = &app.m_deviceOpLock;
        m_run->running = &app.m_deviceOpRunning;
        m_run->op.code = operation;
        m_run->op.detectOption = detectOption;
        m_run->op.argument = operationArg;
        m_run->op.targetX = targetX;
        m_run->op.targetY = targetY;
        m_run->op.moveDistance = moveDistance;
        m_run->op.material = material;
        m_run->op.travel = travel;
        m_run->notify = m_hWnd;
        m_worker = ::CreateThread(nullptr, 0, zira::DeviceOperationThread,
                                  new std::shared_ptr<zira::DeviceOperationRun>(m_run), 0, nullptr);
    }
    SetDlgItemText(IDC_WAIT_TEXT, waitText);
    return TRUE;
}

void CAysnExeDlg::TakeResult() {
    if (m_run) result = m_run->result;
}

void CAysnExeDlg::StopWorker() {
    if (!m_worker) return;
    stopFlag = 1;
    // The stop word is set and notify cleared before waiting; after the 20-second wait the handle
    // is closed even if the worker goes on.
    std::atomic_ref<int>(m_run->stop).store(1);
    m_run->notify = nullptr;
    zira::WaitPumping(m_worker, kStopWaitMs);
    TakeResult();
    ::CloseHandle(m_worker);
    m_worker = nullptr;
}

LRESULT CAysnExeDlg::OnOperationDone(WPARAM, LPARAM) {
    // The worker has left the call: it posts this as its last act.
    if (m_worker) {
        ::WaitForSingleObject(m_worker, INFINITE);
        ::CloseHandle(m_worker);
        m_worker = nullptr;
    }
    TakeResult();
    EndDialog(IDOK);
    return 0;
}

void CAysnExeDlg::OnOK() {
    StopWorker();
    CXPDialogEx::OnOK();
}

void CAysnExeDlg::OnClose() {
    StopWorker();
    EndDialog(IDCANCEL);
}
