// Seams between the parts of the user-interface layer that are not its API.
#pragma once

#include "platform/ui/CreateHook.h"
#include "platform/ui/WinUser.h"

#include <functional>

namespace plat::ui {

// Forgets a destroyed window in the input state (focus, capture, activation, tracking).
void ForgetWindowInput(HWND hwnd);

// Waits until find() returns a window, checking again whenever a window is created.
bool WaitForWindowCreated(const std::function<HWND()> &find, DWORD timeoutMs, HWND *found);
// Wakes those waits: a window was created or shown.
void NoteWindowChange();

// The dialog box procedure and default dialog behaviour of the "#32770" class.
void RegisterDialogClass();
void RegisterStandardClasses();

} // namespace plat::ui
