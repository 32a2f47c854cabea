// The library's life: its module state is created when the library is loaded (the five locks,
// no stored paths, no download) and the device is closed when it is unloaded.
#include "device/ombel/detail/Module.h"

namespace ombel {

void UnloadImageDownload();

namespace {

struct Library {
    Module module;
    ~Library() {
        // A download still running would touch the board and this library's code after unload.
        UnloadImageDownload();
        CloseDevice();
        UnloadExtMotion();
    }
};

Library library;

} // namespace

Module &Mod() {
    return library.module;
}

} // namespace ombel
