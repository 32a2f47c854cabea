// Threads: CreateThread and the MFC worker threads (AfxBeginThread, CWinThread). A thread's
// handle is a waitable object, signalled when the thread ends.
//
// There is no TerminateThread or SuspendThread: a thread is stopped cooperatively (a stop flag or
// an event it watches, then a wait on its handle). Priorities are stored and reported but are
// advisory only here.
#pragma once

#include "platform/Sync.h"
#include "platform/WinTypes.h"

#include <memory>

typedef DWORD(WINAPI *LPTHREAD_START_ROUTINE)(LPVOID parameter);

#define CREATE_SUSPENDED 0x00000004u
#define STILL_ACTIVE 259u

#define THREAD_PRIORITY_IDLE (-15)
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF

class CWinThread;
class CWnd;
struct tagMSG;
struct AFX_MSGMAP;
struct CRuntimeClass;

namespace plat {

// The layer's object for one thread: every thread the layer started, and any other thread
// (the main thread) once it asks for CurrentThread(). Signalled when the thread has ended.
class ThreadObject : public Waitable {
public:
    ThreadObject();
    ~ThreadObject() override;

    DWORD Id() const;
    // STILL_ACTIVE while running, then the thread's exit code.
    DWORD ExitCode() const;
    int Priority() const;
    void SetPriority(int priority);

    // Per-thread state of higher layers (the message queue of the user-interface layer), created
    // by them on first use and kept as long as the thread object lives.
    std::shared_ptr<void> Extension() const;
    void SetExtension(std::shared_ptr<void> extension);

    bool IsSignalled(DWORD threadId) const override;

    struct State;
    std::unique_ptr<State> m_state;
};

// The calling thread's object (created for threads the layer did not start).
std::shared_ptr<ThreadObject> CurrentThread();
// The object of a live thread of the process by id, or null.
std::shared_ptr<ThreadObject> FindThread(DWORD threadId);

} // namespace plat

// flags: 0 or CREATE_SUSPENDED; stackSize is a hint (0: the default). Returns the thread's
// handle, or null when no thread could be started.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize,
                    LPTHREAD_START_ROUTINE startAddress, LPVOID parameter, DWORD creationFlags,
                    LPDWORD threadId);
// Returns the previous suspend count (1 for a thread created suspended, then 0), or
// (DWORD)-1 with ERROR_INVALID_HANDLE.
DWORD ResumeThread(HANDLE thread);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
DWORD GetCurrentThreadId();
// A pseudo-handle that stands for the calling thread in the thread calls below.
HANDLE GetCurrentThread();
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);

// MFC worker threads.
typedef UINT (*AFX_THREADPROC)(LPVOID parameter);

class ZIRA_EXPORT CWinThread {
public:
    CWinThread();
    CWinThread(AFX_THREADPROC threadProc, LPVOID parameter);
    virtual ~CWinThread(); // closes m_hThread
    CWinThread(const CWinThread &) = delete;
    CWinThread &operator=(const CWinThread &) = delete;

    // Starts the thread (flags: 0 or CREATE_SUSPENDED). FALSE when it could not be started.
    BOOL CreateThread(DWORD createFlags = 0, UINT stackSize = 0,
                      LPSECURITY_ATTRIBUTES attributes = NULL);
    DWORD ResumeThread();
    BOOL SetThreadPriority(int priority);
    int GetThreadPriority();
    operator HANDLE() const { return m_hThread; }

    // A worker thread runs its procedure; a thread object without one runs InitInstance, then
    // Run, then ExitInstance (the user-interface layer's threads override them).
    virtual BOOL InitInstance();
    virtual int Run();
    virtual int ExitInstance();
    // Called when the thread has ended: deletes the object when m_bAutoDelete is set.
    virtual void Delete();

    // Message-loop threads. The user-interface layer (platform/ui) supplies the message loop that
    // Run enters for a thread without a procedure and the default pre-translation; without that
    // layer Run only calls ExitInstance and nothing is pre-translated.
    virtual const AFX_MSGMAP *GetMessageMap() const;
    // The run-time class of a user-interface thread made with DECLARE_DYNCREATE; null here.
    virtual CRuntimeClass *GetRuntimeClass() const;
    virtual BOOL PreTranslateMessage(tagMSG *msg);
    virtual BOOL OnIdle(LONG count);
    CWnd *m_pMainWnd = nullptr;

    HANDLE m_hThread = NULL;
    DWORD m_nThreadID = 0;
    // Set (the default): the object deletes itself when its thread ends, which also closes
    // m_hThread. A waiter already inside a wait on m_hThread, or holding a duplicate of it,
    // is released normally. Set it to FALSE (start suspended, clear, resume) to wait on
    // m_hThread at any time and delete the object afterwards.
    BOOL m_bAutoDelete = TRUE;
    AFX_THREADPROC m_pfnThreadProc = nullptr;
    LPVOID m_pThreadParams = nullptr;
};

// Starts a worker thread; null when it could not be started.
CWinThread *AfxBeginThread(AFX_THREADPROC threadProc, LPVOID parameter,
                           int priority = THREAD_PRIORITY_NORMAL, UINT stackSize = 0,
                           DWORD createFlags = 0, LPSECURITY_ATTRIBUTES attributes = NULL);
// Ends the calling thread (one started by AfxBeginThread) with the exit code; when deleteThread
// is set, the thread object is deleted as for an ending thread with m_bAutoDelete.
[[noreturn]] void AfxEndThread(UINT exitCode, BOOL deleteThread = TRUE);
// The CWinThread of the calling thread, or null for a thread not started through one (nor made
// the thread's object with plat::SetCurrentWinThread).
CWinThread *AfxGetThread();

namespace plat {

// What the user-interface layer adds to CWinThread: the message loop behind Run, the default
// PreTranslateMessage, and the clean-up of a thread's windows and message queue when a thread
// started by the layer ends (run before its waiters are released and before its CWinThread is
// deleted). Any member may be null.
struct WinThreadHooks {
    int (*run)(CWinThread *thread);
    BOOL (*preTranslateMessage)(CWinThread *thread, tagMSG *msg);
    void (*threadEnding)();
};
void SetWinThreadHooks(const WinThreadHooks &hooks);

// Makes an object the calling thread's CWinThread (the application object on the main thread).
void SetCurrentWinThread(CWinThread *thread);

} // namespace plat
