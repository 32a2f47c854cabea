// Input: raw mouse and keyboard events routed by hit-test to windows, focus, activation,
// capture, the cursor, hover and leave tracking, key states and characters from keys.
#include "platform/ui/Backend.h"
#include "platform/Lifelong.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/detail/Core.h"
#include "platform/ui/detail/Hooks.h"

#include "platform/Clock.h"
#include "platform/Thread.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace plat::ui {

namespace {

// Keeps one shared input state and turns injected mouse, wheel, key and character events into
// window messages. The Inject functions update the asynchronous key table and the cursor, pick a
// window and post an InputEvent to that window's thread. TranslateInput, run on the thread that
// takes the event, picks the final window again, updates the synchronous key table and builds the
// MSG, or passes the event on to another thread. Focus, activation, capture, cursor and
// hover/leave tracking share one mutex, which is released before any message is sent so handlers
// can call back in.
constexpr DWORD kDefaultHoverMs = 400;
// The limit a second press must fall within to become a double click, and also the value
// GetDoubleClickTime reports.
constexpr DWORD kDoubleClickMs = 500;

// Mouse tracking for one window at a time: flags holds the TME_HOVER and TME_LEAVE requests still
// pending, and an empty Track (null hwnd, flags 0) means nothing is tracked.
struct Track {
    HWND hwnd = nullptr;
    DWORD flags = 0;
    // Milliseconds the cursor must rest before WM_MOUSEHOVER; hoverPt is where that rest is
    // measured from, moved each time the cursor strays more than 2 pixels on either axis.
    DWORD hoverTime = 0;
    POINT hoverPt{};
};

// The one state behind every function here: keyboard, mouse and tracking state, all of it read and
// written only under lock.
struct InputState {
    std::mutex lock;
    // Keyboard targets: every key, character and wheel path uses focus and falls back to active
    // when focus is null.
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    POINT cursor{};
    HCURSOR cursorHandle = nullptr;
    // Tables indexed by virtual key, bit 0x80 meaning down and bit 0x01 the toggle. asyncKeys
    // changes when an event is injected; syncKeys only when the receiving thread takes the event
    // in TranslateInput, so GetKeyState reflects the messages already taken.
    BYTE asyncKeys[256] = {};
    BYTE syncKeys[256] = {};
    Track track;
    // The last plain press, kept so a matching second press becomes a double click; it is cleared
    // after a double click so a third press starts a new pair.
    HWND lastClickWnd = nullptr;
    UINT lastClickMsg = 0;
    ULONGLONG lastClickTime = 0;
    POINT lastClickPt{};
};

// Each function reaches the single InputState through this accessor.
InputState &S() {
    return plat::Lifelong<InputState>();
}

// Gives 0 for a null window, so callers can pass a target that was not found.
DWORD ThreadOf(HWND hwnd) {
    return hwnd ? GetWindowThreadProcessId(hwnd, nullptr) : 0;
}

// Builds the MK_ flags of mouse messages from the down bits of a key table; only the three
// buttons, Shift and Control are reported.
WPARAM MouseKeyFlags(const BYTE *keys) {
    WPARAM flags = 0;
    if (keys[VK_LBUTTON] & 0x80) flags |= MK_LBUTTON;
    if (keys[VK_RBUTTON] & 0x80) flags |= MK_RBUTTON;
    if (keys[VK_MBUTTON] & 0x80) flags |= MK_MBUTTON;
    if (keys[VK_SHIFT] & 0x80) flags |= MK_SHIFT;
    if (keys[VK_CONTROL] & 0x80) flags |= MK_CONTROL;
    return flags;
}

// Maps the press and release of each button to its virtual key and every other message to 0, which
// callers use as a not-a-button test.
int ButtonKey(UINT message) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        return VK_LBUTTON;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return VK_RBUTTON;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        return VK_MBUTTON;
    default:
        return 0;
    }
}

bool IsButtonDown(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}

// Keys outside 1..255 are ignored. The toggle flips only on the step from up to down, so repeated
// downs leave it alone: state 0x00 becomes 0x81 on the first press, stays 0x81 on repeats, becomes
// 0x01 on release and 0x80 on the next press.
void SetKey(BYTE *keys, int vk, bool down) {
    if (vk <= 0 || vk > 255) return;
    if (down && !(keys[vk] & 0x80)) keys[vk] ^= 0x01; // toggled on every press
    keys[vk] = static_cast<BYTE>(down ? (keys[vk] | 0x80) : (keys[vk] & ~0x80));
}

