// Waits of the user-interface thread for its workers: the thread keeps serving its messages
// (a worker may be sending to it, or waiting for one of them) and the wait has a bound.
#pragma once

#include "platform/WinTypes.h"

#include <functional>

namespace zira {

// How long the user-interface thread waits for a worker told to stop.
inline constexpr DWORD kWorkerStopWaitMs = 10000;

// Waits until the object (a thread's handle) is signalled, serving the thread's messages
// meanwhile as its message loop does (thread messages through the thread's map, the others to
// their windows): true when it was, false after timeoutMs (INFINITE: no bound). A WM_QUIT taken
// from the queue meanwhile is posted again when the wait ends, so the loop that asked to end
// sees it.
ZIRA_EXPORT bool WaitPumping(HANDLE object, DWORD timeoutMs);

// The same wait for a state that no object signals (a flag another thread sets): done() is
// asked before each wait and again every few milliseconds. True when it held.
ZIRA_EXPORT bool WaitPumpingUntil(const std::function<bool()> &done, DWORD timeoutMs);

// Runs work on a thread of its own while this (the user-interface) thread waits for it as
// WaitPumping does without a bound, except that the thread messages `held` stay queued, in their
// order, for the loop that asked: what the work starts reports only once the caller has taken in
// the work's result. Returns when the work has run (on this thread when no thread could be made).
ZIRA_EXPORT void RunPumpingHolding(const std::function<void()> &work, UINT held);

} // namespace zira
