// The window table, window classes, creation and destruction, and the window tree.
#include "platform/ui/WinUser.h"
#include "platform/ui/detail/Core.h"
#include "platform/ui/Backend.h"
#include "platform/ui/detail/Hooks.h"

#include "platform/Clock.h"
#include "platform/Thread.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <strings.h>
#include <unordered_map>

namespace plat::ui {

namespace {

// Process-wide state of every window, guarded by lock. The map owns each Window through a
// shared_ptr, so whoever holds one from FindWindowData keeps its data alive after the entry is
// erased.
struct Table {
    // Recursive because locked functions call others that lock again, such as RegisterClass
    // calling FindClass and RegisterSystemClass while already holding it.
    std::recursive_mutex lock;
    std::unordered_map<HWND, std::shared_ptr<Window>> windows;
    std::vector<std::shared_ptr<WindowClass>> classes;
    // Handles are handed out 4 apart from here, just after the desktop's 0x10000: the first window
    // gets 0x10004, the next 0x10008. The counter only grows, so no handle is reused.
    uintptr_t nextHandle = 0x10004;
    std::shared_ptr<Window> desktop;
    // Starts at 1920 by 1080 until SetScreenSize replaces it; the desktop's rectangles follow it.
    RECT screen{0, 0, 1920, 1080};
    std::condition_variable_any created; // a window was created or shown (WaitForWindow)
    // Bumped by NoteWindowChange; WaitForWindowCreated compares it to tell a real change from a
    // timed-out or spurious wake.
    unsigned long generation = 0;
};

Table &T() {
    // Built on first use and never deleted, so the table stays usable while other static objects
    // are destroyed.
    static Table *table = [] {
        auto *t = new Table;
        t->desktop = std::make_shared<Window>();
        t->desktop->hwnd = reinterpret_cast<HWND>(uintptr_t{0x10000});
        t->desktop->cls = std::make_shared<WindowClass>();
        t->desktop->cls->name = "#32769";
        t->desktop->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
        t->desktop->rect = t->screen;
        t->desktop->client = t->screen;
        // The desktop is in the map like any window, so handle lookups and tree walks find it; its
        // class has only a name.
        t->windows[t->desktop->hwnd] = t->desktop;
        return t;
    }();
    return *table;
}

// The caller must hold WindowLock. The flag is set before the system classes are registered
// because their registration calls back into this function through RegisterSystemClass.
std::shared_ptr<WindowClass> FindClass(LPCTSTR name) {
    static bool systemClasses = false; // under WindowLock
    if (!systemClasses) {
        systemClasses = true;
        RegisterDialogClass();
        RegisterStandardClasses();
    }
    // Even a null name triggers the one-time registration before returning no class.
    if (!name) return nullptr;
    for (auto &cls : T().classes)
        if (strcasecmp(cls->name.c_str(), name) == 0) return cls;
    return nullptr;
}

// Per thread: HookNextCreate arms it, and the next CreateWindowEx on the same thread takes and
// clears it, so a hook never runs for a window that another thread creates.
thread_local CreateHook pendingCreateHook;

} // namespace

std::recursive_mutex &WindowLock() {
    return T().lock;
}

// Looks up without locking: the caller must hold WindowLock for as long as it uses the pointer,
// since DestroyWindow on another thread may erase the entry.
Window *WindowPtr(HWND hwnd) {
    auto &windows = T().windows;
    auto it = windows.find(hwnd);
    return it == windows.end() ? nullptr : it->second.get();
}

std::shared_ptr<Window> FindWindowData(HWND hwnd) {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    auto &windows = T().windows;
    auto it = windows.find(hwnd);
    return it == windows.end() ? nullptr : it->second;
}

// Gives a copy of the desktop's child list, front first; callers take it under the lock.
std::vector<HWND> TopLevelWindows() {
    return T().desktop->children;
}

// A top-level window's siblings are the desktop's children. The reference points into the table,
// so it is valid only under the lock and only until the window's parent field changes.
std::vector<HWND> &SiblingList(Window &window) {
    Window *parent = WindowPtr(window.parent);
    return parent ? parent->children : T().desktop->children;
}

RECT ScreenRect() {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    return T().screen;
}

namespace {
// Atomic so the hook can be set and read without the window lock.
std::atomic<void (*)()> screenChangeHook{nullptr};
} // namespace

void SetScreenChangeHook(void (*hook)()) {
    screenChangeHook.store(hook);
}

// Runs the hook, if any, holding no lock.
void NoteScreenChange() {
    if (void (*hook)() = screenChangeHook.load()) hook();
}

void SetScreenSize(int width, int height) {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    T().screen = RECT{0, 0, width, height};
    T().desktop->rect = T().screen;
    T().desktop->client = T().screen;
}

// Sums each window's rect origin plus its client offset up to the top-level window, whose rect is
// in screen coordinates. Example: a top-level window at (100,50) with client offset (4,24),
// holding a child at (10,10) with no frame, gives a child client origin of (114,84).
POINT ClientOrigin(HWND hwnd) {
    POINT origin{0, 0};
    for (Window *w = WindowPtr(hwnd); w && w != T().desktop.get(); w = WindowPtr(w->parent)) {
        origin.x += w->rect.left + w->client.left;
        origin.y += w->rect.top + w->client.top;
    }
    return origin;
}

// The screen position of the window rectangle's top-left corner: its parent's client origin plus
// its own rect offset.
POINT WindowOrigin(HWND hwnd) {
    Window *w = WindowPtr(hwnd);
    if (!w || w == T().desktop.get()) return POINT{0, 0};
    POINT origin = w->parent ? ClientOrigin(w->parent) : POINT{0, 0};
    origin.x += w->rect.left;
    origin.y += w->rect.top;
    return origin;
}

// The client area as a zero-based rectangle, the form that WM_SIZE reports.
RECT ClientBounds(const Window &window) {
    return RECT{0, 0, window.client.right - window.client.left,
                window.client.bottom - window.client.top};
}

// Reads the rect under the lock, then sends WM_NCCALCSIZE without it because the procedure may
// call back into the table. It stores the answer relative to the window's rect and, when size is
// true, sends WM_SIZE only if the client size changed.
void RecalcClientArea(HWND hwnd, bool size) {
    RECT area{}, before{};
    {
        std::lock_guard<std::recursive_mutex> guard(WindowLock());
        Window *w = WindowPtr(hwnd);
        // The window may have been destroyed between the two locked sections; each section checks
        // again.
        if (!w) return;
        area = w->rect;
        before = ClientBounds(*w);
    }
    SendMessage(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&area));
    RECT after{};
    {
        std::lock_guard<std::recursive_mutex> guard(WindowLock());
        Window *w = WindowPtr(hwnd);
        if (!w) return;
        // The answer is kept inside the window.
        const LONG width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
        // Example: for a 300 by 200 window at (10,10), an answer of (5,34,320,210) becomes left 0,
        // top 24, right 300, bottom 200, so the client area never leaves the window and never
        // turns inside out.
        const LONG left = std::clamp<LONG>(area.left - w->rect.left, 0, width);
        const LONG top = std::clamp<LONG>(area.top - w->rect.top, 0, height);
        w->client = RECT{left, top, std::clamp<LONG>(area.right - w->rect.left, left, width),
                         std::clamp<LONG>(area.bottom - w->rect.top, top, height)};
        after = ClientBounds(*w);
    }
    if (size && (after.right != before.right || after.bottom != before.bottom)) {
        DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
        WPARAM type = (style & WS_MAXIMIZE)   ? SIZE_MAXIMIZED
                      : (style & WS_MINIMIZE) ? SIZE_MINIMIZED
                                              : SIZE_RESTORED;
        SendMessage(hwnd, WM_SIZE, type, MAKELPARAM(after.right, after.bottom));
    }
}

