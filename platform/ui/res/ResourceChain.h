// The resource chain of the process: every resource module registers here (a library's own
// resources when it loads, the language module when the application loads it, extension modules
// as they come and go), and lookups by id search the chosen resource handle first, then the other
// modules in the order they registered. A table is checked and copied when it is registered, so
// what the chain hands out never depends on the module staying loaded.
#pragma once

#include "platform/String.h"
#include "platform/WinTypes.h"

#include <string>

namespace plat::res {

// Registers the resource table a module exports (ZiraResourceTable). FALSE with
// ERROR_PROC_NOT_FOUND when the module exports none, ERROR_INVALID_DATA when the table is damaged.
// Registering a module again replaces its table in place.
BOOL RegisterModule(HMODULE module);
// Registers a table under a handle of the caller's choice (a library that keeps its resources
// inside itself registers them under its own handle). FALSE with ERROR_INVALID_DATA for a
// damaged table.
BOOL RegisterModule(HMODULE module, const BYTE *table, DWORD size);
// Takes the module out of the chain; the resource handle falls back to the program when it was
// this module. FALSE when it was not registered.
BOOL UnregisterModule(HMODULE module);
BOOL IsModuleRegistered(HMODULE module);

// The handle of the loaded module that contains address (for a library that registers itself
// while it loads), or NULL.
HMODULE ModuleFromAddress(const void *address);

// LoadLibrary and registration in one step; NULL when either fails (the module is then unloaded).
HMODULE LoadResourceModule(LPCTSTR fileName);
// Unregisters and unloads.
BOOL FreeResourceModule(HMODULE module);

// A resource found through the chain: its data and size, or NULL.
const BYTE *FindChainResource(LPCTSTR name, LPCTSTR type, DWORD *size);
// The raw data of a resource of one module (NULL = the program), or NULL.
const BYTE *FindModuleResource(HMODULE module, LPCTSTR name, LPCTSTR type, DWORD *size);

// String `id` through the chain: the first module that has it. False when none has.
bool LoadChainString(UINT id, std::string &text);

// A menu template (standard or extended layout) of a module; the menu object is built from it by
// the window layer.
const BYTE *LoadMenuTemplate(HINSTANCE instance, LPCTSTR name, DWORD *size);

} // namespace plat::res

namespace plat {

// CString::LoadString through the chain: the text of string `id`, or FALSE with text emptied.
BOOL LoadStringInto(CString &text, UINT id);

} // namespace plat
