// A table of handles that stand for shared objects (the kernel objects' handles, the drawing
// objects'): values count up from First in steps of 4 and are never reused, so that a stale
// handle stays invalid. Every call is safe from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace plat {

template <class T, uintptr_t First> class HandleTable {
public:
    HandleTable() = default;
    HandleTable(const HandleTable &) = delete;
    HandleTable &operator=(const HandleTable &) = delete;

    // A new handle value for the object.
    uintptr_t Add(std::shared_ptr<T> object) {
        std::lock_guard<std::mutex> guard(m_lock);
        const uintptr_t value = m_next;
        m_next += 4;
        m_objects.emplace(value, std::move(object));
        return value;
    }

    // The object a value stands for; null for an unknown or removed one.
    std::shared_ptr<T> Find(uintptr_t value) const {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_objects.find(value);
        return it == m_objects.end() ? nullptr : it->second;
    }

    // Takes a value out of the table and hands back its object (null when it was unknown), so
    // that the caller drops it outside the table's lock: its destructor may take other locks or
    // remove further handles.
    std::shared_ptr<T> Remove(uintptr_t value) {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_objects.find(value);
        if (it == m_objects.end()) return nullptr;
        std::shared_ptr<T> object = std::move(it->second);
        m_objects.erase(it);
        return object;
    }

private:
    mutable std::mutex m_lock;
    std::unordered_map<uintptr_t, std::shared_ptr<T>> m_objects;
    uintptr_t m_next = First;
};

} // namespace plat
