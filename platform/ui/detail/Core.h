// Private state of the window and message core: the per-thread message queues and what turns
// input into messages (the window table itself is in WindowTable.h). Lock order: WindowLock before
// SyncLock, never the other way; no lock is held while a window procedure runs.
#pragma once

#include "platform/Sync.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/WindowTable.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plat::ui {

// Asks the window for its client area (WM_NCCALCSIZE) and keeps the answer; the window hears
// WM_SIZE when the client area changed size and size is true.
void RecalcClientArea(HWND hwnd, bool size);
// The frame of a captioned window: the widths of its non-client area on each side (zero for a
// window without a caption, whose borders are drawn inside its client area).
RECT NonClientWidths(DWORD style, DWORD exStyle);
// What DefWindowProc does for the non-client messages (calculation, hit-test, painting, and the
// caption's and frame's mouse handling).
LRESULT DefNonClientProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// SC_MOVE and SC_SIZE (with its WMSZ_ edge): the window follows the mouse until the button is
// released; lParam is where the mouse was pressed, in screen coordinates.
void MoveOrSizeWindow(HWND hwnd, WPARAM command, LPARAM lParam);

// One cross-thread SendMessage waiting for its answer.
struct SentMessage : Waitable {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    bool started = false; // guarded by SyncLock
    bool done = false;    // guarded by SyncLock
    bool IsSignalled(DWORD) const override { return done; }
};

// Raw input from the backend, turned into messages when its thread retrieves it.
struct InputEvent {
    UINT message = 0; // WM_MOUSEMOVE, WM_xBUTTONDOWN/UP, WM_MOUSEWHEEL, WM_KEYDOWN/UP, WM_CHAR
    POINT pt{};       // screen
    WPARAM wParam = 0;
    HWND target = nullptr; // keyboard events: the window that had the focus
    DWORD time = 0;
};

struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT interval = 0;
    ULONGLONG due = 0;
    TIMERPROC proc = nullptr;
};

class QueueSignal : public Waitable {
public:
    QueueSignal(Queue *queue, DWORD mask) : m_mask(mask), m_queue(queue) {}
    bool IsSignalled(DWORD threadId) const override;
    DWORD m_mask; // guarded by SyncLock

private:
    Queue *m_queue;
};

// A thread's message queue. Its contents are guarded by SyncLock.
struct Queue {
    explicit Queue(DWORD threadId);
    // What is waiting, as QS_ bits (with SyncLock held).
    DWORD Status() const;
    void Wake(); // with SyncLock held

    DWORD threadId;
    std::deque<MSG> posted;
    std::deque<InputEvent> input;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::vector<Timer> timers;
    int paintCount = 0; // windows of the thread with a pending WM_PAINT
    bool quit = false;
    int quitCode = 0;
    bool dead = false;
    bool idle = false; // blocked in a wait for messages with nothing to do
    ULONGLONG hoverDue = 0;
    std::shared_ptr<QueueSignal> any;      // anything to retrieve
    std::shared_ptr<QueueSignal> sentOnly; // a message sent from another thread
    std::shared_ptr<QueueSignal> wakeMask; // MsgWaitForMultipleObjects' own mask
    std::condition_variable idleChanged;   // with SyncLock
};

// The calling thread's queue (made on first use).
std::shared_ptr<Queue> CurrentQueue();
// The queue of a live thread (made for it when it has none yet); null for no such thread.
std::shared_ptr<Queue> QueueOfThread(DWORD threadId);

// Calls a window's procedure on the calling thread (which owns the window); 0 for a dead window.
LRESULT CallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Serves the messages other threads sent to the calling thread.
void ServeSentMessages();
// Adds or clears a window's pending WM_PAINT (with WindowLock held).
void SetNeedPaint(Window &window, bool need);
// Delivering WM_PAINT: a handler that never validates its window gets one WM_PAINT per
// invalidation, so its pending paint is ended after the handler ran, but only when the handler did
// not validate it: what a handler invalidates after its BeginPaint (a window that resizes itself
// while it paints, exposing an area) is painted by the next WM_PAINT. The caller takes the
// window's validation count before the handler and hands it to EndPaintLeftPending after it.
unsigned ValidationCount(HWND hwnd);
void EndPaintLeftPending(HWND hwnd, unsigned countBefore);
// Removes a window's timers and pending sends when it is destroyed.
void ForgetWindowInQueue(Window &window);
// Destroys the calling thread's windows and closes its queue (thread end).
void EndThreadUi();
// Turns a raw input event into a message for the calling thread; false when it is dropped.
bool TranslateInput(const InputEvent &event, MSG *msg);
// The mouse-hover and leave tracking step run when a thread looks at its queue.
bool CheckHover(Queue &queue, MSG *msg);
// Queues raw input for a thread.
void PostInput(DWORD threadId, const InputEvent &event);
// The key that types a character (with shift), or 0.
UINT VkForChar(UINT ch, bool *shift);

} // namespace plat::ui
