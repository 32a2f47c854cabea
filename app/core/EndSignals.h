// SIGTERM and SIGINT (a service manager, a logout, Ctrl+C) as a request to end the program, never
// handled inside a signal handler: the two signals are blocked in every thread and taken by a
// thread of their own, which only calls the program's callback (CZIRAApp::RequestEnd posts the
// request to the application thread, where the exit work runs).
#pragma once

#include "platform/WinTypes.h"

#include <atomic>
#include <functional>
#include <pthread.h>

namespace zira {

class ZIRA_EXPORT EndSignals {
public:
    // Blocks the two signals for the calling thread and every thread it starts later: made first
    // in main, before any other thread exists.
    EndSignals();
    // Stops the watcher; the signals stay blocked (the program is ending).
    ~EndSignals();
    EndSignals(const EndSignals &) = delete;
    EndSignals &operator=(const EndSignals &) = delete;

    // Starts the thread that calls onSignal (on that thread) for each SIGTERM or SIGINT. Once.
    bool Start(std::function<void()> onSignal);
    // Ends the thread: no call of onSignal follows.
    void Stop();

private:
    static void *Run(void *self);
    std::function<void()> m_onSignal;
    pthread_t m_thread{};
    bool m_started = false;
    std::atomic<bool> m_stopping{false};
};

} // namespace zira