// A second call before the next CreateWindowEx replaces the first hook.
void HookNextCreate(CreateHook hook) {
    pendingCreateHook = std::move(hook);
}

// Registers a new class or overwrites an existing one of the same name in place. Windows made
// earlier keep their own procedure, but they share the class object and see its new style, extra
// size, icon, cursor and background.
void RegisterSystemClass(const WNDCLASS &windowClass) {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    auto cls = FindClass(windowClass.lpszClassName);
    if (!cls) {
        cls = std::make_shared<WindowClass>();
        T().classes.push_back(cls);
    }
    cls->name = windowClass.lpszClassName;
    cls->style = windowClass.style;
    cls->proc = windowClass.lpfnWndProc;
    cls->wndExtra = windowClass.cbWndExtra;
    cls->icon = windowClass.hIcon;
    cls->cursor = windowClass.hCursor;
    cls->background = windowClass.hbrBackground;
}

} // namespace plat::ui

using namespace plat::ui;

namespace {

// Sets ERROR_INVALID_WINDOW_HANDLE for a handle not in the table.
std::shared_ptr<Window> Lookup(HWND hwnd) {
    auto window = FindWindowData(hwnd);
    if (!window) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return window;
}

bool IsDesktop(HWND hwnd) {
    return hwnd == GetDesktopWindow();
}

// Uses the current parent field to find the list, so it has to run before that field changes, as
// SetParent does.
void Unlink(Window &window) {
    auto &siblings = SiblingList(window);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window.hwnd), siblings.end());
}

