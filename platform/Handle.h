// Handles of the platform layer's kernel objects (files, events, mutexes, threads, file mappings).
// A HANDLE is an opaque number that stands for a shared reference to the object; CloseHandle drops
// that reference, and the object lives on while another holder (a running wait, a thread) keeps one.
#pragma once

#include "platform/WinTypes.h"

#include <memory>

namespace plat {

class KernelObject {
public:
    virtual ~KernelObject();
};

// Registers an object and returns a new handle for it (never null nor INVALID_HANDLE_VALUE).
HANDLE RegisterHandle(std::shared_ptr<KernelObject> object);

// The object a handle stands for, or null for an unknown or closed handle.
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);

template <class T> std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}

// Removes a handle; false when it was unknown.
bool UnregisterHandle(HANDLE handle);

} // namespace plat

BOOL CloseHandle(HANDLE handle);
