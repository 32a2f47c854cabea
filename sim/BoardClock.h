// The time the simulated board and its machine run on. By default it is the platform clock of the
// process that holds the board. A board served to a program in another process may follow that
// program's clock instead: each request brings the program's clock time, and the machine stands
// still between requests. A program that runs its machine sequences on a stepped clock then
// finds the machine where its own time says, however late the load makes it, and a program
// killed mid-move leaves the machine where its last request found it.
//
// On its own clock the board may run its machine faster than that clock (SetSpeed): a person who
// watches a job on the simulated printer need not wait for its homing and sweeps in real time.
// Tests that time motion keep it at 1.
#pragma once

#include "platform/WinTypes.h"

#include <atomic>
#include <mutex>

namespace boardsim {

class BoardClock {
public:
    // Milliseconds on the clock the board runs on.
    ULONGLONG Now() const;
    // Its own time runs `factor` times as fast as the platform clock from now on (1: as fast;
    // values below 1 count as 1). Before the board is used.
    void SetSpeed(double factor);
    // Follows the clock of the program `host`, which read `hostMs` when it made a request. The
    // time never goes back: a program seen for the first time (one started after another was
    // killed) goes on from where the board's time stands, and a request that was late on its way
    // moves nothing.
    void FollowHost(UINT32 host, ULONGLONG hostMs);

private:
    std::mutex lock_;
    std::atomic<bool> following_{false};
    std::atomic<ULONGLONG> time_{0};
    double speed_ = 1;
    ULONGLONG speedFrom_ = 0; // the platform clock's time at SetSpeed
    UINT32 host_ = 0;
    LONGLONG offset_ = 0; // the board's time minus the host's
};

} // namespace boardsim
