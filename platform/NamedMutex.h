// Mutexes. Within the process a mutex is a waitable object owned by one thread at a time
// (recursively). A named mutex also exists for the other processes of the user: while any handle
// to it is open in this process, the process holds an flock on the lock file <name>.lock in the
// session's folder of named objects (platform/SessionObjects.h; file 0600). CreateMutex of a name
// that another process holds, or that this process holds already, returns a handle with
// ERROR_ALREADY_EXISTS: this is how a second instance of a program detects the first. Lock files
// are left in place (removing them would race with a process about to lock them).
//
// Ownership (WaitForSingleObject / ReleaseMutex) is within the process only. A mutex whose owning
// thread ends without releasing it is abandoned: the next wait takes it and returns
// WAIT_ABANDONED_0 (+ index) instead of WAIT_OBJECT_0, so the new owner knows that what the mutex
// guards may have been left half changed.
#pragma once

#include "platform/Sync.h"
#include "platform/WinTypes.h"

#define MUTEX_ALL_ACCESS 0x001F0001u
#define MUTEX_MODIFY_STATE 0x0001u

// Null (with the error) when the lock file cannot be created, e.g. ERROR_ACCESS_DENIED.
HANDLE CreateMutex(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCTSTR name);
// A named mutex of this process; null with ERROR_FILE_NOT_FOUND when the process has none of that
// name.
HANDLE OpenMutex(DWORD desiredAccess, BOOL inheritHandle, LPCTSTR name);
// FALSE with ERROR_NOT_OWNER when the calling thread does not own the mutex.
BOOL ReleaseMutex(HANDLE mutex);
