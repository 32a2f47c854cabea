// The print thread of a run: media positioning, the pass loop (download, media step, report,
// carriage pass, ink), pause, cleaning, stop and failures, the moves after the print, and the end
// report or the start of the next layer run. Also the warning blinks, the platen detection and the
// resume records.
#include "engine/print/KTX.h"
#include "engine/print/detail/RunOptions.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/KtxGlobals.h"
#include "records/SharedField.h"
#include "engine/control/detail/Machine.h"
#include "engine/print/PrintGlobals.h"
#include "platform/Clock.h"
#include "records/Figures.h"

#include <climits>
#include <cmath>
#include <cstdio>

using ktx::detail::Info;
using ktx::detail::Param;

namespace {

constexpr UINT32 kOptKeepNotify = 0x40;
constexpr UINT32 kOptCapAfterPrint = 0x40000;
// A download that keeps failing after the device came back ends the run after this many rounds.
constexpr int kDownloadRecoveries = 5;

// The first step of a roll machine that positions the media through it grows by the print
// origin in Y, rounded in Y units (not in whole dots), and the growth is traced.
void GrowFirstStepByOrigin(tag_PASSIMG_DES *des) {
    const tag_PRINT_PARAM &p = Param();
    const int added = ktx::MmToDots(double(p.printOriginY) * ktx::kYUnitsPerDot, p.yDpi);
    char text[96];
    std::snprintf(text, sizeof text, "SIG PASS MOV:%d,%d,%f", des ? des->nMediaStep : 0, added,
                  double(p.printOriginY));
    SYS_ErrorTrace(21, text);
    if (des) des->nMediaStep += added;
}

} // namespace

UINT PrintProcThread(LPVOID self) {
    auto *ktx = static_cast<CKTX *>(self);
    ktx->RunThread();
    return 0;
}

void CKTX::ProcRecord(int step, int pass) {
    std::lock_guard guard(m_resumeSinkLock);
    if (m_resumeSink) m_resumeSink(step, pass);
}

// What the print thread keeps while it runs one run of a task.
struct CKTX::RunState {
    tag_PRINT_TASKITEM *task = nullptr;
    UINT32 flags = 0; // the task's flags
    bool flatbed = false;
    int result = 0; // 0 the run ended (or was stopped), else why it failed
    int n = 0;      // the pass reached
    int limit = 0;  // the pass loop ends before this pass
    tag_PASSIMG_DES *des = nullptr;
    bool printed = false; // the pass loop was reached (the after-print moves run)
    int swept = -1;       // the last pass whose sweep was started
    bool notSent = false; // the loop ended because a pass could not be prepared or sent
    DWORD start = 0;
    // The resume point last told to its keeper.
    int keptStep = INT_MIN, keptPass = INT_MIN;
};

void CKTX::RunThread() {
    const tag_PRINT_PARAM &p = Param();
    RunState run;
    run.task = ktx::SharedLoad(Info().currentTask);
    run.flags = run.task ? run.task->taskFlags : 0;
    run.flatbed = p.machineKind == ktx::kMachineFlatbed;
    run.n = m_startPass;
    run.start = GetTickCount();
    if (PrepareRun(run) && StartPassLoop(run)) {
        while (run.n < run.limit && !m_stop)
            if (!PrintPass(run)) break;
    }
    KeepResumeOfUnsentPass(run);
    if (run.printed) MoveAfterPrint(run);
    EndRun(run);
    const bool newRun = ReportRunEnd(run);
    if (!newRun && !m_stop && (p.machineOptions & kOptCapAfterPrint) &&
        (p.machineOptions & ktx::kOptCappingStation))
        CapAfterPrint();
    ktx::Print().lastTaskNoReplay = (run.flags & ktx::kTaskNoReplay) ? 1 : 0;
    SYS_SetAlarmFlag(0);
    m_printThreads.Leave();
    m_threads.Leave();
}

// The resume point told to its keeper (ProcRecord): the first pass that is not on the media yet
// and the media step still owed before it. It moves on to a pass once the pass before is known to
// be fired, and drops the owed step once the step is made, so that a stop, a failure or a crash
// leaves neither a printed pass nor a made step in it. A resumed run makes the owed step before
// its positioning, and its first pass makes no step of its own.
void CKTX::KeepResumePoint(RunState &run, int step, int pass) {
    if (step == run.keptStep && pass == run.keptPass) return;
    run.keptStep = step;
    run.keptPass = pass;
    ProcRecord(step, pass);
}

