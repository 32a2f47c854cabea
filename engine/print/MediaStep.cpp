// The media step before a pass: deferred steps of skipped passes, the step-class correction, the
// pending media shift, the wait for the previous pass, the move itself (tried a bounded number of
// times, the stop checked every round) and the skew compensation.
#include "engine/print/PrintMove.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/KtxGlobals.h"
#include "records/SharedField.h"
#include "engine/control/detail/Machine.h"
#include "platform/Clock.h"
#include "records/Figures.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using ktx::detail::Param;

namespace {

// The step factor of a band in the step-table mode: entry band mod 16 of the table's row; 0 for a
// row that does not lie inside the record.
double BandStepFactor(const tag_PRINT_PARAM &p, int row, int band) {
    constexpr size_t rowBytes = ktx::kBandStepFactors * sizeof(float);
    constexpr size_t rows = (offsetof(tag_PRINT_PARAM, inkVolTable) - ktx::kBandStepFactorOffset) /
                            rowBytes;
    if (row < 0 || static_cast<size_t>(row) >= rows) return 0.0;
    float f;
    std::memcpy(&f,
                reinterpret_cast<const BYTE *>(&p) + ktx::kBandStepFactorOffset + row * rowBytes +
                    (band % ktx::kBandStepFactors) * sizeof(float),
                sizeof f);
    return std::isfinite(f) ? f : 0.0;
}

} // namespace

double CPrintMove::StepFactor(int step, bool printing) {
    const tag_PRINT_PARAM &p = Param();
    double factor = 1.0;
    if (!(m_taskFlags & 0x4)) {
        const int cls = SelectStepClass(step);
        if (m_stepTableMode) {
            factor = p.colourFactor[0];
            if (m_passCounter % std::max(m_lineUnit, 1) == 0) {
                const double band =
                    BandStepFactor(p, m_stepTableIndex, m_passCounter / std::max(m_lineUnit, 1));
                if (band > 0.5 && band < 1.5) factor *= band;
            }
        } else if (cls > 0) {
            factor = p.colourFactor[cls];
        }
        if (!(factor > 0)) factor = 1.0;
    }
    if (step < 0 && printing && p.backwardStepFactor >= 0.9f && p.backwardStepFactor <= 1.1f)
        factor *= p.backwardStepFactor;
    return factor;
}

int CPrintMove::PrintYStep(int step, int defer, const ktx::StopFlag *stop) {
    const tag_PRINT_PARAM &p = Param();
    // The speed: the task's own media speed at level 4 when it has one.
    const int level = m_modeSettings ? m_ySpeedLevel : p.ySpeedLevel;
    int speed = level == 4 && m_yScaled && m_ySpeed > 0 ? m_ySpeed : 3;
    // A deferred step is only added up.
    if (defer) {
        m_deferredStep += step;
        return 1;
    }
    // The steps deferred so far join this one; a sum over ten inches moves with the emergency
    // stop valid, at a lower speed.
    if (m_deferredStep != 0) {
        step += m_deferredStep;
        m_deferredStep = 0;
        if (std::abs(double(step)) > p.yDpi * 480.0) {
            MOV_EnableYEmgValid(1, 1);
            m_yEmergency = 1;
            speed = 2;
        }
    } else if (m_yEmergency) {
        MOV_EnableYEmgValid(0, 1);
        m_yEmergency = 0;
    }
    if (step == 0) return 1;
    m_lastStep = step;
    ktx::SharedStore(ktx::PrinterInfo().mediaStep, step);
    // The correction factor.
    const double factor = StepFactor(step, m_printing != 0);
    // A pending media shift.
    const int shift = m_mediaShift.exchange(0);
    if (shift != 0) {
        const int sum = step + shift;
        if ((sum < 0) != (step < 0) && sum != 0) {
            m_mediaShift = sum;
            step = 0;
        } else {
            step = sum;
        }
    }
    // The pass before printed.
    if (WaitPassPrintedResult(stop) != 0) return 0;
    if (step == 0) return 1;
    // The last media move ended.
    while (MOV_YIsMoving(nullptr, nullptr)) {
        if (*stop) return 0;
        Sleep(5);
    }
    // The move (direction 0, wait 0, option 1: the device's board-move mode).
    const int distance = static_cast<int>(step * factor);
    for (int tries = 0;; ++tries) {
        if (*stop) return 0;
        if (MOV_MoveY(0, speed, distance, 0, 1)) break;
        if (SYS_DevIsLoaded() == vodrak::kDeviceNotConnected && !RecoverDevice(stop)) return 0;
        if (tries + 1 >= ktx::kMediaStepTries) {
            SYS_ErrorTrace(-41, "MOV_MoveY refused the media step");
            return 0;
        }
        Sleep(20);
    }
    m_stepSum += step;
    m_stepUnderWay = step;
    CalcDecelDistance(speed, MOV_GetLastYPluseIns());
    // Skew compensation.
    const float skew = m_skew;
    if (p.skewCompensation != 0 && skew != 0.0f && p.yDpi > 0) {
        const double dots = std::trunc(m_stepSum * double(skew) / (double(p.yDpi) * 48));
        m_xFromSteps = ktx::HeldInt(std::trunc(dots * p.skewXFactor));
        char text[32];
        std::snprintf(text, sizeof text, "X Offset:%d", static_cast<int>(m_xFromSteps));
        SYS_ErrorTrace(111, text);
    }
    return 1;
}
