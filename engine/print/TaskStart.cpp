// One run of a task: the processing record from the task, the job planning, the grey mode, the
// motion preparation and the print thread; and the extra layer runs that follow a colour run.
#include "engine/print/KTX.h"
#include "engine/print/detail/RunOptions.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/KtxGlobals.h"
#include "records/SharedField.h"
#include "engine/control/detail/Machine.h"
#include "engine/print/PrintGlobals.h"
#include "engine/print/detail/ModeWords.h"
#include "platform/Clock.h"
#include "platform/Thread.h"
#include "records/Figures.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

using ktx::detail::Info;
using ktx::detail::Param;

namespace {

constexpr UINT32 kOptPromptBlinks = 0x40000; // machine option word: warning blinks before a run
// The lowest data refusal passed on: r - 10 stays above the motion preparation's range.
constexpr int kDataRefusalFloor = KTX_TASK_MOTION_BASE + 1 - KTX_TASK_DATA_BASE;

void PutWord(tag_IMGPROCMODE &r, size_t offset, UINT32 value) {
    std::memcpy(reinterpret_cast<BYTE *>(&r) + offset, &value, 4);
}
UINT32 GetWord(const tag_IMGPROCMODE &r, size_t offset) {
    UINT32 value;
    std::memcpy(&value, reinterpret_cast<const BYTE *>(&r) + offset, 4);
    return value;
}

} // namespace

bool CKTX::StartThread(AFX_THREADPROC proc) {
    return AfxBeginThread(proc, this) != nullptr;
}

int CKTX::PreProcYMInfo(tag_PRINT_TASKITEM *task) {
    const tag_TASK_LAYER &layer = task->layers[0];
    const int zeroLines = m_dataProc.GetZeroLines();
    if ((layer.sourceKind & 1) && strncasecmp(layer.path, m_lastPath, sizeof m_lastPath) == 0 &&
        zeroLines == m_lastZeroLines && static_cast<int>(task->passCount) == m_lastPassCount)
        return 1;
    std::snprintf(m_lastPath, sizeof m_lastPath, "%.259s", layer.path);
    m_lastZeroLines = zeroLines;
    m_lastPassCount = static_cast<int>(task->passCount);
    return 0;
}

int CKTX::DoStartTask(tag_PRINT_TASKITEM *task) {
    tag_IMGPROCMODE &r = m_procMode;
    const bool layerRun = task->extraRunCount > 0;
    FillProcRecord(task);
    DecideReplay(task, layerRun);
    const int planned = m_dataProc.StartPrintProc(static_cast<unsigned>(m_startPass), &r);
    if (planned < 1) {
        if (task->layers[0].sourceKind == 2 && task->layers[0].reserved4 == 2)
            return KTX_TASK_BOTH_SPOOL;
        return std::max(planned, kDataRefusalFloor) + KTX_TASK_DATA_BASE;
    }
    task->rateFactor = r.nXStep;
    if (m_startPass >= planned) {
        m_dataProc.StopPrintProc();
        return KTX_TASK_BAD_START;
    }
    if (!SetUpGreyMode(task)) {
        m_dataProc.StopPrintProc();
        return KTX_TASK_GRAY_MODE;
    }
    const int motion = PrepareRunMotion(task);
    if (motion < 0) {
        m_dataProc.StopPrintProc();
        return motion + KTX_TASK_MOTION_BASE;
    }
    // A resumed run counts its passes, and with them the bands of the step table, as the whole
    // job does: the passes before its start pass were swept by the run that stopped.
    if (m_resume) m_move.m_passCounter = m_startPass;
    return BeginRun(task, planned);
}

