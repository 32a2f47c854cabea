// The count of the threads the print manager started, with an event signalled exactly while none
// of them runs. The count and the event change together under one lock, so a thread counted in
// while another one ends never finds the event left signalled over it: a wait for the event (the
// destructor, the start of the next run) does not return while a counted thread still runs.
#pragma once

#include "platform/WinTypes.h"

#include <mutex>

namespace ktx {

class ThreadCount {
public:
    ThreadCount();
    ~ThreadCount();
    ThreadCount(const ThreadCount &) = delete;
    ThreadCount &operator=(const ThreadCount &) = delete;

    // Counts a thread in before it is started; a thread that then cannot start is counted out.
    void Enter();
    // Counts a thread out: the last touch of its owner by a thread that ends.
    void Leave();
    int Count() const;
    // Waits (milliseconds, or INFINITE) until no counted thread runs: WAIT_OBJECT_0, or
    // WAIT_TIMEOUT. After WAIT_OBJECT_0 the last thread out is done with this object too.
    DWORD WaitIdle(DWORD timeout) const;

private:
    mutable std::mutex m_lock;
    int m_count = 0;
    HANDLE m_idle = nullptr; // manual reset, signalled while m_count is 0
};

} // namespace ktx
