// Window regions: the shape of a window. The window keeps its region (in its own window
// coordinates) until it is replaced or the window is destroyed; pictures and the screen show only
// what lies inside it, and so does every drawing into the window.
#pragma once

#include "platform/ui/WinUser.h"
#include "platform/ui/gdi/WinGdi.h"

// The window takes the region: the caller must not use or delete it afterwards. Null gives the
// window back its plain rectangle. With redraw, the window's tree is repainted.
int SetWindowRgn(HWND window, HRGN region, BOOL redraw);
// Copies the window's region into region; ERROR (leaving region alone) when it has none.
int GetWindowRgn(HWND window, HRGN region);

namespace plat::ui {

// A copy of the window's region (the caller deletes it), or null for a window without one.
HRGN CopyWindowRegion(HWND window);

} // namespace plat::ui
