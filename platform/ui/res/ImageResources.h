// Bitmaps, icons and cursors by resource id, made into drawing objects by the drawing layer.
// With a module handle the image is taken from that module; with NULL it is found through the
// resource chain (the resource handle first, then the other modules). LoadImage of the drawing
// layer finds images by id the same way (this library installs itself as its resource loader).
#pragma once

#include "platform/ui/gdi/WinGdi.h"

// NULL when the resource is missing or its data is damaged. A cursor asked for with NULL by a
// system cursor id (IDC_ARROW, IDC_HAND, ...) that no module holds is the system's: one shared
// handle for each id, never to be destroyed.
HBITMAP LoadBitmap(HINSTANCE instance, LPCTSTR name);
HICON LoadIcon(HINSTANCE instance, LPCTSTR name);
HCURSOR LoadCursor(HINSTANCE instance, LPCTSTR name);
