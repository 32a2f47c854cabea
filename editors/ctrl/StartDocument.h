// The start of an editor program with one document: an empty document in its frame, shown
// maximised, then the file the command line names opened into it. A file that cannot be opened
// (missing, empty, damaged) is reported on screen over the frame and the empty document stays, so
// the program runs on, as a desktop editor does.
#pragma once

#include "platform/ui/docview/DocManager.h"

namespace editctrl {

// FALSE only when the empty document or its frame could not be made.
ZIRA_EXPORT BOOL StartWithDocument(CDocManager &manager);

} // namespace editctrl
