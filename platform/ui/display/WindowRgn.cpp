// The store of window regions. Regions of windows that no longer exist are freed whenever a
// region is set, so a program that destroys shaped windows does not keep their regions. Lock
// order: the window table's lock, then the store's (composition reads regions under the first).
#include "platform/ui/display/WindowRgn.h"

#include "platform/Lifelong.h"
#include "platform/ui/WindowTable.h"
#include "platform/ui/display/Composition.h"

#include <map>
#include <mutex>

namespace {

struct Store {
    std::mutex lock;
    std::map<HWND, HRGN> regions;
};

Store &S() {
    return plat::Lifelong<Store>();
}

// With the store's lock held.
void ForgetDeadWindows(Store &s) {
    for (auto it = s.regions.begin(); it != s.regions.end();) {
        if (IsWindow(it->first)) {
            ++it;
        } else {
            DeleteObject(it->second);
            it = s.regions.erase(it);
        }
    }
}

} // namespace

int SetWindowRgn(HWND window, HRGN region, BOOL redraw) {
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    HRGN old = nullptr;
    {
        std::lock_guard<std::recursive_mutex> windows(plat::ui::WindowLock());
        Store &s = S();
        std::lock_guard<std::mutex> guard(s.lock);
        ForgetDeadWindows(s);
        auto it = s.regions.find(window);
        if (it != s.regions.end()) {
            old = it->second;
            s.regions.erase(it);
        }
        if (region) s.regions[window] = region;
    }
    if (old && old != region) DeleteObject(old);
    plat::ui::NoteShapeChanged(window);
    if (redraw) {
        HWND parent = GetAncestor(window, GA_PARENT);
        HWND target = (parent && parent != GetDesktopWindow()) ? parent : window;
        RedrawWindow(target, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
    return 1;
}

int GetWindowRgn(HWND window, HRGN region) {
    if (!region) return ERROR;
    std::lock_guard<std::recursive_mutex> windows(plat::ui::WindowLock());
    Store &s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.regions.find(window);
    if (it == s.regions.end() || !IsWindow(window)) return ERROR;
    return CombineRgn(region, it->second, nullptr, RGN_COPY);
}

HRGN plat::ui::CopyWindowRegion(HWND window) {
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    if (GetWindowRgn(window, copy) == ERROR) {
        DeleteObject(copy);
        return nullptr;
    }
    return copy;
}
