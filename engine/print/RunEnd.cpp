// The moves after a run: the media-wait feed, the UV-only passes, the carriage home with its soft
// stop before the end of travel, and idle flash printing.
#include "engine/print/PrintMove.h"
#include "engine/print/detail/RunOptions.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/KtxGlobals.h"
#include "engine/control/detail/Machine.h"
#include "engine/print/KTX.h"
#include "platform/Clock.h"
#include "records/heads/HeadTypes.h"
#include "records/Figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using ktx::detail::Param;

namespace {
constexpr int kMaxUvPasses = 64;

// Polls a carriage move towards home while it runs: stops it hard once it is beyond home
// and softly (once) when it passes `slowFrom`. Ends when the carriage stops, or stands still for
// a second (a stalled axis still reports motion). True when it was stopped softly.
bool WatchMoveHome(double slowFrom) {
    bool soft = false;
    int last = MOV_GetXPosition(), still = 0;
    while (MOV_XIsMoving(nullptr) && still < 1000) {
        const int x = MOV_GetXPosition();
        if (x > ktx::kCarriageHome) {
            MOV_StopXMove(1);
            break;
        }
        if (!soft && x > slowFrom) {
            MOV_StopXMove(0);
            soft = true;
        }
        still = x == last ? still + 1 : 0;
        last = x;
        Sleep(1);
    }
    return soft;
}
} // namespace

int CPrintMove::PrintEndMove(int ok, int distance, const ktx::StopFlag *stop, int mediaWaitMode) {
    const tag_PRINT_PARAM &p = Param();
    // The carriage stands and printing is off.
    MOV_WaitUntilXStop();
    IMG_SetPrintState(0, 3);
    Sleep(100);
    // Media-wait mode: the media is fed on while the origin sensor sees it. Only a print that
    // is complete is fed out: a failed run, like a stopped one, leaves the media at the point it
    // resumes from.
    if (mediaWaitMode == 2 && ok && !*stop && m_remainingTransport == 0) {
        for (int step = 0; SYS_GetBRQOriginState() && !*stop; ++step) {
            if (step > 0 && !(m_owner && m_owner->AskKeepWaitingForMedia())) break;
            if (!MOV_MoveY(0, 3, p.ySearchDistance, 0, 1)) break;
            MOV_WaitUntilYStop();
        }
        if (!SYS_GetBRQOriginState() && !*stop) return 0;
    }
    // The curing passes after a complete print.
    if (ok && m_passesStarted > 0 && !(m_taskFlags & 0x2) && !m_skippedLast)
        RunUvPasses(0, distance, stop);
    // Head type 13 on a roll machine with the cleaner: the carriage waits on the cleaning
    // side, curing the window on its way.
    if (heads::Of(p.headType).cleaningSideWait && p.machineKind == ktx::kMachineRoll && ok &&
        (p.machineOptions & ktx::kOptCleanerInput)) {
        const int way = m_cleanPosition - MOV_GetXPosition();
        SetUvLampRange(way > 0 ? 1 : 0, m_windowStart, m_imageStart);
        SetUvLampDoor(1);
        MoveCarriageTo(m_cleanPosition, m_speedLevel, 1);
        SetUvLampDoor(0);
    }
    // Carriage home: fast to just short of home, slowed down before the end of the travel
    // (stopped hard should it pass home), then home at a low speed.
    SetUvLampRange(1, m_windowStart, m_imageStart);
    const int speed = ok ? 3 : 1;
    const int way = ktx::kCarriageHome - 4 * ktx::HeldInt(p.xDpi) - MOV_GetXPosition();
    bool softStop = false;
    if (way > 0) {
        MOV_MoveX(1, speed, way, 0);
        const double d = p.xDistance[speed];
        const double e = std::max(ktx::MmToDots(p.xAccelDistance, p.xDpi), 1);
        const double slowFrom = ktx::kCarriageHome - d * (d / e) * 0.5 / 3;
        softStop = WatchMoveHome(slowFrom);
    }
    MOV_WaitUntilXStop();
    Sleep(300);
    ReturnCarriageHome(softStop ? 0 : 1);
    SetUvLampDoor(0);
    if (!IsCarriageNearHome()) {
        Sleep(300);
        MOV_StopXMove(0);
        MOV_WaitUntilXStop();
        const int rest = ktx::kCarriageHome - MOV_GetXPosition();
        if (rest != 0) MOV_MoveX(rest > 0 ? 1 : 0, 0, std::abs(rest), 0);
        WatchMoveHome(ktx::kCarriageHome);
        MOV_WaitUntilXStop();
    }
    // Idle flashing again, the lamp door shut.
    if (p.flashFrequency > 0)
        IMG_SetFlashPrint(p.flashFrequency, p.flashBurstTime2 / 1000.0f,
                          p.flashBurstTime1 / 1000.0f, 3);
    SetUvLampDoor(0);
    return 1;
}

int CPrintMove::RunUvPasses(int count, int distance, const ktx::StopFlag *stop) {
    const tag_PRINT_PARAM &p = Param();
    const bool lamps = ((p.options2 >> ktx::kOpt2UvLampShift) & 0xF) != 0;
    if (!lamps || m_layerKind == 1) return 0;
    MOV_WaitUntilXStop();
    SetUvLampDoor(1);
    int passes = count;
    const bool farSide = !IsCarriageNearHome();
    if (count > 0 && (count & 1) && farSide) ++passes;
    if (count == 0) {
        if (m_lastStep > 0)
            passes = static_cast<int>(std::ceil(double(distance) / m_lastStep));
        else if (m_lastStep < 0)
            passes = (m_lastStep - distance + 1) / m_lastStep;
        else
            passes = 0; // no step to divide by
    }
    const int wanted = passes;
    passes -= m_uvPassesMade;
    passes = std::min(passes, kMaxUvPasses);
    // The print has had its UV passes already, but a pass that wants curing gets one more.
    if (passes < 1 && wanted > 0) passes = 1;
    char text[48];
    std::snprintf(text, sizeof text, "After UV PASS %d,%d", passes, m_uvPassesMade);
    SYS_ErrorTrace(22, text);
    int direction = IsCarriageNearHome() ? 0 : 1;
    for (int i = 0; i < passes && !*stop; ++i) {
        if (distance > 0 && m_lastStep != 0) {
            MOV_MoveY(0, 3, m_lastStep, 0, 1);
            m_cureFeedTotal += m_lastStep;
        }
        SetUvLampRange(direction, m_windowStart, m_imageStart);
        const int length = m_windowEnd + m_accelSum;
        const int speed = p.passMode && direction != p.passModeValue ? 4 : m_speedLevel;
        MOV_MoveX(direction, speed, length, 0);
        Sleep(20);
        MOV_WaitUntilXStop();
        Sleep(20);
        ++m_uvPassesMade;
        direction ^= 1;
    }
    return passes;
}
