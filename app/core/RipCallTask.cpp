// Jobs a RIP starts directly: the task of a RIP-call request, from the network receiver or the
// automation object, started at once (never queued); the request memory of the automation's
// StartPrint; the network receiver's start and stop.
#include "app/core/Automation.h"
#include "app/core/AppLog.h"
#include "app/core/NetPrintThread.h"
#include "app/core/PrintRecordFile.h"
#include "app/core/PrtModeWords.h"
#include "app/core/RecordField.h"
#include "app/core/RipCallRequest.h"
#include "app/core/RipCallTask.h"
#include "app/core/RipRasterWait.h"
#include "app/core/RunningRipJob.h"
#include "app/core/TaskParamWords.h"
#include "app/core/UiThread.h"
#include "app/core/ZIRAApp.h"
#include "app/res/TextIds.h"
#include "imgsrc/PrtImageInfo.h"
#include "platform/FileMapping.h"
#include "platform/MessageBox.h"
#include "platform/Time.h"
#include "platform/ui/WinUser.h"
#include "records/Units.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <optional>
#include <string>

namespace zira {

// A count from a figure of the settings: nothing below 0, and nothing beyond any pass count, so
// that a damaged mode or resolution cannot overflow the conversion.
INT64 Count(double figure) {
    if (!(figure > 0)) return 0;
    return static_cast<INT64>(std::min(figure, 1e6));
}

namespace {

// Why a job's spool has no room: the session folder that holds it, with what that has free.
Notice SpoolWithoutRoom(const std::string &spoolPath) {
    const std::string folder = std::filesystem::path(spoolPath).parent_path().string();
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(folder, error);
    const std::string free = error ? "an unknown number of" : std::to_string(space.available);
    const std::string takes = std::to_string(SPOOL_MAPPING_SIZE);
    return {"the session folder " + folder + " has no room for the spool (" + free +
                " bytes free, the spool takes " + takes + ")",
            IDS_RIP_WHY_SPOOL_FULL,
            {folder, error ? "?" : free, takes}};
}

// Why the spool did not begin a job, from the error it left.
Notice SpoolRefusal(const NetSpool &spool, DWORD error) {
    if (error == ERROR_DISK_FULL) return SpoolWithoutRoom(spool.Path());
    if (error == ERROR_SHARING_VIOLATION)
        return {"the print side still reads the previous job from the spool",
                IDS_RIP_WHY_SPOOL_READ};
    const std::string code = std::to_string(error);
    return {"the spool cannot begin it (error " + code + ")", IDS_RIP_WHY_SPOOL_ERROR, {code}};
}

} // namespace

UINT32 RipCallPassCount(const tag_RIPCALL_REQUEST &request, FLOAT printerYDpi,
                        const tag_PRTMODE_PARAM *mode, UINT32 *varnishPasses, UINT32 *curePasses) {
    INT64 v = printerYDpi > 0 ? Count((double(request.yDpi) + 100) / printerYDpi) : 0;
    if (mode) {
        const auto word = [mode](size_t at) { return RecordWord<INT32>(*mode, at); };
        const INT64 m = (request.xDpi > 500 && word(pmc::kDoubleWideX) != 0) ? 2 : 1;
        if (word(pmc::kFixedPassCount) == 0) {
            v = Count(double(v) * double(m) * double(RecordWord<FLOAT>(*mode, pmc::kPassFactor)) +
                      0.1) *
                word(pmc::kPassMultiplier);
            if (varnishPasses) *varnishPasses = static_cast<UINT32>(word(pmc::kVarnishPasses));
            if (curePasses) *curePasses = static_cast<UINT32>(word(pmc::kCurePasses));
        } else {
            v = word(pmc::kFixedPassCount);
        }
    }
    return static_cast<UINT32>(v);
}

} // namespace zira

