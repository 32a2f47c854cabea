// A client of an X screen for the tests that drive whole programs from outside, as a person at
// the screen would: the top-level windows a process shows, keys typed on the keyboard, and the
// close button a desktop puts on a window.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

struct _XDisplay;

namespace plat::ui::test {

struct ScreenWindowInfo {
    unsigned long id = 0;
    std::string title;
    int width = 0;
    int height = 0;
};

class ScreenClient {
public:
    // Connects to the X display (":N").
    explicit ScreenClient(const std::string &display);
    ~ScreenClient();
    ScreenClient(const ScreenClient &) = delete;
    ScreenClient &operator=(const ScreenClient &) = delete;
    bool Connected() const { return m_display != nullptr; }

    // The top-level windows of the process that are on the screen (mapped), lowest first.
    std::vector<ScreenWindowInfo> WindowsOf(pid_t pid) const;
    // The window that has the keyboard focus (0 when none has).
    unsigned long FocusedWindow() const;
    // Presses and releases a key (an X keysym, Ctrl held down around it when control is set) on
    // the keyboard: it goes to the window that has the keyboard focus.
    void TypeKey(unsigned long keysym, bool control = false) const;
    // Takes the keyboard focus from every window, as when another program holds it.
    void DropFocus() const;
    // Asks a top-level window to close, as the close button of a desktop's window frame does.
    void Close(unsigned long window) const;
    // Moves the pointer to a point of a window (in its own coordinates) and clicks the left
    // button there clicks times (2: a double click).
    void Click(unsigned long window, int x, int y, int clicks = 1) const;
    // Writes what the screen shows of a window as a PNG file.
    bool SavePng(unsigned long window, const std::string &path) const;

private:
    _XDisplay *m_display = nullptr;
};

} // namespace plat::ui::test
