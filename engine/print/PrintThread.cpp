// The print thread of a run: media positioning, the pass loop (download, media step, report,
// carriage pass, ink), pause, cleaning, stop and failures, the moves after the print, and the end
// report or the start of the next layer run. Also the warning blinks, the platen detection and the
// resume records.
#include "engine/print/KTX.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/KtxGlobals.h"
#include "engine/control/SharedField.h"
#include "engine/control/detail/Machine.h"
#include "engine/print/PrintGlobals.h"
#include "platform/Clock.h"
#include "platform/ui/WinApp.h"

#include <climits>
#include <cmath>
#include <cstdio>

using ktx::detail::Info;
using ktx::detail::Param;

namespace {

constexpr UINT32 kOptCleanBeforePrint = 0x1; // machine option word: cleaning before a run
constexpr UINT32 kOptHighFlash = 0x8000;     // machine option word: high flash at the start
constexpr UINT32 kOptKeepNotify = 0x40;
constexpr UINT32 kOptCapAfterPrint = 0x40000;
// A download that keeps failing after the device came back ends the run after this many rounds.
constexpr int kDownloadRecoveries = 5;

} // namespace

UINT PrintProcThread(LPVOID self) {
    auto *ktx = static_cast<CKTX *>(self);
    ktx->RunThread();
    return 0;
}

void CKTX::ProcRecord(int step, int pass) {
    CWinApp *app = AfxGetApp();
    if (!app) return;
    app->WriteProfileInt("RePrint", "StepBP", step);
    app->WriteProfileInt("RePrint", "LastPass", pass);
}

