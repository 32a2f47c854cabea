/*
 * Binds one thread as the user-interface thread by giving it a hidden message-only window, and
 * runs other threads' calls through that window's procedure. A sent call passes a pointer to the
 * caller's function, which stays alive because SendMessage waits. A posted call passes a heap copy
 * that the procedure takes over and frees. The window and thread id are shared under one mutex,
 * and that lock is never held while a call is sent, posted or run.
 */
#include "app/core/UiThread.h"

#include "platform/Lifelong.h"
#include "platform/Thread.h"
#include "platform/ui/WinUser.h"

#include <memory>
#include <mutex>

namespace zira {

namespace {

// Private message numbers in the WM_APP range, one for waited calls and one for posted calls.
constexpr UINT kRunCall = WM_APP + 0x2A1;
constexpr UINT kRunPosted = WM_APP + 0x2A2;
constexpr const char *kClassName = "ZiraUiThreadCalls";

struct Binding {
    std::mutex lock;
    HWND window = nullptr;
    DWORD threadId = 0;
};

Binding &TheBinding() {
    return plat::Lifelong<Binding>();
}

// Returns 1 for either call so that CallOnUiThread can tell a run call from SendMessage's 0 when
// the window is gone.
LRESULT CALLBACK CallWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRunCall) {
        (*reinterpret_cast<const std::function<void()> *>(lParam))();
        return 1;
    }
    if (message == kRunPosted) {
        // Taking ownership first means the posted copy is freed even if the call throws.
        std::unique_ptr<std::function<void()>> call(
            reinterpret_cast<std::function<void()> *>(lParam));
        (*call)();
        return 1;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// With the binding's lock held.
void BindCallingThread(Binding &b) {
    WNDCLASS cls{};
    // The class is registered once per process; later bindings find it already registered.
    if (!GetClassInfo(nullptr, kClassName, &cls)) {
        cls.lpfnWndProc = CallWindowProc;
        cls.lpszClassName = kClassName;
        RegisterClass(&cls);
    }
    HWND window = CreateWindowEx(0, kClassName, "", WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 nullptr, nullptr);
    // When the window cannot be made, the previous binding stays as it was.
    if (!window) return;
    if (b.window) PostMessage(b.window, WM_CLOSE, 0, 0); // its own thread destroys it
    b.window = window;
    b.threadId = GetCurrentThreadId();
}

// The bound thread's window when that is not the calling thread, else null.
HWND WindowOfOtherThread() {
    Binding &b = TheBinding();
    std::lock_guard<std::mutex> hold(b.lock);
    return b.window && b.threadId != GetCurrentThreadId() ? b.window : nullptr;
}

} // namespace

void BindUiThread() {
    Binding &b = TheBinding();
    std::lock_guard<std::mutex> hold(b.lock);
    // A call from another thread falls through and moves the binding to the caller.
    if (b.window && b.threadId == GetCurrentThreadId()) return;
    BindCallingThread(b);
}

void BindUiThreadIfNone() {
    Binding &b = TheBinding();
    std::lock_guard<std::mutex> hold(b.lock);
    if (!b.window) BindCallingThread(b);
}

void UnbindUiThread() {
    Binding &b = TheBinding();
    std::lock_guard<std::mutex> hold(b.lock);
    // A call from any thread but the bound one does nothing, because only the owner may destroy
    // the window.
    if (!b.window || b.threadId != GetCurrentThreadId()) return;
    DestroyWindow(b.window);
    b.window = nullptr;
    b.threadId = 0;
}

bool OnUiThread() {
    Binding &b = TheBinding();
    std::lock_guard<std::mutex> hold(b.lock);
    return !b.window || b.threadId == GetCurrentThreadId();
}

bool CallOnUiThread(const std::function<void()> &call) {
    HWND window = WindowOfOtherThread();
    if (!window) {
        call();
        return true;
    }
    // The pointer to the caller's function stays valid because SendMessage blocks until the
    // procedure returns.
    return SendMessage(window, kRunCall, 0, reinterpret_cast<LPARAM>(&call)) == 1;
}

namespace {

bool PostToWindow(HWND window, std::function<void()> call) {
    if (!window) {
        call();
        return true;
    }
    auto posted = std::make_unique<std::function<void()>>(std::move(call));
    // Ownership is released only after the post succeeds; on failure the unique_ptr still frees
    // the copy.
    if (!PostMessage(window, kRunPosted, 0, reinterpret_cast<LPARAM>(posted.get()))) return false;
    posted.release(); // the window's thread runs and frees it
    return true;
}

HWND BoundWindow() {
    Binding &b = TheBinding();
    std::lock_guard<std::mutex> hold(b.lock);
    return b.window;
}

} // namespace

bool PostToUiThread(std::function<void()> call) {
    // Runs inline on the bound thread (its own window is not used), whereas QueueOnUiThread posts
    // whenever a window is bound.
    return PostToWindow(WindowOfOtherThread(), std::move(call));
}

bool QueueOnUiThread(std::function<void()> call) {
    return PostToWindow(BoundWindow(), std::move(call));
}

} // namespace zira
