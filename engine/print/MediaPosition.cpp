// Media positioning around a print run: the wait for the external ready input, the media brought
// to where the image starts before the first pass, the print transported out after the last one,
// the print-out distance of the UV-only passes, and the deferral of an empty pass's media step.
#include "engine/print/KTX.h"
#include "engine/print/detail/RunOptions.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "records/SharedField.h"
#include "engine/control/detail/Machine.h"
#include "engine/print/PrintGlobals.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "records/Figures.h"

#include <algorithm>
#include <cstdlib>

using ktx::detail::Info;
using ktx::detail::Param;

namespace {

constexpr UINT32 kOptExtReady = 0x20000;   // bit 17: wait for the work-ready input
constexpr UINT32 kTaskSpanMove = 0x2;
constexpr UINT32 kTaskPositionPreset = 0x400000; // bit 22: preset the Y counter and position
constexpr INT32 kYCounterPreset = 0x80000;
constexpr DWORD kOriginWaitMs = 5000;
constexpr DWORD kAskEveryMs = 3000;
const char kNoMaterial[] = "No material detected, printing stopped";

int Cnt(double mm) { return ktx::MmToYUnits(mm, Param().yDpi); }
int YDots(double mm) { return ktx::MmToDots(mm, Param().yDpi); }

int HeadSpan() {
    const tag_PRINT_PARAM &p = Param();
    return p.headsPerColour * p.headRepeatCount * p.nozzlesPerRow * ktx::kYUnitsPerDot;
}

// Waits up to kOriginWaitMs (100 ms polls) for the media at the take-up's origin sensor.
bool MediaAtOrigin(const ktx::StopFlag &stop) {
    for (DWORD waited = 0; waited < kOriginWaitMs && !stop; waited += 100) {
        if (SYS_GetBRQOriginState()) return true;
        Sleep(100);
    }
    return SYS_GetBRQOriginState() != 0;
}

// The print origin's column is the last task's (a remembered origin of 0 is none).
bool SameColumnAsLastTask() {
    const ktx::PrintGlobals &g = ktx::Print();
    return Param().printOriginX == g.lastOriginXMm && g.lastOriginXMm > 0.0f;
}

void RememberOriginX() {
    ktx::PrintGlobals &g = ktx::Print();
    g.lastOriginXMm = Param().printOriginX;
    g.lastOriginXDots = ktx::MmToDots(Param().printOriginX, Param().xDpi);
}

} // namespace

int CKTX::WaitExtReady() {
    if (!(Param().machineOptions & kOptExtReady)) return 1;
    SendMsgToUp(KTXN_EXT_READY, 1);
    int readyReads = 0;
    for (;;) {
        if (m_stop) break;
        readyReads = SYS_GetWorkReadyState() ? readyReads + 1 : 0;
        if (readyReads >= 2) {
            SendMsgToUp(KTXN_EXT_READY, 0);
            return 1;
        }
        Sleep(100);
        // With the take-up transport an idle media axis means nothing will come: give up. The
        // wait's message pair is closed all the same, and the run ends as failed.
        if (Param().yTransportMode == 2 && !MOV_YIsMoving(nullptr, nullptr)) {
            Sleep(100);
            if (!MOV_YIsMoving(nullptr, nullptr)) break;
        }
    }
    SendMsgToUp(KTXN_EXT_READY, 0);
    return 0;
}

int CKTX::MovPicDistance(tag_PRINT_TASKITEM *task) {
    if (m_continuation) return 1;
    const tag_PRINT_PARAM &p = Param();
    const tag_PRINT_TASKITEM &copy = task ? *task : ktx::Print().lastTask;
    const bool rollOn = RollModeOn() != 0;
    int distance = 0;
    bool check = false;
    if (p.machineKind == ktx::kMachineFlatbed) {
        distance = FlatbedFirstMove(copy, rollOn, &check);
    } else {
        if (p.machineKind == ktx::kMachineRoll && m_mediaWaitMode == 2) {
            if (m_replay && m_pendingTransport) return 1;
            if (const auto ended = WaitForTakeUpMedia()) return *ended;
        }
        if (m_resume) return MakeOwedStep();
        if (copy.block1220[0] != 0) return 1;
        const auto ended = p.machineKind == ktx::kMachineRoll ? RollFirstMove(copy, &distance)
                                                              : OtherFirstMove(copy, &distance);
        if (ended) return *ended;
    }
    return MoveToImageStart(copy, distance, check, rollOn);
}

