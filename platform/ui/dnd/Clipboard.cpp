#include "platform/ui/dnd/Clipboard.h"

#include "platform/Lifelong.h"
#include "platform/String.h"

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr UINT kFirstRegisteredFormat = 0xC000;

struct Clipboard {
    std::mutex lock;
    bool open = false;
    std::thread::id opener;
    HWND openOwner = nullptr;
    HWND owner = nullptr;
    std::map<UINT, HGLOBAL> data; // ordered: formats enumerate in number order
    std::vector<std::string> registered;
};

Clipboard &C() {
    return plat::Lifelong<Clipboard>();
}

bool HeldByCaller(const Clipboard &c) {
    return c.open && c.opener == std::this_thread::get_id();
}

} // namespace

BOOL OpenClipboard(HWND owner) {
    Clipboard &c = C();
    std::lock_guard<std::mutex> guard(c.lock);
    if (c.open && c.opener != std::this_thread::get_id()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    c.open = true;
    c.opener = std::this_thread::get_id();
    c.openOwner = owner;
    return TRUE;
}

BOOL CloseClipboard() {
    Clipboard &c = C();
    std::lock_guard<std::mutex> guard(c.lock);
    if (!HeldByCaller(c)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    c.open = false;
    c.openOwner = nullptr;
    return TRUE;
}

BOOL EmptyClipboard() {
    Clipboard &c = C();
    std::map<UINT, HGLOBAL> old;
    {
        std::lock_guard<std::mutex> guard(c.lock);
        if (!HeldByCaller(c)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        old.swap(c.data);
        c.owner = c.openOwner;
    }
    for (auto &item : old)
        GlobalFree(item.second);
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE memory) {
    if (format == 0 || !memory) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    if (GlobalSize(memory) == 0 && GetLastError() == ERROR_INVALID_HANDLE) return nullptr;
    Clipboard &c = C();
    HGLOBAL replaced = nullptr;
    {
        std::lock_guard<std::mutex> guard(c.lock);
        if (!HeldByCaller(c)) {
            SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
            return nullptr;
        }
        auto it = c.data.find(format);
        if (it != c.data.end()) replaced = it->second;
        c.data[format] = memory;
    }
    if (replaced && replaced != memory) GlobalFree(replaced);
    return memory;
}

HANDLE GetClipboardData(UINT format) {
    Clipboard &c = C();
    std::lock_guard<std::mutex> guard(c.lock);
    if (!HeldByCaller(c)) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return nullptr;
    }
    auto it = c.data.find(format);
    return it != c.data.end() ? it->second : nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    Clipboard &c = C();
    std::lock_guard<std::mutex> guard(c.lock);
    return c.data.count(format) ? TRUE : FALSE;
}

int CountClipboardFormats() {
    Clipboard &c = C();
    std::lock_guard<std::mutex> guard(c.lock);
    return static_cast<int>(c.data.size());
}

UINT EnumClipboardFormats(UINT format) {
    Clipboard &c = C();
    std::lock_guard<std::mutex> guard(c.lock);
    if (!HeldByCaller(c)) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return 0;
    }
    SetLastError(ERROR_SUCCESS);
    auto it = c.data.upper_bound(format);
    return it != c.data.end() ? it->first : 0;
}

UINT RegisterClipboardFormat(LPCTSTR formatName) {
    if (!formatName || !*formatName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Clipboard &c = C();
    std::lock_guard<std::mutex> guard(c.lock);
    for (size_t i = 0; i < c.registered.size(); ++i)
        if (plat::CompareNoCase(c.registered[i].c_str(), formatName) == 0)
            return kFirstRegisteredFormat + static_cast<UINT>(i);
    if (c.registered.size() >= 0x3FFF) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    c.registered.emplace_back(formatName);
    return kFirstRegisteredFormat + static_cast<UINT>(c.registered.size() - 1);
}

HWND GetClipboardOwner() {
    Clipboard &c = C();
    std::lock_guard<std::mutex> guard(c.lock);
    return c.owner;
}
