/*
 * Builds the pass-not-reached question from the resource chain, falling back to English, and asks
 * it after tracing the English.
 */
#include "engine/print/PassQuestion.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "platform/MessageBox.h"
#include "platform/ui/res/ResourceChain.h"

namespace ktx {

std::string PassNotReachedQuestion() {
    std::string text;
    // An empty loaded string also falls back to English.
    if (plat::res::LoadChainString(kPassNotReachedText, text) && !text.empty()) return text;
    return kPassNotReachedEnglish;
}

int AskPassNotReached(int traceCode) {
    SYS_ErrorTrace(traceCode, kPassNotReachedEnglish);
    return AfxMessageBox(PassNotReachedQuestion().c_str(), MB_RETRYCANCEL | MB_ICONQUESTION);
}

} // namespace ktx
