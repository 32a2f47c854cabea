// Idle flash printing: the heads fire all nozzles at a low rate while the machine waits, so that
// the ink in the nozzles stays fresh.
#include "engine/control/KeObj.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/detail/Motion.h"

#include <algorithm>

using namespace ktx::detail;

void CKeObj::SetFlashPrint(int on) {
    const tag_PRINT_PARAM &p = Param();
    if (on && p.flashFrequency > 1.0f) {
        const float f = std::min(p.flashFrequency, static_cast<float>(p.fireFrequency));
        if (f > 0) {
            EnableDrvSet(0);
            IMG_SetFlashPrint(f, p.flashBurstTime2 / 1000.0f, p.flashBurstTime1 / 1000.0f, 3);
            return;
        }
    }
    FlashOff();
}
