// The folder part of a path in the application's backslash form.
#pragma once

#include "platform/String.h"

// The path up to and including its last backslash; the whole path when it holds no backslash or
// only one at its start.
ZIRA_EXPORT CString GetFolderOfPath(const char *path);