std::optional<zira::Notice> CZIRAApp::RipCallRefusal(const tag_RIPCALL_REQUEST &request) const {
    if (!zira::ValidRipCallRequest(request))
        return zira::Notice{"the request's raster is not valid", IDS_RIP_WHY_INVALID};
    if (m_printing || m_startingTask)
        return zira::Notice{"a task is printing", IDS_RIP_WHY_PRINTING};
    if (m_ripCallWaiting)
        return zira::Notice{"another RIP job waits for its raster", IDS_RIP_WHY_WAITING};
    if (!m_paramsLoaded || !m_ripPrintMode || !(m_param.yDpi > 0))
        return zira::Notice{"the printer's settings are not loaded", IDS_RIP_WHY_NOT_LOADED};
    return std::nullopt;
}

bool CZIRAApp::RipCallBusy() {
    // The print manager, too, may still be ending the last task after its end was handled.
    return m_printing || m_startingTask || m_deviceOpRunning || m_ripCallWaiting ||
           m_ktx.GetPrintStatus() != ktx::kPrintIdle;
}

BOOL CZIRAApp::RefuseRipCall(const tag_RIPCALL_REQUEST &request, const zira::Notice &refusal) {
    const bool withOrigin = request.signature == zira::kRipCallWithOrigin;
    const UINT32 id = withOrigin ? request.taskId : GetNextTaskID();
    // Logged as the receiver's own messages are: a RIP that hears nothing back (a request
    // without its id) leaves the log as the only trace of it.
    Tell({"RIP job " + std::to_string(id) + " refused: " + refusal.log,
          IDS_RIP_REFUSED,
          {std::to_string(id), zira::ScreenText(refusal).GetString()}});
    ReportRefusedRipCall(request);
    return FALSE;
}

void CZIRAApp::ReportRefusedRipCall(const tag_RIPCALL_REQUEST &request) {
    // A RIP that gave the id itself hears of it as an aborted job.
    if (request.signature == zira::kRipCallWithOrigin) ReportPrintResult(2, request.taskId, 4);
}

std::unique_ptr<tag_PRINT_TASKITEM> CZIRAApp::BuildRipCallTask(const tag_RIPCALL_REQUEST &request) {
    const bool withOrigin = request.signature == zira::kRipCallWithOrigin;
    const tag_PRINT_PARAM &p = m_param;
    auto task = std::make_unique<tag_PRINT_TASKITEM>();
    tag_PRINT_TASKITEM *t = task.get();
    std::memset(t, 0, sizeof *t);
    t->taskId = GetNextTaskID();
    t->taskFlags = 0x8000;
    t->imageInfo = request;
    t->layerValuesFromTask = 1;
    t->layerCount = 1;
    t->layers[0].sourceKind = 0;
    if (request.width > 0)
        t->imageInfo.bitsPerPixel = static_cast<UINT32>(zira::RipCallBitsPerPixel(request));
    const tag_PrintHeadCfg *header = m_headCfgMan.GetHeader();
    const INT32 capacity =
        INT32(t->imageInfo.bitsPerPixel) > 1 ? header->grayFireFrequency : header->maxFireFrequency;
    const double limit = double(capacity) * p.xDpi / request.xDpi;
    t->frequencyLimit = limit > 0 ? static_cast<UINT32>(std::min(limit, 4e9)) : 0;
    std::snprintf(t->taskName, sizeof t->taskName, "RIP CALL");
    if (withOrigin) {
        t->taskId = request.taskId;
        t->originX = static_cast<FLOAT>(request.originX / 10.0);
        t->originY = static_cast<FLOAT>(request.originY / 10.0);
    } else {
        t->originX = p.printOriginX;
        t->originY = p.printOriginY;
        CommitTaskID(t->taskId);
    }
    t->xResolution = p.xDpi;
    t->yResolution = p.yDpi;
    t->scale1140 = t->scale1144 = 1.0f;
    zira::SetTaskFrameMarks(*t, p);
    zira::SetTaskAdjustWords(*t, p);
    t->cropRight = static_cast<FLOAT>(ktx::DotsToMm(request.width, request.xDpi));
    t->cropBottom =
        static_cast<FLOAT>(ktx::DotsToMm(static_cast<INT32>(request.lines), request.yDpi));
    t->copiesAcross = t->copiesAlong = 1.0f;
    t->printMode = m_ripPrintMode;
    t->passCount =
        zira::RipCallPassCount(request, p.yDpi, m_ripPrintMode, &t->varnishPasses, &t->curePasses);
    t->taskFlags |= (static_cast<UINT32>(p.xSpeedLevel) & 7u) << 17;
    return task;
}

