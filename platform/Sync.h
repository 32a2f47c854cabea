// Waiting and locking: the waitable objects (events here; threads and mutexes in Thread.h and
// NamedMutex.h), WaitForSingleObject / WaitForMultipleObjects on the scaled clock, critical
// sections, and the MFC classes over them (CSyncObject, CCriticalSection, CEvent, CSingleLock).
#pragma once

#include "platform/Handle.h"
#include "platform/WinTypes.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#ifndef ZIRA_SECURITY_ATTRIBUTES_DEFINED
#define ZIRA_SECURITY_ATTRIBUTES_DEFINED
// Accepted where the original platform takes it and otherwise ignored: objects are private to the
// user, and handles are never inherited.
typedef struct _SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;
#endif

#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED_0 0x00000080u
#define WAIT_ABANDONED WAIT_ABANDONED_0
#define WAIT_FAILED 0xFFFFFFFFu
#define MAXIMUM_WAIT_OBJECTS 64
#define ERROR_NOT_OWNER 288L

#define SYNCHRONIZE 0x00100000u
#define EVENT_MODIFY_STATE 0x0002u
#define EVENT_ALL_ACCESS 0x001F0003u

namespace plat {

struct Waiter;

// Base of every object a thread can wait on. The state of all waitable objects is guarded by one
// process-wide lock (SyncLock), so that a wait on several objects tests and takes them at once,
// and one object can wake any number of waiters. A later pumping wait (messages and objects) is a
// wait that includes the thread's message queue as one more Waitable.
class Waitable : public KernelObject {
public:
    ~Waitable() override;

    // Both are called with SyncLock held. IsSignalled: would a wait by this thread be satisfied?
    virtual bool IsSignalled(DWORD threadId) const = 0;
    // Takes the state for the thread that won the wait: an auto-reset event resets, a mutex
    // becomes owned. Nothing for objects that stay signalled. True when the object was a mutex
    // whose last owner ended without releasing it (the wait reports WAIT_ABANDONED_0 + index).
    virtual bool Acquire(DWORD threadId);

    // Call with SyncLock held whenever the object may have become signalled.
    void WakeWaiters();

private:
    friend struct Waiter;
    std::vector<Waiter *> m_waiters;
};

// The one lock over the state of every Waitable.
std::mutex &SyncLock();

// A name of a system-wide object (file mapping, named mutex) as a file name: '/', '\\' and '%'
// become %XX, everything else is kept.
std::string EncodeObjectName(const char *name);

// The wait behind WaitForSingleObject and WaitForMultipleObjects: waits until any (or all) of
// the objects are signalled for the calling thread, or the scaled time-out passes. Returns
// WAIT_OBJECT_0 + index (the lowest signalled index for a wait-any, 0 for a wait-all) or
// WAIT_TIMEOUT; WAIT_ABANDONED_0 + index in place of WAIT_OBJECT_0 when the wait took a mutex
// whose owner ended without releasing it (for a wait-all, the lowest such index). Only the
// objects that satisfy the wait are acquired.
DWORD WaitForObjects(const std::vector<std::shared_ptr<Waitable>> &objects, bool waitAll,
                     DWORD timeoutMs);

// An event object, auto-reset or manual-reset.
class Event : public Waitable {
public:
    Event(bool manualReset, bool initialState);
    void Set();
    void Reset();
    bool IsSignalled(DWORD threadId) const override;
    bool Acquire(DWORD threadId) override;

private:
    const bool m_manualReset;
    bool m_signalled;
};

} // namespace plat

// Events. Names are shared within the process: a second CreateEvent of a name returns a new
// handle to the same event (its flags are ignored) with the last error ERROR_ALREADY_EXISTS.
HANDLE CreateEvent(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState,
                   LPCTSTR name);
// Opens a named event of the process; null with ERROR_FILE_NOT_FOUND when there is none.
HANDLE OpenEvent(DWORD desiredAccess, BOOL inheritHandle, LPCTSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// Waits on events, threads and mutexes with a time-out in scaled milliseconds (INFINITE: no
// limit). WAIT_FAILED with ERROR_INVALID_HANDLE for a handle that is not waitable or unknown.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// count 1..MAXIMUM_WAIT_OBJECTS; otherwise WAIT_FAILED with ERROR_INVALID_PARAMETER.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE *handles, BOOL waitAll, DWORD milliseconds);

// The pseudo-handle of the process, for DuplicateHandle.
HANDLE GetCurrentProcess();
#define DUPLICATE_CLOSE_SOURCE 0x00000001u
#define DUPLICATE_SAME_ACCESS 0x00000002u
// A second handle to the same object, within the process (both process handles must be
// GetCurrentProcess()).
BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, LPHANDLE target,
                     DWORD desiredAccess, BOOL inheritHandle, DWORD options);

// Critical sections: recursive locks of one process, not waitable objects.
struct CRITICAL_SECTION {
    void *impl; // set by InitializeCriticalSection, freed by DeleteCriticalSection
};
typedef CRITICAL_SECTION *LPCRITICAL_SECTION;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount);
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);

// MFC synchronisation classes.
class ZIRA_EXPORT CSyncObject {
public:
    explicit CSyncObject(LPCTSTR name = NULL);
    virtual ~CSyncObject();
    CSyncObject(const CSyncObject &) = delete;
    CSyncObject &operator=(const CSyncObject &) = delete;

    // Waits on m_hObject; TRUE when it was taken within the time-out.
    virtual BOOL Lock(DWORD timeout = INFINITE);
    virtual BOOL Unlock() = 0;
    operator HANDLE() const { return m_hObject; }

    HANDLE m_hObject = NULL;
};

class ZIRA_EXPORT CCriticalSection : public CSyncObject {
public:
    CCriticalSection();
    ~CCriticalSection() override;

    BOOL Lock();
    // The time-out is ignored: a critical section is always waited for.
    BOOL Lock(DWORD timeout) override;
    BOOL Unlock() override;
    operator CRITICAL_SECTION *() { return &m_sect; }

    CRITICAL_SECTION m_sect;
};

class ZIRA_EXPORT CEvent : public CSyncObject {
public:
    CEvent(BOOL initiallyOwn = FALSE, BOOL manualReset = FALSE, LPCTSTR name = NULL,
           LPSECURITY_ATTRIBUTES attributes = NULL);

    BOOL SetEvent();
    BOOL ResetEvent();
    // Nothing to release for an event: TRUE.
    BOOL Unlock() override;
};

class ZIRA_EXPORT CSingleLock {
public:
    explicit CSingleLock(CSyncObject *object, BOOL initialLock = FALSE);
    ~CSingleLock(); // unlocks when locked
    CSingleLock(const CSingleLock &) = delete;
    CSingleLock &operator=(const CSingleLock &) = delete;

    BOOL Lock(DWORD timeout = INFINITE);
    BOOL Unlock();
    BOOL IsLocked() const { return m_acquired; }

private:
    CSyncObject *m_object;
    BOOL m_acquired = FALSE;
};
