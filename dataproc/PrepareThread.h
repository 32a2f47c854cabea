// The thread that prepares the next pass while the print engine downloads and fires the pass before
// it: one piece of work at a time, handed over and waited for through the platform's events, so
// that a stepped clock counts the thread as idle while it waits for work.
#pragma once

#include "platform/WinTypes.h"

#include <functional>

namespace tarnix {

class PrepareThread {
public:
    PrepareThread();
    ~PrepareThread(); // waits for the work under way, then ends the thread
    PrepareThread(const PrepareThread &) = delete;
    PrepareThread &operator=(const PrepareThread &) = delete;

    // Runs `work` on the thread, which is started at the first call. False when the thread could
    // not be started: nothing runs, and the caller does the work itself. Only one piece of work
    // at a time: the caller waits for the last one first.
    bool Run(std::function<void()> work);
    // Waits until the work handed over last has ended; returns at once when none is under way.
    // Everything the work wrote is visible to the caller afterwards.
    void Wait();

private:
    static DWORD WINAPI Main(LPVOID self);
    void Loop();

    HANDLE m_thread = nullptr;
    HANDLE m_go;   // auto-reset: work was handed over (or the thread is to end)
    HANDLE m_done; // manual-reset: no work under way
    std::function<void()> m_work;
    bool m_quit = false; // written before m_go is set, read after the thread woke
};

} // namespace tarnix
