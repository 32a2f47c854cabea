#include "platform/GlobalMemory.h"

#include "platform/Lifelong.h"

#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

struct Block {
    std::vector<BYTE> bytes;
    UINT locks = 0;
};

struct Blocks {
    std::mutex lock;
    std::unordered_map<HGLOBAL, Block *> alive;
};

Blocks &B() {
    return plat::Lifelong<Blocks>();
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
    Block *block = new (std::nothrow) Block;
    if (!block) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    try {
        // A zero-byte block still has an address of its own.
        block->bytes.assign(bytes == 0 ? 1 : bytes, 0);
        block->bytes.resize(bytes);
    } catch (const std::bad_alloc &) {
        delete block;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HGLOBAL handle = (flags & GMEM_MOVEABLE) ? static_cast<HGLOBAL>(block)
                                             : static_cast<HGLOBAL>(block->bytes.data());
    std::lock_guard<std::mutex> guard(B().lock);
    B().alive[handle] = block;
    return handle;
}

LPVOID GlobalLock(HGLOBAL memory) {
    std::lock_guard<std::mutex> guard(B().lock);
    auto it = B().alive.find(memory);
    if (it == B().alive.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ++it->second->locks;
    return it->second->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL memory) {
    std::lock_guard<std::mutex> guard(B().lock);
    auto it = B().alive.find(memory);
    if (it == B().alive.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Block *block = it->second;
    if (block->locks > 0) --block->locks;
    if (block->locks == 0) SetLastError(ERROR_SUCCESS);
    return block->locks > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL memory) {
    std::lock_guard<std::mutex> guard(B().lock);
    auto it = B().alive.find(memory);
    if (it == B().alive.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return it->second->bytes.size();
}

HGLOBAL GlobalFree(HGLOBAL memory) {
    if (!memory) return nullptr;
    Block *block = nullptr;
    {
        std::lock_guard<std::mutex> guard(B().lock);
        auto it = B().alive.find(memory);
        if (it == B().alive.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return memory;
        }
        block = it->second;
        B().alive.erase(it);
    }
    delete block;
    return nullptr;
}
