// The wait of a job a RIP started through automation for its raster: the RIP may call StartPrint
// before it has filled the spool, and nothing outside the process is ever waited for on the
// user-interface thread. The wait runs on a worker that looks at the spool until the job's
// request is in it (the producer began the job), or gives up after the time-out. Once the job
// prints, the same worker watches the raster come in: a raster that stops coming for the
// time-out while the print side has taken all there was is the job's fault.
#pragma once

#include "app/core/Notice.h"
#include "platform/WinTypes.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace zira {

// What the spool's header says of its job (producer's and reader's words).
struct SpoolProgress {
    bool mapped = false;
    UINT32 state = 0;
    UINT64 written = 0;  // bytes put into the ring, the 48-byte request included
    UINT64 consumed = 0; // bytes the reader took
    UINT64 total = 0;    // bytes the job announced, the request included
    bool finished = false;
};
ZIRA_EXPORT SpoolProgress ReadSpoolProgress(const char *spoolName);

class ZIRA_EXPORT RipRasterWait {
public:
    // Called on the worker once the wait is over: true when the job's request is in the spool,
    // false at the time-out. Not called when the wait was cancelled.
    using Done = std::function<void(bool arrived)>;
    // Called on the worker when the raster stopped coming (why: how much of it came).
    using Stalled = std::function<void(const Notice &why)>;

    RipRasterWait() = default;
    ~RipRasterWait();
    RipRasterWait(const RipRasterWait &) = delete;
    RipRasterWait &operator=(const RipRasterWait &) = delete;

    // Starts a wait on the spool of that name (a wait or watch that ran before is ended first).
    void Start(std::string spoolName, int timeoutMs, Done done);
    // Watches the job that prints until the producer has finished, the raster stalls or the
    // watch is cancelled.
    void Watch(std::string spoolName, int timeoutMs, Stalled stalled);
    // Ends the wait or watch without its call, and waits for the worker.
    void Cancel();

private:
    void Run(const std::string &spoolName, int timeoutMs, const Done &done);
    void RunWatch(const std::string &spoolName, int timeoutMs, const Stalled &stalled);

    std::atomic<bool> m_cancel{false};
    std::thread m_thread;
};

} // namespace zira
