// The guard every maintenance action of the machine takes (a move, a cleaning, a capping, a test
// print from the set-up pages): it holds the print lock for the action's length, so no task is
// accepted meanwhile, and refuses the action while a task prints or is being started.
#pragma once

#include "platform/Sync.h"
#include "platform/WinTypes.h"

#include <atomic>

namespace zira {

class ZIRA_EXPORT DeviceActionGuard {
public:
    // Takes the print lock (waiting while a task start or a periodic refresh holds it), then
    // looks at the two flags: the action may run unless either is set, else the lock is given
    // back at once.
    DeviceActionGuard(CCriticalSection &printLock, const std::atomic<INT32> &printing,
                      const std::atomic<INT32> &startingTask);
    ~DeviceActionGuard() { Release(); }
    DeviceActionGuard(const DeviceActionGuard &) = delete;
    DeviceActionGuard &operator=(const DeviceActionGuard &) = delete;

    // The action may run.
    explicit operator bool() const { return m_held; }
    // The action is over: the print lock is given back.
    void Release();

private:
    CCriticalSection &m_lock;
    bool m_held;
};

} // namespace zira
