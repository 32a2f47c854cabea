// Resource modules stored with the program's byte scramble (the language module): the file is
// unscrambled into a private temporary file (created by mkstemp, readable by the user only),
// loaded from there, and the temporary file is removed as soon as the module is loaded.
#pragma once

#include "platform/WinTypes.h"

namespace plat::res {

// Loads and registers the module; NULL when the file cannot be read (ERROR_FILE_NOT_FOUND), the
// temporary file cannot be written (its error), the module cannot be loaded (ERROR_MOD_NOT_FOUND)
// or its resource table is missing or damaged (the registration's error; the module is then
// unloaded). Free it with FreeResourceModule.
ZIRA_EXPORT HMODULE LoadScrambledModule(LPCTSTR path);

} // namespace plat::res
