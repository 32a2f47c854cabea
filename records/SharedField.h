// Access to record fields that several threads write and read: the print status, counters and state
// words of the printer information record, the current task pointer, and the parameter fields the
// application edits in place while the print thread and the device controller read them.
//
// Every such field is a single naturally aligned 32-bit word (or the 64-bit task pointer), so one
// atomic load or store per access is enough: no lock, no torn value, no data race. Stores release
// and loads acquire, so that whatever a thread wrote before it publishes a value (for instance the
// task record before its pointer) is visible to the thread that reads the value. Fields that must
// change together (the Y recount totals) stay under the lock their writer holds.
#pragma once

#include <atomic>
#include <type_traits>

namespace ktx {

template <class T>
concept SharedWord = (sizeof(T) == 4 || std::is_pointer_v<T>)&&std::is_trivially_copyable_v<T>;

template <SharedWord T> inline T SharedLoad(const T &field) {
    // The records are never const objects; the reference is const only for the reader's sake.
    return std::atomic_ref<T>(const_cast<T &>(field)).load(std::memory_order_acquire);
}

template <SharedWord T> inline void SharedStore(T &field, std::type_identity_t<T> value) {
    std::atomic_ref<T>(field).store(value, std::memory_order_release);
}

// Adds to a shared counter and returns the value it held before.
template <SharedWord T>
requires std::is_integral_v<T>
inline T SharedAdd(T &field, std::type_identity_t<T> delta) {
    return std::atomic_ref<T>(field).fetch_add(delta, std::memory_order_acq_rel);
}

} // namespace ktx
