// The application's numbered texts, from the language module through the resource chain.
#pragma once

#include "platform/String.h"

namespace zira {

// The text of string id; empty when no module holds it.
ZIRA_EXPORT CString LoadText(UINT id);

} // namespace zira
