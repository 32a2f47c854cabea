#include "engine/print/ThreadCount.h"

#include "platform/Handle.h"
#include "platform/Sync.h"

namespace ktx {

ThreadCount::ThreadCount() : m_idle(CreateEvent(nullptr, TRUE, TRUE, nullptr)) {}

ThreadCount::~ThreadCount() {
    CloseHandle(m_idle);
}

void ThreadCount::Enter() {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_count++ == 0) ResetEvent(m_idle);
}

void ThreadCount::Leave() {
    std::lock_guard<std::mutex> lock(m_lock);
    if (--m_count == 0) SetEvent(m_idle);
}

int ThreadCount::Count() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_count;
}

DWORD ThreadCount::WaitIdle(DWORD timeout) const {
    const DWORD waited = WaitForSingleObject(m_idle, timeout);
    // The last thread out signals while it holds the lock: once the lock is taken here, that
    // thread no longer touches this object, which its owner may now destroy.
    std::lock_guard<std::mutex> lock(m_lock);
    return waited;
}

} // namespace ktx