BOOL CZIRAApp::StartRipCallTask(const zira::RipJob &job) {
    const tag_RIPCALL_REQUEST &request = job.request;
    if (const auto refusal = RipCallRefusal(request)) return RefuseRipCall(request, *refusal);
    std::unique_ptr<tag_PRINT_TASKITEM> task = BuildRipCallTask(request);
    tag_PRINT_TASKITEM *t = task.get();
    m_ripCallStarted = 1;
    // A fault of an earlier job of the receiver is no longer this job's.
    TakeRipCallFault();

    // The spool job begins only now that the job is taken, right before the print side may open
    // it: a refused job leaves a spool that may still be read untouched.
    // The print side reads the spool's first 48 bytes as the header of the system's raster
    // format; the id-and-origin signature means nothing to it (it would take the job for
    // another layout), so the spool's copy carries the raster format's own.
    tag_RIPCALL_REQUEST spoolHeader = request;
    if (request.signature == zira::kRipCallWithOrigin) spoolHeader.signature = PRT_FILE_SIGNATURE;
    const BOOL spooled = job.spool ? job.spool->BeginSpoolJob(spoolHeader) : TRUE;
    const DWORD spoolError = spooled ? 0 : GetLastError();
    const BOOL started = spooled && StartPrintTask(t, FALSE);
    if (!started) {
        RecordUnstartedRipCall(*t);
        if (!spooled) {
            // The spool did not take the job (the session folder has not its room, or the print
            // side still reads the previous job): refused, with why. The print manager was not
            // handed it, so its last start's result is another task's.
            const std::string id = std::to_string(t->taskId);
            const zira::Notice why = zira::SpoolRefusal(*job.spool, spoolError);
            Tell({"RIP job " + id + " refused: " + why.log,
                  IDS_RIP_REFUSED,
                  {id, zira::ScreenText(why).GetString()}});
        } else {
            // Told with the print manager's reason and code: the sender only sees its
            // connection reset.
            const int result = TaskStartResult();
            const std::string code = std::to_string(result);
            const std::string reason = result < 0 ? ": " + m_ktx.TaskRefusal(result) : "";
            TellRipCallAborted(t->taskId,
                               {"the print manager did not start it" + reason + " (" + code + ")",
                                IDS_RIP_WHY_NOT_STARTED,
                                {code}});
        }
        ReportPrintResult(2, t->taskId, 4);
        return FALSE;
    }
    // The receiver's job is followed to its end, which the receiver waits for.
    m_ripCallFromNet = job.spool && m_netReceiver && job.spool == &m_netReceiver->Spool();
    // Kept until the task's end message has been handled.
    m_ripCallTask = std::move(task);
    KeepRunningRipJob();
    ReportPrintResult(2, t->taskId, 0);
    return TRUE;
}

BOOL CZIRAApp::StartAutomationRipCall(const zira::RipJob &job) {
    if (const auto refusal = RipCallRefusal(job.request))
        return RefuseRipCall(job.request, *refusal);
    // The RIP may fill the spool after its call: the job waits for it on a worker, and the call
    // is answered at once.
    m_waitingJob = job;
    m_ripCallWaiting = true;
    if (!m_rasterWait) m_rasterWait = std::make_unique<zira::RipRasterWait>();
    m_rasterWait->Start(SPOOL_MAPPING_NAME, StallTimeoutMs(), [this](bool arrived) {
        zira::PostToUiThread([this, arrived] { OnRipCallRasterWaited(arrived); });
    });
    return TRUE;
}