// The flatbed's first move: to the positioning target of the run's first pass (checked against
// it afterwards), or by the head span, or in roll working mode (`rollOn`) from the margin.
int CKTX::FlatbedFirstMove(const tag_PRINT_TASKITEM &copy, bool rollOn, bool *check) {
    const tag_PRINT_PARAM &p = Param();
    const int s = p.yTransportMode == 1 && m_move.m_stepTableMode ? 0 : m_startPass;
    m_positionTarget = std::max(0, Cnt(p.mediaOriginY + p.printOriginY) +
                                       static_cast<int>(m_dataProc.GetFPDDisToZero(s) * 48));
    if (!rollOn) {
        if ((copy.taskFlags & kTaskSpanMove) && p.yTransportMode != 1) return HeadSpan();
        *check = true;
        return m_positionTarget - CurYPosition();
    }
    if (p.options2 & ktx::kOpt2SpanMove) return HeadSpan();
    if (copy.reverseStart) return -Cnt(p.margin);
    return std::max(0, Cnt(p.margin) + static_cast<int>(m_dataProc.GetFPDDisToZero(0) * 48));
}

// The take-up transport's media: the print-out flag off while the operator is asked, every
// 100 ms, whether to keep waiting for it. Nothing when it is ready; else the positioning's
// result (1 stopped, 0 given up).
std::optional<int> CKTX::WaitForTakeUpMedia() {
    SYS_SetPrtOutFlag(0);
    while (!SYS_GetBRQReadyState()) {
        if (m_stop) return 1;
        if (!AskKeepWaitingForMedia()) return 0;
        Sleep(100);
    }
    SYS_SetPrtOutFlag(1);
    m_pendingTransport = 0;
    return std::nullopt;
}

// A resumed run makes only the step it owes: 1 made, 0 refused or stopped short.
int CKTX::MakeOwedStep() {
    const tag_PRINT_PARAM &p = Param();
    // A refused owed step would print the rest of the job in the wrong place. The step moves the
    // media as the run would have moved it before this pass: corrected as every media step of a
    // run is.
    if (m_owedStep != 0 &&
        !MOV_MoveY(0, p.ySpeedLevel,
                   static_cast<int>(m_owedStep * m_move.StepFactor(m_owedStep, true)), 0, 1))
        return 0;
    // A media axis that stops before the step is made leaves it owed: the rest of the job is not
    // printed off by the part not made.
    if (m_owedStep != 0 && !MOV_WaitUntilYStop()) return 0;
    m_owedStep = 0;
    return 1;
}

// The roll machine's first move: with the position preset, to the image start measured from
// the media origin (the transport that finds the media's edge measures from it); else, in the
// column of the last task, the print origin or the lead of the image. Nothing to end the
// positioning with, or its result.
std::optional<int> CKTX::RollFirstMove(const tag_PRINT_TASKITEM &copy, int *distance) {
    const tag_PRINT_PARAM &p = Param();
    if (copy.taskFlags & kTaskPositionPreset) {
        MOV_SetYPosition(kYCounterPreset, 0);
        int a = YDots(p.mediaOriginY);
        if (p.yTransportMode != 1) {
            // This transport finds the media's leading edge first (fed until the zero switch
            // clears, the search bounded in time); without media nothing prints.
            if (p.yTransportMode == 3) {
                const int edge = DetectMediaByZero(nullptr);
                if (edge < 0) return 0;
                a -= edge;
            }
            a += YDots(p.printOriginY);
        }
        m_positionTarget = (FirstPassDistance(m_startPass) + a) * ktx::kYUnitsPerDot;
        if (m_positionTarget < 0)
            *distance = copy.reverseStart
                            ? m_positionTarget
                            : m_positionTarget - ktx::HeldInt(std::trunc(p.yDpi) * 48.0);
        else
            *distance = m_positionTarget;
        if (m_mediaWaitMode == 2) *distance += p.mediaDistance;
        return std::nullopt;
    }
    if (!SameColumnAsLastTask()) {
        RememberOriginX();
        return 1;
    }
    if ((p.options2 & ktx::kOpt2SpanMove) || ktx::SharedLoad(Info().completedTasks) == 0) {
        *distance = Cnt(p.printOriginY);
        if (*distance <= 32) *distance = Cnt(1.0);
    } else {
        *distance =
            (FirstPassDistance(0) + YDots(p.margin) + ktx::SharedLoad(Info().imageStartDistance)) *
            ktx::kYUnitsPerDot;
    }
    return std::nullopt;
}

