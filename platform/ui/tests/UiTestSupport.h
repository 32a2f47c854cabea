// Helpers shared by the user-interface layer's tests: a window class whose procedure records
// the messages it sees and lets a test answer them.
#pragma once

#include "platform/ui/WinUser.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace uitest {

struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD threadId;
};

// Per-process record of messages seen by windows of the "UiTestWindow" class.
class Recorder {
public:
    static Recorder &Get();
    void Clear();
    std::vector<Seen> Messages(UINT message = 0) const;
    // Answers a message (returning true means handled with the result) before the default.
    std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT *)> answer;
    void Add(const Seen &seen);

private:
    mutable std::mutex m_lock;
    std::vector<Seen> m_seen;
};

// Registers the class once; returns its name.
const char *TestClass();
HWND MakeTopLevel(int x = 100, int y = 50, int cx = 300, int cy = 200, DWORD style = WS_POPUP);
HWND MakeChild(HWND parent, int id, int x = 10, int y = 20, int cx = 50, int cy = 30);

} // namespace uitest
