// Posting a message to a window from the layers below the window layer (the USB layer's
// device-change notices). The window layer installs its PostMessage while it is loaded; without
// it (a program without windows) nothing is posted.
#pragma once

#include "platform/WinTypes.h"

namespace plat {

typedef BOOL (*WindowPoster)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void SetWindowPoster(WindowPoster poster);

// Posts through the installed poster: FALSE when there is none or the post failed.
BOOL PostToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace plat
