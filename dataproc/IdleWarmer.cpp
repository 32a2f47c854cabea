#include "dataproc/IdleWarmer.h"

#include "platform/LargeBuffer.h"

#include <algorithm>
#include <system_error>

namespace tarnix {

namespace {

// A job's start waits for at most one piece.
constexpr size_t kPiece = size_t(8) << 20;

} // namespace

void IdleWarmer::Start(Ranges ranges, std::chrono::milliseconds idle) {
    Stop();
    m_warm = ranges.empty();
    if (ranges.empty()) return;
    m_stop = false;
    try {
        m_thread = std::thread([this, ranges = std::move(ranges), idle]() mutable {
            Run(std::move(ranges), idle);
        });
    } catch (const std::system_error &) {
        // Without the thread the pages come as the first job writes them.
    }
}

void IdleWarmer::Stop() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void IdleWarmer::Run(Ranges ranges, std::chrono::milliseconds idle) {
    // Real time, not the platform's clock: the wait only keeps the work off a busy start.
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_wake.wait_for(lock, idle, [this] { return m_stop; })) return;
    for (const auto &[start, bytes] : ranges)
        for (size_t from = 0; from < bytes; from += kPiece) {
            if (m_stop) return;
            lock.unlock();
            plat::PopulateLarge(start, std::min(bytes, from + kPiece), from);
            lock.lock();
        }
    m_warm = true;
}

} // namespace tarnix