// Sets the hover due time on the queue of the window's thread and wakes that thread so its wait
// ends in time for CheckHover; nothing happens when the thread has no queue. The time is written
// under SyncLock, the lock CheckHover reads it under.
void ArmHover(HWND hwnd, DWORD hoverTime) {
    auto q = QueueOfThread(ThreadOf(hwnd));
    if (!q) return;
    std::lock_guard<std::mutex> guard(SyncLock());
    q->hoverDue = Clock::Now() + hoverTime;
    q->Wake();
}

} // namespace

// Records the cursor and the button's async state, then picks a receiving thread: the capture
// window's, else that of the window under the point, else the tracked window's. The event names no
// window; TranslateInput hit-tests again on that thread.
void InjectMouse(UINT message, POINT pt) {
    HWND target;
    {
        InputState &s = S();
        std::lock_guard<std::mutex> guard(s.lock);
        s.cursor = pt;
        if (int vk = ButtonKey(message)) SetKey(s.asyncKeys, vk, IsButtonDown(message));
        target = s.capture;
        if (!target) target = WindowFromPoint(pt);
        if (!target) target = s.track.hwnd; // only to tell it that the mouse left
    }
    if (!target) return;
    // The event goes to a thread, not a window, and is posted after the lock is released.
    PostInput(ThreadOf(target), InputEvent{message, pt, 0, nullptr, GetTickCount()});
}

// The wheel goes to the keyboard window and only without one to the window under the point. The
// target travels with the event because TranslateInput does no hit-test for wheels.
void InjectWheel(POINT pt, int delta) {
    HWND target;
    {
        std::lock_guard<std::mutex> guard(S().lock);
        target = S().focus ? S().focus : S().active;
    }
    if (!target) target = WindowFromPoint(pt);
    if (!target) return;
    // The delta rides in wParam; TranslateInput puts its low 16 bits in the high word, so -120
    // becomes 0xFF88 there and reads back as -120 when taken as a short.
    PostInput(ThreadOf(target),
              InputEvent{WM_MOUSEWHEEL, pt, static_cast<WPARAM>(delta), target, GetTickCount()});
}

// The async state changes at once; the message goes to the thread of the keyboard window as seen
// now, and TranslateInput may still send it elsewhere.
void InjectKey(UINT vk, bool down) {
    HWND target;
    {
        InputState &s = S();
        std::lock_guard<std::mutex> guard(s.lock);
        SetKey(s.asyncKeys, static_cast<int>(vk), down);
        target = s.focus ? s.focus : s.active;
    }
    if (!target) return;
    PostInput(ThreadOf(target),
              InputEvent{down ? static_cast<UINT>(WM_KEYDOWN) : static_cast<UINT>(WM_KEYUP),
                         {},
                         vk,
                         target,
                         GetTickCount()});
}

// Characters leave the key tables alone; WM_CHAR lies between WM_KEYFIRST and WM_KEYLAST, so
// TranslateInput routes it like a key.
void InjectChar(UINT codePoint) {
    HWND target;
    {
        std::lock_guard<std::mutex> guard(S().lock);
        target = S().focus ? S().focus : S().active;
    }
    if (!target) return;
    PostInput(ThreadOf(target), InputEvent{WM_CHAR, {}, codePoint, target, GetTickCount()});
}

