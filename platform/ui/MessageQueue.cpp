// Per-thread message queues: sent messages (served by the receiver in any message loop or
// pumping wait, while a blocked sender serves what is sent to itself), posted and thread
// messages, WM_QUIT, raw input, WM_PAINT and WM_TIMER generated when nothing else waits.
#include "platform/ui/Backend.h"
#include "platform/Lifelong.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/detail/Core.h"

#include "platform/Clock.h"
#include "platform/Thread.h"
#include "platform/WindowPost.h"

#include <algorithm>
#include <strings.h>

namespace plat::ui {

namespace {

// Posted messages a queue holds at most, as on the original platform.
constexpr size_t kMaxPosted = 10000;

// Per-thread state that lives for the thread's lifetime. The thread's queue is created on first
// use and cached here. When the thread exits, the destructor ends the thread's UI work unless
// EndThreadUi already ran.
struct ThreadState {
    // Holds a reference to the queue that is also stored as the thread object's extension, so the
    // queue stays alive while this thread still holds it.
    std::shared_ptr<Queue> queue;
    // Pushed and popped around each served call. A nested send received while a handler runs lands
    // on top, so back() is always the message being handled now. InSendMessage, InSendMessageEx
    // and ReplyMessage all read this stack.
    std::vector<std::shared_ptr<SentMessage>>
        serving; // sent messages being handled, innermost last
    // Time and cursor position of the last message taken by GetMessage or PeekMessage, as reported
    // by GetMessageTime and GetMessagePos.
    DWORD lastTime = 0;
    POINT lastPos{};
    // Set by EndThreadUi so the teardown runs once, whether it is called explicitly or from the
    // destructor.
    bool ended = false;
    // The thread's temporary window objects are made first, so that they outlive this state:
    // its destructor may still destroy windows at thread exit.
    ThreadState() { DeleteTempWindows(); }
    ~ThreadState() {
        if (queue && !ended) EndThreadUi();
    }
};

thread_local ThreadState tls;

struct CreationLockTag;
std::mutex &CreationLock() {
    return plat::Lifelong<std::mutex, CreationLockTag>();
}

// Returns the queue kept as the thread object's extension, creating it on first request. The
// creation lock makes two threads asking at once for the same thread's queue get one shared queue,
// not two.
std::shared_ptr<Queue> QueueOf(const std::shared_ptr<ThreadObject> &thread, DWORD threadId) {
    std::lock_guard<std::mutex> guard(CreationLock());
    auto extension = thread->Extension();
    if (extension) return std::static_pointer_cast<Queue>(extension);
    auto queue = std::make_shared<Queue>(threadId);
    thread->SetExtension(queue);
    return queue;
}

// Earliest deadline among the queue's timers and the hover check. ~0 means nothing is scheduled,
// and a zero hoverDue counts as no hover pending. For example, timers due at 500 and 300 with
// hoverDue 400 give 300.
ULONGLONG NextDue(const Queue &q) {
    ULONGLONG due = ~0ULL;
    for (const Timer &t : q.timers)
        due = std::min(due, t.due);
    if (q.hoverDue) due = std::min(due, q.hoverDue);
    return due;
}

bool MatchesRange(UINT message, UINT min, UINT max) {
    return (min == 0 && max == 0) || (message >= min && message <= max);
}

// A null filter matches everything. A filter of -1 matches only thread messages, whose hwnd is
// null. Any other filter matches that window and its descendants through IsChild, which is why
// callers take the tree lock first.
bool MatchesWindow(HWND hwnd, HWND filter) {
    if (!filter) return true;
    if (filter == reinterpret_cast<HWND>(-1)) return hwnd == nullptr;
    return hwnd == filter || IsChild(filter, hwnd);
}

// A window filter is matched against the window tree, which is read under the window lock. That
// lock comes before the queues' lock, as painting and a window's own code posting take them; taken
// inside the queues' lock, two threads (one looking for its paint, one for a window's messages)
// could each wait for the other's. Nothing is held for a filter that needs no tree.
std::unique_lock<std::recursive_mutex> TreeLockFor(HWND filter) {
    // Returns an empty lock that owns no mutex, so the caller's scope costs nothing in these two
    // cases.
    if (!filter || filter == reinterpret_cast<HWND>(-1)) return {};
    return std::unique_lock<std::recursive_mutex>(WindowLock());
}

// The first window of the thread with a pending WM_PAINT, parents before children.
HWND FindPaint(HWND root, DWORD threadId, HWND filter) {
    // Depth-first preorder from root, so a parent that needs painting is returned before any of
    // its children. Windows of other threads are skipped, but their children are still searched.
    Window *w = WindowPtr(root);
    if (!w) return nullptr;
    if (w->needPaint && w->threadId == threadId && MatchesWindow(root, filter)) return root;
    for (HWND child : w->children)
        if (HWND found = FindPaint(child, threadId, filter)) return found;
    return nullptr;
}

// Returns the first match in this order: sent messages are served (never returned), then posted
// messages in arrival order, WM_QUIT, raw input, WM_PAINT and finally due timers. Because of this
// order, WM_QUIT is seen only after every matching posted message. Paint and timer messages are
// generated on demand and never stored.
bool Retrieve(MSG *out, HWND filter, UINT min, UINT max, bool remove) {
    // Sent messages are handled before anything is returned, so a thread that only pumps posted
    // messages still answers senders.
    ServeSentMessages();
    auto q = CurrentQueue();
    MSG hover{};
    // A pending hover notice becomes an ordinary posted message, so it follows the same filters
    // and ordering as the rest.
    if (CheckHover(*q, &hover)) {
        std::lock_guard<std::mutex> guard(SyncLock());
        q->posted.push_back(hover);
    }
    {
        // The tree lock is taken before SyncLock, in the order the comment above TreeLockFor
        // requires.
        const auto tree = TreeLockFor(filter);
        std::lock_guard<std::mutex> guard(SyncLock());
        for (auto it = q->posted.begin(); it != q->posted.end(); ++it) {
            if (!MatchesRange(it->message, min, max) || !MatchesWindow(it->hwnd, filter)) continue;
            *out = *it;
            // With remove false (a peek), the message stays in place and the next call finds it
            // again.
            if (remove) q->posted.erase(it);
            return true;
        }
        if (q->quit) {
            *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q->quitCode), 0, GetTickCount(), {}};
            // The quit flag is cleared only when removed. A peek reports WM_QUIT without consuming
            // it.
            if (remove) q->quit = false;
            return true;
        }
    }
    for (;;) {
        InputEvent event;
        {
            std::lock_guard<std::mutex> guard(SyncLock());
            // Input is drained one event at a time, so SyncLock is never held while an event is
            // translated.
            if (q->input.empty()) break;
            event = q->input.front();
            q->input.pop_front();
        }
        MSG m{};
        // An event that translates to nothing is dropped and the next one is tried.
        if (!TranslateInput(event, &m)) continue;
        // A removing call takes the matching message straight away, so it never enters the posted
        // list.
        if (remove && MatchesRange(m.message, min, max) && MatchesWindow(m.hwnd, filter)) {
            *out = m;
            return true;
        }
        // Kept as a posted message, so the hit-test and its side effects run once.
        const auto tree = TreeLockFor(filter);
        std::lock_guard<std::mutex> guard(SyncLock());
        // Input that doesn't match, or that was only peeked at, is stored already translated. A
        // later GetMessage takes it from the posted list in arrival order.
        q->posted.push_back(m);
        if (MatchesRange(m.message, min, max) && MatchesWindow(m.hwnd, filter)) {
            *out = m;
            return true;
        }
    }
    if (MatchesRange(WM_PAINT, min, max)) {
        // WindowLock is taken before SyncLock here too, and it keeps the window tree stable while
        // FindPaint walks it.
        std::lock_guard<std::recursive_mutex> guard(WindowLock());
        bool pending;
        {
            std::lock_guard<std::mutex> sync(SyncLock());
            // paintCount counts this queue's windows that need painting. A zero count skips the
            // tree walk.
            pending = q->paintCount > 0;
        }
        if (pending) {
            if (HWND hwnd = FindPaint(GetDesktopWindow(), q->threadId, filter)) {
                *out = MSG{hwnd, WM_PAINT, 0, 0, GetTickCount(), tls.lastPos};
                return true;
            }
        }
    }
    if (MatchesRange(WM_TIMER, min, max)) {
        const ULONGLONG now = Clock::Now();
        const auto tree = TreeLockFor(filter);
        std::lock_guard<std::mutex> guard(SyncLock());
        for (Timer &t : q->timers) {
            // Timers are checked in list order, so with several overdue timers the one earliest in
            // the list wins, not the most overdue.
            if (t.due > now || !MatchesWindow(t.hwnd, filter)) continue;
            *out = MSG{t.hwnd,         WM_TIMER,   t.id, reinterpret_cast<LPARAM>(t.proc),
                       GetTickCount(), tls.lastPos};
            // Removing reschedules from now, not from the old due time. A 100 ms timer taken 30 ms
            // late is next due 100 ms after it was taken. A peek leaves the timer due.
            if (remove) t.due = now + t.interval;
            return true;
        }
    }
    return false;
}

