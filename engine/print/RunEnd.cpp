// The moves after a run: the media-wait feed, the UV-only passes, the carriage home with its soft
// stop before the end of travel, and idle flash printing.
#include "engine/print/PrintMove.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/KtxGlobals.h"
#include "engine/control/detail/Machine.h"
#include "engine/print/KTX.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using ktx::detail::Param;

namespace {
constexpr int kMaxUvPasses = 64;
}

int CPrintMove::PrintEndMove(int ok, int distance, const ktx::StopFlag *stop, int mediaWaitMode) {
    const tag_PRINT_PARAM &p = Param();
    // 1.
    MOV_WaitUntilXStop();
    IMG_SetPrintState(0, 3);
    Sleep(100);
    // 2. Media-wait mode: the media is fed on while the origin sensor sees it.
    if (mediaWaitMode == 2 && !*stop && m_remainingTransport == 0) {
        for (int step = 0; SYS_GetBRQOriginState() && !*stop; ++step) {
            if (step > 0 && !(m_owner && m_owner->AskKeepWaitingForMedia())) break;
            if (!MOV_MoveY(0, 3, p.ySearchDistance, 0, 1)) break;
            MOV_WaitUntilYStop();
        }
        if (!SYS_GetBRQOriginState() && !*stop) return 0;
    }
    // 3.
    if (ok && m_passesStarted > 0 && !(m_taskFlags & 0x2) && !m_skippedLast)
        RunUvPasses(0, distance, stop);
    // 5. Carriage home.
    SetUvLampRange(1, m_windowStart, m_imageStart);
    const int x = MOV_GetXPosition();
    const int way = ktx::kCarriageHome - 4 * static_cast<int>(p.xDpi) - x;
    if (way > 0) MOV_MoveX(1, ok ? 3 : 1, way, 0);
    MOV_WaitUntilXStop();
    Sleep(300);
    ReturnCarriageHome(0);
    SetUvLampDoor(0);
    if (!IsCarriageNearHome()) {
        Sleep(300);
        ReturnCarriageHome(1);
    }
    // 6.
    if (p.flashFrequency > 0)
        IMG_SetFlashPrint(p.flashFrequency, p.flashBurstTime2 / 1000.0f,
                          p.flashBurstTime1 / 1000.0f, 3);
    SetUvLampDoor(0);
    return 1;
}

int CPrintMove::RunUvPasses(int count, int distance, const ktx::StopFlag *stop) {
    const tag_PRINT_PARAM &p = Param();
    const bool lamps = ((static_cast<UINT32>(p.machineOptions) >> 20) & 0xF) != 0;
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
    if (passes <= 0 && wanted > 0 && m_uvPassesMade >= wanted) passes = 0;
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