// Places a top-level window at the top of its band (topmost windows above the others).
void LinkTopLevel(std::vector<HWND> &list, Window &window) {
    // A normal window skips past the leading run of topmost ones; a topmost window goes at the
    // very front. Example: in [T1, T2, N1], a new normal N2 makes [T1, T2, N2, N1]. The scan also
    // stops at a handle that is no longer in the table.
    auto pos = list.begin();
    if (!(window.exStyle & WS_EX_TOPMOST))
        while (pos != list.end()) {
            Window *other = WindowPtr(*pos);
            if (!other || !(other->exStyle & WS_EX_TOPMOST)) break;
            ++pos;
        }
    list.insert(pos, window.hwnd);
}

// Tells a window that it is being destroyed: on its own thread, so a child that another thread
// owns hears it there (its procedure and objects belong to that thread).
void NoteDestroy(HWND hwnd, UINT message, DWORD owner) {
    if (owner == GetCurrentThreadId())
        CallProc(hwnd, message, 0, 0);
    else
        SendMessage(hwnd, message, 0, 0);
}

// The window is marked destroying before it hears WM_DESTROY, so a DestroyWindow call from inside
// the handler returns at once. Each parent hears before its children, and the child list is copied
// so the messages go out without the lock.
void SendDestroy(HWND hwnd) {
    std::vector<HWND> children;
    DWORD owner = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(WindowLock());
        Window *w = WindowPtr(hwnd);
        if (!w) return;
        w->destroying = true;
        children = w->children;
        owner = w->threadId;
    }
    NoteDestroy(hwnd, WM_DESTROY, owner);
    for (HWND child : children)
        SendDestroy(child);
}

// Children first, then the window itself, so a parent's WM_NCDESTROY handler runs after its
// children have left the table.
void SendNcDestroy(HWND hwnd) {
    std::vector<HWND> children;
    DWORD owner = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(WindowLock());
        Window *w = WindowPtr(hwnd);
        if (!w) return;
        children = w->children;
        owner = w->threadId;
    }
    for (HWND child : children)
        SendNcDestroy(child);
    NoteDestroy(hwnd, WM_NCDESTROY, owner);
    // Holding the shared_ptr keeps the Window alive while it is unlinked and erased, until this
    // function returns.
    std::shared_ptr<Window> gone;
    {
        std::lock_guard<std::recursive_mutex> guard(WindowLock());
        auto &windows = T().windows;
        auto it = windows.find(hwnd);
        // A handler may already have removed the entry.
        if (it == windows.end()) return;
        gone = it->second;
        Unlink(*gone);
        SetNeedPaint(*gone, false);
        windows.erase(it);
        ForgetWindowInQueue(*gone);
    }
    plat::ui::ForgetWindowInput(hwnd);
}

} // namespace

HWND GetDesktopWindow() {
    return T().desktop->hwnd;
}

