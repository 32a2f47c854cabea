#include "app/core/AppStrings.h"

#include "platform/ui/res/ResourceChain.h"

#include <string>

namespace zira {

CString LoadAppString(UINT id, const char *fallback) {
    std::string text;
    if (plat::res::LoadChainString(id, text)) return CString(text);
    return CString(fallback);
}

CString FormatNumber(const CString &text, long long number) {
    const int at = text.Find("%d");
    const std::string value = std::to_string(number);
    if (at < 0) return text;
    return text.Left(at) + value.c_str() + text.Mid(at + 2);
}

} // namespace zira