// The step before pass `pass` (not the run's first), as the pass loop makes it, for when the
// pass's own descriptor, which comes with its download, never came: the task's fixed step, or
// the step the data processing planned for the pass (it keeps a pass whose send failed), or else
// the distance between the two passes' planned positions.
int CKTX::StepBeforePass(int pass) {
    if (m_fixedStep != 0) return m_fixedStep;
    int planned = 0;
    if (m_dataProc.GetPreparedPassStep(static_cast<unsigned>(pass), &planned)) return planned;
    const double lines = double(m_dataProc.GetFPDDisToZero(static_cast<unsigned>(pass))) -
                         m_dataProc.GetFPDDisToZero(static_cast<unsigned>(pass - 1));
    return static_cast<int>(std::trunc(lines * ktx::kYUnitsPerDot + (lines < 0 ? -1e-3 : 1e-3)));
}

// Cleaning before the run, the carriage home, the head check and the media brought to where the
// run's first pass prints. False ends the run before its pass loop.
bool CKTX::PrepareRun(RunState &run) {
    const tag_PRINT_PARAM &p = Param();
    if ((p.options2 & ktx::kOpt2CleanBeforePrint) && !m_replay) {
        if (m_stop) return false;
        if (!CleanDuringPrint(-1)) {
            run.result = m_stop ? 0 : KTX_ERR_CLEANING;
            return false;
        }
    }
    EnableDrvSet(0);
    m_move.SetUvLampDoor(0);
    if (p.yTransportMode != 2) m_move.ReturnCarriageHome(0);
    if (!CheckPHStateBeforePrint()) {
        run.result = KTX_ERR_HEAD_STATE;
        return false;
    }
    if (!MovPicDistance(run.task)) {
        run.result = KTX_ERR_POSITIONING;
        return false;
    }
    // The media is where the run's first pass prints (a resumed run's owed step is made).
    m_owedStep = 0;
    KeepResumePoint(run, 0, m_startPass);
    return true;
}

// The run's first pass prepared and announced, the loop's limit (a flatbed run that is not a
// replay starts with the carriage checked home), the prompt blinks and the printing switched on.
// False ends the run before its pass loop.
bool CKTX::StartPassLoop(RunState &run) {
    const tag_PRINT_PARAM &p = Param();
    m_dataProc.ProcessPass(static_cast<unsigned>(m_startPass), &run.des);
    m_move.m_firstDataLine = m_dataProc.GetFirstDataLine();
    if (p.options2 & ktx::kOpt2HighFlash) HighFlash();
    if (m_stop) return false;
    SendMsgToUp(KTXN_PASS, 0);
    EnableDrvSet(0);
    m_move.ReadYStart();
    run.limit = m_passTotal + 10;
    if (run.flatbed && !m_replay) {
        if (!CarriageCheckedHome()) {
            run.result = KTX_ERR_NOT_HOME;
            return false;
        }
        run.limit = m_passTotal;
    }
    run.start = GetTickCount();
    if (run.flags & ktx::kTaskNoReplay) {
        WaitPrintPromptEnd(0);
        SYS_SetPrtOutFlag(1);
    }
    MOV_EnableYEmgValid(0, 1);
    m_move.SetPrinting(1);
    run.printed = true;
    return true;
}

// One round of the pass loop: the pass reached goes to the board while the next is prepared,
// the first pass is positioned, the pass before is fired, a pause or a cleaning is served, the
// media steps and the carriage sweeps the pass. False leaves the loop.
bool CKTX::PrintPass(RunState &run) {
    const int next = run.n + 1;
    if (!SendPassAndPrepareNext(run, next)) return false;
    if (run.n == m_startPass && !(run.flags & ktx::kTaskNoReplay) && !PositionFirstPass(run))
        return false;
    // The first pass of a resumed run makes no step: the step it was owed has been made before
    // the positioning.
    const bool resumedFirst = m_resume && run.n == m_startPass;
    if (!FirePassBefore(run, resumedFirst)) return false;
    if (!PauseOrClean(run)) return false;
    if (m_stop) return false;
    if (!StepMedia(run, resumedFirst)) return false;
    if (!SweepPass(run)) return false;
    run.swept = run.n;
    run.n = next;
    return true;
}

