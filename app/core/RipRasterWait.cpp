#include "app/core/RipRasterWait.h"

#include "imgsrc/SpoolHeader.h"
#include "platform/Clock.h"
#include "platform/FileMapping.h"

#include <atomic>
#include <chrono>

namespace zira {

namespace {

// How often the spool is looked at.
constexpr int kLookMs = 20;

} // namespace

bool SpoolJobBegun(const char *spoolName) {
    HANDLE mapping = OpenFileMapping(FILE_MAP_READ, FALSE, spoolName);
    if (!mapping) return false;
    void *view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof(tag_SPOOL_HEADER));
    bool begun = false;
    if (view) {
        // Written by the producer, possibly in another process.
        auto *header = static_cast<tag_SPOOL_HEADER *>(view);
        begun = std::atomic_ref<UINT32>(header->state).load(std::memory_order_acquire) ==
                    SPOOL_STATE_STARTED &&
                std::atomic_ref<UINT64>(header->bytesWritten).load(std::memory_order_acquire) >= 48;
        UnmapViewOfFile(view);
    }
    CloseHandle(mapping);
    return begun;
}

RipRasterWait::~RipRasterWait() {
    Cancel();
}

void RipRasterWait::Start(std::string spoolName, int timeoutMs, Done done) {
    Cancel();
    m_cancel = false;
    m_thread = std::thread([this, name = std::move(spoolName), timeoutMs, done = std::move(done)] {
        Run(name, timeoutMs, done);
    });
}

void RipRasterWait::Cancel() {
    m_cancel = true;
    if (m_thread.joinable()) m_thread.join();
}

void RipRasterWait::Run(const std::string &spoolName, int timeoutMs, const Done &done) {
    bool arrived = false;
    {
        // The RIP's time is real: idle for a stepped clock meanwhile.
        plat::ClockPark park;
        park.Park(plat::Clock::kNoDeadline);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!m_cancel && !(arrived = SpoolJobBegun(spoolName.c_str())) &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(kLookMs));
    }
    if (m_cancel) return;
    if (done) done(arrived);
}

} // namespace zira