// A missing name or procedure fails with ERROR_INVALID_PARAMETER and a taken name with
// ERROR_CLASS_ALREADY_EXISTS; the atom is 0xC000 plus the table's size after adding, e.g. 0xC005
// when the new class is the fifth.
ATOM RegisterClass(const WNDCLASS *windowClass) {
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    if (FindClass(windowClass->lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    RegisterSystemClass(*windowClass);
    return static_cast<ATOM>(0xC000 + T().classes.size());
}

BOOL UnregisterClass(LPCTSTR className, HINSTANCE) {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    auto cls = FindClass(className);
    if (!cls) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    auto &classes = T().classes;
    classes.erase(std::remove(classes.begin(), classes.end(), cls), classes.end());
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE instance, LPCTSTR className, LPWNDCLASS out) {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    auto cls = FindClass(className);
    // A null output struct is reported as a missing class.
    if (!cls || !out) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *out = WNDCLASS{cls->style,  cls->proc,       0,       cls->wndExtra, instance, cls->icon,
                    cls->cursor, cls->background, nullptr, className};
    return TRUE;
}

int GetClassName(HWND hwnd, LPTSTR name, int maxCount) {
    auto w = Lookup(hwnd);
    if (!w || !name || maxCount <= 0) return 0;
    // Example: class "Button" with maxCount 4 copies "But" and returns 3.
    int n = std::min<int>(static_cast<int>(w->cls->name.size()), maxCount - 1);
    std::copy_n(w->cls->name.data(), n, name);
    name[n] = '\0';
    return n;
}

HWND CreateWindowEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                    LPVOID param) {
    // Taken first, so even a creation that fails uses up the hook, and a window created from
    // inside this window's handlers does not inherit it.
    CreateHook hook = std::move(pendingCreateHook);
    pendingCreateHook = nullptr;
    // The creating thread's queue, fetched before the lock; the new window is bound to it.
    auto queue = CurrentQueue();
    auto window = std::make_shared<Window>();
    {
        std::lock_guard<std::recursive_mutex> guard(WindowLock());
        auto cls = FindClass(className);
        if (!cls) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return NULL;
        }
        // HWND_MESSAGE and the desktop both mean no parent, so the window becomes top-level.
        if (parent == HWND_MESSAGE) parent = NULL;
        if (parent && IsDesktop(parent)) parent = NULL;
        if (parent && !WindowPtr(parent)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return NULL;
        }
        if ((style & WS_CHILD) && !parent) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return NULL;
        }
        Table &t = T();
        window->hwnd = reinterpret_cast<HWND>(t.nextHandle);
        t.nextHandle += 4;
        window->cls = cls;
        window->proc = cls->proc;
        window->style = style;
        window->exStyle = exStyle;
        window->text = windowName ? windowName : "";
        window->threadId = GetCurrentThreadId();
        window->queue = queue;
        if (style & WS_CHILD) {
            window->parent = parent;
            window->id = reinterpret_cast<LONG_PTR>(menuOrId);
        } else {
            // A top-level window's "parent" argument is its owner, always a top-level window.
            HWND owner = parent;
            // Climbs from a child to its top-level ancestor, so passing a control as a popup's
            // parent makes that control's top-level window the owner.
            while (owner && WindowPtr(owner) && WindowPtr(owner)->parent)
                owner = WindowPtr(owner)->parent;
            window->owner = owner;
        }
        // CW_USEDEFAULT as x puts the window at (0,0), whatever y says.
        if (x == CW_USEDEFAULT) x = y = 0;
        if (width == CW_USEDEFAULT) {
            width = (t.screen.right - t.screen.left) / 2;
            height = (t.screen.bottom - t.screen.top) / 2;
        }
        // Negative sizes become zero; the client area starts as the whole window until
        // WM_NCCALCSIZE answers.
        window->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
        window->client = RECT{0, 0, std::max(width, 0), std::max(height, 0)};
        window->restore = window->rect;
        t.windows[window->hwnd] = window;
        // Children go to the back of their parent's list; top-level windows go to the top of their
        // band.
        if (window->parent)
            WindowPtr(window->parent)->children.push_back(window->hwnd);
        else
            LinkTopLevel(t.desktop->children, *window);
    }
    HWND hwnd = window->hwnd;
    // The hook runs after the window is in the table but before any message, so it can replace the
    // procedure before WM_NCCREATE.
    if (hook) hook(hwnd);

    CREATESTRUCT cs{param,
                    instance,
                    menuOrId,
                    window->parent ? window->parent : window->owner,
                    height,
                    width,
                    y,
                    x,
                    static_cast<LONG>(style),
                    windowName,
                    className,
                    exStyle};
    // IsWindow is checked after each step because a procedure may destroy its own window while
    // handling its creation.
    bool ok = CallProc(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) != 0 && IsWindow(hwnd);
    // The client area is settled between WM_NCCREATE and WM_CREATE so WM_CREATE sees the final
    // size; no WM_SIZE is sent here because one follows below.
    if (ok) RecalcClientArea(hwnd, false);
    if (ok)
        ok = CallProc(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) != -1 && IsWindow(hwnd);
    if (!ok) {
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    RECT r;
    GetClientRect(hwnd, &r);
    // CallProc delivers straight to the procedure on this thread, the same path NoteDestroy uses
    // for the owner thread.
    CallProc(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right, r.bottom));
    {
        std::lock_guard<std::recursive_mutex> guard(WindowLock());
        // WM_MOVE reports the client's top-left in the parent's client coordinates, or screen
        // coordinates for a top-level window: a rect at (20,30) with client offset (4,24) gives
        // (24,54).
        if (Window *w = WindowPtr(hwnd))
            r = RECT{w->rect.left + w->client.left, w->rect.top + w->client.top, 0, 0};
    }
    CallProc(hwnd, WM_MOVE, 0, MAKELPARAM(r.left, r.top));
    if ((style & WS_CHILD) && !(exStyle & WS_EX_NOPARENTNOTIFY) && IsWindow(parent))
        SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, window->id),
                    reinterpret_cast<LPARAM>(hwnd));
    // The parent's WM_PARENTNOTIFY handler may have destroyed the new window.
    if (!IsWindow(hwnd)) return NULL;
    if (style & WS_VISIBLE) {
        // The styles as they are now: the window may have changed them while being created.
        SetWindowLong(hwnd, GWL_STYLE, GetWindowLong(hwnd, GWL_STYLE) & ~WS_VISIBLE);
        ShowWindow(hwnd, SW_SHOW);
    }
    // Wakes WaitForWindowCreated so a waiter looks again.
    NoteWindowChange();
    return IsWindow(hwnd) ? hwnd : NULL;
}

