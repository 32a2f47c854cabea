// Resource tables of resource modules: a table is registered under a module handle of its own
// and every resource it lists is loaded the way programs load them (dialog templates, menus,
// strings, bitmaps, icons and cursors).
#include "platform/ui/ctrl/Menu.h"
#include "platform/ui/gdi/WinGdi.h"
#include "platform/ui/res/DialogTemplate.h"
#include "platform/ui/res/ImageResources.h"
#include "platform/ui/res/ResourceChain.h"
#include "platform/ui/res/ResourceTable.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace plat::res;
    HMODULE module = reinterpret_cast<HMODULE>(uintptr_t{0x5A4D0000});
    std::vector<TableResource> listed;
    if (!RegisterModule(module, data, static_cast<DWORD>(size))) return 0;
    ReadTable(data, size, listed);
    for (const TableResource &r : listed) {
        LPCTSTR name = r.name.empty() ? MAKEINTRESOURCE(r.id) : r.name.c_str();
        switch (r.type) {
        case kTypeDialog: {
            DialogTemplate dialog;
            ParseDialogTemplate(data + r.dataOffset, r.dataSize, dialog);
            break;
        }
        case kTypeMenu:
            if (HMENU menu = LoadMenu(module, name)) DestroyMenu(menu);
            break;
        case kTypeString:
            for (UINT id = 0; id < 16 && r.name.empty() && r.id > 0; ++id) {
                std::string text;
                LoadChainString((r.id - 1) * 16 + id, text);
            }
            break;
        case kTypeBitmap:
            if (HBITMAP bitmap = LoadBitmap(module, name)) DeleteObject(bitmap);
            break;
        case kTypeGroupIcon:
            if (HICON icon = LoadIcon(module, name)) DestroyIcon(icon);
            break;
        case kTypeGroupCursor:
            if (HCURSOR cursor = LoadCursor(module, name)) DestroyCursor(cursor);
            break;
        default:
            break;
        }
    }
    UnregisterModule(module);
    return 0;
}
