// The wait of a job a RIP started through automation for its raster: the RIP may call StartPrint
// before it has filled the spool, and nothing outside the process is ever waited for on the
// user-interface thread. The wait runs on a worker that looks at the spool until the job's
// request is in it (the producer began the job), or gives up after the time-out.
#pragma once

#include "platform/WinTypes.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace zira {

class ZIRA_EXPORT RipRasterWait {
public:
    // Called on the worker once the wait is over: true when the job's request is in the spool,
    // false at the time-out. Not called when the wait was cancelled.
    using Done = std::function<void(bool arrived)>;

    RipRasterWait() = default;
    ~RipRasterWait();
    RipRasterWait(const RipRasterWait &) = delete;
    RipRasterWait &operator=(const RipRasterWait &) = delete;

    // Starts a wait on the spool of that name (a wait that ran before is ended first).
    void Start(std::string spoolName, int timeoutMs, Done done);
    // Ends the wait without its call, and waits for the worker.
    void Cancel();

private:
    void Run(const std::string &spoolName, int timeoutMs, const Done &done);

    std::atomic<bool> m_cancel{false};
    std::thread m_thread;
};

// Whether the spool of that name holds a job's request: a producer began a job (state 1) and
// its first 48 bytes are in.
ZIRA_EXPORT bool SpoolJobBegun(const char *spoolName);

} // namespace zira