// Blocks until the queue may hold something (a message, a due timer), marking the thread idle.
void WaitForQueue(Queue &q) {
    // Without timers the wait is unbounded. Otherwise it lasts until the next due time, capped at
    // 0x7FFFFFFF ms and zero when already overdue.
    DWORD timeout = INFINITE;
    {
        std::lock_guard<std::mutex> guard(SyncLock());
        // Checked under the same lock that Wake runs under, so input that arrives before the wait
        // begins is not missed.
        if (q.Status() & QS_ALLINPUT) return;
        ULONGLONG due = NextDue(q);
        if (due != ~0ULL) {
            ULONGLONG now = Clock::Now();
            timeout =
                due > now ? static_cast<DWORD>(std::min<ULONGLONG>(due - now, 0x7FFFFFFF)) : 0;
        }
        // WaitForThreadIdle is woken here and may return while this thread sleeps.
        q.idle = true;
        q.idleChanged.notify_all();
    }
    WaitForObjects({q.any}, false, timeout);
    std::lock_guard<std::mutex> guard(SyncLock());
    q.idle = false;
}

// Returns false, with the last error set, when the window is unknown, its thread has ended, or the
// timeout expires. *result stays 0 on every failure, and also for the desktop window.
bool SendImpl(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs,
              LRESULT *result) {
    *result = 0;
    auto window = FindWindowData(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    if (hwnd == GetDesktopWindow()) return true;
    // A send to one of this thread's own windows is a direct call, with no queueing.
    if (window->threadId == GetCurrentThreadId()) {
        *result = CallProc(hwnd, message, wParam, lParam);
        return true;
    }
    auto target = window->queue;
    // The window data is released before blocking, so the wait keeps no reference to it.
    window.reset();
    auto self = CurrentQueue();
    auto sent = std::make_shared<SentMessage>();
    sent->hwnd = hwnd;
    sent->message = message;
    sent->wParam = wParam;
    sent->lParam = lParam;
    {
        std::lock_guard<std::mutex> guard(SyncLock());
        // A queue marked dead by EndThreadUi accepts no more sends.
        if (!target || target->dead) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        target->sent.push_back(sent);
        target->Wake();
    }
    const bool forever = timeoutMs == INFINITE;
    const ULONGLONG deadline = forever ? 0 : Clock::Now() + timeoutMs;
    for (;;) {
        // While waiting, this thread serves messages sent to itself. If the target sends back to
        // this thread during the call, that inner send is answered instead of both threads waiting
        // on each other.
        ServeSentMessages();
        DWORD slice = INFINITE;
        if (!forever) {
            ULONGLONG now = Clock::Now();
            // Recomputed each round, so repeated wake-ups never extend the total wait past the
            // deadline.
            slice = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
        }
        // Wakes when the answer arrives or when another message is sent to this thread. In the
        // second case the loop serves it and waits again.
        WaitForObjects({sent, self->sentOnly}, false, slice);
        std::lock_guard<std::mutex> guard(SyncLock());
        if (sent->done) {
            *result = sent->result;
            return true;
        }
        if (!forever && Clock::Now() >= deadline) {
            // Abandoned: taken back when not yet started; a late answer is dropped.
            auto &list = target->sent;
            // A message already taken by the receiver is no longer in the list, so only an
            // unstarted one is removed. Marking it done makes Complete ignore the receiver's later
            // answer.
            list.erase(std::remove(list.begin(), list.end(), sent), list.end());
            sent->done = true;
            SetLastError(ERROR_TIMEOUT);
            return false;
        }
    }
}

// Only the first completion counts. After ReplyMessage, the completion at the end of
// ServeSentMessages does nothing, and a timed-out send keeps its failure. Callers hold SyncLock.
void Complete(SentMessage &sent, LRESULT result) {
    if (sent.done) return;
    sent.result = result;
    sent.done = true;
    sent.WakeWaiters();
}

} // namespace