void CKTX::RunThread() {
    tag_PRINT_PARAM &p = Param();
    tag_Printer_Info &info = Info();
    tag_PRINT_TASKITEM *task = ktx::SharedLoad(info.currentTask);
    const UINT32 flags = task ? task->taskFlags : 0;
    const bool flatbed = p.machineKind == ktx::kMachineFlatbed;
    int result = 0;
    int n = m_startPass;
    tag_PASSIMG_DES *des = nullptr;
    bool printed = false; // the pass loop was reached (the after-print moves run)
    int swept = -1;       // the last pass whose sweep was started
    bool notSent = false; // the loop ended because a pass could not be prepared or sent
    DWORD start = GetTickCount();
    // The resume point kept in the profile: the first pass that is not on the media yet and the
    // media step still owed before it. It moves on to a pass once the pass before is known to be
    // fired, and drops the owed step once the step is made, so that a stop, a failure or a crash
    // leaves neither a printed pass nor a made step in it. A resumed run makes the owed step
    // before its positioning, and its first pass makes no step of its own.
    int keptStep = INT_MIN, keptPass = INT_MIN;
    auto keep = [&](int step, int pass) {
        if (step == keptStep && pass == keptPass) return;
        keptStep = step;
        keptPass = pass;
        ProcRecord(step, pass);
    };
    // The step before pass `pass` (not the run's first), as this pass loop makes it, for when the
    // pass's own descriptor, which comes with its download, never came: the task's fixed step, or
    // the step the data processing planned for the pass (it keeps a pass whose send failed), or
    // else the distance between the two passes' planned positions.
    auto stepBefore = [&](int pass) {
        if (m_fixedStep != 0) return m_fixedStep;
        int planned = 0;
        if (m_dataProc.GetPreparedPassStep(static_cast<unsigned>(pass), &planned)) return planned;
        const double lines = double(m_dataProc.GetFPDDisToZero(static_cast<unsigned>(pass))) -
                             m_dataProc.GetFPDDisToZero(static_cast<unsigned>(pass - 1));
        return static_cast<int>(
            std::trunc(lines * ktx::kYUnitsPerDot + (lines < 0 ? -1e-3 : 1e-3)));
    };

    [&] {
        // 1. Cleaning before the run.
        if ((p.machineOptions & kOptCleanBeforePrint) && !m_replay) {
            if (m_stop) return;
            if (!CleanDuringPrint(-1)) {
                result = m_stop ? 0 : KTX_ERR_CLEANING;
                return;
            }
        }
        // 2.
        EnableDrvSet(0);
        m_move.SetUvLampDoor(0);
        if (p.yTransportMode != 2) m_move.ReturnCarriageHome(0);
        // 3.
        if (!CheckPHStateBeforePrint()) {
            result = KTX_ERR_HEAD_STATE;
            return;
        }
        if (!MovPicDistance(task)) {
            result = KTX_ERR_POSITIONING;
            return;
        }
        // The media is where the run's first pass prints (a resumed run's owed step is made).
        m_owedStep = 0;
        keep(0, m_startPass);
        // 4.
        m_dataProc.ProcessPass(static_cast<unsigned>(m_startPass), &des);
        m_move.m_firstDataLine = m_dataProc.GetFirstDataLine();
        if (p.machineOptions & kOptHighFlash) HighFlash();
        if (m_stop) return;
        SendMsgToUp(KTXN_PASS, 0);
        EnableDrvSet(0);
        m_move.ReadYStart();
        int limit = m_passTotal + 10;
        if (flatbed && !m_replay) {
            if (!CarriageCheckedHome()) {
                result = KTX_ERR_NOT_HOME;
                return;
            }
            limit = m_passTotal;
        }
        start = GetTickCount();
        if (flags & ktx::kTaskNoReplay) {
            WaitPrintPromptEnd(0);
            SYS_SetPrtOutFlag(1);
        }
        MOV_EnableYEmgValid(0, 1);
        m_move.SetPrinting(1);
        printed = true;

        // 5. The pass loop.
        while (n < limit && !m_stop) {
            const int e = n + 1;
            // a. - b.
            int r = m_dataProc.ProcessPass(static_cast<unsigned>(e), &des);
            for (int round = 0;
                 r == tarnix::kPassSendFailed && round < kDownloadRecoveries && !m_stop; ++round) {
                if (!m_move.RecoverDevice(&m_stop)) break;
                r = m_dataProc.ProcessPass(static_cast<unsigned>(e), &des);
            }
            if (m_stop) break;
            if (r < 1) {
                --n;
                result = r == tarnix::kPassSendFailed ? KTX_ERR_DOWNLOAD : r;
                notSent = r < 0;
                break;
            }
            // c. The first pass.
            if (n == m_startPass && !(flags & ktx::kTaskNoReplay)) {
                if (m_mediaWaitMode == 2) {
                    if (m_lastCopy) SYS_SetPrtOutFlag(0);
                    // A resumed run has no positioning target: its owed step, made before, has
                    // brought the media to where its first pass prints.
                    const int moved = m_resume ? 1 : MoveMediaToTarget(m_positionTarget);
                    if (moved == 0) {
                        result = m_stop ? 0 : KTX_ERR_TRANSPORT;
                        break;
                    }
                    if (moved != 1) m_move.m_remainingTransport = moved;
                } else {
                    WaitPrintPromptEnd(0);
                    if (!WaitExtReady()) {
                        result = m_stop ? 0 : KTX_ERR_EXT_READY;
                        break;
                    }
                    if (p.machineKind == ktx::kMachineRoll && p.yTransportMode == 1 &&
                        p.printOriginY != 0.0f) {
                        // The origin's growth is rounded in Y units, not in whole dots.
                        const int added =
                            ktx::MmToDots(double(p.printOriginY) * ktx::kYUnitsPerDot, p.yDpi);
                        char text[96];
                        std::snprintf(text, sizeof text, "SIG PASS MOV:%d,%d,%f",
                                      des ? des->nMediaStep : 0, added, double(p.printOriginY));
                        SYS_ErrorTrace(21, text);
                        if (des) des->nMediaStep += added;
                    }
                }
                if (!(p.yTransportMode == 2 && m_lastCopy)) SYS_SetPrtOutFlag(1);
                IdleFlash(0);
            }
            // d. - e. The first pass of a resumed run makes no step: the step it was owed has
            // been made before the positioning.
            const bool resumedFirst = m_resume && n == m_startPass;
            int step = m_fixedStep == 0 ? des->nMediaStep : (n > 0 || !flatbed) ? m_fixedStep : 0;
            if (resumedFirst) step = 0;
            m_owedStep = step + m_move.m_deferredStep;
            // The pass before is fired before this pass's step (the step waits for it anyway):
            // from now on the job goes on from this pass.
            if (m_move.WaitPassPrintedResult(&m_stop) != 0) {
                result = m_stop ? 0 : KTX_ERR_MEDIA_STEP;
                break;
            }
            keep(m_owedStep, n);
            if (p.mainCardType != 8 && MOV_QuerySyncError()) Pause(0);
            // f.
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
                    result = m_stop ? 0 : KTX_ERR_CLEANING;
                    break;
                }
                m_move.m_cleanRequest = 0;
                m_pausedTime += GetTickCount() - t;
            }
            if (m_stop) break;
            // g. The media step.
            m_move.m_currentPass = des->nPass;
            int stepped = 1;
            if (resumedFirst)
                stepped = 1;
            else if (m_fixedStep == 0)
                stepped = m_move.PrintYStep(des->nMediaStep, IsNeedStoreStp(des), &m_stop);
            else if (n > 0 || !flatbed)
                stepped = m_move.PrintYStep(m_fixedStep, 0, &m_stop);
            if (!stepped) {
                result = m_stop ? 0 : KTX_ERR_MEDIA_STEP;
                break;
            }
            // The step is made (or deferred to the next pass): only a deferred step is owed,
            // even when a pause or a stop comes now.
            m_owedStep = m_move.m_deferredStep;
            keep(m_owedStep, n);
            // h.
            if (m_paused) DoPrintPause();
            if (m_stop) break;
            ++m_passesPrinted;
            ktx::SharedStore(info.passCounter[2], n);
            if (des->bNoCallback) {
                result = KTX_ERR_NOT_SENT;
                break;
            }
            m_printTime = GetTickCount() - start;
            SendMsgToUp(KTXN_PASS, n);
            if (!m_move.PrintXMove(des, &m_stop)) {
                result = m_stop ? 0 : KTX_ERR_X_PASS;
                if (m_move.m_mediaShortfall != 0) {
                    // The media stopped short of the pass: a failed media step, and what it
                    // did not make is owed again.
                    result = KTX_ERR_MEDIA_STEP;
                    m_owedStep = m_move.m_mediaShortfall + m_move.m_deferredStep;
                    keep(m_owedStep, n);
                }
                break;
            }
            CalInkUage(des);
            swept = n;
            n = e;
        }
    }();

    // A pass that could not be sent ends the run after the pass before it was swept: once that
    // pass is fired, the job goes on from the one that was not sent.
    if (notSent && swept >= 0 && keptPass == swept && m_move.WaitPassPrintedResult(&m_stop) == 0)
        keep(stepBefore(swept + 1) + m_move.m_deferredStep, swept + 1);

    // 6. After the loop.
    if (printed) {
        MOV_WaitUntilXStop();
        StartDetectPlatenReady();
        if (p.yTransportMode != 2) ProcPrtOverYMov();
        SetZdisToPic(des);
        if (result != KTX_ERR_X_PASS)
            m_move.PrintEndMove(result == 0 && !m_stop, m_printOutDistance, &m_stop,
                                m_mediaWaitMode);
        SYS_SetPrtOutFlag(0);
        if (m_mediaWaitMode == 2 && !m_stop && !m_lastCopy && result == 0 && !ProcPrtOverYMov())
            result = KTX_ERR_AFTER_PRINT;
        ktx::SharedAdd(info.completedTasks, 1);
        MovTcmTitleOver();
    }
    // 7. End of the run.
    m_move.SetPrinting(0);
    m_move.SetUvLampDoor(0);
    // A run that reached its end keeps no resume point; a stopped or failed one keeps its own.
    if (!m_stop && result >= 0) ProcRecord(0, 0);
    m_lastPrintedPass = n;
    m_passesPrinted = n - m_startPass;
    m_yRecountLock.Lock();
    info.yRecountTotal = 0;
    info.yRecountStep = 0;
    m_yRecountLock.Unlock();
    m_dataProc.StopPrintProc();
    RecordInkUsage();
    MOV_EnableYEmgValid(1, 1);

    // 8.
    bool newRun = false;
    if (result >= 0) {
        const int tail = DoTailPrtProc(task);
        if (tail > 0)
            newRun = true;
        else if (tail < 0)
            result = KTX_ERR_LAYER_RUN;
        else {
            EnableXhotProtect(0);
            SendMsgToUp(KTXN_TASK_STATE, 0);
        }
    }
    if (result < 0) {
        MOV_WaitUntilXStop();
        m_taskActive = 0;
        m_lastError = result;
        ktx::SharedStore(info.printStatus, ktx::kPrintIdle);
        UV_SetPowerMode(0);
        SendMsgToUp(KTXN_TASK_FAILED, n);
        SYS_EnableExtInkTimer(1, static_cast<INT>(p.extInkTime2), static_cast<INT>(p.extInkTime1));
        EnableRicohVcomOut(1, 1);
        SYS_SetPrtOutFlag(0);
    }
    // 9.
    if (!newRun && !m_stop && (p.machineOptions & kOptCapAfterPrint) &&
        (p.machineOptions & ktx::kOptCappingStation))
        CapAfterPrint();
    ktx::Print().lastTaskNoReplay = (flags & ktx::kTaskNoReplay) ? 1 : 0;
    SYS_SetAlarmFlag(0);
    m_printThreads.Leave();
    m_threads.Leave();
}

