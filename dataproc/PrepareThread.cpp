/*
 * Runs one handed-over function at a time on a worker thread started at the first Run. Run waits
 * for the last work, clears the done event, stores the function and sets the go event; Loop wakes,
 * runs it, drops it and sets done. The destructor waits, sets the quit flag and wakes the thread
 * to end it.
 */
#include "dataproc/PrepareThread.h"

#include "platform/Handle.h"
#include "platform/Sync.h"
#include "platform/Thread.h"

namespace tarnix {

PrepareThread::PrepareThread()
    : m_go(CreateEvent(NULL, FALSE, FALSE, NULL)), m_done(CreateEvent(NULL, TRUE, TRUE, NULL)) {}

PrepareThread::~PrepareThread() {
    if (m_thread) {
        Wait();
        m_quit = true;
        SetEvent(m_go);
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
    }
    CloseHandle(m_go);
    CloseHandle(m_done);
}

bool PrepareThread::Run(std::function<void()> work) {
    if (!m_go || !m_done) return false;
    Wait();
    if (!m_thread) {
        m_thread = CreateThread(NULL, 0, &PrepareThread::Main, this, 0, NULL);
        if (!m_thread) return false;
    }
    // Cleared before go is set, so a Wait right after Run blocks until this work ends.
    ResetEvent(m_done);
    m_work = std::move(work);
    SetEvent(m_go);
    return true;
}

void PrepareThread::Wait() {
    if (m_thread) WaitForSingleObject(m_done, INFINITE);
}

DWORD WINAPI PrepareThread::Main(LPVOID self) {
    static_cast<PrepareThread *>(self)->Loop();
    return 0;
}

void PrepareThread::Loop() {
    for (;;) {
        WaitForSingleObject(m_go, INFINITE);
        if (m_quit) return;
        if (m_work) m_work();
        m_work = nullptr;
        SetEvent(m_done);
    }
}

} // namespace tarnix
