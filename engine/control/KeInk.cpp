// Ink push (the carriage valves opened while the ink pump runs), the manual purge button, the
// automatic ink supply and the ink circulation timers.
#include "engine/control/KeObj.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/detail/Motion.h"
#include "platform/Clock.h"

using namespace ktx::detail;

namespace {

constexpr DWORD kPushPollMs = 100;
constexpr DWORD kPurgeHoldMs = 500;

} // namespace

int CKeObj::SetShoveInk(unsigned mode, unsigned outputs, int *abort) {
    const tag_PRINT_PARAM &p = Param();
    unsigned shift = 0;
    if (p.cardType == 12) {
        shift = HeadHeightUnit() ? 1 : 0;
    } else if (p.cardType == 6) {
        shift = SYS_IsSataMovCard() ? 0 : 2;
    } else {
        return 1;
    }
    SYS_SetCarRevOutput(static_cast<INT>(outputs << shift), 0);
    if (!(mode & 1)) {
        SYS_SetPumpInk(1);
        const ULONGLONG start = GetTickCount64();
        // The time is read again at every poll: the operator may shorten a running push.
        PollUntil(kPushPollMs, kForever, [&] {
            const LONGLONG time = p.inkPushTime;
            return static_cast<LONGLONG>(GetTickCount64() - start) >= time || Aborted(abort);
        });
    }
    SYS_SetCarRevOutput(0, 0);
    SYS_SetPumpInk(0);
    return 1;
}

int CKeObj::QueryManualPurgePressed() {
    if (SYS_GetManualPurgeState() == 0) return 0;
    Sleep(kPurgeHoldMs);
    return SYS_GetManualPurgeState() != 0 ? 1 : 0;
}

void CKeObj::EnableInkSupply(int on, unsigned mask) { SYS_EnableSupply(on, mask); }

void CKeObj::ResetInkCycleCtl() {
    const tag_PRINT_PARAM &p = Param();
    SYS_SetInkCyclePump(128, TruncInt(p.pumpFirstTime * 1000.0), TruncInt(p.pumpSecondTime * 1000.0));
    SYS_EnableExtInkTimer(m_taskActive ? 0 : 1, p.extInkTimer1, p.extInkTimer2);
}