Queue::Queue(DWORD id) : threadId(id) {
    // Three wait signals over the same queue. any wakes on all input, sentOnly only on sent
    // messages, and wakeMask uses the mask that the latest MsgWaitForMultipleObjectsEx call
    // stored.
    any = std::make_shared<QueueSignal>(this, QS_ALLINPUT);
    sentOnly = std::make_shared<QueueSignal>(this, QS_SENDMESSAGE);
    wakeMask = std::make_shared<QueueSignal>(this, QS_ALLINPUT);
}

// Computed fresh from the queue's contents each time, and read under SyncLock. Any input that is
// neither a mouse move nor in the key range counts as a mouse button.
DWORD Queue::Status() const {
    DWORD status = 0;
    if (!posted.empty() || quit) status |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    for (const InputEvent &e : input)
        status |= (e.message == WM_MOUSEMOVE)                             ? QS_MOUSEMOVE
                  : (e.message >= WM_KEYFIRST && e.message <= WM_KEYLAST) ? QS_KEY
                                                                          : QS_MOUSEBUTTON;
    if (!sent.empty()) status |= QS_SENDMESSAGE;
    if (paintCount > 0) status |= QS_PAINT;
    // With no timers or hover, NextDue is ~0, so this bit is never set.
    if (NextDue(*this) <= Clock::Now()) status |= QS_TIMER;
    return status;
}

