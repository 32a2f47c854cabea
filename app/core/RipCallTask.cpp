// Jobs a RIP starts directly: the task of a RIP-call request, from the network receiver or the
// automation object, started at once (never queued); the request memory of the automation's
// StartPrint; the network receiver's start and stop.
#include "app/core/Automation.h"
#include "app/core/NetPrintThread.h"
#include "app/core/RipCallRequest.h"
#include "app/core/RipCallTask.h"
#include "app/core/TaskParamWords.h"
#include "app/core/UiThread.h"
#include "app/core/ZIRAApp.h"
#include "imgsrc/PrtImageInfo.h"
#include "platform/FileMapping.h"
#include "platform/ui/WinUser.h"
#include "records/Units.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Word `index` of the print-mode record, as integer or as float.
INT32 ModeInt(const tag_PRTMODE_PARAM &mode, size_t index) {
    INT32 value;
    std::memcpy(&value, reinterpret_cast<const BYTE *>(&mode) + index * 4, 4);
    return value;
}
FLOAT ModeFloat(const tag_PRTMODE_PARAM &mode, size_t index) {
    FLOAT value;
    std::memcpy(&value, reinterpret_cast<const BYTE *>(&mode) + index * 4, 4);
    return value;
}

} // namespace

namespace zira {

// A count from a figure of the settings: nothing below 0, and nothing beyond any pass count, so
// that a damaged mode or resolution cannot overflow the conversion.
INT64 Count(double figure) {
    if (!(figure > 0)) return 0;
    return static_cast<INT64>(std::min(figure, 1e6));
}

UINT32 RipCallPassCount(const tag_RIPCALL_REQUEST &request, FLOAT printerYDpi,
                        const tag_PRTMODE_PARAM *mode, UINT32 *varnishPasses, UINT32 *curePasses) {
    INT64 v = printerYDpi > 0 ? Count((double(request.yDpi) + 100) / printerYDpi) : 0;
    if (mode) {
        const INT64 m = (request.xDpi > 500 && ModeInt(*mode, 16) != 0) ? 2 : 1;
        if (ModeInt(*mode, 3) == 0) {
            v = Count(double(v) * double(m) * double(ModeFloat(*mode, 9)) + 0.1) *
                ModeInt(*mode, 8);
            if (varnishPasses) *varnishPasses = static_cast<UINT32>(ModeInt(*mode, 22));
            if (curePasses) *curePasses = static_cast<UINT32>(ModeInt(*mode, 23));
        } else {
            v = ModeInt(*mode, 3);
        }
    }
    return static_cast<UINT32>(v);
}

} // namespace zira