HWND CreateWindow(LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menuOrId,
                          instance, param);
}

// Steps in order: notify the parent, destroy owned windows of this thread, hide, send WM_DESTROY
// top-down, send WM_NCDESTROY bottom-up while erasing entries, then possibly activate the owner.
BOOL DestroyWindow(HWND hwnd) {
    std::vector<HWND> owned;
    HWND parent = NULL;
    LONG_PTR id = 0;
    DWORD exStyle = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(WindowLock());
        Window *w = WindowPtr(hwnd);
        if (!w || IsDesktop(hwnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        // Only the thread that created the window may destroy it; others get ERROR_ACCESS_DENIED.
        if (w->threadId != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // A re-entrant call, or a window already being torn down as part of its parent, succeeds
        // without doing anything.
        if (w->destroying) return TRUE;
        // Owned windows are collected under the lock and destroyed after it is released, since
        // each destruction sends messages.
        for (HWND top : TopLevelWindows())
            if (Window *o = WindowPtr(top); o && o->owner == hwnd) owned.push_back(top);
        parent = w->parent;
        id = w->id;
        exStyle = w->exStyle;
    }
    if (parent && !(exStyle & WS_EX_NOPARENTNOTIFY))
        SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, id),
                    reinterpret_cast<LPARAM>(hwnd));
    // Owned windows of other threads are left in place.
    for (HWND o : owned)
        if (IsWindow(o) && GetWindowThreadProcessId(o, nullptr) == GetCurrentThreadId())
            DestroyWindow(o);
    // Read before hiding and destroying, while the window and its owner link still exist.
    const bool wasActive = GetActiveWindow() == hwnd;
    HWND owner = GetWindow(hwnd, GW_OWNER);
    if (IsWindowVisible(hwnd)) ShowWindow(hwnd, SW_HIDE);
    SendDestroy(hwnd);
    SendNcDestroy(hwnd);
    // As on the original platform, the owner of a destroyed active window becomes active.
    if (wasActive && owner && IsWindow(owner) && IsWindowEnabled(owner) && IsWindowVisible(owner))
        SetActiveWindow(owner);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    // The null check skips the table lookup for a null handle.
    return hwnd && FindWindowData(hwnd) ? TRUE : FALSE;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
    auto w = Lookup(hwnd);
    if (processId) *processId = w ? static_cast<DWORD>(getpid()) : 0;
    return w ? w->threadId : 0;
}

HWND GetParent(HWND hwnd) {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    Window *w = WindowPtr(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return NULL;
    }
    if (w->style & WS_CHILD) return w->parent;
    return (w->style & WS_POPUP) ? w->owner : NULL;
}

HWND SetParent(HWND child, HWND newParent) {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    Window *w = WindowPtr(child);
    if (!w || (newParent && !WindowPtr(newParent)) || IsDesktop(child)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return NULL;
    }
    if (newParent && IsDesktop(newParent)) newParent = NULL;
    // Walks up from the new parent; finding the child on the way means the move would put the
    // window under itself.
    for (HWND p = newParent; p; p = WindowPtr(p) ? WindowPtr(p)->parent : NULL)
        if (p == child) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return NULL;
        }
    HWND old = w->parent ? w->parent : GetDesktopWindow();
    Unlink(*w);
    w->parent = newParent;
    // Under a new parent the window goes to the front of its child list; as a top-level window it
    // goes to the top of its band.
    if (newParent)
        WindowPtr(newParent)->children.insert(WindowPtr(newParent)->children.begin(), child);
    else
        LinkTopLevel(T().desktop->children, *w);
    return old;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    Window *w = WindowPtr(hwnd);
    if (!w || IsDesktop(hwnd)) return NULL;
    // Any flag other than GA_PARENT climbs to the top-level window, so unknown flags act as
    // GA_ROOT.
    if (flags == GA_PARENT) return w->parent ? w->parent : GetDesktopWindow();
    while (w->parent)
        w = WindowPtr(w->parent);
    if (flags == GA_ROOTOWNER)
        while (w->owner && WindowPtr(w->owner))
            w = WindowPtr(w->owner);
    return w->hwnd;
}

