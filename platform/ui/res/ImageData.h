// Bitmap, icon and cursor resources of a module turned back into the files they were compiled
// from, for the image loaders of the drawing layer.
#pragma once

#include "platform/WinTypes.h"

#include <string>

namespace plat::res {

// An icon or cursor group rebuilt as the bytes of an .ico or .cur file.
bool LoadIconFile(HINSTANCE instance, LPCTSTR name, bool cursor, std::string &file);
// A bitmap resource as the bytes of a .bmp file (the packed DIB behind a file header).
bool LoadBitmapFile(HINSTANCE instance, LPCTSTR name, std::string &file);

} // namespace plat::res
