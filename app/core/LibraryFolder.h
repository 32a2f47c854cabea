// Where the application's files live and how its libraries list them. The system's code names
// its files in one spelling or another ("Medium", "INKCFG" and "InkCfg", "PCS.pcm" and "pcs.pcm"),
// while the shipped tree uses one: names in the program folder are matched without regard to
// case, and a writer replaces the existing file of another spelling.
#pragma once

#include "platform/String.h"
#include "platform/WinTypes.h"

#include <string>
#include <vector>

namespace zira {

// The native path of a file or folder of the program folder, named with `\` or `/`: every
// component matched without regard to case against what exists; what does not exist is kept as
// given, so that it can be created.
ZIRA_EXPORT std::string ProgramFile(const char *name);

// A library folder as the libraries keep it: with a trailing separator.
CString WithSeparator(const char *folder);

// The names of the entries of folder that match pattern (wildcards, without regard to case) and
// are not folders, sorted byte-wise, so that the ids given in listing order are the same on every
// start. False when the folder cannot be listed (it does not exist); an empty folder is listed.
bool ListFiles(const char *folder, const char *pattern, std::vector<std::string> &names);

// Whether a record name can name its file inside the library folder: not empty, not "." or "..",
// no "/", "\", ":" and no control character.
ZIRA_EXPORT bool IsRecordFileName(const char *name);

// Whether a name the operator typed may name a print mode, a medium or a layout: 1 to 31
// characters (UTF-8), no "/", no leading ".", no control character, and usable as a file name
// (IsRecordFileName). The libraries' dialogs refuse other names with their name message.
ZIRA_EXPORT bool IsLibraryName(const char *name);

// Renames the file at path (found without regard to case) to newFileName in its own folder: how a
// library changes only the case of a record's file name, which the case-blind file calls cannot.
bool RenameInFolder(const char *path, const char *newFileName);

// Whether a failed delete's error says the file is not there (so it counts as deleted).
inline bool IsGone(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

} // namespace zira
