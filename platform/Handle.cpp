#include "platform/Handle.h"

#include "platform/HandleTable.h"
#include "platform/Lifelong.h"

namespace plat {

KernelObject::~KernelObject() = default;

namespace {

using Handles = HandleTable<KernelObject, 0x1000>;
struct HandlesTag;

Handles &Table() {
    return Lifelong<Handles, HandlesTag>();
}

} // namespace

HANDLE RegisterHandle(std::shared_ptr<KernelObject> object) {
    return reinterpret_cast<HANDLE>(Table().Add(std::move(object)));
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
    return Table().Find(reinterpret_cast<uintptr_t>(handle));
}

bool UnregisterHandle(HANDLE handle) {
    // The object may be destroyed here, outside the table's lock: its destructor may take other
    // locks or close further handles.
    return Table().Remove(reinterpret_cast<uintptr_t>(handle)) != nullptr;
}

} // namespace plat

BOOL CloseHandle(HANDLE handle) {
    if (plat::UnregisterHandle(handle))
        return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}