// The first move of the other machines: only in the column of the last task, by the way the
// last task ended (its image start, a fixed feed, the head span or the lead of the image); a
// manual media move since makes it none. Nothing to end the positioning with, or its result.
std::optional<int> CKTX::OtherFirstMove(const tag_PRINT_TASKITEM &copy, int *distance) {
    const tag_PRINT_PARAM &p = Param();
    const ktx::PrintGlobals &g = ktx::Print();
    const int isd = ktx::SharedLoad(Info().imageStartDistance);
    const int marginDots = YDots(p.margin);
    const bool sameColumn = SameColumnAsLastTask();
    int o;
    if (p.options2 & ktx::kOpt2SpanMove) {
        if (p.margin < 1.0f) return 1;
        if (!sameColumn) {
            RememberOriginX();
            return 1;
        }
        o = (marginDots + isd) * ktx::kYUnitsPerDot;
        if (o <= 32) o = Cnt(1.0);
    } else {
        o = ktx::SharedLoad(Info().completedTasks) > 0
                ? (FirstPassDistance(0) + marginDots + isd) * ktx::kYUnitsPerDot
                : HeadSpan();
    }
    if (sameColumn) {
        if (g.lastTaskNoReplay)
            *distance = (isd + FirstPassDistance(0)) * ktx::kYUnitsPerDot;
        else if (p.options2 & ktx::kOpt2FeedAfterPrint)
            *distance = Cnt(10.0);
        else if (copy.taskFlags & kTaskSpanMove)
            *distance = HeadSpan();
        else
            *distance = o;
        if (ktx::SharedLoad(Info().manualMoveFlag)) {
            ktx::SharedStore(Info().manualMoveFlag, 0);
            *distance = 0;
        }
    }
    RememberOriginX();
    if (*distance < 0) return 1;
    return std::nullopt;
}

// The first move made: with the take-up transport until the media reaches its origin sensor; a
// move backwards followed by an inch forwards, taking up the backlash; the flatbed's position
// corrected towards the target. 1, or 0 when no media came.
int CKTX::MoveToImageStart(const tag_PRINT_TASKITEM &copy, int distance, bool check, bool rollOn) {
    const tag_PRINT_PARAM &p = Param();
    const bool modeTwo = m_mediaWaitMode == 2;
    if (distance != 0) {
        m_firstMoveDistance = distance;
        if (modeTwo) MOV_EnablePosCntResetByZero(0, 1);
        MOV_MoveY(0, 3, distance, 0, 1);
        if (modeTwo) {
            const bool found = MediaAtOrigin(m_stop);
            MOV_EnablePosCntResetByZero(0, 0);
            if (!found && !m_stop) {
                MOV_StopYMove(0);
                AfxMessageBox(kNoMaterial, MB_OK | MB_ICONSTOP);
                return 0;
            }
        }
        if (distance < 0 && !copy.reverseStart &&
            !(p.machineKind == ktx::kMachineFlatbed && !rollOn)) {
            MOV_WaitUntilYStop();
            MOV_MoveY(0, p.ySpeedLevel, ktx::HeldInt(std::trunc(p.yDpi) * ktx::kYUnitsPerDot), 0,
                      1);
        }
    }
    if (check) {
        while (MOV_YIsMoving(nullptr, nullptr)) {
            if (m_stop) return 1;
            Sleep(100);
        }
        MOV_WaitUntilYStop();
        Sleep(500);
        // The controller corrects the media towards the target; a failure is only traced.
        if (!CheckYAxisPos(m_positionTarget, nullptr)) SYS_ErrorTrace(1, "Failed in CheckYAxisPos");
    }
    ktx::Print().lastOriginXDots = ktx::MmToDots(p.printOriginX, p.xDpi);
    return 1;
}

