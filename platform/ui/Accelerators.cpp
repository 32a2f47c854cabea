#include "platform/ui/Accelerators.h"

#include "platform/ui/res/ResourceChain.h"
#include "platform/ui/res/WinRes.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <vector>

struct HACCEL__ {
    std::vector<ACCEL> entries;
};

namespace {

constexpr WORD kLastEntry = 0x80;
constexpr DWORD kEntrySize = 8;
constexpr int kMaxEntries = 0x7FFF;

// The live tables: a handle is used only while it is one of them.
std::mutex tablesLock;
std::set<HACCEL> &Tables() {
    static std::set<HACCEL> tables;
    return tables;
}

HACCEL Register(std::vector<ACCEL> entries) {
    auto *table = new HACCEL__{std::move(entries)};
    std::lock_guard lock(tablesLock);
    Tables().insert(table);
    return table;
}

WORD Word(const BYTE *p) {
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

bool Held(int virtualKey) {
    return GetKeyState(virtualKey) < 0;
}

} // namespace

HACCEL LoadAccelerators(HINSTANCE instance, LPCTSTR name) {
    DWORD size = 0;
    const BYTE *data = instance ? plat::res::FindModuleResource(reinterpret_cast<HMODULE>(instance),
                                                                name, RT_ACCELERATOR, &size)
                                : plat::res::FindChainResource(name, RT_ACCELERATOR, &size);
    if (!data || size == 0 || size % kEntrySize != 0) return nullptr;
    std::vector<ACCEL> entries;
    for (DWORD at = 0; at < size; at += kEntrySize) {
        const WORD flags = Word(data + at);
        entries.push_back(
            ACCEL{static_cast<BYTE>(flags & 0x7F), Word(data + at + 2), Word(data + at + 4)});
        // Only the last entry carries the end mark; a table without one is damaged.
        if ((flags & kLastEntry) != 0) {
            if (at + kEntrySize != size) return nullptr;
            return Register(std::move(entries));
        }
    }
    return nullptr;
}

HACCEL CreateAcceleratorTable(LPACCEL entries, int count) {
    if (!entries || count <= 0 || count > kMaxEntries) return nullptr;
    return Register(std::vector<ACCEL>(entries, entries + count));
}

BOOL DestroyAcceleratorTable(HACCEL table) {
    std::lock_guard lock(tablesLock);
    if (!Tables().erase(table)) return FALSE;
    delete table;
    return TRUE;
}

int CopyAcceleratorTable(HACCEL table, LPACCEL entries, int count) {
    std::lock_guard lock(tablesLock);
    if (!Tables().count(table)) return 0;
    const int total = static_cast<int>(table->entries.size());
    if (!entries) return total;
    const int copied = std::min(std::max(count, 0), total);
    std::copy_n(table->entries.begin(), copied, entries);
    return copied;
}

int TranslateAccelerator(HWND window, HACCEL table, LPMSG msg) {
    if (!window || !msg) return FALSE;
    const bool key = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    const bool character = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (!key && !character) return FALSE;
    const BYTE held =
        static_cast<BYTE>((Held(VK_SHIFT) ? FSHIFT : 0) | (Held(VK_CONTROL) ? FCONTROL : 0) |
                          (Held(VK_MENU) ? FALT : 0));
    WORD command = 0;
    bool found = false;
    {
        std::lock_guard lock(tablesLock);
        if (!Tables().count(table)) return FALSE;
        for (const ACCEL &a : table->entries) {
            if (key && (a.fVirt & FVIRTKEY) && a.key == msg->wParam &&
                (a.fVirt & (FSHIFT | FCONTROL | FALT)) == held) {
                found = true;
            } else if (character && !(a.fVirt & FVIRTKEY) && a.key == msg->wParam &&
                       ((a.fVirt & FALT) != 0) == ((held & FALT) != 0)) {
                found = true;
            }
            if (found) {
                command = a.cmd;
                break;
            }
        }
    }
    if (!found) return FALSE;
    ::SendMessage(window, WM_COMMAND, MAKEWPARAM(command, 1), 0);
    return TRUE;
}
