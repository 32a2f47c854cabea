// The task a RIP asks for over the network (WM_NET_JOB): the main window's call of the print
// control, with the request the network receiver read; the receiver's spool begins the job right
// before the print starts.
#pragma once

#include "platform/WinTypes.h"

class CZIRAApp;

namespace zira {

// request: the tag_RIPCALL_REQUEST of WM_NET_JOB's lParam. TRUE when the task started.
ZIRA_EXPORT BOOL StartRipCallTask(CZIRAApp &app, const void *request);

} // namespace zira