BOOL CZIRAApp::StartRipCallTask(const tag_RIPCALL_REQUEST &request, zira::NetSpool *spool) {
    const bool withOrigin = request.signature == zira::kRipCallWithOrigin;
    const UINT32 id = withOrigin ? request.taskId : GetNextTaskID();
    // A request the RIP got wrong, a print under way or no print mode yet: the RIP hears of it as
    // an aborted job when it gave the id itself.
    const char *refusal = nullptr;
    if (!zira::ValidRipCallRequest(request))
        refusal = "the request's raster is not valid";
    else if (m_printing || m_startingTask)
        refusal = "a task is printing";
    else if (!m_paramsLoaded || !m_ripPrintMode || !(m_param.yDpi > 0))
        refusal = "the printer's settings are not loaded";
    if (refusal) {
        char text[160];
        std::snprintf(text, sizeof text, "RIP job %u refused: %s", id, refusal);
        // Logged as the receiver's own messages are: a RIP that hears nothing back (a request
        // without its id) leaves the log as the only trace of it.
        std::fprintf(stderr, "ZIRA: %s\n", text);
        ShowStatusMessage(1, 1, text);
        if (withOrigin) ReportPrintResult(2, id, 4);
        return FALSE;
    }

    const tag_PRINT_PARAM &p = m_param;
    auto task = std::make_unique<tag_PRINT_TASKITEM>();
    tag_PRINT_TASKITEM *t = task.get();
    std::memset(t, 0, sizeof *t);
    t->taskId = GetNextTaskID();
    t->taskFlags = 0x8000;
    static_assert(sizeof t->imageInfo == sizeof request);
    std::memcpy(t->imageInfo, &request, sizeof request);
    t->layerValuesFromTask = 1;
    t->layerCount = 1;
    t->layers[0].sourceKind = 0;
    if (request.width > 0) t->imageInfo[9] = static_cast<INT32>(zira::RipCallBitsPerPixel(request));
    const tag_PrintHeadCfg *header = m_headCfgMan.GetHeader();
    const INT32 capacity =
        t->imageInfo[9] > 1 ? header->grayFireFrequency : header->maxFireFrequency;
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
    m_ripCallStarted = 1;

    // The spool job begins only now that the job is taken, right before the print side may open
    // it: a refused job leaves a spool that may still be read untouched.
    // The print side reads the spool's first 48 bytes as the header of the system's raster
    // format; the id-and-origin signature means nothing to it (it would take the job for
    // another layout), so the spool's copy carries the raster format's own.
    tag_RIPCALL_REQUEST spoolHeader = request;
    if (withOrigin) spoolHeader.signature = PRT_FILE_SIGNATURE;
    BOOL started = spool ? spool->BeginSpoolJob(spoolHeader) : TRUE;
    if (started) started = StartPrintTask(t, FALSE);
    if (!started) {
        ReportPrintResult(2, t->taskId, 4);
        return FALSE;
    }
    // Kept until the task's end message has been handled.
    m_ripCallTask = std::move(task);
    ReportPrintResult(2, t->taskId, 0);
    return TRUE;
}

BOOL CZIRAApp::ReadRipCallRequest(tag_RIPCALL_REQUEST *request) {
    if (!request) return FALSE;
    HANDLE mapping = OpenFileMapping(FILE_MAP_READ, FALSE, zira::kRipCallRequestMemory);
    if (!mapping) return FALSE;
    const void *view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof *request);
    if (!view) {
        CloseHandle(mapping);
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

BOOL CZIRAApp::StartNetReceiver(
    const std::function<LRESULT(const tag_RIPCALL_REQUEST &, zira::NetSpool &)> &job) {
    StopNetReceiver();
    zira::NetReceiverSettings settings;
    settings.port = static_cast<int>(GetProfileInt("NET", "Port", 9100));
    settings.listen = GetProfileString("NET", "Listen", "0.0.0.0").GetString();
    settings.allow = GetProfileString("NET", "Allow", "").GetString();
    settings.requestTimeoutMs = static_cast<int>(GetProfileInt("NET", "RequestTimeoutMs", 10000));
    auto message = [this](const std::string &text) {
        std::fprintf(stderr, "ZIRA: %s\n", text.c_str());
        // From the receiver's thread: the strip is the user-interface thread's, and the
        // receiver must never wait for a thread that may be waiting for it.
        zira::PostToUiThread([this, text] { ShowStatusMessage(1, 1, text.c_str()); });
    };
    m_netReceiver = std::make_unique<zira::NetPrintThread>(settings, job, message);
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
    m_automation = zira::AutomationService::Create(this, &error);
    if (m_automation) return TRUE;
    const std::string text = "Automation is off: the session bus cannot be used (" + error + ")";
    std::fprintf(stderr, "ZIRA: %s\n", text.c_str());
    ShowStatusMessage(1, 1, text.c_str());
    return FALSE;
}

void CZIRAApp::ReleaseAutomationObject() {
    m_automation.reset();
}

namespace zira {

BOOL StartRipCallTask(CZIRAApp &app, const void *request) {
    if (!request) return FALSE;
    NetPrintThread *receiver = app.NetReceiver();
    return app.StartRipCallTask(*static_cast<const tag_RIPCALL_REQUEST *>(request),
                                receiver ? &receiver->Spool() : nullptr);
}

} // namespace zira