// Runs on the thread that took the event from its queue; returns true with msg filled for
// dispatch, false when the event was dropped or posted on to another thread.
bool TranslateInput(const InputEvent &event, MSG *msg) {
    InputState &s = S();
    const DWORD self = GetCurrentThreadId();
    if (event.message >= WM_KEYFIRST && event.message <= WM_KEYLAST) {
        // As on the original platform, a key goes to the window that has the focus when the
        // thread takes it: keys typed ahead follow the focus that the keys before them moved.
        HWND target;
        {
            std::lock_guard<std::mutex> guard(s.lock);
            target = s.focus ? s.focus : s.active;
        }
        // With neither focus nor active window alive, the window named at injection is used if it
        // still exists.
        if (!IsWindow(target)) target = IsWindow(event.target) ? event.target : nullptr;
        if (!target) return false;
        // Another thread owns the target: the event moves to that thread's queue and this one
        // drops it.
        if (ThreadOf(target) != self) {
            PostInput(ThreadOf(target), event);
            return false;
        }
        // Repeat count 1 in the low word; bit 30 is set when the key was already down, so a second
        // WM_KEYDOWN for a held key carries 0x40000001.
        LPARAM lParam = 1;
        {
            std::lock_guard<std::mutex> guard(s.lock);
            if (event.message == WM_KEYDOWN || event.message == WM_KEYUP) {
                // The previous state is read before SetKey marks the key down; read afterwards,
                // every press would look like a repeat.
                if (s.syncKeys[event.wParam & 0xFF] & 0x80) lParam |= 0x40000000;
                SetKey(s.syncKeys, static_cast<int>(event.wParam & 0xFF),
                       event.message == WM_KEYDOWN);
            }
        }
        // A release always reports the key as previously down and changing, giving 0xC0000001.
        if (event.message == WM_KEYUP) lParam |= static_cast<LPARAM>(0xC0000000u);
        *msg = MSG{target, event.message, event.wParam, lParam, event.time, event.pt};
        return true;
    }
    // Wheels skip hit-testing and leave tracking and go to the window chosen at injection; lParam
    // keeps screen coordinates.
    if (event.message == WM_MOUSEWHEEL) {
        HWND target = IsWindow(event.target) ? event.target : nullptr;
        if (!target) return false;
        WPARAM keys;
        {
            std::lock_guard<std::mutex> guard(s.lock);
            keys = MouseKeyFlags(s.syncKeys);
        }
        *msg = MSG{target,
                   WM_MOUSEWHEEL,
                   MAKEWPARAM(keys, event.wParam),
                   MAKELPARAM(event.pt.x, event.pt.y),
                   event.time,
                   event.pt};
        return true;
    }

    // Mouse: the capture window takes everything; otherwise the window under the point that
    // does not answer HTTRANSPARENT.
    HWND target;
    {
        // Only the capture is read under the lock; the hit-test below sends WM_NCHITTEST and so
        // runs unlocked.
        std::lock_guard<std::mutex> guard(s.lock);
        target = s.capture;
    }
    // A captured message keeps HTCLIENT, so it is always delivered in client form.
    LRESULT hit = HTCLIENT;
    if (!target) {
        // A window that answers HTTRANSPARENT (a group box over the controls it frames) lets the
        // window beneath it at the point have the mouse, as on the original platform.
        std::vector<HWND> passedOver;
        target = WindowFromPoint(event.pt);
        // Only windows of this thread are hit-tested here, since SendMessage to them runs in
        // place; a window of another thread ends the loop and the event is reposted to it below,
        // where that thread tests again.
        while (target && ThreadOf(target) == self) {
            hit = SendMessage(target, WM_NCHITTEST, 0, MAKELPARAM(event.pt.x, event.pt.y));
            if (hit != HTTRANSPARENT) break;
            passedOver.push_back(target);
            target = plat::ui::WindowFromPointPassingOver(event.pt, passedOver);
        }
    }
    // Leave tracking: the tracked window hears that the mouse has left it.
    HWND left = nullptr;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        // Leave is reported only when TME_LEAVE was asked, and the whole Track is cleared,
        // dropping a pending hover too. This happens before the thread check, so it also fires
        // when the event is then passed on or no window is under the point.
        if (s.track.hwnd && s.track.hwnd != target && (s.track.flags & TME_LEAVE)) {
            left = s.track.hwnd;
            s.track = Track{};
        }
    }
    // Posted after the lock is released.
    if (left) PostMessage(left, WM_MOUSELEAVE, 0, 0);
    if (!target) return false;
    if (ThreadOf(target) != self) {
        PostInput(ThreadOf(target), event);
        return false;
    }
    // Activation and the enabled test both use the target's top-level window.
    HWND top = GetAncestor(target, GA_ROOT);
    if (!IsWindowEnabled(top)) return false; // behind a modal dialog
    bool rearm = false;
    DWORD hoverTime = 0;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        // Button state in syncKeys changes only once the event is known to be delivered on this
        // thread.
        if (int vk = ButtonKey(event.message)) SetKey(s.syncKeys, vk, IsButtonDown(event.message));
        Track &t = s.track;
        // Hover restarts only for moves of more than 2 pixels on an axis from hoverPt: with
        // hoverPt (10,10), a move to (12,11) keeps the old due time and a move to (13,10) restarts
        // the wait from there.
        if (t.hwnd == target && (t.flags & TME_HOVER) && event.message == WM_MOUSEMOVE &&
            (std::abs(event.pt.x - t.hoverPt.x) > 2 || std::abs(event.pt.y - t.hoverPt.y) > 2)) {
            t.hoverPt = event.pt;
            rearm = true;
            hoverTime = t.hoverTime;
        }
    }
    // ArmHover takes SyncLock, so it runs after s.lock is released and the two are not held
    // together here.
    if (rearm) ArmHover(target, hoverTime);
    UINT message = event.message;
    bool captured;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        captured = s.capture == target;
    }
    // A press under a top-level window that is not active first asks WM_MOUSEACTIVATE: answers
    // other than the two no-activate ones activate the top window, and the two eat answers drop
    // the click.
    if (IsButtonDown(message) && top != GetActiveWindow()) {
        LRESULT how = SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                  MAKELPARAM(hit, message));
        if (how != MA_NOACTIVATE && how != 4 /* MA_NOACTIVATEANDEAT */) SetActiveWindow(top);
        if (how == MA_ACTIVATEANDEAT || how == 4) return false;
        // The activation handlers may destroy the target, so it is checked again.
        if (!IsWindow(target)) return false;
    }
    // Only uncaptured moves and presses send WM_SETCURSOR; wParam names the window itself and
    // lParam packs the hit code with the mouse message.
    if (!captured && (message == WM_MOUSEMOVE || IsButtonDown(message)))
        SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                    MAKELPARAM(hit, message));
    if (!IsWindow(target)) return false;
    if (IsButtonDown(message)) {
        std::lock_guard<std::mutex> guard(s.lock);
        // Double clicks need CS_DBLCLKS in the class found by name through GetClassInfo with no
        // instance; a window whose class is not found that way never gets them.
        WNDCLASS cls{};
        char name[128];
        bool dbl = false;
        if (GetClassName(target, name, sizeof name) && GetClassInfo(nullptr, name, &cls))
            dbl = (cls.style & CS_DBLCLKS) != 0;
        const ULONGLONG now = Clock::Now();
        // All must hold: same window, same button, within 500 ms, at most 2 pixels apart on each
        // axis. Adding WM_LBUTTONDBLCLK - WM_LBUTTONDOWN works for every button since the three
        // keep the same spacing between press and double click.
        if (dbl && s.lastClickWnd == target && s.lastClickMsg == message &&
            now - s.lastClickTime <= kDoubleClickMs &&
            std::abs(event.pt.x - s.lastClickPt.x) <= 2 &&
            std::abs(event.pt.y - s.lastClickPt.y) <= 2) {
            message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
            s.lastClickWnd = nullptr;
        } else {
            s.lastClickWnd = target;
            s.lastClickMsg = message;
            s.lastClickTime = now;
            s.lastClickPt = event.pt;
        }
    }
    WPARAM keys;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        keys = MouseKeyFlags(s.syncKeys);
    }
    // In the client area or under capture, coordinates become client-relative and wParam carries
    // MK_ flags. Elsewhere the message takes its non-client form with screen coordinates and the
    // hit code: WM_LBUTTONDOWN 0x201 minus (0x200 - 0xA0) gives 0xA1, WM_NCLBUTTONDOWN.
    if (hit == HTCLIENT || captured) {
        POINT client = event.pt;
        ScreenToClient(target, &client);
        *msg = MSG{target, message, keys, MAKELPARAM(client.x, client.y), event.time, event.pt};
    } else {
        *msg = MSG{target,
                   message - (WM_MOUSEMOVE - WM_NCMOUSEMOVE),
                   static_cast<WPARAM>(hit),
                   MAKELPARAM(event.pt.x, event.pt.y),
                   event.time,
                   event.pt};
    }
    return true;
}

