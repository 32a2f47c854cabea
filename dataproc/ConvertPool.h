// The row-convert threads: 256 channel slots that the head data distribution fills and the
// threads that convert them for the whole life of the processor.
#pragma once

#include "platform/WinTypes.h"

#include <atomic>
#include <functional>
#include <thread>

namespace tarnix {

enum SlotState { SLOT_IDLE = 0, SLOT_READY = 1, SLOT_CONVERTED = 2, SLOT_COLLECTED = 3 };

constexpr int kSlotCount = 256;
// The most convert threads a processor runs.
constexpr int kMaxConvertThreads = 8;

// One print channel's conversion. The distributing thread writes everything before it sets the
// state to SLOT_READY; the convert thread writes the outputs before it sets SLOT_CONVERTED.
struct ChannelSlot {
    std::atomic<int> state{SLOT_IDLE};
    BYTE *pIn = nullptr;
    BYTE *pOut = nullptr;
    int bReverse = 0;
    float fInk = 0.0f;
    int nColStride = 0;
    int nColour = 0;
    int nInkIndex = 0;
};

// The per-pass conversion settings.
struct ConvertSettings {
    int nLineLen = 0;
    int nLinesPerSlot = 0;
    int nDirection = 0;
    int bByteConverter = 0;
    int bMirror = 0;
};

// How the slots are shared out: each thread takes nPerRound consecutive slots per round, thread t
// starting at t x nPerRound, and the next round starts nStep further on.
struct ConvertLayout {
    int nThreads = 1;
    int nPerRound = 1;
    int nStep = 1;
};

// One thread with fewer than 3 processors, else one for every two processors, at least two and at
// most kMaxConvertThreads: the distributing thread fills the slots while they convert, and the
// rest of the machine (the reader, the download, the application) keeps its share. Head type 17
// converts 16 slots per round. The step is always the slots per round times the thread count, so
// that every slot has an owner.
ConvertLayout MakeConvertLayout(unsigned processors, int headType);

// The thread (0 to nThreads - 1) that converts a slot.
int SlotOwner(const ConvertLayout &layout, int slot);

// Converts one ready slot; the result is added to the thread's total.
using SlotConverter = std::function<int(int thread, int slot, ChannelSlot &)>;

class ConvertPool {
public:
    ConvertPool();
    ~ConvertPool(); // stops the threads
    ConvertPool(const ConvertPool &) = delete;
    ConvertPool &operator=(const ConvertPool &) = delete;

    // Starts the threads; channelCount is read at every scan that finds a slot handed over
    // (channels at or above it are not converted). Once only; later calls do nothing.
    void Start(const ConvertLayout &layout, std::function<int()> channelCount,
               SlotConverter convert);
    // Clears the alive flag, wakes the threads and joins them.
    void Stop();
    bool Running() const { return m_alive.load(); }

    const ConvertLayout &Layout() const { return m_layout; }
    ChannelSlot &Slot(int i) { return m_slots[i]; }
    ConvertSettings &Settings() { return m_settings; }

    // Hands a filled slot to its thread.
    void Submit(int slot);
    // Wakes every thread (a slot still ready after a wait).
    void WakeAll();
    // Waits up to the scaled time-out for a thread to report a converted slot; true when one did.
    bool WaitReport(DWORD timeoutMs);
    void ResetReports();

    int Total(int thread) const { return m_totals[thread].load(); }
    void ResetTotals();

private:
    void Run(int thread);
    bool AnyReady() const; // a slot waits for its converter

    ChannelSlot m_slots[kSlotCount];
    ConvertSettings m_settings;
    ConvertLayout m_layout;
    std::function<int()> m_channelCount;
    SlotConverter m_convert;
    std::atomic<bool> m_alive{false};
    std::atomic<int> m_totals[kMaxConvertThreads]{};
    HANDLE m_wake[kMaxConvertThreads];
    HANDLE m_report[kMaxConvertThreads];
    std::thread m_threads[kMaxConvertThreads];
};

} // namespace tarnix
