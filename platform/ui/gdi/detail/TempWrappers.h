// Wrappers that FromHandle hands out: per thread, per class and handle, never owning the handle.
// They live until the thread ends (handles are never reused, so a wrapper never changes meaning);
// the table is emptied only when it grows very large.
#pragma once

#include <map>
#include <memory>
#include <typeindex>
#include <utility>

namespace plat::gdi {

template <class T> T *TempWrapper(void *handle) {
    if (!handle) return nullptr;
    struct Detaching {
        void operator()(T *p) const {
            p->Detach();
            delete p;
        }
    };
    thread_local std::map<void *, std::unique_ptr<T, Detaching>> table;
    auto it = table.find(handle);
    if (it != table.end()) return it->second.get();
    if (table.size() > 65536) table.clear();
    auto made = std::unique_ptr<T, Detaching>(new T);
    made->Attach(static_cast<decltype(made->Detach())>(handle));
    T *raw = made.get();
    table.emplace(handle, std::move(made));
    return raw;
}

} // namespace plat::gdi
