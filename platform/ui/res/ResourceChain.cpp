#include "platform/ui/res/ResourceChain.h"

#include "platform/Lifelong.h"
#include "platform/MessageBox.h"
#include "platform/Module.h"
#include "platform/ui/res/ResourceTable.h"
#include "platform/ui/res/WinRes.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <memory>
#include <mutex>
#include <vector>

namespace plat::res {

namespace {

struct Resource {
    DWORD type;
    DWORD id;
    std::string name;
    const BYTE *data;
    DWORD size;
};

struct Module {
    HMODULE handle = nullptr;
    std::vector<BYTE> table;
    std::vector<Resource> resources;
};

struct Chain {
    std::mutex lock;
    std::vector<std::unique_ptr<Module>> modules; // in the order they registered
    HMODULE resourceHandle = nullptr;             // null: the program
};

// Never destroyed, so that lookups from static destructors of other libraries stay safe.
Chain &TheChain() {
    return plat::Lifelong<Chain>();
}

HMODULE ProgramHandle() {
    return GetModuleHandle(nullptr);
}

// A resource name or type: a number (MAKEINTRESOURCE or "#n") or an upper-case name.
struct Key {
    bool valid = false;
    DWORD id = 0;
    std::string name;
};

Key MakeKey(LPCTSTR p) {
    Key key;
    if (IS_INTRESOURCE(p)) {
        key.id = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(p));
        key.valid = key.id != 0;
        return key;
    }
    if (p[0] == '#') {
        DWORD v = 0;
        size_t i = 1;
        for (; p[i] && std::isdigit(static_cast<unsigned char>(p[i])) && v <= 0xFFFF; ++i)
            v = v * 10 + static_cast<DWORD>(p[i] - '0');
        key.id = v;
        key.valid = i > 1 && !p[i] && v != 0 && v <= 0xFFFF;
        return key;
    }
    size_t length = ::strnlen(p, kMaxResourceName + 1);
    if (length == 0 || length > kMaxResourceName) return key;
    key.name.assign(p, length);
    for (char &c : key.name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    key.valid = true;
    return key;
}

bool Matches(const Resource &r, const Key &name) {
    return name.name.empty() ? r.name.empty() && r.id == name.id : r.name == name.name;
}

Module *FindModuleLocked(Chain &chain, HMODULE handle) {
    if (!handle) handle = ProgramHandle();
    for (auto &m : chain.modules)
        if (m->handle == handle) return m.get();
    return nullptr;
}

// Only numbered types exist in a table.
const Resource *FindIn(const Module &m, const Key &name, const Key &type, DWORD *error) {
    bool typeSeen = false;
    for (const Resource &r : m.resources) {
        if (!type.name.empty() || r.type != type.id) continue;
        typeSeen = true;
        if (Matches(r, name)) return &r;
    }
    if (error) *error = typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND;
    return nullptr;
}

// The search order: the resource handle, then the others as they registered.
std::vector<const Module *> OrderLocked(Chain &chain) {
    std::vector<const Module *> order;
    const Module *first = FindModuleLocked(chain, chain.resourceHandle);
    if (first) order.push_back(first);
    for (auto &m : chain.modules)
        if (m.get() != first) order.push_back(m.get());
    return order;
}

// String `id` of a module, from its block; false when the block or the string is missing.
bool StringOf(const Module &m, UINT id, std::string &text) {
    if (id > 0xFFFF) return false;
    Key name;
    name.id = id / 16 + 1;
    Key type;
    type.id = kTypeString;
    const Resource *block = FindIn(m, name, type, nullptr);
    if (!block) return false;
    size_t at = 0;
    for (UINT slot = 0; slot < 16; ++slot) {
        if (block->size - at < 2) return false; // a damaged block
        WORD length = static_cast<WORD>(block->data[at] | (block->data[at + 1] << 8));
        at += 2;
        if (length > block->size - at) return false;
        if (slot == id % 16) {
            if (length == 0) return false;
            text.assign(reinterpret_cast<const char *>(block->data + at), length);
            return true;
        }
        at += length;
    }
    return false;
}

bool IsOwnedBy(const void *symbol, HMODULE module) {
    Dl_info info;
    link_map *symbolMap = nullptr;
    link_map *moduleMap = nullptr;
    if (!::dladdr1(symbol, &info, reinterpret_cast<void **>(&symbolMap), RTLD_DL_LINKMAP) ||
        !symbolMap)
        return false;
    if (::dlinfo(reinterpret_cast<void *>(module), RTLD_DI_LINKMAP, &moduleMap) != 0) return false;
    return symbolMap == moduleMap;
}

} // namespace

BOOL RegisterModule(HMODULE module, const BYTE *table, DWORD size) {
    auto m = std::make_unique<Module>();
    m->handle = module ? module : ProgramHandle();
    if (!table) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    m->table.assign(table, table + size);
    std::vector<TableResource> listed;
    if (!ReadTable(m->table.data(), m->table.size(), listed)) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    for (TableResource &r : listed)
        m->resources.push_back(
            {r.type, r.id, std::move(r.name), m->table.data() + r.dataOffset, r.dataSize});
    Chain &chain = TheChain();
    std::lock_guard<std::mutex> guard(chain.lock);
    for (auto &existing : chain.modules) {
        if (existing->handle == m->handle) {
            existing = std::move(m);
            return TRUE;
        }
    }
    chain.modules.push_back(std::move(m));
    return TRUE;
}

BOOL RegisterModule(HMODULE module) {
    if (!module) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    auto entry = reinterpret_cast<ResourceTableEntry>(GetProcAddress(module, kTableEntryName));
    // The loader also finds the name in the module's dependencies: only the module's own counts.
    if (!entry || !IsOwnedBy(reinterpret_cast<const void *>(entry), module)) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return FALSE;
    }
    DWORD size = 0;
    const BYTE *table = entry(&size);
    return RegisterModule(module, table, size);
}

