// The ink of each printed pass into the accumulators, and the accumulators into the counters.
#include "engine/print/KTX.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/detail/Machine.h"
#include "platform/Clock.h"

using ktx::detail::Param;

void CKTX::RecordInkUsage() { m_inkAcc.Record(ktx::detail::Info()); }

void CKTX::CalInkUage(tag_PASSIMG_DES *des) {
    if (des) m_inkAcc.AddPass(*des, Param());
}
