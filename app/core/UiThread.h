// The application's user-interface thread. The message box and the message strip live there;
// a worker thread that shows a box or adds a strip message has the call run on that thread and
// waits for it, so that windows and their data are only ever touched by the thread that owns them.
#pragma once

#include "platform/WinTypes.h"

#include <functional>

namespace zira {

// Makes the calling thread the user-interface thread (the application does it at start, before
// any worker runs; a second call from the same thread does nothing). It keeps a hidden window
// there to receive the calls of other threads.
ZIRA_EXPORT void BindUiThread();
// The same when no thread is bound yet: the message strip does it when it is made (the main
// window makes it at start, before any worker runs), and so do the message boxes shown on the
// application's thread.
ZIRA_EXPORT void BindUiThreadIfNone();
// Forgets the user-interface thread (its hidden window is destroyed); on that thread only.
ZIRA_EXPORT void UnbindUiThread();
// Whether the calling thread is the user-interface thread, or none is bound.
ZIRA_EXPORT bool OnUiThread();
// Runs call on the user-interface thread and returns when it has run: at once when the caller is
// that thread or none is bound, else sent to it (meanwhile the caller still serves what other
// threads send to it). False when it could not run: the thread's window is gone.
ZIRA_EXPORT bool CallOnUiThread(const std::function<void()> &call);

// Has call run on the user-interface thread without waiting for it: at once when the caller is
// that thread or none is bound, else queued there. False when it could not be queued.
ZIRA_EXPORT bool PostToUiThread(std::function<void()> call);

// The same, but queued also when the caller is the user-interface thread: it runs from that
// thread's loop after what is queued before it (at once when none is bound).
ZIRA_EXPORT bool QueueOnUiThread(std::function<void()> call);

} // namespace zira