// Every change that can end a wait calls this under SyncLock. All three signals are woken and each
// re-checks its own mask.
void Queue::Wake() {
    idle = false;
    any->WakeWaiters();
    sentOnly->WakeWaiters();
    wakeMask->WakeWaiters();
}

bool QueueSignal::IsSignalled(DWORD) const {
    // A dead queue counts as signalled, so every waiter returns once its thread has ended.
    return m_queue->dead || (m_queue->Status() & m_mask) != 0;
}

std::shared_ptr<Queue> CurrentQueue() {
    if (!tls.queue) tls.queue = QueueOf(CurrentThread(), GetCurrentThreadId());
    return tls.queue;
}

std::shared_ptr<Queue> QueueOfThread(DWORD threadId) {
    // The current thread's queue is created if missing. Another thread's queue is created too, but
    // a dead one is reported as null.
    if (threadId == GetCurrentThreadId()) return CurrentQueue();
    auto thread = FindThread(threadId);
    if (!thread) return nullptr;
    auto queue = QueueOf(thread, threadId);
    std::lock_guard<std::mutex> guard(SyncLock());
    return queue->dead ? nullptr : queue;
}

LRESULT CallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc = nullptr;
    {
        // The procedure is read under the window lock but called after it is released, so the
        // handler runs without that lock held.
        std::lock_guard<std::recursive_mutex> guard(WindowLock());
        Window *w = WindowPtr(hwnd);
        if (!w) return 0;
        proc = w->proc;
    }
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

// Serves sent messages one at a time in arrival order until none remain, including any sent while
// a handler runs. SyncLock is released around each handler call.
void ServeSentMessages() {
    auto q = CurrentQueue();
    for (;;) {
        std::shared_ptr<SentMessage> sent;
        {
            std::lock_guard<std::mutex> guard(SyncLock());
            if (q->sent.empty()) return;
            sent = q->sent.front();
            q->sent.pop_front();
            sent->started = true;
        }
        // The message stays on the serving stack only for the duration of its handler.
        tls.serving.push_back(sent);
        LRESULT result = CallProc(sent->hwnd, sent->message, sent->wParam, sent->lParam);
        tls.serving.pop_back();
        std::lock_guard<std::mutex> guard(SyncLock());
        Complete(*sent, result);
    }
}

void SetNeedPaint(Window &window, bool need) {
    // Only real changes adjust the count, so repeated requests for the same window add 1 once. For
    // example, two calls with true then one with false return paintCount to its previous value.
    if (window.needPaint == need) return;
    window.needPaint = need;
    if (!window.queue) return;
    std::lock_guard<std::mutex> guard(SyncLock());
    window.queue->paintCount += need ? 1 : -1;
    // Clearing the flag wakes nobody, because it never makes new work.
    if (need) window.queue->Wake();
}