void CKTX::DoPrintPause() {
    const tag_PRINT_PARAM &p = Param();
    tag_Printer_Info &info = Info();
    if (m_stop) return;
    // 1.
    MOV_WaitUntilXStop();
    m_move.SetUvLampDoor(0);
    m_move.WaitPassPrinted(&m_stop);
    Sleep(100);
    IMG_SetPrintState(0, 3);
    Sleep(300);
    // 2.
    while (m_mediaException && !m_stop)
        Sleep(100);
    if (!m_paused || m_stop) return;
    // 3.
    m_move.MoveCarriageTo(ktx::kCarriageHome, 1, 1);
    SYS_SetPrtOutFlag(0);
    if (p.flashFrequency > 0 && CarriageConfirmedHome()) IdleFlash(1);
    // 4.
    ktx::SharedStore(info.printStatus, ktx::kPrintPaused);
    SendMsgToUp(KTXN_TASK_STATE, 2);
    UV_SetPowerMode(0);
    // 5. Heads the operator capped while the print was parked are uncapped before it goes on.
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
    // 6.
    ktx::SharedStore(info.printStatus, ktx::kPrintPrinting);
    IdleFlash(0);
    if (m_move.IsCarriageNearHome() && (p.machineOptions & kOptHighFlash)) HighFlash();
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
