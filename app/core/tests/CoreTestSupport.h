// What the application core's tests share: the language module loaded from the program folder
// for the whole test program (the user-interface thread bound to the main thread), a plain
// window to hold controls, the steps an operator takes in a modal dialog, pictures of windows for
// a person to look at, and what their lists say.
#pragma once

#include "platform/ui/Dialog.h"

#include <functional>
#include <string>
#include <vector>

namespace coretest {

// Makes dialog a visible top-level window at (0, 0) with the given size, without frame, to hold
// controls under test (the caller destroys it).
void MakeHost(CDialog &dialog, int width, int height);

// Left and right button presses and releases at a point of a window's client area, routed as
// the screen's are (capture, window under the point), then handled.
void Mouse(HWND window, UINT message, POINT clientPoint);

// Runs open() (which shows a modal dialog) while steps act on the dialog one timer tick each;
// the last step should end it. With a caption the steps act on the dialog of that caption (a
// file dialog owned by the main window).
void WithDialog(std::vector<std::function<void(HWND)>> steps, const std::function<void()> &open,
                const char *caption = nullptr);

// Writes the window as "<name>.png" into the folder named by ZIRA_PNG, or into a temporary
// folder when it is not set, and checks that a picture was written.
void Picture(HWND window, const std::string &name);
// The same for a bitmap.
void Picture(HBITMAP bitmap, const std::string &name);

// The entries of a dialog's combo box, in order.
std::vector<std::string> ComboEntries(HWND dialog, int id);
// Whether a list entry is only a number: what an entry that stands for a setting must not be.
bool IsBareNumber(const std::string &text);

} // namespace coretest