BOOL UnregisterModule(HMODULE module) {
    Chain &chain = TheChain();
    std::lock_guard<std::mutex> guard(chain.lock);
    if (!module) module = ProgramHandle();
    auto it = std::find_if(chain.modules.begin(), chain.modules.end(),
                           [&](const auto &m) { return m->handle == module; });
    if (it == chain.modules.end()) return FALSE;
    chain.modules.erase(it);
    if (chain.resourceHandle == module) chain.resourceHandle = nullptr;
    return TRUE;
}

BOOL IsModuleRegistered(HMODULE module) {
    Chain &chain = TheChain();
    std::lock_guard<std::mutex> guard(chain.lock);
    return FindModuleLocked(chain, module) ? TRUE : FALSE;
}

HMODULE ModuleFromAddress(const void *address) {
    Dl_info info;
    link_map *map = nullptr;
    if (!address || !::dladdr1(address, &info, reinterpret_cast<void **>(&map), RTLD_DL_LINKMAP) ||
        !map)
        return nullptr;
    if (!map->l_name || !*map->l_name) return ProgramHandle(); // the executable itself
    void *handle = ::dlopen(map->l_name, RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return nullptr;
    ::dlclose(handle); // NOLOAD added a reference; the module stays loaded by its owner
    return reinterpret_cast<HMODULE>(handle);
}

HMODULE LoadResourceModule(LPCTSTR fileName) {
    HMODULE module = LoadLibrary(fileName);
    if (!module) return nullptr;
    if (!RegisterModule(module)) {
        DWORD error = GetLastError();
        FreeLibrary(module);
        SetLastError(error);
        return nullptr;
    }
    return module;
}

BOOL FreeResourceModule(HMODULE module) {
    if (!module) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    UnregisterModule(module);
    return FreeLibrary(module);
}

const BYTE *FindModuleResource(HMODULE module, LPCTSTR name, LPCTSTR type, DWORD *size) {
    HRSRC found = ::FindResource(module, name, type);
    if (!found) return nullptr;
    const Resource *r = reinterpret_cast<const Resource *>(found);
    if (size) *size = r->size;
    return r->data;
}

const BYTE *FindChainResource(LPCTSTR name, LPCTSTR type, DWORD *size) {
    if (!name || !type) return nullptr;
    Key nameKey = MakeKey(name), typeKey = MakeKey(type);
    if (!nameKey.valid || !typeKey.valid) return nullptr;
    Chain &chain = TheChain();
    std::lock_guard<std::mutex> guard(chain.lock);
    for (const Module *m : OrderLocked(chain)) {
        if (const Resource *r = FindIn(*m, nameKey, typeKey, nullptr)) {
            if (size) *size = r->size;
            return r->data;
        }
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

bool LoadChainString(UINT id, std::string &text) {
    Chain &chain = TheChain();
    std::lock_guard<std::mutex> guard(chain.lock);
    for (const Module *m : OrderLocked(chain))
        if (StringOf(*m, id, text)) return true;
    text.clear();
    return false;
}

namespace {

// AfxMessageBox(id) of the platform core takes its prompts from the chain while this library is
// loaded.
struct PromptLoaderInstallation {
    PromptLoaderInstallation() { plat::SetPromptLoader(LoadChainString); }
    ~PromptLoaderInstallation() { plat::SetPromptLoader(nullptr); }
} g_promptLoaderInstallation;

} // namespace

const BYTE *LoadMenuTemplate(HINSTANCE instance, LPCTSTR name, DWORD *size) {
    return FindModuleResource(instance, name, RT_MENU, size);
}

} // namespace plat::res

namespace plat {

BOOL LoadStringInto(CString &text, UINT id) {
    std::string found;
    bool ok = res::LoadChainString(id, found);
    text = CString(std::move(found));
    return ok ? TRUE : FALSE;
}

} // namespace plat

using plat::res::Chain;
using plat::res::Key;
using plat::res::Resource;

HRSRC FindResource(HMODULE module, LPCTSTR name, LPCTSTR type) {
    if (!name || !type) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Key nameKey = plat::res::MakeKey(name), typeKey = plat::res::MakeKey(type);
    Chain &chain = plat::res::TheChain();
    std::lock_guard<std::mutex> guard(chain.lock);
    const plat::res::Module *m = plat::res::FindModuleLocked(chain, module);
    if (!m) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    DWORD error = ERROR_RESOURCE_NAME_NOT_FOUND;
    const Resource *r =
        nameKey.valid && typeKey.valid ? plat::res::FindIn(*m, nameKey, typeKey, &error) : nullptr;
    if (!r) {
        SetLastError(error);
        return nullptr;
    }
    return reinterpret_cast<HRSRC>(const_cast<Resource *>(r));
}

HGLOBAL LoadResource(HMODULE /*module*/, HRSRC resource) {
    if (!resource) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return const_cast<BYTE *>(reinterpret_cast<const Resource *>(resource)->data);
}

LPVOID LockResource(HGLOBAL data) {
    return data;
}

DWORD SizeofResource(HMODULE /*module*/, HRSRC resource) {
    return resource ? reinterpret_cast<const Resource *>(resource)->size : 0;
}

BOOL FreeResource(HGLOBAL /*data*/) {
    return FALSE; // resources live as long as their module is registered
}

int LoadString(HINSTANCE instance, UINT id, LPTSTR buffer, int bufferMax) {
    if (!buffer || bufferMax <= 0) return 0;
    std::string text;
    bool found;
    {
        Chain &chain = plat::res::TheChain();
        std::lock_guard<std::mutex> guard(chain.lock);
        const plat::res::Module *m = plat::res::FindModuleLocked(chain, instance);
        found = m && plat::res::StringOf(*m, id, text);
    }
    if (!found) {
        buffer[0] = '\0';
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    return static_cast<int>(
        plat::CopyToFixedField(buffer, static_cast<size_t>(bufferMax), text.c_str()));
}

HINSTANCE AfxGetResourceHandle() {
    Chain &chain = plat::res::TheChain();
    std::lock_guard<std::mutex> guard(chain.lock);
    return chain.resourceHandle ? chain.resourceHandle : plat::res::ProgramHandle();
}

void AfxSetResourceHandle(HINSTANCE module) {
    if (module && !plat::res::IsModuleRegistered(module)) plat::res::RegisterModule(module);
    Chain &chain = plat::res::TheChain();
    std::lock_guard<std::mutex> guard(chain.lock);
    chain.resourceHandle = module;
}

HINSTANCE AfxFindResourceHandle(LPCTSTR name, LPCTSTR type) {
    if (name && type) {
        Key nameKey = plat::res::MakeKey(name), typeKey = plat::res::MakeKey(type);
        if (nameKey.valid && typeKey.valid) {
            Chain &chain = plat::res::TheChain();
            std::lock_guard<std::mutex> guard(chain.lock);
            for (const plat::res::Module *m : plat::res::OrderLocked(chain))
                if (plat::res::FindIn(*m, nameKey, typeKey, nullptr)) return m->handle;
        }
    }
    return AfxGetResourceHandle();
}