void CZIRAApp::OnRipCallRasterWaited(bool arrived) {
    if (!m_ripCallWaiting || !m_waitingJob) return;
    m_ripCallWaiting = false;
    const zira::RipJob job = *std::exchange(m_waitingJob, std::nullopt);
    if (arrived) {
        if (!StartRipCallTask(job)) return;
        // The RIP fills the spool as it prints: a raster that stops coming ends the job.
        m_ripCallFromAutomation = true;
        m_rasterWait->Watch(SPOOL_MAPPING_NAME, StallTimeoutMs(),
                            [this](const zira::Notice &why) { FailRipCall(why); });
        return;
    }
    const std::string seconds = std::to_string(StallTimeoutMs() / 1000);
    AbortUnstartedRipCall(
        job.request,
        {"its raster did not arrive within " + seconds + " s", IDS_RIP_WHY_NO_RASTER, {seconds}});
}

BOOL CZIRAApp::AbortWaitingRipCall() {
    if (!m_ripCallWaiting) return FALSE;
    if (AskQuestion(IDS_ASK_STOP_QUEUE) != IDYES || !m_ripCallWaiting) return FALSE;
    if (m_rasterWait) m_rasterWait->Cancel();
    m_ripCallWaiting = false;
    const zira::RipJob job = *std::exchange(m_waitingJob, std::nullopt);
    AbortUnstartedRipCall(job.request,
                          {"stopped while it waited for its raster", IDS_RIP_WHY_STOPPED_WAITING});
    return TRUE;
}

void CZIRAApp::AbortUnstartedRipCall(const tag_RIPCALL_REQUEST &request, const zira::Notice &why) {
    std::unique_ptr<tag_PRINT_TASKITEM> task = BuildRipCallTask(request);
    RecordUnstartedRipCall(*task);
    TellRipCallAborted(task->taskId, why);
    ReportPrintResult(2, task->taskId, 4);
}

void CZIRAApp::RecordUnstartedRipCall(const tag_PRINT_TASKITEM &task) {
    // Its own record: the running record may belong to a job that prints meanwhile.
    tag_PRINT_RECORD record;
    std::memset(&record, 0, sizeof record);
    std::memcpy(&record.task, &task, sizeof record.task);
    GetLocalTime(&record.startTime);
    record.endTime = record.startTime;
    record.result = zira::kRecordFailed;
    if (m_printScreen) m_printScreen->AddPrintRecord(record);
}

void CZIRAApp::TellRipCallAborted(UINT32 taskId, const zira::Notice &why) {
    Tell({"RIP job " + std::to_string(taskId) + " aborted: " + why.log,
          IDS_RIP_ABORTED,
          {std::to_string(taskId), zira::ScreenText(why).GetString()}});
}

void CZIRAApp::Tell(const zira::Notice &notice) {
    zira::Log(notice.log);
    ShowStatusMessage(1, 1, zira::ScreenText(notice));
}

void CZIRAApp::TellLater(const zira::Notice &notice) {
    zira::Log(notice.log);
    zira::PostToUiThread([this, notice] { ShowStatusMessage(1, 1, zira::ScreenText(notice)); });
}

int CZIRAApp::StallTimeoutMs() {
    return std::max(1000, static_cast<int>(GetProfileInt("NET", "StallTimeoutMs", 60000)));
}

void CZIRAApp::FailRipCall(const zira::Notice &why) {
    {
        std::lock_guard guard(m_ripFaultLock);
        m_ripCallFault = why;
    }
    zira::PostToUiThread([this] {
        // Unless it has ended meanwhile: a later job's start took the fault away.
        bool stop;
        {
            std::lock_guard guard(m_ripFaultLock);
            stop = !m_ripCallFault.log.empty();
        }
        if (stop && (m_ripCallFromNet || m_ripCallFromAutomation) && m_printing) m_ktx.StopPrint();
    });
}