// The processing record from the task, and the run's start pass, resume flag and owed step.
void CKTX::FillProcRecord(tag_PRINT_TASKITEM *task) {
    const tag_PRINT_PARAM &p = Param();
    tag_IMGPROCMODE &r = m_procMode;
    std::memcpy(&r, &task->procFlags, ktx::kProcBlockSize);
    static_assert(sizeof(r.layer) == sizeof(task->layers));
    std::memcpy(r.layer, task->layers, sizeof r.layer);
    r.nLayerCount = task->layerCount;
    r.dwJobFlags = (task->taskFlags >> 8) & ktx::kTaskJobFlagsMask;
    r.bReverseMedia = static_cast<INT>(task->reverseStart);
    static_assert(sizeof r.anImageInfo == sizeof task->imageInfo);
    std::memcpy(r.anImageInfo, &task->imageInfo, sizeof r.anImageInfo);
    // A resumed task goes on with the run its resume point lies in. The runs after it cover the
    // whole image: they start at the first pass, positioned as new runs (the resumed run made the
    // owed step).
    const bool resume =
        (task->taskFlags & ktx::kTaskResume) != 0 && task->extraRunCount == m_resumeRun;
    m_startPass = resume ? static_cast<int>(task->startPass) : 0;
    m_resume = resume ? 1 : 0;
    m_owedStep = resume ? static_cast<int>(task->resumeStep) : 0;
    r.nResumePass = static_cast<UINT32>(m_startPass);
    PutWord(r, 2060, 0);
    PutWord(r, 2064, 0);
    PutWord(r, 2076, 0);
    PutWord(r, 2080, 0);
    r.nGreyBits = 1;
    if (task->printMode)
        r.prtMode = *task->printMode;
    else
        PutWord(r, 2100, 0);
    if (task->layerValuesFromTask == 1) {
        PutWord(r, 2112, ((p.options2 >> ktx::kOpt2UvLampShift) & 0xF) | 0x100);
        PutWord(r, 2144, task->whiteSource);
        if (task->word1300 != 0) PutWord(r, 2148, task->word1300);
        PutWord(r, 2172, static_cast<UINT32>(task->varnishSource));
        for (int i = 0; i < ktx::kLayerValues; ++i)
            PutWord(r, 2212 + 4 * i, task->layerValues[i]);
    } else {
        // The record keeps the previous task's layer values; the task receives them back.
        task->varnishSource = static_cast<INT32>(GetWord(r, 2172));
        task->word1300 = GetWord(r, 2148);
    }
}

// A repeat of the same file task replays the stored passes.
void CKTX::DecideReplay(const tag_PRINT_TASKITEM *task, bool layerRun) {
    m_replay = task->taskId == m_lastRunTaskId && !(task->taskFlags & ktx::kTaskNoReplay) &&
                       (task->layers[0].sourceKind & 1)
                   ? 1
                   : 0;
    m_lastRunTaskId = task->taskId;
    // The data processing keeps the passes of the last job it planned. Only the task's whole colour
    // run is worth replaying: a layer run would print those colour passes again in place of its
    // layer, and a run that began part way holds only the rest of the job.
    m_procMode.bReplay = m_replay && !layerRun && m_lastRunFromStart ? 1 : 0;
    m_lastRunFromStart = !layerRun && m_startPass == 0;
}

// The grey mode of the planned job on the heads; the print mode's fire-wave table goes to the
// controller, which takes it up with the grey mode. False when it failed for a task that is not a
// chart (a chart reports (7, 9) and goes on).
bool CKTX::SetUpGreyMode(tag_PRINT_TASKITEM *task) {
    m_kmFireWaveUpdate =
        task->printMode ? static_cast<const BYTE *>(task->printMode->deviceControlData) : nullptr;
    const int grey = (task->taskFlags & ktx::kTaskGrey) ? 1 : 0;
    if (!SetPhGrayMode(m_procMode.nGreyBits, grey, m_dataProc.IsHighDPIScan(590.0f))) {
        if (!(task->taskFlags & ktx::kTaskChart)) return false;
        SendMsgToUp(KTXN_GRAY_MODE, 9);
    }
    m_greyPrint = grey;
    return true;
}

// The run's motion: the grey flag, the fixed step, the frequency limit and the pass motion
// prepared (in roll working mode a flatbed's table does not bound the image), with the head span
// in Y the media moves use. 0, or the motion preparation's refusal.
int CKTX::PrepareRunMotion(tag_PRINT_TASKITEM *task) {
    const tag_PRINT_PARAM &p = Param();
    tag_IMGPROCMODE &r = m_procMode;
    m_move.m_grey = r.nGreyBits >= 2 || m_greyPrint ? 1 : 0;
    m_fixedStep = (task->taskFlags & ktx::kTaskFixedStep) ? task->fixedStep : 0;
    m_move.m_fixedCompanion = m_fixedStep >= 1 ? static_cast<int>(task->fixedStepPasses) : -1;
    m_move.m_frequencyLimit = static_cast<int>(task->frequencyLimit);
    m_move.m_rollMode = RollModeOn();
    const int motion = m_move.PrepareTaskMotion(&r, task->taskFlags);
    const double span = ktx::DotsToMm(
        p.headsPerColour * p.nozzlesPerRow * p.headRepeatCount + m_move.m_headOffsetY, p.yDpi);
    m_headSpanY = ktx::HeldInt(span * p.yEncoderScale);
    return motion;
}

