#include "platform/ui/dnd/DropFiles.h"

#include "platform/ui/WinUser.h"
#include "platform/ui/gdi/Rect.h"

#include <cstring>

namespace {

// Reads the names of a locked block of size bytes; stops at the first empty name or at the end
// of the block (a name without its NUL there is left out).
std::vector<std::string> ParseNames(const BYTE *block, SIZE_T size) {
    std::vector<std::string> names;
    if (size < sizeof(DROPFILES)) return names;
    DROPFILES header;
    std::memcpy(&header, block, sizeof header);
    if (header.pFiles < sizeof(DROPFILES) || header.pFiles >= size) return names;
    SIZE_T at = header.pFiles;
    if (!header.fWide) {
        while (at < size) {
            const void *end = std::memchr(block + at, 0, size - at);
            if (!end || end == block + at) break;
            SIZE_T length = static_cast<const BYTE *>(end) - (block + at);
            names.emplace_back(reinterpret_cast<const char *>(block + at), length);
            at += length + 1;
        }
        return names;
    }
    // 16-bit names, converted to UTF-8.
    while (at + 2 <= size) {
        std::wstring name;
        bool ended = false;
        for (; at + 2 <= size; at += 2) {
            WORD unit;
            std::memcpy(&unit, block + at, 2);
            if (unit == 0) {
                ended = true;
                at += 2;
                break;
            }
            name.push_back(static_cast<wchar_t>(unit));
        }
        if (!ended || name.empty()) break;
        // Surrogate pairs become one character before the conversion.
        std::wstring joined;
        for (size_t i = 0; i < name.size(); ++i) {
            wchar_t c = name[i];
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < name.size() && name[i + 1] >= 0xDC00 &&
                name[i + 1] <= 0xDFFF) {
                joined.push_back(
                    static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (name[i + 1] - 0xDC00)));
                ++i;
            } else {
                joined.push_back(c);
            }
        }
        names.push_back(plat::ToUtf8(joined.c_str()));
    }
    return names;
}

} // namespace

namespace plat::ui {

HGLOBAL MakeDropFiles(const std::vector<std::string> &names, POINT point, BOOL nonClient) {
    SIZE_T size = sizeof(DROPFILES) + 1;
    for (const std::string &name : names)
        size += name.size() + 1;
    HGLOBAL memory = GlobalAlloc(GHND, size);
    if (!memory) return nullptr;
    BYTE *block = static_cast<BYTE *>(GlobalLock(memory));
    DROPFILES header{sizeof(DROPFILES), point, nonClient, FALSE};
    std::memcpy(block, &header, sizeof header);
    SIZE_T at = sizeof(DROPFILES);
    for (const std::string &name : names) {
        // A name cannot hold a NUL: it would end the name early.
        size_t length = std::strlen(name.c_str());
        std::memcpy(block + at, name.c_str(), length);
        at += length + 1;
    }
    GlobalUnlock(memory);
    return memory;
}

std::vector<std::string> DropFileNames(HGLOBAL drop) {
    SetLastError(ERROR_SUCCESS);
    SIZE_T size = GlobalSize(drop);
    const BYTE *block = static_cast<const BYTE *>(GlobalLock(drop));
    if (!block) return {};
    std::vector<std::string> names = ParseNames(block, size);
    GlobalUnlock(drop);
    return names;
}

BOOL DropFilesOnWindow(HWND window, POINT point, const std::vector<std::string> &names) {
    for (HWND target = window; target; target = GetParent(target)) {
        if (!(GetWindowLong(target, GWL_EXSTYLE) & WS_EX_ACCEPTFILES)) {
            HWND parent = GetParent(target);
            if (parent) MapWindowPoints(target, parent, &point, 1);
            continue;
        }
        HGLOBAL drop = MakeDropFiles(names, point, FALSE);
        if (!drop) return FALSE;
        if (!PostMessage(target, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0)) {
            GlobalFree(drop);
            return FALSE;
        }
        return TRUE;
    }
    return FALSE;
}

} // namespace plat::ui

UINT DragQueryFile(HDROP drop, UINT index, LPTSTR file, UINT size) {
    std::vector<std::string> names = plat::ui::DropFileNames(reinterpret_cast<HGLOBAL>(drop));
    if (index == 0xFFFFFFFFu) return static_cast<UINT>(names.size());
    if (index >= names.size()) return 0;
    const std::string &name = names[index];
    if (!file) return static_cast<UINT>(name.size());
    if (size == 0) return 0;
    return static_cast<UINT>(plat::CopyToFixedField(file, size, name.c_str()));
}

BOOL DragQueryPoint(HDROP drop, LPPOINT point) {
    HGLOBAL memory = reinterpret_cast<HGLOBAL>(drop);
    SetLastError(ERROR_SUCCESS);
    SIZE_T size = GlobalSize(memory);
    const BYTE *block = static_cast<const BYTE *>(GlobalLock(memory));
    if (!block) return FALSE;
    BOOL client = FALSE;
    if (size >= sizeof(DROPFILES)) {
        DROPFILES header;
        std::memcpy(&header, block, sizeof header);
        if (point) *point = header.pt;
        client = header.fNC ? FALSE : TRUE;
    }
    GlobalUnlock(memory);
    return client;
}

void DragFinish(HDROP drop) {
    GlobalFree(reinterpret_cast<HGLOBAL>(drop));
}

void DragAcceptFiles(HWND window, BOOL accept) {
    LONG style = GetWindowLong(window, GWL_EXSTYLE);
    style = accept ? (style | WS_EX_ACCEPTFILES) : (style & ~static_cast<LONG>(WS_EX_ACCEPTFILES));
    SetWindowLong(window, GWL_EXSTYLE, style);
}
