// Attaching an object to the next window the calling thread creates, before its first message:
// how the MFC layer (CWnd, dialogs, form views) binds its objects to the windows it makes.
#pragma once

#include "platform/ui/WinUser.h"

#include <functional>

namespace plat::ui {

// Runs once, for the next window the calling thread creates, before its first message; null
// clears a hook that did not run.
typedef std::function<void(HWND)> CreateHook;
void HookNextCreate(CreateHook hook);

} // namespace plat::ui