// Removes the window's timers and posted messages. Sends still waiting for it are answered with 0,
// so their senders return instead of blocking forever. Queued raw input is left alone.
void ForgetWindowInQueue(Window &window) {
    if (!window.queue) return;
    std::lock_guard<std::mutex> guard(SyncLock());
    Queue &q = *window.queue;
    auto &timers = q.timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [&](const Timer &t) { return t.hwnd == window.hwnd; }),
                 timers.end());
    auto &posted = q.posted;
    posted.erase(std::remove_if(posted.begin(), posted.end(),
                                [&](const MSG &m) { return m.hwnd == window.hwnd; }),
                 posted.end());
    for (auto it = q.sent.begin(); it != q.sent.end();) {
        if ((*it)->hwnd == window.hwnd) {
            Complete(**it, 0);
            it = q.sent.erase(it);
        } else {
            ++it;
        }
    }
}

void EndThreadUi() {
    if (tls.ended || !tls.queue) return;
    const DWORD self = GetCurrentThreadId();
    // Windows first (their handlers may still send and post), then the queue.
    for (;;) {
        HWND victim = nullptr;
        {
            std::lock_guard<std::recursive_mutex> guard(WindowLock());
            // Top-level windows owned by this thread are destroyed first.
            for (HWND top : TopLevelWindows())
                if (WindowPtr(top)->threadId == self) {
                    victim = top;
                    break;
                }
            if (!victim) {
                // A child of another thread's window.
                std::vector<HWND> stack = TopLevelWindows();
                while (!stack.empty() && !victim) {
                    Window *w = WindowPtr(stack.back());
                    stack.pop_back();
                    if (!w) continue;
                    if (w->threadId == self) victim = w->hwnd;
                    stack.insert(stack.end(), w->children.begin(), w->children.end());
                }
            }
        }
        if (!victim) break;
        // Stops on a failed destruction, so a window that can't be destroyed doesn't loop forever.
        if (!DestroyWindow(victim)) break;
    }
    tls.ended = true;
    std::lock_guard<std::mutex> guard(SyncLock());
    Queue &q = *tls.queue;
    // Once dead, the queue accepts no posts or sends, and its signals count as signalled.
    q.dead = true;
    for (auto &sent : q.sent)
        Complete(*sent, 0);
    q.sent.clear();
    q.posted.clear();
    q.input.clear();
    q.timers.clear();
    // Wakes every waiter on this queue, including WaitForThreadIdle, so each sees the dead state.
    q.Wake();
    q.idleChanged.notify_all();
}

// Returns true at once for an unknown thread or an ended queue. Otherwise it returns true when the
// thread is marked idle with nothing pending, and false when the timeout passes first.
bool WaitForThreadIdle(DWORD threadId, DWORD timeoutMs) {
    auto thread = FindThread(threadId);
    if (!thread) return true;
    auto q = QueueOf(thread, threadId);
    const ULONGLONG deadline = Clock::Now() + timeoutMs;
    // The lock is released inside wait_for, so the target can change its idle state during the
    // wait.
    std::unique_lock<std::mutex> lock(SyncLock());
    for (;;) {
        if (q->dead || (q->idle && !(q->Status() & QS_ALLINPUT))) return true;
        ULONGLONG now = Clock::Now();
        if (timeoutMs != INFINITE && now >= deadline) return false;
        // Each wait lasts at most 50 ms even without a notification, so a change nobody announced
        // is still seen. The remaining clock time is converted with Clock::RealDuration.
        auto slice = std::chrono::milliseconds(50);
        auto real = timeoutMs == INFINITE ? std::chrono::nanoseconds(slice)
                                          : Clock::RealDuration(deadline - now);
        q->idleChanged.wait_for(lock, std::min<std::chrono::nanoseconds>(real, slice));
    }
}

void PostInput(DWORD threadId, const InputEvent &event) {
    // Input for an unknown or ended thread is dropped without an error.
    auto q = QueueOfThread(threadId);
    if (!q) return;
    std::lock_guard<std::mutex> guard(SyncLock());
    q->input.push_back(event);
    q->Wake();
}

} // namespace plat::ui

using namespace plat;
using namespace plat::ui;

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    SendImpl(hwnd, message, wParam, lParam, INFINITE, &result);
    return result;
}

// The flags argument is not used. The return value is 1 on success and 0 on failure, and *result
// receives 0 on failure.
LRESULT SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT,
                           UINT timeoutMs, PDWORD_PTR result) {
    LRESULT value = 0;
    bool ok = SendImpl(hwnd, message, wParam, lParam, timeoutMs, &value);
    if (result) *result = static_cast<DWORD_PTR>(value);
    return ok ? 1 : 0;
}

