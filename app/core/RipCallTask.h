// The task a RIP asks for over the network (WM_NET_JOB): the one call of the print control that
// the main window makes and the application object does not have yet. Until the RIP entry of the
// program exists, a RIP's request starts nothing and the window answers 0; the RIP entry replaces
// this body with its own start of the request's task.
#pragma once

#include "platform/WinTypes.h"

class CZIRAApp;

namespace zira {

ZIRA_EXPORT BOOL StartRipCallTask(CZIRAApp &app, const void *request);

} // namespace zira
