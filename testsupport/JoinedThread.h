// A thread a test starts, joined however the test leaves it. A failing ASSERT returns from the
// test at once, and a std::thread destroyed while it still runs ends the whole test program (and
// with it the results of every other test). Left early, the guard first calls its release (when
// one was given): it ends what the thread may be waiting for (stops the receiver a sender talks
// to, ends the program it waits on), so that the join cannot wait forever.
#pragma once

#include <functional>
#include <thread>
#include <utility>

namespace plat::test {

class JoinedThread {
public:
    template <class Body>
    explicit JoinedThread(Body &&body, std::function<void()> release = {})
        : m_release(std::move(release)), m_thread(std::forward<Body>(body)) {}
    ~JoinedThread() {
        if (!m_thread.joinable()) return;
        if (m_release) m_release();
        m_thread.join();
    }
    JoinedThread(const JoinedThread &) = delete;
    JoinedThread &operator=(const JoinedThread &) = delete;

    // The test's own join, on its main path.
    void Join() {
        if (m_thread.joinable()) m_thread.join();
    }

private:
    std::function<void()> m_release;
    std::thread m_thread;
};

} // namespace plat::test