zira::Notice CZIRAApp::TakeRipCallFault() {
    std::lock_guard guard(m_ripFaultLock);
    return std::exchange(m_ripCallFault, zira::Notice());
}

zira::Notice CZIRAApp::EndRipCallFault() {
    zira::Notice fault = TakeRipCallFault();
    if (!m_ripCallFromAutomation) return fault;
    m_ripCallFromAutomation = false;
    if (m_rasterWait) m_rasterWait->Cancel();
    // The print side ends at the end of what its producer wrote: a RIP that finished short
    // printed only part of its job.
    const zira::SpoolProgress p = zira::ReadSpoolProgress(SPOOL_MAPPING_NAME);
    if (fault.log.empty() && p.mapped && p.finished && p.total > p.written && p.written >= 48) {
        const std::string written = std::to_string(p.written - 48);
        const std::string total = std::to_string(p.total - 48);
        fault = {"its RIP ended the raster after " + written + " of " + total + " bytes",
                 IDS_RIP_WHY_RIP_SHORT,
                 {written, total}};
    }
    return fault;
}

void CZIRAApp::EndNetRipCall(bool printed) {
    if (!m_ripCallFromNet) return;
    m_ripCallFromNet = false;
    if (m_netReceiver) m_netReceiver->JobEnded(printed);
}

void CZIRAApp::KeepRunningRipJob() {
    if (zira::KeepRunningRipJob(DataFolder(), m_printRecord)) return;
    // Told once per job: the job prints on, but a kill would leave no trace of it.
    if (m_runningJobToldFor == m_printRecord.task.taskId + UINT64{1}) return;
    m_runningJobToldFor = m_printRecord.task.taskId + UINT64{1};
    TellWriteFailure("the running RIP job's record", zira::RunningRipJobPath(DataFolder()));
}

void CZIRAApp::RecordInterruptedRipJob() {
    std::string error;
    std::optional<tag_PRINT_RECORD> kept = zira::TakeRunningRipJob(DataFolder(), &error);
    if (!error.empty()) Tell({error, IDS_FILE_REFUSED, {zira::RunningRipJobPath(DataFolder())}});
    if (!kept) return;
    tag_PRINT_RECORD &record = *kept;
    record.result = zira::kRecordFailed | zira::kRecordInterrupted;
    GetLocalTime(&record.endTime);
    if (m_printScreen)
        m_printScreen->AddPrintRecord(record);
    else if (!zira::AppendPrintRecord(DataFolder(), record))
        TellWriteFailure("the print record", zira::PrintRecordPath(DataFolder()));
    char text[160];
    std::snprintf(text, sizeof text,
                  "RIP job %u was interrupted when the program ended (pass %u of %u): recorded "
                  "as failed",
                  record.task.taskId, record.passesPrinted, record.totalPasses);
    Tell({text,
          IDS_RIP_INTERRUPTED,
          {std::to_string(record.task.taskId), std::to_string(record.passesPrinted),
           std::to_string(record.totalPasses)}});
    ReportPrintResult(2, record.task.taskId, 4);
}

