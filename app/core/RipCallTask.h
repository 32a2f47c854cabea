// The task a RIP asks for over the network (WM_NET_JOB): the main window's call of the print
// control, with the request the network receiver read; the receiver's spool begins the job right
// before the print starts.
#pragma once

#include "platform/WinTypes.h"

class CZIRAApp;

namespace zira {

// request: the tag_RIPCALL_REQUEST of WM_NET_JOB's lParam. kNetJobStarted when the task started,
// kNetJobBusy when a valid request must wait for the printer, else kNetJobRefused.
ZIRA_EXPORT LRESULT StartRipCallTask(CZIRAApp &app, const void *request);

} // namespace zira
