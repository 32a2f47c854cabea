// The answer to a job the network receiver is sent: the main window's call of the print control,
// with the job (request and the receiver's spool) the receiver read; the spool begins the job
// right before the print starts.
#pragma once

#include "app/core/RipJob.h"
#include "platform/WinTypes.h"

class CZIRAApp;

namespace zira {

// kNetJobStarted when the task started, kNetJobBusy when a valid request must wait for the
// printer, else kNetJobRefused.
ZIRA_EXPORT LRESULT StartRipCallTask(CZIRAApp &app, const RipJob &job);

} // namespace zira
