/*
 * Implements the guard. The constructor locks, and keeps the lock only when neither flag is set.
 * Release unlocks at most once, so an explicit Release followed by the destructor gives the lock
 * back a single time.
 */
#include "app/core/DeviceActionGuard.h"

namespace zira {

DeviceActionGuard::DeviceActionGuard(CCriticalSection &printLock,
                                     const std::atomic<INT32> &printing,
                                     const std::atomic<INT32> &startingTask)
    : m_lock(printLock), m_held(false) {
    m_lock.Lock();
    if (printing.load() != 0 || startingTask.load() != 0) {
        m_lock.Unlock();
        return;
    }
    m_held = true;
}

void DeviceActionGuard::Release() {
    if (!m_held) return;
    m_held = false;
    m_lock.Unlock();
}

} // namespace zira