// Claims a due hover by zeroing hoverDue under SyncLock, so it fires once, then builds
// WM_MOUSEHOVER if the tracked window belongs to the queue's thread and still asks for hover. The
// point is the cursor now, made client-relative.
bool CheckHover(Queue &queue, MSG *msg) {
    {
        std::lock_guard<std::mutex> guard(SyncLock());
        if (!queue.hoverDue || queue.hoverDue > Clock::Now()) return false;
        queue.hoverDue = 0;
    }
    InputState &s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    Track &t = s.track;
    if (!t.hwnd || !(t.flags & TME_HOVER) || ThreadOf(t.hwnd) != queue.threadId) return false;
    POINT client = s.cursor;
    ScreenToClient(t.hwnd, &client);
    *msg = MSG{
        t.hwnd,         WM_MOUSEHOVER, MouseKeyFlags(s.syncKeys), MAKELPARAM(client.x, client.y),
        GetTickCount(), s.cursor};
    // Hover fires once: its bit is cleared and the Track emptied when no leave request remains, so
    // TrackMouseEvent must be called again for another.
    t.flags &= ~TME_HOVER;
    if (!t.flags) t = Track{};
    return true;
}

// Drops every reference to a window being destroyed; unlike ReleaseCapture or SetFocus it sends no
// messages.
void ForgetWindowInput(HWND hwnd) {
    InputState &s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.focus == hwnd) s.focus = nullptr;
    if (s.active == hwnd) s.active = nullptr;
    if (s.capture == hwnd) s.capture = nullptr;
    if (s.track.hwnd == hwnd) s.track = Track{};
    if (s.lastClickWnd == hwnd) s.lastClickWnd = nullptr;
}

