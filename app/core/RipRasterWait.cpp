#include "app/core/RipRasterWait.h"

#include "app/res/TextIds.h"
#include "imgsrc/SpoolHeader.h"
#include "platform/Clock.h"
#include "platform/FileMapping.h"

#include <atomic>
#include <chrono>
#include <cstdio>

namespace zira {

namespace {

// How often the spool is looked at while the job waits, and while it prints.
constexpr int kLookMs = 20;
constexpr int kWatchMs = 100;

} // namespace

SpoolProgress ReadSpoolProgress(const char *spoolName) {
    SpoolProgress progress;
    HANDLE mapping = OpenFileMapping(FILE_MAP_READ, FALSE, spoolName);
    if (!mapping) return progress;
    void *view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof(tag_SPOOL_HEADER));
    if (view) {
        // Written by the producer and the reader, possibly in other processes.
        auto *h = static_cast<tag_SPOOL_HEADER *>(view);
        auto load = [](auto &field) {
            return std::atomic_ref(field).load(std::memory_order_acquire);
        };
        progress.mapped = true;
        progress.state = load(h->state);
        progress.written = load(h->bytesWritten);
        progress.consumed = load(h->bytesConsumed);
        progress.total = load(h->totalSize);
        progress.finished = load(h->finished) != 0;
        UnmapViewOfFile(view);
    }
    CloseHandle(mapping);
    return progress;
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

void RipRasterWait::Watch(std::string spoolName, int timeoutMs, Stalled stalled) {
    Cancel();
    m_cancel = false;
    m_thread = std::thread([this, name = std::move(spoolName), timeoutMs,
                            stalled = std::move(stalled)] { RunWatch(name, timeoutMs, stalled); });
}

void RipRasterWait::RunWatch(const std::string &spoolName, int timeoutMs, const Stalled &stalled) {
    // The RIP's time is real: idle for a stepped clock meanwhile.
    plat::ClockPark park;
    park.Park(plat::Clock::kNoDeadline);
    UINT64 written = 0;
    auto since = std::chrono::steady_clock::now();
    while (!m_cancel) {
        const SpoolProgress p = ReadSpoolProgress(spoolName.c_str());
        if (!p.mapped || p.finished) return;
        const auto now = std::chrono::steady_clock::now();
        // Only a print side that has taken all there was waits for the RIP; a full ring waits
        // for the print.
        if (p.written != written || p.consumed < p.written) {
            written = p.written;
            since = now;
        } else if (now - since >= std::chrono::milliseconds(timeoutMs)) {
            char why[160];
            std::snprintf(why, sizeof why,
                          "the raster stopped arriving for %d s after %llu of %llu bytes of its "
                          "raster",
                          timeoutMs / 1000,
                          static_cast<unsigned long long>(p.written > 48 ? p.written - 48 : 0),
                          static_cast<unsigned long long>(p.total > 48 ? p.total - 48 : 0));
            if (stalled)
                stalled({why,
                         IDS_RIP_WHY_STALLED,
                         {std::to_string(timeoutMs / 1000),
                          std::to_string(p.written > 48 ? p.written - 48 : 0),
                          std::to_string(p.total > 48 ? p.total - 48 : 0)}});
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kWatchMs));
    }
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
        auto begun = [&] {
            // A producer began a job: its request is in.
            const SpoolProgress p = ReadSpoolProgress(spoolName.c_str());
            return p.state == SPOOL_STATE_STARTED && p.written >= 48;
        };
        while (!m_cancel && !(arrived = begun()) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(kLookMs));
    }
    if (m_cancel) return;
    if (done) done(arrived);
}

} // namespace zira
