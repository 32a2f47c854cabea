#include "dataproc/ConvertPool.h"

#include "platform/Sync.h"

namespace tarnix {

namespace {

constexpr DWORD kIdleWaitMs = 100;
const char *const kWakeNames[2] = {"#WUB2016#1", "#WUB2016#2"};
const char *const kReportNames[2] = {"#WUB2012#1", "#WUB2012#2"};

} // namespace

ConvertLayout MakeConvertLayout(unsigned processors, int headType) {
    ConvertLayout layout;
    layout.nThreads = processors < 3 ? 1 : 2;
    layout.nPerRound = headType == 17 ? 16 : 1;
    layout.nStep = layout.nPerRound * layout.nThreads;
    return layout;
}

int SlotOwner(const ConvertLayout &layout, int slot) {
    if (layout.nThreads < 2) return 0;
    return (slot % layout.nStep) / layout.nPerRound;
}

ConvertPool::ConvertPool() {
    for (int t = 0; t < 2; ++t) {
        m_wake[t] = CreateEvent(NULL, FALSE, FALSE, kWakeNames[t]);
        m_report[t] = CreateEvent(NULL, FALSE, FALSE, kReportNames[t]);
    }
}

ConvertPool::~ConvertPool() {
    Stop();
    for (int t = 0; t < 2; ++t) {
        CloseHandle(m_wake[t]);
        CloseHandle(m_report[t]);
    }
}

void ConvertPool::Start(const ConvertLayout &layout, std::function<int()> channelCount,
                        SlotConverter convert) {
    if (m_threads[0].joinable()) return;
    m_layout = layout;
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
    m_slots[slot].state.store(SLOT_READY);
    SetEvent(m_wake[SlotOwner(m_layout, slot)]);
}

void ConvertPool::WakeAll() {
    SetEvent(m_wake[0]);
    SetEvent(m_wake[1]);
}

bool ConvertPool::WaitReport(DWORD timeoutMs) {
    return WaitForMultipleObjects(2, m_report, FALSE, timeoutMs) < WAIT_OBJECT_0 + 2;
}

void ConvertPool::ResetReports() {
    ResetEvent(m_report[0]);
    ResetEvent(m_report[1]);
}

void ConvertPool::ResetTotals() {
    m_totals[0] = 0;
    m_totals[1] = 0;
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
        if (channels > kSlotCount) channels = kSlotCount;
        bool worked = false;
        if (channels > 0) {
            for (int round = thread * m_layout.nPerRound; round < channels && m_alive.load();
                 round += m_layout.nStep) {
                for (int slot = round; slot < round + m_layout.nPerRound && slot < channels;
                     ++slot) {
                    ChannelSlot &s = m_slots[slot];
                    if (s.state.load() != SLOT_READY) continue;
                    int result = m_convert ? m_convert(thread, slot, s) : 0;
                    m_totals[thread] += result;
                    s.state.store(SLOT_CONVERTED);
                    SetEvent(m_report[thread]);
                    worked = true;
                }
            }
        }
        if (!worked && m_alive.load()) WaitForSingleObject(m_wake[thread], kIdleWaitMs);
    }
}

} // namespace tarnix
