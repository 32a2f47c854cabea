/*
 * Loads a numbered text through the resource chain into a new string.
 */
#include "app/core/NumberedText.h"

#include "platform/ui/res/ResourceChain.h"

namespace zira {

CString LoadText(UINT id) {
    CString text;
    plat::LoadStringInto(text, id);
    return text;
}

} // namespace zira
