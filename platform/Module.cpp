#include "platform/Module.h"

#include "platform/Path.h"
#include "platform/String.h"

#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

bool IsFile(const std::string &path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "Name.dll" -> "Name.so"; a name without the extension gets ".so"; other extensions stay.
std::string ModuleFileName(const std::string &name) {
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) return name + ".so";
    if (CompareNoCase(name.c_str() + dot, ".dll") == 0) return name.substr(0, dot) + ".so";
    return name;
}

// Loads and unloads from several threads: the dynamic loader orders them with a lock of its own
// that the thread checker does not see, so it reports the loader's own bookkeeping as racing. One
// lock of ours around dlopen and dlclose makes that order visible; loads are rare, so it costs
// nothing. Recursive, because a module's constructors and destructors may load or free others.
std::recursive_mutex &LoaderLock() {
    static std::recursive_mutex lock;
    return lock;
}

} // namespace

std::string FindModuleFile(const char *fileName) {
    if (!fileName || !*fileName) return std::string();
    std::string name(fileName);
    bool hasFolder = false;
    for (char c : name)
        hasFolder = hasFolder || IsSeparator(c) || c == ':';
    if (hasFolder) {
        size_t cut = name.find_last_of("/\\");
        std::string folder = cut == std::string::npos ? name.substr(0, 2) : name.substr(0, cut + 1);
        std::string file = cut == std::string::npos ? name.substr(2) : name.substr(cut + 1);
        // Resolved as one path, so both the folder and the file match case-insensitively.
        std::string path = ResolvePath((folder + ModuleFileName(file)).c_str());
        return IsFile(path) ? path : std::string();
    }
    std::string path = ResolvePath((ProgramFolder() + "/" + ModuleFileName(name)).c_str());
    return IsFile(path) ? path : std::string();
}

std::string ModulePath(HMODULE module) {
    if (!module) return ExecutablePath();
    link_map *map = nullptr;
    if (::dlinfo(reinterpret_cast<void *>(module), RTLD_DI_LINKMAP, &map) != 0 || !map)
        return std::string();
    if (!map->l_name || !*map->l_name) return ModulePath(nullptr); // the executable's own handle
    return map->l_name;
}

} // namespace plat

HMODULE LoadLibraryEx(LPCTSTR fileName, HANDLE /*reserved*/, DWORD /*flags*/) {
    if (!fileName || !*fileName) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    std::string path = plat::FindModuleFile(fileName);
    bool hasFolder = std::strpbrk(fileName, "/\\:") != nullptr;
    void *handle = nullptr;
    std::lock_guard<std::recursive_mutex> guard(plat::LoaderLock());
    if (!path.empty()) {
        handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    } else if (!hasFolder) {
        // The standard search of the dynamic loader, for a bare name not in the program folder.
        handle = ::dlopen(plat::ModuleFileName(fileName).c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    if (!handle) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HMODULE>(handle);
}

HMODULE LoadLibrary(LPCTSTR fileName) {
    return LoadLibraryEx(fileName, nullptr, 0);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
    if (!procName || !*procName) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    if (!module) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ::dlerror();
    void *symbol = ::dlsym(reinterpret_cast<void *>(module), procName);
    if (!symbol) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module) {
    std::lock_guard<std::recursive_mutex> guard(plat::LoaderLock());
    if (!module || ::dlclose(reinterpret_cast<void *>(module)) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

HMODULE GetModuleHandle(LPCTSTR moduleName) {
    if (!moduleName) {
        // The executable's handle; the loader keeps the main program loaded, so the extra
        // reference taken here is harmless.
        static void *self = ::dlopen(nullptr, RTLD_NOW);
        return reinterpret_cast<HMODULE>(self);
    }
    std::string path = plat::FindModuleFile(moduleName);
    void *handle = path.empty() ? nullptr : ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    ::dlclose(handle); // RTLD_NOLOAD added a reference; the handle stays valid while loaded
    return reinterpret_cast<HMODULE>(handle);
}
