// Helpers of the controls' tests: a parent window that records what its controls tell it
// (commands, notifications, owner-draw and measure records, copied when they arrive) and the
// canvas that the windows paint into, so that a test can read pixels.
#pragma once

#include "platform/ui/ctrl/Controls.h"
#include "testsupport/ui/WindowCanvas.h"

#include <functional>
#include <string>
#include <vector>

namespace ctrltest {

struct Command {
    int id;
    UINT code;
    HWND from;
};

class Parent {
public:
    explicit Parent(int cx = 400, int cy = 300);
    ~Parent();
    Parent(const Parent &) = delete;
    Parent &operator=(const Parent &) = delete;

    HWND Make(const char *cls, const char *text, DWORD style, int id, RECT r, DWORD exStyle = 0);
    std::vector<UINT> Codes(int id) const; // WM_COMMAND codes from the control, in order
    void Clear();

    HWND hwnd = nullptr;
    std::vector<Command> commands;
    std::vector<DRAWITEMSTRUCT> draws;
    std::vector<MEASUREITEMSTRUCT> measures;
    std::vector<NMHDR> notes;
    // Called for every message first; returning true answers it with *result.
    std::function<bool(UINT, WPARAM, LPARAM, LRESULT *)> answer;
    // Answers WM_MEASUREITEM with this height (0: leave the record as it came).
    UINT itemHeight = 0;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

// What the windows paint, read back as pixels.
using Canvas = plat::test::WindowCanvas;

// Retrieves and dispatches every queued message of the calling thread.
void Pump();

} // namespace ctrltest
