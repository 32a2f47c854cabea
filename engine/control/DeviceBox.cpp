/*
 * Shows a device message box and returns its answer, or timedOut. A thread with a main window
 * shows the box directly. Any other thread runs it on a new thread and waits at most
 * kDeviceBoxWaitMs, so device code can go on when nobody answers.
 */
#include "engine/control/detail/GrayState.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "platform/MessageBox.h"
#include "platform/Sync.h"
#include "platform/Thread.h"

#include <memory>
#include <string>

namespace ktx::detail {

namespace {

// An empty caption makes ShowBox use AfxMessageBox.
struct BoxJob {
    std::string text;
    std::string caption;
    UINT type;
    int answer = 0;
};

DWORD WINAPI ShowBox(LPVOID parameter) {
    // The thread owns the heap shared_ptr. The job therefore outlives a timed-out DeviceBox, so a
    // late answer still writes to a live object.
    std::unique_ptr<std::shared_ptr<BoxJob>> job(static_cast<std::shared_ptr<BoxJob> *>(parameter));
    BoxJob &j = **job;
    j.answer = j.caption.empty() ? AfxMessageBox(j.text.c_str(), j.type)
                                 : MessageBox(nullptr, j.text.c_str(), j.caption.c_str(), j.type);
    return 0;
}

} // namespace

int DeviceBox(const char *text, const char *caption, UINT type, int timedOut) {
    // A thread with an application window runs its own message loop: the box is modal there.
    if (CWinThread *thread = AfxGetThread(); thread && thread->m_pMainWnd)
        return caption ? MessageBox(nullptr, text, caption, type) : AfxMessageBox(text, type);
    auto job = std::make_shared<BoxJob>();
    job->text = text;
    job->caption = caption ? caption : "";
    job->type = type;
    // Deleted here only when the thread was not created; otherwise ShowBox frees it.
    auto *parameter = new std::shared_ptr<BoxJob>(job);
    HANDLE shower = CreateThread(nullptr, 0, ShowBox, parameter, 0, nullptr);
    if (!shower) {
        delete parameter;
        SYS_ErrorTrace(0, ("message box not shown: " + job->text).c_str());
        return timedOut;
    }
    const DWORD waited = WaitForSingleObject(shower, kDeviceBoxWaitMs);
    CloseHandle(shower);
    if (waited == WAIT_OBJECT_0) return job->answer;
    SYS_ErrorTrace(0, ("message box not answered in time, going on: " + job->text).c_str());
    return timedOut;
}

} // namespace ktx::detail