// The first pass's distance from the image's zero line (dots).
int CKTX::FirstPassDistance(int pass) {
    return static_cast<int>(m_dataProc.GetFPDDisToZero(static_cast<unsigned>(pass)));
}

int CKTX::ProcPrtOverYMov() {
    const tag_PRINT_PARAM &p = Param();
    if (p.machineKind != ktx::kMachineFlatbed && (p.options2 & ktx::kOpt2FeedAfterPrint))
        return MOV_MoveY(0, 0, Cnt(p.mediaFeedAfterPrint), 0, 1);
    if (m_mediaWaitMode != 2) return static_cast<int>(GetTickCount() | 1);
    // The take-up must be ready; the operator is asked every few seconds whether to keep waiting.
    DWORD asked = GetTickCount();
    while (!SYS_GetBRQReadyState()) {
        if (m_stop) return 0;
        if (GetTickCount() - asked >= kAskEveryMs) {
            if (!AskKeepWaitingForMedia()) return 0;
            asked = GetTickCount();
        }
        Sleep(10);
    }
    SYS_SetPrtOutFlag(1);
    MOV_EnablePosCntResetByZero(0, 1);
    m_pendingTransport = MOV_MoveY(0, 3, m_firstMoveDistance, 0, 1);
    const bool found = MediaAtOrigin(m_stop);
    MOV_EnablePosCntResetByZero(0, 0);
    if (found) return 1;
    MOV_StopYMove(0);
    if (!m_stop) AfxMessageBox(kNoMaterial, MB_OK | MB_ICONSTOP);
    return 0;
}

void CKTX::SetZdisToPic(const tag_PASSIMG_DES *des) {
    const tag_PRINT_PARAM &p = Param();
    tag_Printer_Info &info = Info();
    const int unit = std::max(m_move.m_lineUnit, 1);
    if (ktx::Print().lastTask.reverseStart) {
        if (des)
            ktx::SharedStore(info.imageStartDistance,
                             des->nFirstLine <= 0 ? des->nFirstLine / unit : 0);
        m_printOutDistance = Cnt(p.uvLampDistance);
        return;
    }
    int a = ktx::SharedLoad(info.imageStartDistance);
    if (des) {
        const int S = des->nFirstLine, N = m_procMode.anImageInfo[4];
        const int reach = m_procMode.nPassHeight + m_move.m_headOffsetY;
        if (S < N) {
            int e = (N - S) / unit;
            if (S <= 0 && S / unit + reach == 0) e = 0;
            a = std::min(e, reach);
        } else {
            a = (N - S) / unit;
        }
        ktx::SharedStore(info.imageStartDistance, a);
    }
    m_printOutDistance =
        p.uvLampDistance != 0 ? (a + YDots(p.uvLampDistance)) * ktx::kYUnitsPerDot : 0;
}

int CKTX::IsNeedStoreStp(const tag_PASSIMG_DES *des) {
    if (des == nullptr || (Param().options2 & ktx::kOpt2NoStepDeferral)) return 0;
    return des->bSkipSend && des->nLastCol < des->nFirstCol && m_move.LayerKind() == 0 ? 1 : 0;
}

void CKTX::MovTcmTitleOver() {
    // Only the tile-transfer machine type moves here, when its line state is set; nothing in the
    // system sets it.
    if (!m_tcmLineState) return;
    int seen = 0;
    const ULONGLONG until = GetTickCount64() + 600000;
    while (seen < 3 && !m_stop && GetTickCount64() < until) {
        if (!MOV_YIsMoving(nullptr, nullptr)) MOV_MoveY(0, 3, 0x8000000, 0, 1);
        seen = (SYS_GetInputIO() & 0x2000) ? seen + 1 : 0;
        Sleep(100);
    }
    MOV_StopYMove(0);
}
