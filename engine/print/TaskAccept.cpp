// Acceptance of a print task: the machine checks, the flatbed continuation, the label, the layer
// enables, then the start of its first run.
#include "engine/print/KTX.h"
#include "engine/print/detail/RunOptions.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/KtxGlobals.h"
#include "records/SharedField.h"
#include "engine/control/detail/Machine.h"
#include "engine/print/PrintGlobals.h"
#include "engine/print/detail/ModeWords.h"
#include "platform/Clock.h"
#include "records/Figures.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

using ktx::detail::Info;
using ktx::detail::ModeWord;
using ktx::detail::Param;

namespace {

constexpr UINT32 kOptKeepNotify = 0x40;     // machine option word: the notify signal stays
constexpr int kContinuationDots = 80;

// Appends to a fixed text field, cutting at its end.
void Append(CHAR *field, size_t size, const char *text) {
    const size_t used = std::strlen(field);
    if (used + 1 >= size) return;
    std::snprintf(field + used, size - used, "%s", text);
}

} // namespace

bool CKTX::ContinuesLastTask(const tag_PRINT_TASKITEM *task) {
    const tag_Printer_Info &info = Info();
    const tag_PRINT_TASKITEM &last = ktx::Print().lastTask;
    if (Param().machineKind != ktx::kMachineFlatbed) return false;
    if (ktx::SharedLoad(info.completedTasks) < 1 || m_stop) return false;
    return task->taskId == static_cast<UINT32>(info.lastTaskId) && task->originY == last.originY &&
           task->passCount == static_cast<UINT32>(info.passCounter[0]) &&
           task->reverseStart != static_cast<UINT32>(info.taskValue) &&
           std::abs(CurYPosition() - m_endYPosition) <= kContinuationDots;
}

void CKTX::ComposeLabel(tag_PRINT_TASKITEM *task) {
    tag_PRINT_PARAM &p = Param();
    p.labelContent |= 0xF;
    if (p.options2 & ktx::kOpt2NameOnLabel) {
        task->labelNameOn = 1;
        std::snprintf(task->labelText, sizeof task->labelText, "%.*s",
                      int(sizeof task->taskName), task->taskName);
    } else {
        task->labelNameOn = 0;
    }
    const UINT32 parts = static_cast<UINT32>(p.labelContent);
    CHAR info[256] = {};
    char part[160];
    if (parts & 1) {
        std::snprintf(part, sizeof part, "%.*s  ", int(sizeof task->taskName), task->taskName);
        Append(info, sizeof info, part);
    }
    if (parts & 2) {
        const tag_RIPCALL_REQUEST &facts = task->imageInfo;
        std::snprintf(part, sizeof part, "DPI:%dX%d %dc %db ", INT32(facts.xDpi), INT32(facts.yDpi),
                      INT32(facts.rowsPerLine), INT32(facts.bitsPerPixel));
        Append(info, sizeof info, part);
    }
    if ((parts & 4) && task->printMode) {
        std::snprintf(part, sizeof part, "%s-%uPass  ", ktx::detail::ModeName(task->printMode),
                      task->passCount);
        Append(info, sizeof info, part);
    }
    if (parts & 8) {
        const std::time_t now = std::time(nullptr);
        std::tm t{};
        localtime_r(&now, &t);
        std::snprintf(part, sizeof part, "%02d-%02d-%02d %02d:%02d ", t.tm_year + 1900 - 2000,
                      t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min);
        Append(info, sizeof info, part);
    }
    std::memcpy(task->labelInfo, info, sizeof info);
    task->labelInfo[255] = 0;
}

