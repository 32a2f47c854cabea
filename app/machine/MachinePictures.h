// The pictures the main window loads from the program folder's "WFACE" folder (its tab strip and
// two icon buttons), drawn by the application's picture tool (app/res/tools/make_pictures.py) and
// built into the machine writer as bytes, so that every program folder it writes holds them.
#pragma once

#include <cstddef>

namespace zira::machine {

struct MachinePicture {
    const char *name; // the file name in "WFACE"
    const unsigned char *bytes;
    std::size_t size;
};

extern const MachinePicture kMachinePictures[];
extern const std::size_t kMachinePictureCount;

} // namespace zira::machine
