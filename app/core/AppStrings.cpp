/*
 * Looks texts up in the resource chain, falling back to the given text, and puts one number into a
 * text's earlier placeholder.
 */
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
    const int plain = text.Find("%d");
    const int padded = text.Find("%02d");
    if (plain < 0 && padded < 0) return text;
    std::string value = std::to_string(number);
    // The earlier placeholder wins: "%02d of %d" with 7 gives "07 of %d"; only 0..9 get the zero,
    // so -3 stays "-3".
    if (padded >= 0 && (plain < 0 || padded < plain)) {
        if (number >= 0 && number < 10) value = "0" + value;
        return text.Left(padded) + value.c_str() + text.Mid(padded + 4);
    }
    return text.Left(plain) + value.c_str() + text.Mid(plain + 2);
}

} // namespace zira
