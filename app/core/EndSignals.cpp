/*
 * Blocks SIGTERM and SIGINT at construction and lets a thread of its own take them with sigwait,
 * calling the stored callback once for each. Stop sets m_stopping, wakes that thread with a
 * SIGTERM aimed at it, and joins it; Start and Stop pair through m_started.
 */
#include "app/core/EndSignals.h"

#include <csignal>

namespace zira {

namespace {

sigset_t EndSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

} // namespace

EndSignals::EndSignals() {
    const sigset_t set = EndSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

EndSignals::~EndSignals() {
    Stop();
}

bool EndSignals::Start(std::function<void()> onSignal) {
    if (m_started) return false;
    m_onSignal = std::move(onSignal);
    m_started = pthread_create(&m_thread, nullptr, &EndSignals::Run, this) == 0;
    return m_started;
}

void EndSignals::Stop() {
    if (!m_started) return;
    m_stopping = true;
    // The watcher takes this signal like any other and then sees that it is to end.
    pthread_kill(m_thread, SIGTERM);
    pthread_join(m_thread, nullptr);
    m_started = false;
}

void *EndSignals::Run(void *self) {
    auto *signals = static_cast<EndSignals *>(self);
    const sigset_t set = EndSet();
    for (;;) {
        int taken = 0;
        if (sigwait(&set, &taken) != 0) continue;
        // m_stopping is checked only after a wait returns, so the waking signal ends the loop and
        // never reaches the callback.
        if (signals->m_stopping) break;
        signals->m_onSignal();
    }
    return nullptr;
}

} // namespace zira