HWND GetWindow(HWND hwnd, UINT command) {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    Window *w = WindowPtr(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return NULL;
    }
    if (command == GW_CHILD) return w->children.empty() ? NULL : w->children.front();
    if (command == GW_OWNER) return w->owner;
    if (command == GW_ENABLEDPOPUP) {
        for (HWND top : TopLevelWindows())
            if (Window *o = WindowPtr(top);
                o && o->owner == hwnd && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED))
                return top;
        return NULL;
    }
    // The desktop has no siblings.
    if (IsDesktop(hwnd)) return NULL;
    const auto &siblings = SiblingList(*w);
    auto it = std::find(siblings.begin(), siblings.end(), hwnd);
    if (it == siblings.end()) return NULL;
    switch (command) {
    case GW_HWNDFIRST:
        return siblings.front();
    case GW_HWNDLAST:
        return siblings.back();
    case GW_HWNDNEXT:
        return it + 1 == siblings.end() ? NULL : *(it + 1);
    case GW_HWNDPREV:
        return it == siblings.begin() ? NULL : *(it - 1);
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
}

HWND GetTopWindow(HWND hwnd) {
    // A null handle means the desktop, giving the front top-level window.
    return GetWindow(hwnd ? hwnd : GetDesktopWindow(), GW_CHILD);
}

HWND GetNextWindow(HWND hwnd, UINT command) {
    return GetWindow(hwnd, command);
}

BOOL IsChild(HWND parent, HWND hwnd) {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    Window *w = WindowPtr(hwnd);
    // Stops at the first window without WS_CHILD, so owners of popups are never reached.
    while (w && (w->style & WS_CHILD) && w->parent) {
        if (w->parent == parent) return TRUE;
        w = WindowPtr(w->parent);
    }
    return FALSE;
}

namespace {

// Pre-order: each child is listed before its own descendants. The caller holds the lock.
void CollectDescendants(HWND hwnd, std::vector<HWND> &out) {
    Window *w = WindowPtr(hwnd);
    if (!w) return;
    for (HWND child : w->children) {
        out.push_back(child);
        CollectDescendants(child, out);
    }
}

} // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM param) {
    if (!callback) return FALSE;
    std::vector<HWND> list;
    {
        std::lock_guard<std::recursive_mutex> guard(WindowLock());
        // The list is taken under the lock and the callbacks run without it, so they may create or
        // destroy windows.
        CollectDescendants(parent ? parent : GetDesktopWindow(), list);
    }
    // A window destroyed by an earlier callback is skipped.
    for (HWND hwnd : list)
        if (IsWindow(hwnd) && !callback(hwnd, param)) break;
    return TRUE;
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM param) {
    if (!callback) return FALSE;
    std::vector<HWND> list;
    {
        std::lock_guard<std::recursive_mutex> guard(WindowLock());
        list = TopLevelWindows();
    }
    for (HWND hwnd : list)
        if (IsWindow(hwnd) && !callback(hwnd, param)) return FALSE;
    return TRUE;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC callback, LPARAM param) {
    if (!callback) return FALSE;
    std::vector<HWND> list;
    {
        std::lock_guard<std::recursive_mutex> guard(WindowLock());
        for (HWND top : TopLevelWindows())
            if (WindowPtr(top)->threadId == threadId) list.push_back(top);
    }
    for (HWND hwnd : list)
        if (IsWindow(hwnd) && !callback(hwnd, param)) return FALSE;
    return TRUE;
}

HWND FindWindow(LPCTSTR className, LPCTSTR windowName) {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    for (HWND top : TopLevelWindows()) {
        Window *w = WindowPtr(top);
        if (className && strcasecmp(w->cls->name.c_str(), className) != 0) continue;
        if (windowName && w->text != windowName) continue;
        return top;
    }
    return NULL;
}

HWND GetDlgItem(HWND dialog, int id) {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    Window *w = WindowPtr(dialog);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return NULL;
    }
    // The id stored as LONG_PTR is cut to int for the comparison.
    for (HWND child : w->children)
        if (static_cast<int>(WindowPtr(child)->id) == id) return child;
    return NULL;
}

