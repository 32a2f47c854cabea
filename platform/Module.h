// Modules: LoadLibrary("Name.dll") loads "Name.so". A name with a folder is loaded from that
// folder; a bare name from the program folder first, then through the standard search of the
// dynamic loader. The file is matched case-insensitively in its folder. Modules are opened with
// RTLD_NOW | RTLD_LOCAL, so a missing symbol fails the load instead of a later call.
#pragma once

#include "platform/WinTypes.h"

#include <string>

// The generic entry-point type, cast by the caller to the entry's real type. It returns void (not
// INT_PTR) because the compiler accepts casts from void(*)() to any function type silently.
typedef void(WINAPI *FARPROC)();

// LOAD_WITH_ALTERED_SEARCH_PATH: the module's own dependencies are resolved from its folder. A
// module opened by its full path already gets that from the loader (with $ORIGIN in its run path),
// so the flag changes nothing here; other flags are ignored.
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008u

// NULL with ERROR_MOD_NOT_FOUND when the module is missing or cannot be loaded.
HMODULE LoadLibrary(LPCTSTR fileName);
HMODULE LoadLibraryEx(LPCTSTR fileName, HANDLE reserved, DWORD flags);
// NULL with ERROR_PROC_NOT_FOUND when the entry point is missing.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
BOOL FreeLibrary(HMODULE module);
// Null name: the executable's handle. A name: the handle of a module already loaded by
// LoadLibrary (without adding a reference), or NULL with ERROR_MOD_NOT_FOUND.
HMODULE GetModuleHandle(LPCTSTR moduleName);

namespace plat {

// The file a module handle was loaded from, or an empty string (for GetModuleFileName).
std::string ModulePath(HMODULE module);

// The native path LoadLibrary would open for a name, or an empty string when none exists (the
// standard search then gets the bare "Name.so").
std::string FindModuleFile(const char *fileName);

} // namespace plat
