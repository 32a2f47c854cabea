// Menu templates (standard and extended layouts), loaded from a resource table that holds the
// input as its one menu.
#include "platform/ui/ctrl/Menu.h"
#include "platform/ui/res/ResourceChain.h"
#include "platform/ui/res/ResourceTable.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace plat::res;
    // The input sits right after the header and the table's single entry, which gives it offset
    // and size, and the table is sized to hold all three.
    const DWORD at = sizeof(ZRES_HEADER) + sizeof(ZRES_ENTRY);
    std::vector<BYTE> table(at + size);
    const ZRES_HEADER header{kTableMagic, kTableVersion, sizeof(ZRES_HEADER), 1,
                             static_cast<DWORD>(table.size())};
    const ZRES_ENTRY entry{kTypeMenu, 1, 0, at, static_cast<DWORD>(size)};
    std::memcpy(table.data(), &header, sizeof header);
    std::memcpy(table.data() + sizeof header, &entry, sizeof entry);
    // When the input is empty, no copy is made, and the entry points at zero bytes at the table's
    // end.
    if (size) std::memcpy(table.data() + at, data, size);
    // The handle is a fixed value that serves only as the key under which the table is registered.
    // After a successful registration it is unregistered before the function returns.
    HMODULE module = reinterpret_cast<HMODULE>(uintptr_t{0x4D454E55});
    if (!RegisterModule(module, table.data(), static_cast<DWORD>(table.size()))) return 0;
    if (HMENU menu = LoadMenu(module, MAKEINTRESOURCE(1))) {
        GetMenuItemCount(menu);
        DestroyMenu(menu);
    }
    UnregisterModule(module);
    return 0;
}
