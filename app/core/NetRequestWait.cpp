#include "app/core/NetRequestWait.h"

#include "platform/Clock.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

namespace zira {

void CloseWithReset(int connection) {
    const linger now{1, 0};
    setsockopt(connection, SOL_SOCKET, SO_LINGER, &now, sizeof now);
    close(connection);
}

NetRequestWait::NetRequestWait(size_t limit, int timeoutMs)
    : m_limit(std::max<size_t>(limit, 1)), m_timeout(std::chrono::milliseconds(timeoutMs)) {}

NetRequestWait::~NetRequestWait() {
    DropAll();
}

void NetRequestWait::Add(int connection) {
    if (m_waiting.size() >= m_limit) {
        // The one that has waited longest goes; a whole request keeps its place.
        const auto oldest = std::find_if(m_waiting.begin(), m_waiting.end(),
                                         [](const Waiting &w) { return w.wholeAt == 0; });
        if (oldest == m_waiting.end()) {
            // Every one of them is whole and waits to be served: the newcomer waits its turn in
            // nobody's place and is let go.
            CloseWithReset(connection);
            ++m_dropped;
            return;
        }
        Drop(static_cast<size_t>(oldest - m_waiting.begin()));
    }
    Waiting w;
    w.connection = connection;
    w.deadline = Clock::now() + m_timeout;
    m_waiting.push_back(w);
}

bool NetRequestWait::Read(Waiting &w) {
    auto *to = reinterpret_cast<BYTE *>(&w.request);
    for (;;) {
        // Never past the request: what follows is the job's raster.
        const ssize_t r = recv(w.connection, to + w.got, sizeof w.request - w.got, MSG_DONTWAIT);
        if (r > 0) {
            w.got += static_cast<size_t>(r);
            if (w.got == sizeof w.request) return true;
            continue;
        }
        if (r < 0 && errno == EINTR) continue;
        return r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

void NetRequestWait::Drop(size_t index) {
    CloseWithReset(m_waiting[index].connection);
    m_waiting.erase(m_waiting.begin() + static_cast<std::ptrdiff_t>(index));
    ++m_dropped;
}

bool NetRequestWait::Wait(int listen, int ms) {
    // The next time-out ends the wait early.
    auto now = Clock::now();
    for (const Waiting &w : m_waiting) {
        if (w.wholeAt) continue;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(w.deadline - now).count();
        ms = static_cast<int>(std::clamp<long long>(left + 1, 0, ms));
    }
    std::vector<pollfd> polled;
    polled.reserve(m_waiting.size() + 1);
    polled.push_back(pollfd{listen, POLLIN, 0}); // a negative descriptor is not polled
    for (const Waiting &w : m_waiting)
        polled.push_back(pollfd{w.wholeAt ? -1 : w.connection, POLLIN, 0});
    int ready = 0;
    {
        // Idle for a stepped clock while it waits: the peers' time is real.
        plat::ClockPark park;
        park.Park(plat::Clock::kNoDeadline);
        ready = poll(polled.data(), polled.size(), ms);
    }
    if (ready < 0) ready = 0; // EINTR: looked at again on the next call
    now = Clock::now();
    // Walked in the order taken, so that requests that became whole together are served in the
    // order their connections came; a dropped connection moves the later ones up by one, while
    // `polled` keeps the places they had.
    for (size_t i = 0, at = 1; i < m_waiting.size(); ++at) {
        Waiting &w = m_waiting[i];
        const short events = polled[at].revents;
        if (w.wholeAt == 0 &&
            ((events && !Read(w)) || (w.got < sizeof w.request && now >= w.deadline))) {
            Drop(i);
            continue;
        }
        if (w.wholeAt == 0 && w.got == sizeof w.request) w.wholeAt = ++m_wholeCount;
        ++i;
    }
    return listen >= 0 && (polled[0].revents & POLLIN);
}

std::optional<NetRequestWait::Whole> NetRequestWait::TakeWhole() {
    auto first = m_waiting.end();
    for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it)
        if (it->wholeAt && (first == m_waiting.end() || it->wholeAt < first->wholeAt)) first = it;
    if (first == m_waiting.end()) return std::nullopt;
    Whole whole{first->connection, first->request};
    m_waiting.erase(first);
    return whole;
}

int NetRequestWait::TakeDropped() {
    return std::exchange(m_dropped, 0);
}

void NetRequestWait::Postpone(Clock::duration spent) {
    for (Waiting &w : m_waiting)
        w.deadline += spent;
}

void NetRequestWait::DropAll() {
    while (!m_waiting.empty())
        Drop(m_waiting.size() - 1);
}

} // namespace zira