int CKTX::PrintTask(tag_PRINT_TASKITEM *task) {
    tag_PRINT_PARAM &p = Param();
    tag_Printer_Info &info = Info();
    if (!task) return KTX_TASK_NULL;
    if (GetPrintStatus() != ktx::kPrintIdle) {
        Sleep(300);
        if (GetPrintStatus() != ktx::kPrintIdle) return KTX_TASK_BUSY;
    }
    if (!m_phVoltageConfirmed) return KTX_TASK_NOT_READY;
    if (!TravelIsSafe()) return KTX_TASK_NO_TRAVEL;
    if (m_capped && !((p.machineOptions & ktx::kOptCappingStation) && UncapForPrint()))
        return KTX_TASK_NO_TRAVEL;
    // The thread of the previous run may still be finishing after its end report.
    m_printThreads.WaitIdle(INFINITE);

    // The ink used so far recorded and the last run's marks cleared.
    RecordInkUsage();
    m_platenRun = 0;
    m_pausedTime = 0;
    m_continuation = 0;
    m_capped = 0;
    // A task that continues the last one takes back the curing feed first.
    if (ContinuesLastTask(task)) {
        if (m_move.m_cureFeedTotal != 0) {
            m_move.PrintYStep(-m_move.m_cureFeedTotal, 0, &m_stop);
            m_move.m_cureFeedTotal = 0;
        }
        m_continuation = 1;
    }
    if (task->labelOn) ComposeLabel(task);
    // The task's direction, media-wait and pass modes.
    m_directionPerLayer = (task->taskFlags & ktx::kTaskToggleDirection) ? 1 : 0;
    m_mediaWaitMode =
        (task->taskFlags & ktx::kTaskMediaDetect) && p.yTransportMode == 2 ? 2 : 0;
    m_taskFeedMode = m_mediaWaitMode;
    if (!p.passMode) p.passModeValue = 0;
    // The task noted in the printer information and as the last task.
    ktx::SharedStore(info.lastTaskId, static_cast<INT32>(task->taskId));
    ktx::SharedStore(info.passCounter[0], static_cast<INT32>(task->passCount));
    // A stop or a failure during an extra layer run leaves that run's number in the task: the
    // colour run is complete, and a resume goes on with that run.
    const int stoppedRun = task->extraRunCount;
    task->extraRunCount = 0;
    ktx::Print().lastTask = *task;
    // The layers the data processor prints, in its order: white, colour, varnish.
    const int colour = task->layerSelect != 1 && task->layerSelect != 3;
    const int white = task->layerSelect != 2 && task->layerSelect != 4 && task->noWhite == 0;
    // A mode with varnish passes prints the varnish in runs of its own, not with the image.
    int varnish = 0;
    if (ModeWord(task->printMode, ktx::detail::kModeVarnishPassesOffset) != 0)
        varnish = 0;
    else if (task->layerValuesFromTask == 1)
        varnish = task->varnishSource > 0;
    else
        varnish = ModeWord(task->printMode, ktx::detail::kModeVarnishLevelOffset) != 0;
    m_dataProc.EnableColor(white, colour, varnish);
    // The run's counters and the current task.
    m_outputRateTime = 0;
    task->printedArea = 0.0f;
    m_move.SetLayerKind(0);
    ktx::SharedStore(info.currentTask, task);
    m_lastCopy = task->copies < 2 ? 1 : 0;
    if (!m_continuation) m_move.MarkNewJob();
    // The outputs: the external notify signal, the lamp door, the external ink timer.
    if (!(p.machineOptions & kOptKeepNotify)) SYS_SetExtNotifySig(0);
    m_move.SetUvLampDoor(0);
    SYS_EnableExtInkTimer(0, ktx::HeldInt(p.extInkTime2), ktx::HeldInt(p.extInkTime1));
    // A resume of a stopped extra layer run starts that run; else the task starts from its
    // colour run.
    m_resumeRun = 0;
    if ((task->taskFlags & ktx::kTaskResume) && stoppedRun > 0 && task->varnishSource > 0) {
        task->extraRunCount = stoppedRun - 1;
        m_resumeRun = stoppedRun;
        int started = 0;
        if (StartLayerRun(task, true, &started)) return started;
        // No such run: the resume point is the colour run's.
        task->extraRunCount = 0;
        m_resumeRun = 0;
    }
    return DoStartTask(task);
}
