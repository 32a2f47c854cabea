// The store of layered-window attributes, kept like the window regions: by window, forgotten
// when the window is gone.
#include "platform/ui/display/LayeredWindow.h"

#include "platform/Lifelong.h"
#include "platform/ui/display/Composition.h"

#include <map>
#include <mutex>

namespace {

struct Attributes {
    COLORREF key = 0;
    BYTE alpha = 255;
    DWORD flags = 0;
};

struct Store {
    std::mutex lock;
    std::map<HWND, Attributes> windows;
};

Store &S() {
    return plat::Lifelong<Store>();
}

bool Layered(HWND window) {
    return IsWindow(window) && (GetWindowLong(window, GWL_EXSTYLE) & WS_EX_LAYERED);
}

} // namespace

BOOL SetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags) {
    if (!Layered(window)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    {
        Store &s = S();
        std::lock_guard<std::mutex> guard(s.lock);
        for (auto it = s.windows.begin(); it != s.windows.end();)
            it = IsWindow(it->first) ? std::next(it) : s.windows.erase(it);
        s.windows[window] = Attributes{key, alpha, flags};
    }
    plat::ui::NoteShapeChanged(window); // the screen shows the new opacity
    return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND window, COLORREF *key, BYTE *alpha, DWORD *flags) {
    if (!Layered(window)) return FALSE;
    Store &s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.windows.find(window);
    if (it == s.windows.end()) return FALSE;
    if (key) *key = it->second.key;
    if (alpha) *alpha = it->second.alpha;
    if (flags) *flags = it->second.flags;
    return TRUE;
}