int GetDlgCtrlID(HWND hwnd) {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    Window *w = WindowPtr(hwnd);
    return w && (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

HWND GetLastActivePopup(HWND hwnd) {
    HWND popup = GetWindow(hwnd, GW_ENABLEDPOPUP);
    return popup ? popup : hwnd;
}

LONG GetWindowLong(HWND hwnd, int index) {
    return static_cast<LONG>(GetWindowLongPtr(hwnd, index));
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    // Style words go through DWORD first: WS_POPUP (0x80000000) as a LONG is negative, but it is
    // stored as 0x80000000 instead of a sign-extended value.
    if (index == GWL_STYLE || index == GWL_EXSTYLE)
        return static_cast<LONG>(
            SetWindowLongPtr(hwnd, index, static_cast<LONG_PTR>(static_cast<DWORD>(value))));
    return static_cast<LONG>(SetWindowLongPtr(hwnd, index, value));
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    Window *w = WindowPtr(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    case GWL_STYLE:
        return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(w->exStyle);
    case GWL_ID:
        return w->id;
    case GWL_USERDATA:
        return w->userData;
    case GWL_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWL_HINSTANCE:
        return 0;
    default:
        // Extra slots never written read as 0; with 8 extra bytes only index 0 is accepted.
        if (index >= 0 && index + 8 <= std::max(w->cls->wndExtra, 0)) {
            auto it = w->extra.find(index);
            return it == w->extra.end() ? 0 : it->second;
        }
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    DWORD oldStyle = 0, newStyle = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(WindowLock());
        Window *w = WindowPtr(hwnd);
        if (!w || IsDesktop(hwnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        LONG_PTR old = 0;
        switch (index) {
        case GWL_STYLE:
        case GWL_EXSTYLE: {
            // A reference to whichever style word is being set; its change is reported after the
            // lock is released.
            DWORD &field = index == GWL_STYLE ? w->style : w->exStyle;
            oldStyle = field;
            newStyle = static_cast<DWORD>(value);
            field = newStyle;
            break;
        }
        case GWL_ID:
            old = w->id;
            w->id = value;
            return old;
        case GWL_USERDATA:
            old = w->userData;
            w->userData = value;
            return old;
        case GWL_WNDPROC:
            old = reinterpret_cast<LONG_PTR>(w->proc);
            // A null procedure is ignored, but the current one is still returned.
            if (value) w->proc = reinterpret_cast<WNDPROC>(value);
            return old;
        case GWL_HWNDPARENT:
            old = reinterpret_cast<LONG_PTR>(w->owner);
            // For a child only the owner is read back; its owner field is not changed.
            if (!w->parent) w->owner = reinterpret_cast<HWND>(value);
            return old;
        default:
            if (index >= 0 && index + 8 <= std::max(w->cls->wndExtra, 0)) {
                // operator[] creates the slot at 0 on first use, so the first write returns 0.
                old = w->extra[index];
                w->extra[index] = value;
                return old;
            }
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
    }
    // Styles: the window hears of the change, as on the original platform.
    struct STYLESTRUCT {
        DWORD styleOld;
        DWORD styleNew;
    } change{oldStyle, newStyle};
    // Sent only when the value actually changed, and outside the lock so the handler may call back
    // in.
    if (oldStyle != newStyle)
        SendMessage(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index),
                    reinterpret_cast<LPARAM>(&change));
    // A caption or frame taken away or added changes the client area at once (a window that
    // drops its caption to draw its own, as skinned dialogs do, gets the whole window).
    if (oldStyle != newStyle) {
        // Compares frame widths computed with the other style word unchanged. Removing WS_CAPTION,
        // for example, changes the top width, so the client area is recomputed and WM_SIZE follows
        // if its size changed.
        const DWORD other = static_cast<DWORD>(
            GetWindowLongPtr(hwnd, index == GWL_STYLE ? GWL_EXSTYLE : GWL_STYLE));
        const RECT a = index == GWL_STYLE ? NonClientWidths(oldStyle, other)
                                          : NonClientWidths(other, oldStyle);
        const RECT b = index == GWL_STYLE ? NonClientWidths(newStyle, other)
                                          : NonClientWidths(other, newStyle);
        if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom) {
            RecalcClientArea(hwnd, true);
            InvalidateRect(hwnd, nullptr, TRUE); // the frame is painted after the client
        }
    }
    // The old style word; the other indices returned earlier.
    return static_cast<LONG_PTR>(oldStyle);
}

int GetWindowText(HWND hwnd, LPTSTR text, int maxCount) {
    if (!text || maxCount <= 0) return 0;
    text[0] = '\0';
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                        reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLength(HWND hwnd) {
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetWindowText(HWND hwnd, LPCTSTR text) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE
                                                                                        : FALSE;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCTSTR text) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowText(item, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, LPTSTR text, int maxCount) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        if (text && maxCount > 0) text[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowText(item, text, maxCount));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    char buffer[16];
    // Sixteen bytes hold any 32-bit value written in decimal, "-2147483648" being eleven
    // characters plus the terminator.
    snprintf(buffer, sizeof buffer, isSigned ? "%d" : "%u", value);
    return SetDlgItemText(dialog, id, buffer);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL *translated, BOOL isSigned) {
    char buffer[64];
    // Text longer than 63 characters is cut, and the cut text is what gets parsed.
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    char *end = nullptr;
    errno = 0;
    long long value =
        isSigned ? strtoll(buffer, &end, 10) : static_cast<long long>(strtoull(buffer, &end, 10));
    // Trailing spaces are allowed; strtoll and strtoull skip leading white space themselves.
    while (end && *end == ' ')
        ++end;
    // "  42 " gives 42 with translated TRUE; "42x", an empty text and, when unsigned, "-1" or
    // "4294967296" all give 0 with translated FALSE.
    bool ok = end != buffer && end && *end == '\0' && errno == 0 &&
              (isSigned ? (value >= INT32_MIN && value <= INT32_MAX)
                        : (buffer[0] != '-' && value >= 0 && value <= UINT32_MAX));
    if (translated) *translated = ok ? TRUE : FALSE;
    return ok ? static_cast<UINT>(value) : 0;
}

BOOL SetProp(HWND hwnd, LPCTSTR name, HANDLE data) {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    Window *w = WindowPtr(hwnd);
    // A null name is reported with the same invalid-handle error.
    if (!w || !name) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    for (auto &prop : w->props)
        if (strcasecmp(prop.first.c_str(), name) == 0) {
            prop.second = data;
            return TRUE;
        }
    w->props.emplace_back(name, data);
    return TRUE;
}

HANDLE GetProp(HWND hwnd, LPCTSTR name) {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    Window *w = WindowPtr(hwnd);
    if (!w || !name) return NULL;
    for (auto &prop : w->props)
        if (strcasecmp(prop.first.c_str(), name) == 0) return prop.second;
    return NULL;
}

HANDLE RemoveProp(HWND hwnd, LPCTSTR name) {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    Window *w = WindowPtr(hwnd);
    if (!w || !name) return NULL;
    for (auto it = w->props.begin(); it != w->props.end(); ++it)
        if (strcasecmp(it->first.c_str(), name) == 0) {
            HANDLE data = it->second;
            w->props.erase(it);
            return data;
        }
    return NULL;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessage(item, message, wParam, lParam) : 0;
}

bool plat::ui::WaitForWindowCreated(const std::function<HWND()> &find, DWORD timeoutMs,
                                    HWND *found) {
    // The deadline is on the platform clock; timeoutMs may be INFINITE.
    const ULONGLONG deadline = plat::Clock::Now() + timeoutMs;
    for (;;) {
        unsigned long generation;
        {
            std::lock_guard<std::recursive_mutex> guard(WindowLock());
            // The generation is read before find runs, so a change that lands during find ends the
            // wait at once and find runs again.
            generation = T().generation;
        }
        // Without the lock: the test may ask windows of other threads (their text, say).
        if (HWND hwnd = find()) {
            *found = hwnd;
            return true;
        }
        std::unique_lock<std::recursive_mutex> lock(WindowLock());
        while (T().generation == generation) {
            ULONGLONG now = plat::Clock::Now();
            // Only a finite timeout can end the wait without a result.
            if (timeoutMs != INFINITE && now >= deadline) return false;
            // The platform clock can differ from real time, so each wait is at most 50 real
            // milliseconds and the deadline is checked again on the platform clock.
            auto slice = std::chrono::milliseconds(50);
            auto real = timeoutMs == INFINITE ? std::chrono::nanoseconds(slice)
                                              : plat::Clock::RealDuration(deadline - now);
            T().created.wait_for(lock, std::min<std::chrono::nanoseconds>(real, slice));
        }
    }
}

void plat::ui::NoteWindowChange() {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    // Every waiter wakes and compares this number with the one it read.
    ++T().generation;
    T().created.notify_all();
}
