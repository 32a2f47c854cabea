// The library's entry: its pictures join the resource chain while it is loaded, so that the
// skinned classes (and anyone else in the process) find them by id.
#include "skinui/SkinModule.h"

#include "platform/ui/res/ResourceChain.h"

const BYTE *ZovSkinResources(DWORD *size);

namespace zov {

namespace {

struct ModuleEntry {
    HMODULE module = nullptr;
    bool registered = false;

    ModuleEntry() {
        DWORD size = 0;
        const BYTE *table = ZovSkinResources(&size);
        module = plat::res::ModuleFromAddress(reinterpret_cast<const void *>(&ZovSkinResources));
        registered = module && plat::res::RegisterModule(module, table, size);
    }
    ~ModuleEntry() {
        if (registered) plat::res::UnregisterModule(module);
    }
};

ModuleEntry &Entry() {
    static ModuleEntry entry;
    return entry;
}

// Registered as the library loads, before any skinned object can ask for a picture.
[[maybe_unused]] const bool kRegisteredAtLoad = (Entry(), true);

} // namespace

HMODULE SkinModule() {
    return Entry().module;
}
bool SkinResourcesRegistered() {
    return Entry().registered;
}

} // namespace zov
