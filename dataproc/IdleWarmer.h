// Memory taken for the jobs to come gets its pages on a thread of its own once the processor has
// been idle for a while, a piece at a time, and a job's start stops it: a program that prints at
// once (or a test) pays nothing, and a job never waits for more than one piece.
#pragma once

#include "platform/WinTypes.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace tarnix {

class IdleWarmer {
public:
    using Ranges = std::vector<std::pair<BYTE *, size_t>>; // large buffers: (start, bytes)

    IdleWarmer() = default;
    ~IdleWarmer() { Stop(); }
    IdleWarmer(const IdleWarmer &) = delete;
    IdleWarmer &operator=(const IdleWarmer &) = delete;

    // Makes the ranges' pages after `idle` unless stopped before; a warming still running is
    // stopped first. Nothing may free the ranges until Stop.
    void Start(Ranges ranges, std::chrono::milliseconds idle);
    // Returns once the thread has ended; the ranges may then be freed.
    void Stop();
    // The ranges of the last Start have all their pages (false while it waits or works, and
    // when a Stop came first).
    bool Warm() const { return m_warm.load(); }

private:
    void Run(Ranges ranges, std::chrono::milliseconds idle);

    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::atomic<bool> m_warm{false};
};

} // namespace tarnix
