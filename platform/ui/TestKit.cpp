/*
 * Drives windows as a test would through a user: mouse and keyboard input is injected at screen
 * points or into the focus window, and every input helper then calls Settle. Settle pumps the
 * calling thread's queue until it is empty when the target window belongs to this thread, and
 * otherwise waits, up to kSettleTimeoutMs, for the owning thread to go idle. The remaining helpers
 * queue answers for message boxes and poll the top-level windows until one passes a test.
 */
#include "platform/ui/TestKit.h"

#include "platform/ui/Backend.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/detail/Core.h"
#include "platform/ui/detail/Hooks.h"

#include "platform/MessageBox.h"

#include <cstring>
#include <strings.h>

namespace plat::ui::test {

namespace {

// Upper bound in milliseconds on waiting for another thread to become idle after input.
constexpr DWORD kSettleTimeoutMs = 10000;

POINT ScreenPoint(HWND window, POINT client) {
    ::ClientToScreen(window, &client);
    return client;
}

bool ControlCentre(HWND parent, int id, HWND *control, POINT *client) {
    *control = ::GetDlgItem(parent, id);
    // Missing or hidden controls are reported as not clickable.
    if (!*control || !::IsWindowVisible(*control)) return false;
    RECT r;
    ::GetClientRect(*control, &r);
    *client = POINT{r.right / 2, r.bottom / 2};
    return true;
}

// Reads one UTF-8 code point (an invalid byte stands for itself).
UINT NextCodePoint(const unsigned char *&p) {
    UINT c = *p++;
    // The lead byte gives the number of continuation bytes; any other byte, a stray continuation
    // byte included, stands for itself.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // Keeps only the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for two-, three- and
    // four-byte forms.
    if (extra) c &= 0x3F >> extra;
    // Stops early at a byte that is not a continuation and leaves p on it; 0xC3 0xA9 decodes as
    // (0x03 << 6) | 0x29 = 0xE9.
    for (; extra > 0 && (*p & 0xC0) == 0x80; --extra)
        c = (c << 6) | (*p++ & 0x3F);
    return c;
}

} // namespace

int PumpUntilIdle(int maxMessages) {
    MSG msg;
    int count = 0;
    while (count < maxMessages && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Posting it again keeps the quit request for the caller's own loop; it is not
            // counted.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        AfxPumpOneMessage(&msg);
        ++count;
    }
    DeleteTempWindows();
    return count;
}

void Settle(HWND window) {
    DWORD thread = window ? GetWindowThreadProcessId(window, nullptr) : 0;
    // Thread 0 means no window or one whose owner could not be found; both, and the calling
    // thread's own windows, are pumped here, since waiting on this thread itself could not
    // succeed.
    if (!thread || thread == GetCurrentThreadId())
        PumpUntilIdle();
    else
        WaitForThreadIdle(thread, kSettleTimeoutMs);
}

bool PumpUntil(const std::function<bool()> &done, std::chrono::steady_clock::time_point deadline) {
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        // Bounded, so that the deadline is seen without input.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    // Tests once more so that a condition met during the last pump counts even past the deadline.
    return done();
}

void MoveMouse(HWND window, POINT client) {
    InjectMouse(WM_MOUSEMOVE, ScreenPoint(window, client));
    Settle(window);
}

bool ClickAt(HWND window, POINT client) {
    if (!::IsWindow(window)) return false;
    POINT screen = ScreenPoint(window, client);
    // Moving first lets hit-testing and hover settle on the target before the press.
    InjectMouse(WM_MOUSEMOVE, screen);
    InjectMouse(WM_LBUTTONDOWN, screen);
    InjectMouse(WM_LBUTTONUP, screen);
    Settle(window);
    return true;
}

bool DoubleClickAt(HWND window, POINT client) {
    if (!::IsWindow(window)) return false;
    POINT screen = ScreenPoint(window, client);
    InjectMouse(WM_MOUSEMOVE, screen);
    for (int i = 0; i < 2; ++i) {
        InjectMouse(WM_LBUTTONDOWN, screen);
        InjectMouse(WM_LBUTTONUP, screen);
    }
    Settle(window);
    return true;
}

bool Click(HWND parent, int controlId) {
    HWND control;
    POINT centre;
    return ControlCentre(parent, controlId, &control, &centre) && ClickAt(control, centre);
}

bool DoubleClick(HWND parent, int controlId) {
    HWND control;
    POINT centre;
    return ControlCentre(parent, controlId, &control, &centre) && DoubleClickAt(control, centre);
}

void PressKey(UINT vk, bool shift, bool control) {
    if (shift) InjectKey(VK_SHIFT, true);
    if (control) InjectKey(VK_CONTROL, true);
    InjectKey(vk, true);
    InjectKey(vk, false);
    if (control) InjectKey(VK_CONTROL, false);
    if (shift) InjectKey(VK_SHIFT, false);
    HWND focus = ::GetFocus();
    // Without a focus window the active window's thread is settled instead.
    Settle(focus ? focus : ::GetActiveWindow());
}

void TypeText(const char *text) {
    if (!text) return;
    // The focus window is taken before typing, so text that moves the focus still settles the
    // original window's thread.
    HWND focus = ::GetFocus();
    for (auto *p = reinterpret_cast<const unsigned char *>(text); *p;) {
        UINT ch = NextCodePoint(p);
        bool shift = false;
        UINT vk = VkForChar(ch, &shift);
        // Characters no key produces are injected directly as characters.
        if (!vk) {
            InjectChar(ch);
            continue;
        }
        if (shift) InjectKey(VK_SHIFT, true);
        InjectKey(vk, true);
        InjectKey(vk, false);
        if (shift) InjectKey(VK_SHIFT, false);
    }
    Settle(focus ? focus : ::GetActiveWindow());
}

void AnswerMessageBoxes(std::initializer_list<int> answers) {
    for (int answer : answers)
        plat::MessageBoxQueue::Push(answer);
}

HWND WaitForWindow(const std::function<bool(HWND)> &test, DWORD timeoutMs) {
    HWND found = nullptr;
    auto find = [&]() -> HWND {
        // Scans the desktop's children, the top-level windows, in z-order, and returns the first
        // one that passes.
        for (HWND hwnd = ::GetWindow(::GetDesktopWindow(), GW_CHILD); hwnd;
             hwnd = ::GetWindow(hwnd, GW_HWNDNEXT))
            if (test(hwnd)) return hwnd;
        return nullptr;
    };
    return WaitForWindowCreated(find, timeoutMs, &found) ? found : nullptr;
}

HWND WaitForWindow(LPCTSTR className, LPCTSTR caption, DWORD timeoutMs) {
    return WaitForWindow(
        [&](HWND hwnd) {
            char buffer[256];
            // Both buffers are 256 bytes, so longer names are compared truncated; the class is
            // compared ignoring case and the caption exactly.
            if (className && (!::GetClassName(hwnd, buffer, sizeof buffer) ||
                              strcasecmp(buffer, className) != 0))
                return false;
            if (caption) {
                ::GetWindowText(hwnd, buffer, sizeof buffer);
                if (strcmp(buffer, caption) != 0) return false;
            }
            // Only visible windows count; a null class or caption matches any.
            return ::IsWindowVisible(hwnd) != FALSE;
        },
        timeoutMs);
}

} // namespace plat::ui::test