// The data processing sends the pass reached (the descriptor comes back) and prepares pass
// `next`; a failed download is sent again once the device is back. False leaves the loop:
// stopped, the job has no further pass (result 0) or the pass could not be sent.
bool CKTX::SendPassAndPrepareNext(RunState &run, int next) {
    int r = m_dataProc.ProcessPass(static_cast<unsigned>(next), &run.des);
    for (int round = 0; r == tarnix::kPassSendFailed && round < kDownloadRecoveries && !m_stop;
         ++round) {
        if (!m_move.RecoverDevice(&m_stop)) break;
        r = m_dataProc.ProcessPass(static_cast<unsigned>(next), &run.des);
    }
    if (m_stop) return false;
    if (r < 1) {
        --run.n;
        run.result = r == tarnix::kPassSendFailed ? KTX_ERR_DOWNLOAD : r;
        run.notSent = r < 0;
        return false;
    }
    return true;
}

// The first pass of a run that positions the media itself: the transport to the positioning
// target (media-wait mode 2), or the prompt blinks and the external ready input, with the first
// step grown by the print origin on a roll machine that positions through it.
bool CKTX::PositionFirstPass(RunState &run) {
    const tag_PRINT_PARAM &p = Param();
    if (m_mediaWaitMode == 2) {
        if (m_lastCopy) SYS_SetPrtOutFlag(0);
        // A resumed run has no positioning target: its owed step, made before, has brought the
        // media to where its first pass prints.
        const int moved = m_resume ? 1 : MoveMediaToTarget(m_positionTarget);
        if (moved == 0) {
            run.result = m_stop ? 0 : KTX_ERR_TRANSPORT;
            return false;
        }
        if (moved != 1) m_move.m_remainingTransport = moved;
    } else {
        WaitPrintPromptEnd(0);
        if (!WaitExtReady()) {
            run.result = m_stop ? 0 : KTX_ERR_EXT_READY;
            return false;
        }
        if (p.machineKind == ktx::kMachineRoll && p.yTransportMode == 1 && p.printOriginY != 0.0f)
            GrowFirstStepByOrigin(run.des);
    }
    if (!(p.yTransportMode == 2 && m_lastCopy)) SYS_SetPrtOutFlag(1);
    IdleFlash(0);
    return true;
}

// The step this pass owes noted, and the pass before fired (this pass's step waits for it
// anyway): from now on the job goes on from this pass. A dual-Y synchronisation error asks for a
// pause.
bool CKTX::FirePassBefore(RunState &run, bool resumedFirst) {
    const tag_PRINT_PARAM &p = Param();
    int step = m_fixedStep == 0              ? run.des->nMediaStep
               : (run.n > 0 || !run.flatbed) ? m_fixedStep
                                             : 0;
    if (resumedFirst) step = 0;
    m_owedStep = step + m_move.m_deferredStep;
    if (m_move.WaitPassPrintedResult(&m_stop) != 0) {
        run.result = m_stop ? 0 : KTX_ERR_MEDIA_STEP;
        return false;
    }
    KeepResumePoint(run, m_owedStep, run.n);
    if (p.mainCardType != 8 && MOV_QuerySyncError()) Pause(0);
    return true;
}

// A pause asked for parks the print here; else a cleaning the motion asked for runs with the
// carriage stopped and the pass before printed. False: the cleaning failed.
bool CKTX::PauseOrClean(RunState &run) {
    const tag_PRINT_PARAM &p = Param();
    if (m_paused) {
        const DWORD t = GetTickCount();
        DoPrintPause();
        m_pausedTime += GetTickCount() - t;
    } else if (m_move.m_cleanRequest) {
        const DWORD t = GetTickCount();
        MOV_WaitUntilXStop();
        m_move.SetUvLampDoor(0);
        m_move.WaitPassPrinted(&m_stop);
        if (!(p.machineOptions & kOptKeepNotify)) SYS_SetExtNotifySig(1);
        const int cleaned = CleanDuringPrint(0);
        SYS_SetExtNotifySig(0);
        if (!cleaned) {
            run.result = m_stop ? 0 : KTX_ERR_CLEANING;
            return false;
        }
        m_move.m_cleanRequest = 0;
        m_pausedTime += GetTickCount() - t;
    }
    return true;
}

// The media step before the pass: the descriptor's, or the task's fixed step (none before the
// first flatbed pass, none before a resumed run's first pass).
bool CKTX::StepMedia(RunState &run, bool resumedFirst) {
    tag_PASSIMG_DES *des = run.des;
    m_move.m_currentPass = des->nPass;
    int stepped = 1;
    if (resumedFirst)
        stepped = 1;
    else if (m_fixedStep == 0)
        stepped = m_move.PrintYStep(des->nMediaStep, IsNeedStoreStp(des), &m_stop);
    else if (run.n > 0 || !run.flatbed)
        stepped = m_move.PrintYStep(m_fixedStep, 0, &m_stop);
    if (!stepped) {
        run.result = m_stop ? 0 : KTX_ERR_MEDIA_STEP;
        return false;
    }
    // The step is made (or deferred to the next pass): only a deferred step is owed, even when a
    // pause or a stop comes now.
    m_owedStep = m_move.m_deferredStep;
    KeepResumePoint(run, m_owedStep, run.n);
    return true;
}

