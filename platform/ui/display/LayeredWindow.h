// Layered windows: the opacity of a top-level window (WS_EX_LAYERED). The screen shows the
// window with that opacity; pictures of windows (PNG) are always drawn opaque.
#pragma once

#include "platform/ui/WinUser.h"

#define LWA_COLORKEY 0x00000001
#define LWA_ALPHA 0x00000002

// The window's opacity (with LWA_ALPHA: 0 clear to 255 opaque); the key colour is kept but not
// shown. FALSE (ERROR_INVALID_PARAMETER) for a window without WS_EX_LAYERED, or an invalid one.
BOOL SetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags);
// What was last set; FALSE when nothing was set or the window is not layered. Each output may
// be null.
BOOL GetLayeredWindowAttributes(HWND window, COLORREF *key, BYTE *alpha, DWORD *flags);
