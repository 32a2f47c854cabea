/*
 * Runs up to eight convert threads over 256 shared channel slots. A caller fills a slot and calls
 * Submit, which marks it ready and signals the owning thread's wake event. Each thread scans only
 * the slots that SlotOwner assigns it, converts the ready ones through the callback, adds the
 * result to its total, marks the slot converted and signals its report event for WaitReport. Start
 * must come before Submit, and Stop joins the threads.
 */
#include "dataproc/ConvertPool.h"

#include "platform/Sync.h"
#include "records/heads/HeadTypes.h"

#include <algorithm>
#include <string>

namespace tarnix {

namespace {

// Idle threads rescan at least this often, even when no wake event is signalled.
constexpr DWORD kIdleWaitMs = 100;

// Thread t's events are "#WUB2016#<t + 1>" (wake) and "#WUB2012#<t + 1>" (report).
std::string EventName(const char *prefix, int thread) {
    return prefix + std::to_string(thread + 1);
}

} // namespace

ConvertLayout MakeConvertLayout(unsigned processors, int headType) {
    ConvertLayout layout;
    // Two processors give 1 thread, 8 give 4, and 24 would give 12 but are capped at 8.
    layout.nThreads = processors < 3 ? 1 : std::clamp(int(processors / 2), 2, kMaxConvertThreads);
    layout.nPerRound = heads::Of(headType).slanted ? 16 : 1;
    layout.nStep = layout.nPerRound * layout.nThreads;
    return layout;
}

int SlotOwner(const ConvertLayout &layout, int slot) {
    if (layout.nThreads < 2) return 0;
    // With 16 slots per round and 4 threads the step is 64, so slot 70 belongs to thread 0 and
    // slot 40 to thread 2.
    return (slot % layout.nStep) / layout.nPerRound;
}

ConvertPool::ConvertPool() {
    for (int t = 0; t < kMaxConvertThreads; ++t) {
        // The events are auto-reset and named per thread index.
        m_wake[t] = CreateEvent(NULL, FALSE, FALSE, EventName("#WUB2016#", t).c_str());
        m_report[t] = CreateEvent(NULL, FALSE, FALSE, EventName("#WUB2012#", t).c_str());
    }
}

ConvertPool::~ConvertPool() {
    Stop();
    for (int t = 0; t < kMaxConvertThreads; ++t) {
        CloseHandle(m_wake[t]);
        CloseHandle(m_report[t]);
    }
}

void ConvertPool::Start(const ConvertLayout &layout, std::function<int()> channelCount,
                        SlotConverter convert) {
    // A running pool ignores further Start calls, keeping its first layout and callbacks.
    if (m_threads[0].joinable()) return;
    m_layout = layout;
    // Clamping keeps the thread loop and WaitReport within the fixed handle arrays.
    m_layout.nThreads = std::clamp(m_layout.nThreads, 1, kMaxConvertThreads);
    m_channelCount = std::move(channelCount);
    m_convert = std::move(convert);
    m_alive = true;
    for (int t = 0; t < m_layout.nThreads; ++t)
        m_threads[t] = std::thread([this, t] { Run(t); });
}

void ConvertPool::Stop() {
    m_alive = false;
    WakeAll();
    for (auto &thread : m_threads)
        if (thread.joinable()) thread.join();
}

void ConvertPool::Submit(int slot) {
    if (slot < 0 || slot >= kSlotCount) return;
    // The state is stored before the event is set, so the woken thread already sees the slot as
    // ready.
    m_slots[slot].state.store(SLOT_READY);
    SetEvent(m_wake[SlotOwner(m_layout, slot)]);
}

void ConvertPool::WakeAll() {
    for (HANDLE wake : m_wake)
        SetEvent(wake);
}

bool ConvertPool::WaitReport(DWORD timeoutMs) {
    const DWORD threads = DWORD(std::max(m_layout.nThreads, 1));
    // Timeouts and failures return values at or beyond WAIT_OBJECT_0 + threads, so they give
    // false.
    return WaitForMultipleObjects(threads, m_report, FALSE, timeoutMs) < WAIT_OBJECT_0 + threads;
}

void ConvertPool::ResetReports() {
    for (HANDLE report : m_report)
        ResetEvent(report);
}

void ConvertPool::ResetTotals() {
    for (auto &total : m_totals)
        total = 0;
}

bool ConvertPool::AnyReady() const {
    for (const ChannelSlot &s : m_slots)
        if (s.state.load() == SLOT_READY) return true;
    return false;
}

void ConvertPool::Run(int thread) {
    while (m_alive.load()) {
        // Reset before the scan: a slot submitted during the scan sets the event again, so the
        // wait below never sleeps over a ready slot.
        ResetEvent(m_wake[thread]);
        // The channel count comes from the job's parameters, which the caller may change between
        // jobs: read it only once a slot was handed over, after the caller has set them up.
        int channels = m_channelCount && AnyReady() ? m_channelCount() : 0;
        // A larger channel count is capped so slot indexes stay inside the array.
        if (channels > kSlotCount) channels = kSlotCount;
        bool worked = false;
        if (channels > 0) {
            // Thread t starts at t x nPerRound and jumps nStep, visiting only the slots SlotOwner
            // gives it.
            for (int round = thread * m_layout.nPerRound; round < channels && m_alive.load();
                 round += m_layout.nStep) {
                for (int slot = round; slot < round + m_layout.nPerRound && slot < channels;
                     ++slot) {
                    ChannelSlot &s = m_slots[slot];
                    if (s.state.load() != SLOT_READY) continue;
                    // Without a converter the slot still moves to converted with a result of 0.
                    int result = m_convert ? m_convert(thread, slot, s) : 0;
                    m_totals[thread] += result;
                    s.state.store(SLOT_CONVERTED);
                    SetEvent(m_report[thread]);
                    worked = true;
                }
            }
        }
        // A thread that converted something rescans at once, because more slots may have been
        // readied meanwhile.
        if (!worked && m_alive.load()) WaitForSingleObject(m_wake[thread], kIdleWaitMs);
    }
}

} // namespace tarnix