// The pass reported and swept over the media, its ink counted. A media axis that stopped short
// of the pass fails as a media step, and what it did not make is owed again.
bool CKTX::SweepPass(RunState &run) {
    if (m_paused) DoPrintPause();
    if (m_stop) return false;
    ++m_passesPrinted;
    ktx::SharedStore(Info().passCounter[2], run.n);
    if (run.des->bNoCallback) {
        run.result = KTX_ERR_NOT_SENT;
        return false;
    }
    m_printTime = GetTickCount() - run.start;
    SendMsgToUp(KTXN_PASS, run.n);
    if (!m_move.PrintXMove(run.des, &m_stop)) {
        run.result = m_stop ? 0 : KTX_ERR_X_PASS;
        if (m_move.m_mediaShortfall != 0) {
            run.result = KTX_ERR_MEDIA_STEP;
            m_owedStep = m_move.m_mediaShortfall + m_move.m_deferredStep;
            KeepResumePoint(run, m_owedStep, run.n);
        }
        return false;
    }
    CalInkUage(run.des);
    return true;
}

// A pass that could not be sent ends the run after the pass before it was swept: once that pass
// is fired, the job goes on from the one that was not sent.
void CKTX::KeepResumeOfUnsentPass(RunState &run) {
    if (run.notSent && run.swept >= 0 && run.keptPass == run.swept &&
        m_move.WaitPassPrintedResult(&m_stop) == 0)
        KeepResumePoint(run, StepBeforePass(run.swept + 1) + m_move.m_deferredStep, run.swept + 1);
}

// The moves after the pass loop: the print transported out and moved to its end position, the
// print-out flag off.
void CKTX::MoveAfterPrint(RunState &run) {
    const tag_PRINT_PARAM &p = Param();
    MOV_WaitUntilXStop();
    StartDetectPlatenReady();
    if (p.yTransportMode != 2) ProcPrtOverYMov();
    SetZdisToPic(run.des);
    if (run.result != KTX_ERR_X_PASS)
        m_move.PrintEndMove(run.result == 0 && !m_stop, m_printOutDistance, &m_stop,
                            m_mediaWaitMode);
    SYS_SetPrtOutFlag(0);
    if (m_mediaWaitMode == 2 && !m_stop && !m_lastCopy && run.result == 0 && !ProcPrtOverYMov())
        run.result = KTX_ERR_AFTER_PRINT;
    ktx::SharedAdd(Info().completedTasks, 1);
    MovTcmTitleOver();
}

// Every run ends here: printing off, the resume point (none for a run that reached its end), the
// run's pass figures, the data processing stopped and the ink counted.
void CKTX::EndRun(RunState &run) {
    tag_Printer_Info &info = Info();
    m_move.SetPrinting(0);
    m_move.SetUvLampDoor(0);
    // A run that reached its end keeps no resume point; a stopped or failed one keeps its own.
    if (!m_stop && run.result >= 0) ProcRecord(0, 0);
    m_lastPrintedPass = run.n;
    m_passesPrinted = run.n - m_startPass;
    m_yRecountLock.Lock();
    info.yRecountTotal = 0;
    info.yRecountStep = 0;
    m_yRecountLock.Unlock();
    m_dataProc.StopPrintProc();
    RecordInkUsage();
    MOV_EnableYEmgValid(1, 1);
}

// The task's next layer run, or its end reported: (0, 0) when it ended, (3, n) with the last
// error when it failed. True when a new run was started (its own thread reports).
bool CKTX::ReportRunEnd(RunState &run) {
    const tag_PRINT_PARAM &p = Param();
    bool newRun = false;
    if (run.result >= 0) {
        const int tail = DoTailPrtProc(run.task);
        if (tail > 0)
            newRun = true;
        else if (tail < 0)
            run.result = KTX_ERR_LAYER_RUN;
        else {
            EnableXhotProtect(0);
            SendMsgToUp(KTXN_TASK_STATE, 0);
        }
    }
    if (run.result < 0) {
        MOV_WaitUntilXStop();
        m_taskActive = 0;
        m_lastError = run.result;
        ktx::SharedStore(Info().printStatus, ktx::kPrintIdle);
        UV_SetPowerMode(0);
        SendMsgToUp(KTXN_TASK_FAILED, run.n);
        SYS_EnableExtInkTimer(1, ktx::HeldInt(p.extInkTime2), ktx::HeldInt(p.extInkTime1));
        EnableRicohVcomOut(1, 1);
        SYS_SetPrtOutFlag(0);
    }
    return newRun;
}

