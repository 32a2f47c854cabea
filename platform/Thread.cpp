#include "platform/Thread.h"

#include "platform/Clock.h"
#include "platform/Lifelong.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <condition_variable>
#include <functional>
#include <limits.h>
#include <map>

struct plat::ThreadObject::State {
    // Guarded by SyncLock: the thread's life and its results.
    DWORD id = 0;
    bool ended = false;
    DWORD exitCode = STILL_ACTIVE;
    int priority = THREAD_PRIORITY_NORMAL;
    // Guarded by gateLock: the start of a thread created suspended, and the publication of its id.
    std::mutex gateLock;
    std::condition_variable gate;
    DWORD suspendCount = 0;
    bool idKnown = false;
    // Guarded by extensionLock.
    std::mutex extensionLock;
    std::shared_ptr<void> extension;
};

namespace plat {

namespace {

thread_local DWORD cachedThreadId = 0;
thread_local CWinThread *currentWinThread = nullptr;
thread_local bool startedByLayer = false;

WinThreadHooks &Hooks() {
    static WinThreadHooks hooks{};
    return hooks;
}

// Thrown by AfxEndThread, caught where the layer started the thread.
struct ThreadExitRequest {
    DWORD exitCode;
    bool deleteThread;
};

struct ThreadTable {
    std::mutex lock;
    std::map<DWORD, std::weak_ptr<ThreadObject>> threads;
};

ThreadTable &Threads() {
    return Lifelong<ThreadTable>();
}

void Publish(const std::shared_ptr<ThreadObject> &thread, DWORD id) {
    {
        std::lock_guard<std::mutex> guard(SyncLock());
        thread->m_state->id = id;
    }
    ThreadTable &table = Threads();
    std::lock_guard<std::mutex> guard(table.lock);
    table.threads[id] = thread;
}

// Marks the thread ended with its exit code, wakes its waiters and forgets its id.
void Finish(ThreadObject &thread, DWORD exitCode) {
    DWORD id;
    {
        std::lock_guard<std::mutex> guard(SyncLock());
        if (thread.m_state->ended) return;
        thread.m_state->ended = true;
        thread.m_state->exitCode = exitCode;
        id = thread.m_state->id;
        thread.WakeWaiters();
    }
    ThreadTable &table = Threads();
    std::lock_guard<std::mutex> guard(table.lock);
    auto it = table.threads.find(id);
    if (it != table.threads.end() && it->second.lock().get() == &thread) table.threads.erase(it);
}

// The calling thread's object. For a thread the layer did not start, made on first use and marked
// ended when the thread exits.
struct CurrentThreadHolder {
    std::shared_ptr<ThreadObject> thread;
    ~CurrentThreadHolder() {
        if (thread && !startedByLayer) Finish(*thread, 0);
    }
};
thread_local CurrentThreadHolder currentThread;

struct StartArgs {
    std::shared_ptr<ThreadObject> thread;
    std::function<DWORD()> body;
    // Runs when the body has returned or the thread ended itself with deletion asked, before
    // waiters are released (CWinThread::Delete).
    std::function<void()> onEnd;
};

void *Trampoline(void *raw) {
    std::unique_ptr<StartArgs> args(static_cast<StartArgs *>(raw));
    std::shared_ptr<ThreadObject> thread = args->thread;
    startedByLayer = true;
    currentThread.thread = thread;
    ThreadObject::State &state = *thread->m_state;
    Publish(thread, GetCurrentThreadId());
    Clock::ThreadStarting(); // before the creator goes on, so a stepped clock waits for this thread
    {
        std::unique_lock<std::mutex> gate(state.gateLock);
        state.idKnown = true;
        state.gate.notify_all();
        state.gate.wait(gate, [&] { return state.suspendCount == 0; });
    }
    DWORD exitCode = 0;
    bool runOnEnd = true;
    try {
        exitCode = args->body();
    } catch (const ThreadExitRequest &request) {
        exitCode = request.exitCode;
        runOnEnd = request.deleteThread;
    }
    if (Hooks().threadEnding) Hooks().threadEnding();
    if (runOnEnd && args->onEnd) args->onEnd();
    currentWinThread = nullptr;
    Finish(*thread, exitCode);
    return nullptr;
}

// Starts a thread that runs body; it waits at its start while suspended. Returns its object (with
// its id known), or null.
std::shared_ptr<ThreadObject> StartThread(std::function<DWORD()> body, std::function<void()> onEnd,
                                          SIZE_T stackSize, bool suspended) {
    auto thread = std::make_shared<ThreadObject>();
    thread->m_state->suspendCount = suspended ? 1 : 0;
    auto args = std::make_unique<StartArgs>(StartArgs{thread, std::move(body), std::move(onEnd)});

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    // The size is a hint: larger than the system's default is honoured, smaller is not (the
    // original platform's default is smaller than ours).
    size_t defaultSize = 0;
    pthread_attr_getstacksize(&attr, &defaultSize);
    if (stackSize > defaultSize) pthread_attr_setstacksize(&attr, stackSize);
    pthread_t handle;
    int rc = pthread_create(&handle, &attr, Trampoline, args.get());
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    args.release(); // the thread owns it now
    ThreadObject::State &state = *thread->m_state;
    std::unique_lock<std::mutex> gate(state.gateLock);
    state.gate.wait(gate, [&] { return state.idKnown; });
    return thread;
}

DWORD Resume(ThreadObject &thread) {
    ThreadObject::State &state = *thread.m_state;
    std::lock_guard<std::mutex> gate(state.gateLock);
    DWORD previous = state.suspendCount;
    if (state.suspendCount > 0 && --state.suspendCount == 0) state.gate.notify_all();
    return previous;
}

std::shared_ptr<ThreadObject> LookupThread(HANDLE handle) {
    auto thread =
        handle == GetCurrentThread() ? CurrentThread() : LookupHandleAs<ThreadObject>(handle);
    if (!thread) SetLastError(ERROR_INVALID_HANDLE);
    return thread;
}

bool ValidPriority(int priority) {
    return (priority >= THREAD_PRIORITY_LOWEST && priority <= THREAD_PRIORITY_HIGHEST) ||
           priority == THREAD_PRIORITY_IDLE || priority == THREAD_PRIORITY_TIME_CRITICAL;
}

void AtForkChild() {
    cachedThreadId = 0;
}

} // namespace

ThreadObject::ThreadObject() : m_state(std::make_unique<State>()) {}

ThreadObject::~ThreadObject() = default;

DWORD ThreadObject::Id() const {
    std::lock_guard<std::mutex> guard(SyncLock());
    return m_state->id;
}

DWORD ThreadObject::ExitCode() const {
    std::lock_guard<std::mutex> guard(SyncLock());
    return m_state->exitCode;
}

int ThreadObject::Priority() const {
    std::lock_guard<std::mutex> guard(SyncLock());
    return m_state->priority;
}

void ThreadObject::SetPriority(int priority) {
    std::lock_guard<std::mutex> guard(SyncLock());
    m_state->priority = priority;
}

std::shared_ptr<void> ThreadObject::Extension() const {
    std::lock_guard<std::mutex> guard(m_state->extensionLock);
    return m_state->extension;
}

void ThreadObject::SetExtension(std::shared_ptr<void> extension) {
    std::lock_guard<std::mutex> guard(m_state->extensionLock);
    m_state->extension = std::move(extension);
}

bool ThreadObject::IsSignalled(DWORD) const {
    return m_state->ended;
}

std::shared_ptr<ThreadObject> CurrentThread() {
    if (!currentThread.thread) {
        auto thread = std::make_shared<ThreadObject>();
        Publish(thread, GetCurrentThreadId());
        currentThread.thread = thread;
    }
    return currentThread.thread;
}

std::shared_ptr<ThreadObject> FindThread(DWORD threadId) {
    ThreadTable &table = Threads();
    std::lock_guard<std::mutex> guard(table.lock);
    auto it = table.threads.find(threadId);
    return it == table.threads.end() ? nullptr : it->second.lock();
}

} // namespace plat

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stackSize, LPTHREAD_START_ROUTINE startAddress,
                    LPVOID parameter, DWORD creationFlags, LPDWORD threadId) {
    if (!startAddress) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    auto thread = plat::StartThread([=] { return startAddress(parameter); }, nullptr, stackSize,
                                    (creationFlags & CREATE_SUSPENDED) != 0);
    if (!thread) return NULL;
    if (threadId) *threadId = thread->Id();
    return plat::RegisterHandle(thread);
}