// Returns the key for a character and sets *shift when Shift is needed, 0 when none is known. 'a'
// gives 'A' without shift; '+' gives 0xBB with shift, which CharForKey turns back into '+'.
UINT VkForChar(UINT ch, bool *shift) {
    *shift = false;
    if (ch >= 'a' && ch <= 'z') return ch - 'a' + 'A';
    if (ch >= 'A' && ch <= 'Z') {
        *shift = true;
        return ch;
    }
    if (ch >= '0' && ch <= '9') return ch;
    switch (ch) {
    case ' ':
        return VK_SPACE;
    case '\r':
    case '\n':
        return VK_RETURN;
    case '\t':
        return VK_TAB;
    case '\b':
        return VK_BACK;
    case 0x1B:
        return VK_ESCAPE;
    case '.':
        return 0xBE;
    case ',':
        return 0xBC;
    case '-':
        return 0xBD;
    case '=':
        return 0xBB;
    case '/':
        return 0xBF;
    case '+':
        *shift = true;
        return 0xBB;
    case '_':
        *shift = true;
        return 0xBD;
    default:
        return 0;
    }
}

namespace {

// Returns 0 when the key has no character. With Control, letters give codes 1 to 26 ('C' gives 3).
// Otherwise Shift and Caps Lock cancel, so both on give lowercase. Digits with Shift take the
// symbol at the digit's index in the string.
UINT CharForKey(UINT vk, bool shift, bool caps, bool control) {
    if (vk >= 'A' && vk <= 'Z') {
        if (control) return vk - 'A' + 1;
        return (shift != caps) ? vk : vk - 'A' + 'a';
    }
    if (vk >= '0' && vk <= '9') return shift ? static_cast<UINT>(")!@#$%^&*("[vk - '0']) : vk;
    // Codes 0x60 to 0x69 give digits whatever Shift says; 0x6E, 0x6D and 0x6B below likewise
    // ignore it.
    if (vk >= 0x60 && vk <= 0x69) return '0' + (vk - 0x60);
    switch (vk) {
    case VK_SPACE:
        return ' ';
    case VK_RETURN:
        return '\r';
    case VK_ESCAPE:
        return 0x1B;
    case VK_BACK:
        return '\b';
    case VK_TAB:
        return '\t';
    case 0x6E:
        return '.';
    case 0x6D:
        return '-';
    case 0x6B:
        return '+';
    case 0xBE:
        return shift ? '>' : '.';
    case 0xBC:
        return shift ? '<' : ',';
    case 0xBD:
        return shift ? '_' : '-';
    case 0xBB:
        return shift ? '+' : '=';
    case 0xBF:
        return shift ? '?' : '/';
    default:
        return 0;
    }
}

} // namespace

} // namespace plat::ui

using namespace plat::ui;