void CKTX::DoPrintPause() {
    const tag_PRINT_PARAM &p = Param();
    tag_Printer_Info &info = Info();
    if (m_stop) return;
    // The carriage stands, the pass printed, printing off.
    MOV_WaitUntilXStop();
    m_move.SetUvLampDoor(0);
    m_move.WaitPassPrinted(&m_stop);
    Sleep(100);
    IMG_SetPrintState(0, 3);
    Sleep(300);
    // A media fault holds the pause until it is cleared.
    while (m_mediaException && !m_stop)
        Sleep(100);
    if (!m_paused || m_stop) return;
    // The carriage parked at home, flashing while it waits.
    m_move.MoveCarriageTo(ktx::kCarriageHome, 1, 1);
    SYS_SetPrtOutFlag(0);
    if (p.flashFrequency > 0 && CarriageConfirmedHome()) IdleFlash(1);
    // Paused and reported; the UV lamps to power mode 0.
    ktx::SharedStore(info.printStatus, ktx::kPrintPaused);
    SendMsgToUp(KTXN_TASK_STATE, 2);
    UV_SetPowerMode(0);
    // Heads the operator capped while the print was parked are uncapped before it goes on.
    // When the caps do not come off, the print stays parked without a report, as the application
    // still sees it: the next Continue tries again, a stop ends the run.
    for (;;) {
        WaitForSingleObject(m_pauseGate, INFINITE);
        {
            std::lock_guard<std::mutex> lock(m_pauseLock);
            m_paused = 0;
            m_mediaException = 0;
        }
        MOV_StopAll(0);
        if (m_stop) return;
        SYS_SetPrtOutFlag(1);
        SYS_SetAlarmFlag(1);
        Sleep(1000);
        SYS_SetAlarmFlag(0);
        if (!m_capped || UncapForPrint()) break;
        SYS_SetPrtOutFlag(0);
        Pause(0);
        // A stop that came before the gate was closed again finds it closed: it is seen here.
        if (m_stop) return;
    }
    // Printing again: idle flashing off, a high flash at home where the machine has one, the UV
    // lamps to power mode 1, the run marked resumed and reported.
    ktx::SharedStore(info.printStatus, ktx::kPrintPrinting);
    IdleFlash(0);
    if (m_move.IsCarriageNearHome() && (p.options2 & ktx::kOpt2HighFlash)) HighFlash();
    UV_SetPowerMode(1);
    m_move.MarkResumed();
    SendMsgToUp(KTXN_TASK_STATE, 1);
}

// ---- Warning blinks ----

UINT PrintPromptThread(LPVOID self) {
    auto *ktx = static_cast<CKTX *>(self);
    for (int blink = 0; blink < 3 && !ktx->m_stop; ++blink) {
        SYS_SetAlarmFlag(1);
        Sleep(500);
        SYS_SetAlarmFlag(0);
        if (blink < 2 && !ktx->m_stop) Sleep(500);
    }
    ktx->m_promptRunning = 0;
    ktx->m_threads.Leave();
    return 0;
}

int CKTX::WaitPrintPromptEnd(DWORD start) {
    if (start == 0) start = GetTickCount();
    while (m_promptRunning) {
        if (GetTickCount() - start > 5000) {
            SYS_SetAlarmFlag(0);
            return 0;
        }
        Sleep(100);
    }
    m_promptRunning = 0;
    return 1;
}

// ---- Platen detection ----

UINT J57_PlatenDetectThread(LPVOID self) {
    auto *ktx = static_cast<CKTX *>(self);
    do {
        ktx->m_platenReady = 0;
        int readyReads = 0;
        while (ktx->m_platenRun && readyReads < 2) {
            readyReads = SYS_GetWorkReadyState() ? readyReads + 1 : 0;
            if (readyReads < 2) Sleep(100);
        }
        ktx->m_platenReady = 1;
        WaitForSingleObject(ktx->m_platenEvent, INFINITE);
    } while (ktx->m_platenRun);
    ktx->m_platenThread = 0;
    ktx->m_threads.Leave();
    return 0;
}

void CKTX::StartDetectPlatenReady() {
    m_platenReady = 1;
    SetEvent(m_platenEvent);
}

void CKTX::StopDetectThread() {
    m_platenRun = 0;
    SetEvent(m_platenEvent);
}
