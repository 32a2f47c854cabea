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

// Counts a thread of the print manager out; the last one signals the idle event.
void Leave(std::atomic<int> &count, HANDLE idle) {
    if (--count == 0) SetEvent(idle);
}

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
    DWORD start = GetTickCount();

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
            if (des) m_owedStep = des->nMediaStep;
            for (int round = 0; r == -9 && round < kDownloadRecoveries && !m_stop; ++round) {
                if (!m_move.RecoverDevice(&m_stop)) break;
                r = m_dataProc.ProcessPass(static_cast<unsigned>(e), &des);
            }
            if (m_stop) break;
            if (r < 1) {
                --n;
                result = r;
                break;
            }
            // c. The first pass.
            if (n == m_startPass && !(flags & ktx::kTaskNoReplay)) {
                if (m_mediaWaitMode == 2) {
                    if (m_lastCopy) SYS_SetPrtOutFlag(0);
                    const int moved = MoveMediaToTarget(m_positionTarget);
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
                        const int added = ktx::MmToYUnits(p.printOriginY, p.yDpi);
                        char text[96];
                        std::snprintf(text, sizeof text, "SIG PASS MOV:%d,%d,%f", m_owedStep,
                                      added, double(p.printOriginY));
                        SYS_ErrorTrace(21, text);
                        if (des) des->nMediaStep += added;
                        m_owedStep += added;
                    }
                }
                if (!(p.yTransportMode == 2 && m_lastCopy)) SYS_SetPrtOutFlag(1);
                IdleFlash(0);
            }
            // d. - e.
            ProcRecord(m_owedStep, n);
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
            if (m_fixedStep == 0)
                stepped = m_move.PrintYStep(des->nMediaStep, IsNeedStoreStp(des), &m_stop);
            else if (n > 0 || !flatbed)
                stepped = m_move.PrintYStep(m_fixedStep, 0, &m_stop);
            if (!stepped) {
                result = m_stop ? 0 : KTX_ERR_MEDIA_STEP;
                break;
            }
            // h.
            if (m_paused) DoPrintPause();
            if (m_stop) break;
            ++m_passesPrinted;
            m_owedStep = 0;
            ktx::SharedStore(info.passCounter[2], n);
            ProcRecord(0, n);
            if (des->bNoCallback) {
                result = KTX_ERR_NOT_SENT;
                break;
            }
            m_printTime = GetTickCount() - start;
            SendMsgToUp(KTXN_PASS, n);
            if (!m_move.PrintXMove(des, &m_stop)) {
                result = m_stop ? 0 : KTX_ERR_X_PASS;
                break;
            }
            CalInkUage(des);
            n = e;
        }
    }();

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
    if (!m_stop) ProcRecord(0, 0);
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
    Leave(m_printThreads, m_printThreadIdle);
    Leave(m_threads, m_threadsIdle);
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
    WaitForSingleObject(m_pauseGate, INFINITE);
    // 5.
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
    Leave(ktx->m_threads, ktx->m_threadsIdle);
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
    Leave(ktx->m_threads, ktx->m_threadsIdle);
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
