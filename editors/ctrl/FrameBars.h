// The bars of an editor program's main frame: a flat tool bar from the TOOLBAR resource (and its
// bitmap) of the frame's id, and a status bar with the message pane and the CAP, NUM and SCRL
// indicators, showing "就绪" (ready).
#pragma once

#include "platform/ui/ctrl/mfc/StatusBar.h"
#include "platform/ui/ctrl/mfc/ToolBar.h"

namespace editctrl {

// FALSE when a bar could not be made (the frame's creation then fails).
ZIRA_EXPORT BOOL CreateFrameBars(CWnd *frame, UINT toolBarId, CToolBar &toolBar,
                                 CStatusBar &statusBar);

} // namespace editctrl