// Shift and Control come from the down bits of syncKeys but Caps Lock from its toggle bit, all as
// of the last key message this program took.
BOOL TranslateMessage(const MSG *msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    bool shift, caps, control;
    {
        std::lock_guard<std::mutex> guard(S().lock);
        shift = (S().syncKeys[VK_SHIFT] & 0x80) != 0;
        caps = (S().syncKeys[VK_CAPITAL] & 0x01) != 0;
        control = (S().syncKeys[VK_CONTROL] & 0x80) != 0;
    }
    UINT ch = CharForKey(static_cast<UINT>(msg->wParam), shift, caps, control);
    if (!ch) return FALSE;
    // The character comes next, before anything else waiting.
    auto q = CurrentQueue();
    std::lock_guard<std::mutex> guard(plat::SyncLock());
    // The character reuses the key's lParam, time and point; WM_SYSKEYDOWN gives WM_SYSCHAR.
    q->posted.push_front(
        MSG{msg->hwnd,
            msg->message == WM_KEYDOWN ? static_cast<UINT>(WM_CHAR) : static_cast<UINT>(WM_SYSCHAR),
            ch, msg->lParam, msg->time, msg->pt});
    q->Wake();
    return TRUE;
}

// An invalid window fails with ERROR_INVALID_WINDOW_HANDLE; null clears the focus. A window under
// another top-level window activates that one first, which may itself take the focus away.
HWND SetFocus(HWND hwnd) {
    if (hwnd && !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return NULL;
    }
    if (hwnd) {
        HWND top = GetAncestor(hwnd, GA_ROOT);
        if (top != GetActiveWindow()) SetActiveWindow(top);
    }
    HWND previous;
    {
        std::lock_guard<std::mutex> guard(S().lock);
        previous = S().focus;
        // Setting the same window again sends nothing.
        if (previous == hwnd) return previous;
        S().focus = hwnd;
    }
    if (previous && IsWindow(previous))
        SendMessage(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // WM_SETFOCUS goes out only if the WM_KILLFOCUS handler left the focus on hwnd.
    if (hwnd && GetFocus() == hwnd)
        SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND GetFocus() {
    std::lock_guard<std::mutex> guard(S().lock);
    return S().focus;
}

// Works on the top-level window. The old one gets WM_NCACTIVATE FALSE and WM_ACTIVATE WA_INACTIVE;
// if the focus lay in it, the focus is cleared and WM_KILLFOCUS sent with no successor. The new
// one is raised and gets the activating pair.
HWND SetActiveWindow(HWND hwnd) {
    if (hwnd) hwnd = GetAncestor(hwnd, GA_ROOT);
    if (hwnd && !IsWindow(hwnd)) return NULL;
    HWND previous, focus;
    {
        std::lock_guard<std::mutex> guard(S().lock);
        previous = S().active;
        if (previous == hwnd) return previous;
        S().active = hwnd;
        focus = S().focus;
    }
    if (previous && IsWindow(previous)) {
        SendMessage(previous, WM_NCACTIVATE, FALSE, 0);
        SendMessage(previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(hwnd));
        if (focus && (focus == previous || IsChild(previous, focus))) {
            {
                std::lock_guard<std::mutex> guard(S().lock);
                // Cleared only if no deactivation handler has moved the focus meanwhile.
                if (S().focus == focus) S().focus = nullptr;
            }
            SendMessage(focus, WM_KILLFOCUS, 0, 0);
        }
    }
    if (hwnd) {
        // SWP_NOACTIVATE keeps the raise from starting activation again.
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
        SendMessage(hwnd, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(previous));
    }
    NoteScreenChange(); // the screen gives the keyboard to the active window
    return previous;
}

HWND GetActiveWindow() {
    std::lock_guard<std::mutex> guard(S().lock);
    return S().active;
}

// The foreground window and the active window are the same here.
BOOL SetForegroundWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    SetActiveWindow(hwnd);
    return TRUE;
}

HWND GetForegroundWindow() {
    return GetActiveWindow();
}

// A window that no longer exists clears the capture; the old holder hears WM_CAPTURECHANGED with
// the new one in lParam unless it is the same window.
HWND SetCapture(HWND hwnd) {
    HWND previous;
    {
        std::lock_guard<std::mutex> guard(S().lock);
        previous = S().capture;
        S().capture = IsWindow(hwnd) ? hwnd : nullptr;
    }
    if (previous && previous != hwnd && IsWindow(previous))
        SendMessage(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return previous;
}

// Always succeeds; lParam 0 tells the old holder no window took the capture.
BOOL ReleaseCapture() {
    HWND previous;
    {
        std::lock_guard<std::mutex> guard(S().lock);
        previous = S().capture;
        S().capture = nullptr;
    }
    if (previous && IsWindow(previous)) SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    std::lock_guard<std::mutex> guard(S().lock);
    return S().capture;
}

BOOL GetCursorPos(LPPOINT point) {
    if (!point) return FALSE;
    std::lock_guard<std::mutex> guard(S().lock);
    *point = S().cursor;
    return TRUE;
}

// Moves the stored cursor only; no mouse message is made.
BOOL SetCursorPos(int x, int y) {
    std::lock_guard<std::mutex> guard(S().lock);
    S().cursor = POINT{x, y};
    return TRUE;
}

// Only stores the handle and returns the previous one for GetCursor.
HCURSOR SetCursor(HCURSOR cursor) {
    std::lock_guard<std::mutex> guard(S().lock);
    HCURSOR previous = S().cursorHandle;
    S().cursorHandle = cursor;
    return previous;
}

HCURSOR GetCursor() {
    std::lock_guard<std::mutex> guard(S().lock);
    return S().cursorHandle;
}

// Down gives the high bits 0xFF80, making the result negative, and the toggle gives bit 0: state
// 0x81 reads as 0xFF81, which is -127.
SHORT GetKeyState(int vk) {
    if (vk < 0 || vk > 255) return 0;
    std::lock_guard<std::mutex> guard(S().lock);
    BYTE state = S().syncKeys[vk];
    return static_cast<SHORT>(((state & 0x80) ? 0xFF80 : 0) | (state & 0x01));
}

// Only the high bit, from asyncKeys, so an injected key reads as down before its message is taken.
SHORT GetAsyncKeyState(int vk) {
    if (vk < 0 || vk > 255) return 0;
    std::lock_guard<std::mutex> guard(S().lock);
    return static_cast<SHORT>((S().asyncKeys[vk] & 0x80) ? 0x8000 : 0);
}

// cbSize must match exactly.
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track) {
    if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    InputState &s = S();
    // TME_QUERY reports the current Track whatever window is named.
    if (track->dwFlags & TME_QUERY) {
        std::lock_guard<std::mutex> guard(s.lock);
        track->dwFlags = s.track.flags;
        track->hwndTrack = s.track.hwnd;
        track->dwHoverTime = s.track.hoverTime;
        return TRUE;
    }
    if (!IsWindow(track->hwndTrack)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Cancel clears only the hover and leave bits it names, and only for the tracked window.
    if (track->dwFlags & TME_CANCEL) {
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.track.hwnd == track->hwndTrack) {
            s.track.flags &= ~(track->dwFlags & (TME_HOVER | TME_LEAVE));
            if (!s.track.flags) s.track = Track{};
        }
        return TRUE;
    }
    POINT cursor;
    GetCursorPos(&cursor);
    DWORD flags = track->dwFlags & (TME_HOVER | TME_LEAVE);
    // No tracking is stored here and no hover armed.
    if (WindowFromPoint(cursor) != track->hwndTrack) {
        // Not over the window: it hears at once that the mouse has left.
        if (flags & TME_LEAVE) PostMessage(track->hwndTrack, WM_MOUSELEAVE, 0, 0);
        return TRUE;
    }
    // HOVER_DEFAULT means 400 ms; other values have a floor of 1, so 0 becomes 1.
    DWORD hoverTime = track->dwHoverTime == HOVER_DEFAULT ? kDefaultHoverMs
                                                          : std::max<DWORD>(track->dwHoverTime, 1);
    {
        std::lock_guard<std::mutex> guard(s.lock);
        // Tracking a new window drops the old window's requests without a WM_MOUSELEAVE; the same
        // window gathers bits.
        if (s.track.hwnd != track->hwndTrack) s.track = Track{};
        s.track.hwnd = track->hwndTrack;
        s.track.flags |= flags;
        if (flags & TME_HOVER) {
            s.track.hoverTime = hoverTime;
            s.track.hoverPt = cursor;
        }
    }
    if (flags & TME_HOVER) ArmHover(track->hwndTrack, hoverTime);
    return TRUE;
}

UINT GetDoubleClickTime() {
    return kDoubleClickMs;
}