// The planned run begins: the warning blinks, the run's figures and flags, the board set for
// printing and the print thread started. The planned pass count, or KTX_TASK_NOT_READY when no
// thread runs the task.
int CKTX::BeginRun(tag_PRINT_TASKITEM *task, int planned) {
    const tag_PRINT_PARAM &p = Param();
    tag_Printer_Info &info = Info();
    if (p.machineOptions & kOptPromptBlinks) {
        m_promptRunning = 1;
        m_threads.Enter();
        if (!StartThread(PrintPromptThread)) {
            m_promptRunning = 0;
            m_threads.Leave();
        }
    }
    task->passTotal = static_cast<UINT32>(planned);
    m_passTotal = planned;
    ktx::SharedStore(info.passCounter[2], 0);
    ktx::SharedStore(info.printStatus, ktx::kPrintPrinting);
    ktx::SharedStore(info.passCounter[1], planned);
    // The print's moves start from the pass loop, which a special-axis jog must not share.
    EndSpecialAxisJog();
    m_taskActive = 1;
    m_stop = 0;
    m_paused = 0;
    m_printTime = 0;
    m_pausedTime = 0;
    m_lastPassTime = 0;
    m_lastError = 0;
    m_passesPrinted = 0;
    m_manualMove = 0;
    IMG_SetFlashPrint(0.0f, 1.0f, 1.0f, 3);
    IMG_SetPrintState(0, 3);
    IMG_SetPrintRate(m_procMode.fPrintRate, static_cast<INT>(ktx::Device().bankMask.load()));
    UV_SetPowerMode(static_cast<INT>(task->uvMode));
    ktx::Print().writeCheckAddress = 0;
    DetectorUp();
    PreProcYMInfo(task);
    if (!m_replay) {
        EnableRicohVcomOut(1, 0);
        EnableDrvSet(0);
    }
    m_threads.Enter();
    m_printThreads.Enter();
    if (!StartThread(PrintProcThread)) {
        // Nothing runs the task: it ends here as a failure of the start.
        m_printThreads.Leave();
        m_threads.Leave();
        m_dataProc.StopPrintProc();
        m_taskActive = 0;
        ktx::SharedStore(info.printStatus, ktx::kPrintIdle);
        return KTX_TASK_NOT_READY;
    }
    return planned;
}

bool CKTX::StartLayerRun(tag_PRINT_TASKITEM *task, bool resumed, int *started) {
    tag_PRINT_PARAM &p = Param();
    const int run = ++task->extraRunCount;
    int kind = -1;
    UINT32 passes = 0;
    if (run == 1) {
        if (task->varnishPasses != 0) {
            kind = task->curePasses != 0 ? 1 : 0;
            passes = task->varnishPasses;
        } else {
            kind = 2;
            passes = task->curePasses;
        }
    } else if (run == 2 && task->varnishPasses != 0 && task->curePasses != 0) {
        kind = 2;
        passes = task->curePasses;
    }
    if (kind < 0 || passes == 0) return false;
    task->passCount = passes;
    m_move.SetLayerKind(kind);
    m_dataProc.EnableColor(0, 0, kind < 2 ? 1 : 0);
    if (kind == 2 && p.headRaiseBeforeCure > 0.1f) {
        // A resumed cure run raises the head from the print height, wherever a stop left it.
        if (resumed) HeadToPrintHeight();
        RaiseHead(p.headRaiseBeforeCure);
        TravelIsSafe();
    }
    // A resumed run keeps the direction the task had in it.
    if (m_directionPerLayer && !resumed) task->reverseStart ^= 1;
    m_move.MarkNewJob();
    *started = DoStartTask(task);
    if (*started > 0) SendMsgToUp(KTXN_LAYER, kind);
    return true;
}

int CKTX::DoTailPrtProc(tag_PRINT_TASKITEM *task) {
    tag_PRINT_PARAM &p = Param();
    const bool raise = p.headRaiseBeforeCure > 0.1f;
    if (!m_stop && task && task->varnishSource > 0 &&
        (task->varnishPasses != 0 || task->curePasses != 0)) {
        const int kind = m_move.LayerKind();
        int started = 0;
        if (StartLayerRun(task, false, &started)) {
            if (started > 0) return 1;
            // The run cannot start: the task ends with a failure of its own, not as finished.
            char text[64];
            std::snprintf(text, sizeof text, "Layer run %d not started: %d", m_move.LayerKind(),
                          started);
            SYS_ErrorTrace(KTX_ERR_LAYER_RUN, text);
            return -1;
        }
        if (kind == 2 && raise) HeadToPrintHeight();
    }
    ktx::SharedStore(Info().taskValue, task ? static_cast<INT32>(task->reverseStart) : 0);
    m_endYPosition = CurYPosition();
    ktx::SharedStore(Info().printStatus, ktx::kPrintIdle);
    m_taskActive = 0;
    UV_SetPowerMode(0);
    SYS_EnableExtInkTimer(1, ktx::HeldInt(p.extInkTime2), ktx::HeldInt(p.extInkTime1));
    return 0;
}
