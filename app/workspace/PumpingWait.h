// Waits of the user-interface thread for its workers: the thread keeps serving its messages
// (a worker may be waiting for one of them) and the wait has a bound.
#pragma once

#include "platform/WinTypes.h"

namespace zira {

// How long the user-interface thread waits for a worker told to stop.
inline constexpr DWORD kWorkerStopWaitMs = 10000;

// Waits until the object (a thread's handle) is signalled, dispatching the thread's messages
// meanwhile: true when it was, false after timeoutMs.
ZIRA_EXPORT bool WaitPumping(HANDLE object, DWORD timeoutMs);

} // namespace zira