BOOL SendNotifyMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Synchronous for this thread's own windows. For other threads the message is posted, so the
    // caller never waits.
    if (GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId()) {
        SendMessage(hwnd, message, wParam, lParam);
        return TRUE;
    }
    return PostMessage(hwnd, message, wParam, lParam);
}

namespace {

BOOL PostTo(const std::shared_ptr<Queue> &q, const MSG &msg) {
    std::lock_guard<std::mutex> guard(SyncLock());
    if (!q || q->dead) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    // Once 10000 messages are queued, further posts fail until the thread takes some.
    if (q->posted.size() >= kMaxPosted) {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return FALSE;
    }
    q->posted.push_back(msg);
    q->Wake();
    return TRUE;
}

} // namespace

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null window makes this a thread message to the calling thread.
    if (!hwnd) return PostThreadMessage(GetCurrentThreadId(), message, wParam, lParam);
    POINT pt{};
    GetCursorPos(&pt);
    // Time and cursor position are recorded when the message is posted, not when it is retrieved.
    MSG msg{hwnd, message, wParam, lParam, GetTickCount(), pt};
    if (hwnd == HWND_BROADCAST) {
        std::vector<HWND> tops;
        {
            std::lock_guard<std::recursive_mutex> guard(WindowLock());
            tops = TopLevelWindows();
        }
        // Each top-level window gets its own copy. A failure for one window is ignored and the
        // broadcast still returns TRUE.
        for (HWND top : tops)
            if (auto w = FindWindowData(top)) {
                msg.hwnd = top;
                PostTo(w->queue, msg);
            }
        return TRUE;
    }
    auto w = FindWindowData(hwnd);
    if (!w || hwnd == GetDesktopWindow()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return PostTo(w->queue, msg);
}

namespace {

// The layers below this one (the USB layer's device-change notices) post through it while it is
// loaded.
struct WindowPosterInstallation {
    // A static object, so PostMessage is registered when this code is loaded and unregistered when
    // it is unloaded.
    WindowPosterInstallation() { plat::SetWindowPoster(PostMessage); }
    ~WindowPosterInstallation() { plat::SetWindowPoster(nullptr); }
} g_windowPosterInstallation;

} // namespace

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    auto q = QueueOfThread(threadId);
    if (!q) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    POINT pt{};
    GetCursorPos(&pt);
    return PostTo(q, MSG{nullptr, message, wParam, lParam, GetTickCount(), pt});
}

// Only sets a flag, so repeated calls keep a single WM_QUIT with the latest exit code. Retrieve
// reports it after any matching posted messages.
void PostQuitMessage(int exitCode) {
    auto q = CurrentQueue();
    std::lock_guard<std::mutex> guard(SyncLock());
    q->quit = true;
    q->quitCode = exitCode;
    q->Wake();
}

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        // -1 signals an error, apart from FALSE, which means WM_QUIT was retrieved.
        return -1;
    }
    if (hwnd && hwnd != reinterpret_cast<HWND>(-1) && !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    auto q = CurrentQueue();
    // Each wait ends when the queue may hold something. Retrieve then checks again with the
    // filters, so a message that doesn't match just leads to another wait.
    while (!Retrieve(msg, hwnd, filterMin, filterMax, true))
        WaitForQueue(*q);
    tls.lastTime = msg->time;
    tls.lastPos = msg->pt;
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (!msg) return FALSE;
    // Never waits. Only the PM_REMOVE bit decides whether the message is consumed.
    if (!Retrieve(msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0)) return FALSE;
    tls.lastTime = msg->time;
    tls.lastPos = msg->pt;
    return TRUE;
}

BOOL WaitMessage() {
    auto q = CurrentQueue();
    // Sent messages are served first, and they don't count as a reason to return.
    ServeSentMessages();
    WaitForQueue(*q);
    return TRUE;
}

