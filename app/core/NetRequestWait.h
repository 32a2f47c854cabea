// The network receiver's connections that have been taken but whose 48-byte request has not yet
// been served. Their requests are waited for all together, so that a peer that connects and sends
// nothing never holds back one that sends: the request that arrives whole first is served first.
// Each connection gets the request time-out to send its request; the set holds a bounded number
// of connections, and a new one pushes out the one that has waited longest.
//
// The waits are real time (the peers' time), counted as idle for a stepped platform clock.
#pragma once

#include "records/RipCallRequest.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>

namespace zira {

class ZIRA_EXPORT NetRequestWait {
public:
    using Clock = std::chrono::steady_clock;

    NetRequestWait(size_t limit, int timeoutMs);
    // The connections still waiting are reset.
    ~NetRequestWait();
    NetRequestWait(const NetRequestWait &) = delete;
    NetRequestWait &operator=(const NetRequestWait &) = delete;

    // Takes an accepted connection (its request time-out starts now). When the set is full, the
    // connection that has waited longest without a whole request is dropped first.
    void Add(int connection);
    // Waits up to ms for a request's bytes, for a connection on `listen` (−1: none) and for the
    // next time-out, reads what arrived and drops the connections that ended, failed or timed out
    // before their request was whole: true when `listen` has a connection to take.
    bool Wait(int listen, int ms);

    struct Whole {
        int connection = -1;
        tag_RIPCALL_REQUEST request{};
    };
    // The connection whose request came whole first, taken out of the set (the caller closes it).
    std::optional<Whole> TakeWhole();
    // The connections dropped (reset) since the last call.
    int TakeDropped();
    // Time the receiver spent elsewhere (serving a job) is not counted against the connections
    // that wait: their time-outs move on by it.
    void Postpone(Clock::duration spent);
    // Resets every connection of the set.
    void DropAll();
    size_t Size() const { return m_waiting.size(); }

private:
    struct Waiting {
        int connection = -1;
        Clock::time_point deadline;
        size_t got = 0;
        tag_RIPCALL_REQUEST request{};
        // The order in which requests came whole (those found whole in one wait in the order
        // their connections were taken); 0 while not whole.
        unsigned long long wholeAt = 0;
    };

    // Reads what the connection has; false when it ended or failed before its request was whole.
    static bool Read(Waiting &w);
    void Drop(size_t index);

    size_t m_limit;
    Clock::duration m_timeout;
    std::deque<Waiting> m_waiting; // in the order taken
    unsigned long long m_wholeCount = 0;
    int m_dropped = 0;
};

// Closes a connection with a reset, so that a peer still writing sees its write fail.
ZIRA_EXPORT void CloseWithReset(int connection);

} // namespace zira