DWORD ResumeThread(HANDLE handle) {
    auto thread = plat::LookupThread(handle);
    return thread ? plat::Resume(*thread) : static_cast<DWORD>(-1);
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode) {
    auto thread = plat::LookupThread(handle);
    if (!thread || !exitCode) {
        if (thread) SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *exitCode = thread->ExitCode();
    return TRUE;
}

DWORD GetCurrentThreadId() {
    if (plat::cachedThreadId == 0) {
        static const int registered = pthread_atfork(nullptr, nullptr, plat::AtForkChild);
        (void)registered;
        plat::cachedThreadId = static_cast<DWORD>(syscall(SYS_gettid));
    }
    return plat::cachedThreadId;
}

HANDLE GetCurrentThread() {
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));
}

BOOL SetThreadPriority(HANDLE handle, int priority) {
    if (!plat::ValidPriority(priority)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto thread = plat::LookupThread(handle);
    if (!thread) return FALSE;
    thread->SetPriority(priority);
    return TRUE;
}

int GetThreadPriority(HANDLE handle) {
    auto thread = plat::LookupThread(handle);
    return thread ? thread->Priority() : THREAD_PRIORITY_ERROR_RETURN;
}

// MFC worker threads.

CWinThread::CWinThread() = default;

CWinThread::CWinThread(AFX_THREADPROC threadProc, LPVOID parameter)
    : m_pfnThreadProc(threadProc), m_pThreadParams(parameter) {}

CWinThread::~CWinThread() {
    if (m_hThread) CloseHandle(m_hThread);
}

BOOL CWinThread::CreateThread(DWORD createFlags, UINT stackSize, LPSECURITY_ATTRIBUTES) {
    if (m_hThread) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Started suspended, so that m_hThread and m_nThreadID are set before the thread can end and
    // delete this object.
    auto body = [this]() -> DWORD {
        plat::currentWinThread = this;
        if (m_pfnThreadProc) return m_pfnThreadProc(m_pThreadParams);
        if (!InitInstance()) return static_cast<DWORD>(ExitInstance());
        return static_cast<DWORD>(Run());
    };
    auto thread = plat::StartThread(
        body, [this] { Delete(); }, stackSize, true);
    if (!thread) return FALSE;
    m_nThreadID = thread->Id();
    m_hThread = plat::RegisterHandle(thread);
    if (!(createFlags & CREATE_SUSPENDED)) plat::Resume(*thread);
    return TRUE;
}

DWORD CWinThread::ResumeThread() {
    return ::ResumeThread(m_hThread);
}

BOOL CWinThread::SetThreadPriority(int priority) {
    return ::SetThreadPriority(m_hThread, priority);
}

int CWinThread::GetThreadPriority() {
    return ::GetThreadPriority(m_hThread);
}

BOOL CWinThread::InitInstance() {
    return FALSE;
}

int CWinThread::Run() {
    if (plat::Hooks().run) return plat::Hooks().run(this);
    return ExitInstance();
}

int CWinThread::ExitInstance() {
    return 0;
}

void CWinThread::Delete() {
    if (m_bAutoDelete) delete this;
}

const AFX_MSGMAP *CWinThread::GetMessageMap() const {
    return nullptr;
}

CRuntimeClass *CWinThread::GetRuntimeClass() const {
    return nullptr;
}

BOOL CWinThread::PreTranslateMessage(tagMSG *msg) {
    if (plat::Hooks().preTranslateMessage) return plat::Hooks().preTranslateMessage(this, msg);
    return FALSE;
}

BOOL CWinThread::OnIdle(LONG) {
    return FALSE;
}

CWinThread *AfxBeginThread(AFX_THREADPROC threadProc, LPVOID parameter, int priority,
                           UINT stackSize, DWORD createFlags, LPSECURITY_ATTRIBUTES attributes) {
    if (!threadProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto *thread = new CWinThread(threadProc, parameter);
    if (!thread->CreateThread(createFlags | CREATE_SUSPENDED, stackSize, attributes)) {
        delete thread;
        return nullptr;
    }
    thread->SetThreadPriority(priority);
    // Once resumed, an auto-deleting thread may end and delete the object at any moment: the
    // caller must not touch it afterwards unless it cleared m_bAutoDelete while suspended.
    if (!(createFlags & CREATE_SUSPENDED)) thread->ResumeThread();
    return thread;
}

void AfxEndThread(UINT exitCode, BOOL deleteThread) {
    if (plat::startedByLayer) throw plat::ThreadExitRequest{exitCode, deleteThread != FALSE};
    pthread_exit(nullptr);
}

CWinThread *AfxGetThread() {
    return plat::currentWinThread;
}

void plat::SetWinThreadHooks(const WinThreadHooks &hooks) {
    Hooks() = hooks;
}

void plat::SetCurrentWinThread(CWinThread *thread) {
    currentWinThread = thread;
}
