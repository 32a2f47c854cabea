// What the editor programs' window tests share to drive a modal dialog: the steps an operator
// takes in it, run one timer tick each while its modal loop runs.
#pragma once

#include "platform/ui/WinUser.h"

#include <functional>
#include <vector>

namespace editortest {

// Runs open() (which shows a modal dialog) while steps act on the dialog one timer tick each;
// the last step should close it.
void WithDialog(std::vector<std::function<void(HWND)>> steps, const std::function<void()> &open);
// The visible top-level dialog, else the active window.
HWND ActiveDialog();

} // namespace editortest
