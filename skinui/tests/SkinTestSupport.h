// What the skin tests share: the canvas that receives every window's painting, the memory canvas
// that controls draw into directly, solid test bitmaps, and a dialog template builder.
#pragma once

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/gdi/WinGdi.h"
#include "testsupport/gdi/MemoryCanvas.h"
#include "testsupport/ui/WindowCanvas.h"

namespace skintest {

// What the windows paint, read back as pixels.
using Canvas = plat::test::WindowCanvas;

// A 32-bit picture filled with one colour; the caller owns it.
HBITMAP SolidBitmap(int width, int height, COLORREF colour);

// A captioned popup dialog whose window, once skinned, is the given pixel-like size (dialog units
// at base units 4 x 8).
plat::ui::DialogTemplate Template(short cx, short cy);
void AddItem(plat::ui::DialogTemplate &t, const char *cls, const char *text, int id, DWORD style,
             short x, short y, short cx, short cy, DWORD exStyle = 0);

} // namespace skintest
