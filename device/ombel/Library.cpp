// The library's life: its module state is created when the library is loaded (the five locks,
// no stored paths, no download) and the device is closed when it is unloaded.
#include "device/ombel/detail/Module.h"

namespace ombel {

namespace {

struct Library {
    Module module;
    ~Library() {
        // The close ends the download worker first: a download still running would touch the
        // board and this library's code after unload.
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