BOOL CZIRAApp::ReadRipCallRequest(tag_RIPCALL_REQUEST *request) {
    if (!request) return FALSE;
    HANDLE mapping = OpenFileMapping(FILE_MAP_READ, FALSE, zira::kRipCallRequestMemory);
    const void *view =
        mapping ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof *request) : nullptr;
    if (!view) {
        // The RIP answered FALSE alone cannot tell a missing request from one its creator no
        // longer holds (a file left over counts as absent): the log and the strip say which.
        const std::string path = plat::MappingPath(zira::kRipCallRequestMemory);
        std::error_code ignored;
        zira::Notice told{"RIP job refused: ", 0, {path}};
        if (mapping) {
            told.log += "the request memory " + path + " is smaller than a request";
            told.textId = IDS_RIP_REQUEST_SMALL;
        } else if (!path.empty() && std::filesystem::exists(path, ignored)) {
            told.log += "the request memory " + path +
                        " is not held by its creator (it must stay open with an exclusive lock "
                        "while ZIRA reads it)";
            told.textId = IDS_RIP_REQUEST_NOT_HELD;
        } else {
            told.log += "there is no request memory " + (path.empty() ? "" : path + " ") +
                        "(the RIP creates it before it calls StartPrint)";
            told.textId = IDS_RIP_NO_REQUEST;
        }
        Tell(told);
        if (mapping) CloseHandle(mapping);
        return FALSE;
    }
    std::memcpy(request, view, sizeof *request);
    UnmapViewOfFile(view);
    CloseHandle(mapping);
    return TRUE;
}

void CZIRAApp::FreeEndedRipCallTask(const tag_PRINT_TASKITEM *task) {
    if (task && task == m_ripCallTask.get() && m_currentTask != task) m_ripCallTask.reset();
}

BOOL CZIRAApp::StartNetReceiver(const std::function<LRESULT(const zira::RipJob &)> &job) {
    StopNetReceiver();
    zira::NetReceiverSettings settings;
    settings.port = static_cast<int>(GetProfileInt("NET", "Port", 9100));
    settings.listen = GetProfileString("NET", "Listen", "0.0.0.0").GetString();
    settings.allow = GetProfileString("NET", "Allow", "").GetString();
    settings.requestTimeoutMs = static_cast<int>(GetProfileInt("NET", "RequestTimeoutMs", 10000));
    settings.stallTimeoutMs = StallTimeoutMs();
    // From the receiver's thread.
    auto message = [this](const zira::Notice &notice) { TellLater(notice); };
    auto fault = [this](const zira::Notice &why) { FailRipCall(why); };
    // A printer that is not initialised would take a RIP's job only to end it aborted, while the
    // sender, having sent it all, took it for printed: its connection is refused instead.
    auto ready = [this] { return m_printerInitialised.load() != 0; };
    // A job the receiver refused itself (its sender sent no raster) is reported as any refused
    // job is; the receiver tells such refusals summed up.
    auto refused = [this](const tag_RIPCALL_REQUEST &request) {
        zira::PostToUiThread([this, request] { ReportRefusedRipCall(request); });
    };
    m_netReceiver = std::make_unique<zira::NetPrintThread>(settings, job, message, fault,
                                                           std::move(ready), std::move(refused));
    if (m_netReceiver->Start()) return TRUE;
    m_netReceiver.reset();
    return FALSE;
}

void CZIRAApp::StopNetReceiver() {
    if (!m_netReceiver) return;
    // A job that waits for its answer from this thread is answered while the receiver ends.
    m_netReceiver->Stop([] {
        MSG msg;
        PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    });
    m_netReceiver.reset();
}

BOOL CZIRAApp::CreateAutomationObject() {
    if (m_automation) return TRUE;
    std::string error;
    // From the service's thread: the strip is the user-interface thread's.
    auto tell = [this](const zira::Notice &notice) { TellLater(notice); };
    m_automation = zira::AutomationService::Create(this, &error, tell);
    if (m_automation) return TRUE;
    Tell({"Automation is off: the session bus cannot be used (" + error + ")", IDS_AUTO_OFF});
    return FALSE;
}

void CZIRAApp::ReleaseAutomationObject() {
    m_automation.reset();
}

namespace zira {

LRESULT StartRipCallTask(CZIRAApp &app, const RipJob &job) {
    // A valid job waits while the printer is busy; an invalid one is refused at once.
    if (ValidRipCallRequest(job.request) && app.RipCallBusy()) return kNetJobBusy;
    return app.StartRipCallTask(job) ? kNetJobStarted : kNetJobRefused;
}

} // namespace zira
