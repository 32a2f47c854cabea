// Media positioning around a run as far as the pass loop needs it (the external ready wait with
// its message pair), and the ink of each printed pass into the accumulators. The positioning moves
// before and after a run are built with their own operations; until then the media stays where it
// is.
#include "engine/print/KTX.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/detail/Machine.h"
#include "platform/Clock.h"

using ktx::detail::Param;

namespace {
constexpr UINT32 kOptExtReady = 0x20000; // machine option word: wait for the work-ready input
}

int CKTX::WaitExtReady() {
    if (!(Param().machineOptions & kOptExtReady)) return 1;
    SendMsgToUp(KTXN_EXT_READY, 1);
    int ready = 0;
    while (!m_stop && !(ready = SYS_GetWorkReadyState() ? 1 : 0))
        Sleep(100);
    SendMsgToUp(KTXN_EXT_READY, 0);
    return ready;
}

int CKTX::MovPicDistance(tag_PRINT_TASKITEM *) { return 1; }

int CKTX::ProcPrtOverYMov() { return 1; }

void CKTX::SetZdisToPic(const tag_PASSIMG_DES *) { m_printOutDistance = 0; }

int CKTX::IsNeedStoreStp() { return 0; }

void CKTX::MovTcmTitleOver() {}

void CKTX::RecordInkUsage() { m_inkAcc.Record(ktx::detail::Info()); }

void CKTX::CalInkUage(tag_PASSIMG_DES *des) {
    if (des) m_inkAcc.AddPass(*des, Param());
}