LRESULT DispatchMessage(const MSG *msg) {
    if (!msg) return 0;
    // Only a procedure this thread's timers registered for the same window, id and procedure is
    // called, never a raw address from the message. Timer messages with a procedure never reach
    // the window procedure.
    if (msg->message == WM_TIMER && msg->lParam) {
        // Only a procedure this thread's timers registered is called, never an address that
        // arrived in a posted message.
        TIMERPROC proc = nullptr;
        {
            auto q = CurrentQueue();
            std::lock_guard<std::mutex> guard(SyncLock());
            for (const Timer &t : q->timers)
                if (t.hwnd == msg->hwnd && t.id == msg->wParam &&
                    reinterpret_cast<LPARAM>(t.proc) == msg->lParam)
                    proc = t.proc;
        }
        if (proc) proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    if (!msg->hwnd) return 0;
    auto w = FindWindowData(msg->hwnd);
    // Messages for unknown windows, or for another thread's windows, are dropped and return 0.
    if (!w || w->threadId != GetCurrentThreadId()) return 0;
    w.reset();
    if (msg->message != WM_PAINT)
        return CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    // The count is read before the handler runs, so EndPaintLeftPending receives the value from
    // before painting.
    const unsigned validations = ValidationCount(msg->hwnd);
    LRESULT result = CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    EndPaintLeftPending(msg->hwnd, validations);
    return result;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE *handles, BOOL waitAll, DWORD timeoutMs,
                                DWORD wakeMask) {
    return MsgWaitForMultipleObjectsEx(count, handles, timeoutMs, wakeMask,
                                       waitAll ? MWMO_WAITALL : 0);
}

DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE *handles, DWORD timeoutMs,
                                  DWORD wakeMask, DWORD flags) {
    // The limit is one below MAXIMUM_WAIT_OBJECTS, because the queue itself needs a wait slot.
    if (count >= MAXIMUM_WAIT_OBJECTS || (count && !handles)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<std::shared_ptr<Waitable>> objects;
    for (DWORD i = 0; i < count; ++i) {
        // The current-thread pseudo-handle is resolved to this thread's object, because it is not
        // in the handle table.
        auto object = handles[i] == GetCurrentThread()
                          ? std::static_pointer_cast<Waitable>(CurrentThread())
                          : LookupHandleAs<Waitable>(handles[i]);
        if (!object) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        objects.push_back(std::move(object));
    }
    auto q = CurrentQueue();
    // Waiting for all of zero objects is treated as waiting for any, so only queue input can end
    // the wait.
    const bool waitAll = (flags & MWMO_WAITALL) != 0 && count > 0;
    const bool forever = timeoutMs == INFINITE;
    const ULONGLONG deadline = forever ? 0 : Clock::Now() + timeoutMs;
    for (;;) {
        // A pumping wait serves messages sent to the thread while it waits.
        ServeSentMessages();
        DWORD slice = INFINITE;
        {
            std::lock_guard<std::mutex> guard(SyncLock());
            // The mask is stored on the shared wakeMask signal, so it applies from this round on.
            q->wakeMask->m_mask = wakeMask;
            const ULONGLONG now = Clock::Now();
            if (!forever) slice = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
            // The slice also ends when the next timer falls due, because a due timer only shows up
            // in the status when it is checked.
            if (wakeMask & QS_TIMER) {
                ULONGLONG due = NextDue(*q);
                if (due != ~0ULL) {
                    DWORD untilDue = due > now ? static_cast<DWORD>(due - now) : 0;
                    slice = std::min(slice, untilDue);
                }
            }
            // The thread counts as idle only while nothing the caller asked for is pending.
            q->idle = !(q->Status() & wakeMask);
            if (q->idle) q->idleChanged.notify_all();
        }
        DWORD result;
        if (waitAll) {
            // The objects are polled without blocking. Between polls the queue signals are waited
            // on for at most 10 ms, so the objects are checked again roughly every 10 ms.
            result =
                WaitForObjects(objects, true, 0) == WAIT_OBJECT_0 ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
            if (result == WAIT_TIMEOUT) {
                auto r =
                    WaitForObjects({q->sentOnly, q->wakeMask}, false, std::min<DWORD>(slice, 10));
                // Index 1 is wakeMask, which maps to WAIT_OBJECT_0 + count, the usual code for
                // queue input. A sent message (index 0) becomes a timeout and is served by the
                // next round.
                result = r == WAIT_OBJECT_0 + 1 ? WAIT_OBJECT_0 + count : WAIT_TIMEOUT;
            }
        } else {
            auto all = objects;
            all.push_back(q->wakeMask);
            all.push_back(q->sentOnly);
            // Indices: 0..count-1 are the objects, count is wakeMask, and count+1 is sentOnly.
            result = WaitForObjects(all, false, slice);
            if (result == WAIT_OBJECT_0 + count + 1) result = WAIT_TIMEOUT; // served next round
        }
        {
            std::lock_guard<std::mutex> guard(SyncLock());
            q->idle = false;
        }
        if (result != WAIT_TIMEOUT) return result;
        if (!forever && Clock::Now() >= deadline) {
            // Anything sent during the final slice is still answered before the timeout is
            // reported.
            ServeSentMessages();
            return WAIT_TIMEOUT;
        }
    }
}

DWORD GetQueueStatus(UINT flags) {
    auto q = CurrentQueue();
    std::lock_guard<std::mutex> guard(SyncLock());
    // Both halves get the same bits.
    DWORD status = q->Status() & flags;
    return MAKELONG(status, status);
}

BOOL InSendMessage() {
    return tls.serving.empty() ? FALSE : TRUE;
}

DWORD InSendMessageEx(LPVOID) {
    return tls.serving.empty() ? ISMEX_NOSEND : ISMEX_SEND;
}

// Answers the innermost message being served and lets its sender continue. The handler keeps
// running, and its return value is then ignored by Complete.
BOOL ReplyMessage(LRESULT result) {
    if (tls.serving.empty()) return FALSE;
    std::lock_guard<std::mutex> guard(SyncLock());
    Complete(*tls.serving.back(), result);
    return TRUE;
}

DWORD GetMessageTime() {
    return tls.lastTime;
}

DWORD GetMessagePos() {
    // Each coordinate is cut to 16 bits. For example, x = -5 becomes 0xFFFB in the low word.
    return MAKELONG(static_cast<WORD>(tls.lastPos.x), static_cast<WORD>(tls.lastPos.y));
}

// Names compare without regard to case and keep their id for the process lifetime. The first name
// gets 0xC000, the next 0xC001, and so on. After 0x4000 names (up to 0xFFFF), new names get 0.
UINT RegisterWindowMessage(LPCTSTR name) {
    static std::mutex lock;
    static std::vector<std::string> names;
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::mutex> guard(lock);
    for (size_t i = 0; i < names.size(); ++i)
        if (strcasecmp(names[i].c_str(), name) == 0) return static_cast<UINT>(0xC000 + i);
    if (names.size() >= 0x4000) return 0;
    names.emplace_back(name);
    return static_cast<UINT>(0xC000 + names.size() - 1);
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    std::shared_ptr<Queue> q;
    if (hwnd) {
        auto w = FindWindowData(hwnd);
        // Window timers may be set only on this thread's own windows. A foreign window gives
        // ERROR_ACCESS_DENIED.
        if (!w || w->threadId != GetCurrentThreadId()) {
            SetLastError(w ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        q = w->queue;
    } else {
        q = CurrentQueue();
    }
    // The interval is clamped. For example, 0 becomes USER_TIMER_MINIMUM.
    elapseMs = std::clamp<UINT>(elapseMs, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    std::lock_guard<std::mutex> guard(SyncLock());
    // The caller's id is ignored for thread timers. The smallest free id from 1 is used: with
    // thread ids 1 and 2 taken, the new timer gets 3.
    if (!hwnd) { // a thread timer gets an id of its own
        id = 1;
        while (std::any_of(q->timers.begin(), q->timers.end(),
                           [&](const Timer &t) { return !t.hwnd && t.id == id; }))
            ++id;
    }
    Timer timer{hwnd, id, elapseMs, Clock::Now() + elapseMs, proc};
    auto it = std::find_if(q->timers.begin(), q->timers.end(),
                           [&](const Timer &t) { return t.hwnd == hwnd && t.id == id; });
    // Setting an existing (window, id) pair replaces its interval and procedure and restarts its
    // countdown from now.
    if (it != q->timers.end())
        *it = timer;
    else
        q->timers.push_back(timer);
    // Wakes waiters so they recompute their wait against the new due time.
    q->Wake();
    return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    std::shared_ptr<Queue> q;
    if (hwnd) {
        // Unlike SetTimer, this doesn't check which thread owns the window. The timer is removed
        // from the window's own queue.
        auto w = FindWindowData(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        q = w->queue;
    } else {
        q = CurrentQueue();
    }
    std::lock_guard<std::mutex> guard(SyncLock());
    // Only an exact (window, id) pair is removed. A thread timer needs a null window.
    auto it = std::find_if(q->timers.begin(), q->timers.end(),
                           [&](const Timer &t) { return t.hwnd == hwnd && t.id == id; });
    if (it == q->timers.end()) {
        SetLastError(ERROR_TIMER_NOT_FOUND);
        return FALSE;
    }
    q->timers.erase(it);
    return TRUE;
}
