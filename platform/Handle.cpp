#include "platform/Handle.h"

#include <mutex>
#include <unordered_map>

namespace plat {

KernelObject::~KernelObject() = default;

namespace {

struct HandleTable {
    std::mutex lock;
    std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
    uintptr_t next = 0x1000; // handle values are never reused, so a stale handle stays invalid
};

HandleTable& Table() {
    static HandleTable* table = new HandleTable; // lives until exit, past static destructors
    return *table;
}

} // namespace

HANDLE RegisterHandle(std::shared_ptr<KernelObject> object) {
    HandleTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    uintptr_t value = t.next;
    t.next += 4;
    t.objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
    HandleTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    return it == t.objects.end() ? nullptr : it->second;
}

bool UnregisterHandle(HANDLE handle) {
    std::shared_ptr<KernelObject> released;
    {
        HandleTable& t = Table();
        std::lock_guard<std::mutex> guard(t.lock);
        auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
        if (it == t.objects.end())
            return false;
        released = std::move(it->second);
        t.objects.erase(it);
    }
    // The object may be destroyed here, outside the table's lock: its destructor may take other
    // locks or close further handles.
    return true;
}

} // namespace plat

BOOL CloseHandle(HANDLE handle) {
    if (plat::UnregisterHandle(handle))
        return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}
