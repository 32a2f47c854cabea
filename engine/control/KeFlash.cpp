// Idle flash printing: the heads fire all nozzles at a low rate while the machine waits, so that
// the ink in the nozzles stays fresh.
#include "engine/control/KeObj.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/detail/Motion.h"

#include "engine/control/KtxGlobals.h"
#include "platform/Clock.h"

#include <algorithm>

using namespace ktx::detail;

void CKeObj::SetFlashPrint(int on) {
    const tag_PRINT_PARAM &p = Param();
    if (on && p.flashFrequency > 1.0f) {
        const float f = std::min(p.flashFrequency, static_cast<float>(p.fireFrequency));
        EnableBurstFlash(1, f);
        if (f > 0) {
            EnableDrvSet(0);
            IMG_SetFlashPrint(f, p.flashBurstTime2 / 1000.0f, p.flashBurstTime1 / 1000.0f, 3);
            return;
        }
    }
    FlashOff();
}

void CKeObj::EnableBurstFlash(int on, float frequency) {
    if (!on) {
        IMG_SetFlashParam(15, 0, static_cast<double>(frequency));
        return;
    }
    const tag_PRINT_PARAM &p = Param();
    const double perMs = frequency / 1000.0;
    const INT a = TruncInt(p.flashBurstTime1 * perMs), b = TruncInt(p.flashBurstTime2 * perMs);
    IMG_SetFlashParam(std::max<INT>(a, 1), b >= a ? b - a : 0, perMs);
}

int CKeObj::GetFlashPrintState() { return IMG_GetPrintState(0, nullptr, nullptr) == 2 ? 1 : 0; }

int CKeObj::HighFlashJet(int *abort) {
    // The high rate fires onto the capping station only: never with the carriage elsewhere.
    if (CheckHomePosition(1, 0) != 1) return 0;
    const tag_PRINT_PARAM &p = Param();
    const ULONGLONG start = GetTickCount64();
    const float f = std::min(p.highFlashFrequency, static_cast<float>(p.fireFrequency));
    EnableBurstFlash(0, f);
    if (!ktx::Device().headVoltageOk.load()) return 0;
    FlashOff();
    IMG_SetFlashPrint(f, 1.0f, 1.0f, 3);
    PollUntil(1, kForever,
              [&] { return static_cast<LONGLONG>(GetTickCount64() - start) > p.flashJetTimeLimit || Aborted(abort); });
    IMG_SetFlashPrint(p.flashFrequency, p.flashBurstTime2 / 1000.0f, p.flashBurstTime1 / 1000.0f, 3);
    FlashOff();
    return f > 0 ? 1 : 0;
}
