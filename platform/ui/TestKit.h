// The headless test kit: drives windows as an operator would, without a screen. Input goes
// through the same routing as a display's (hit-test, capture, focus); when the window belongs to
// the calling thread the kit pumps until idle afterwards, otherwise it waits until the window's
// thread is idle again.
#pragma once

#include "platform/ui/WinUser.h"

#include <chrono>
#include <functional>
#include <initializer_list>

namespace plat::ui::test {

// Runs everything waiting for the calling thread (sent, posted, input, paint and due timers)
// through the thread's message-loop step until nothing is left; the number of messages handled.
// A WM_QUIT stays in the queue and stops the pump.
int PumpUntilIdle(int maxMessages = 100000);

// Clicks (press and release of the left button) at the centre of a dialog control or at a point
// in a window's client area; false when there is no such control or it is not visible.
bool Click(HWND parent, int controlId);
bool ClickAt(HWND window, POINT clientPoint);
bool DoubleClick(HWND parent, int controlId);
bool DoubleClickAt(HWND window, POINT clientPoint);
// Moves the mouse to a point in a window's client area.
void MoveMouse(HWND window, POINT clientPoint);

// Types UTF-8 text into the focus window: keys where a key types the character, characters
// otherwise. Presses a key (down and up), with Shift or Control held when asked.
void TypeText(const char *text);
void PressKey(UINT virtualKey, bool shift = false, bool control = false);

// Answers for the next message boxes, first in first out (the boxes shown are recorded by
// plat::MessageBoxQueue).
void AnswerMessageBoxes(std::initializer_list<int> answers);

// Waits until a window that satisfies the test exists (a top-level window of the class and/or
// caption); null on time-out.
HWND WaitForWindow(const std::function<bool(HWND)> &test, DWORD timeoutMs);
HWND WaitForWindow(LPCTSTR className, LPCTSTR caption, DWORD timeoutMs);

// Lets the window's thread (or the calling one) handle what was just queued for it.
void Settle(HWND window);

// Handles the calling thread's messages, waiting for more (input from the display's thread) in
// short steps, until done() holds or the deadline passes (real time); done().
bool PumpUntil(const std::function<bool()> &done, std::chrono::steady_clock::time_point deadline);

} // namespace plat::ui::test
