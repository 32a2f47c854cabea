/*
 * Turns a notice into the strip's text. FillFacts puts the facts in place of each "%s" of the
 * module's numbered text. When no module text is found, the log line is shown instead.
 */
#include "app/core/Notice.h"

#include "platform/ui/res/ResourceChain.h"

namespace zira {

CString FillFacts(const CString &pattern, const std::vector<std::string> &facts) {
    const std::string text = pattern.GetString();
    std::string out;
    out.reserve(text.size());
    size_t next = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's') {
            if (next < facts.size()) out += facts[next];
            ++next;
            ++i;
            continue;
        }
        out += text[i];
    }
    return CString(out.c_str());
}

CString ScreenText(const Notice &notice) {
    std::string text;
    // An empty module text counts as missing, so the log line is shown.
    if (notice.textId && plat::res::LoadChainString(notice.textId, text) && !text.empty())
        return FillFacts(CString(text.c_str()), notice.facts);
    return CString(notice.log.c_str());
}

} // namespace zira
