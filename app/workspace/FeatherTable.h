// The feather table "ExtPassTbl.ini" of the program folder: one feather entry per line, in code
// page 936 (a file already in UTF-8 is taken as it is). Entries are the lines in file order; an
// empty line, a line with a control character (a damaged or binary file) or a line longer than
// kMaxFeatherLine bytes is no entry and is skipped.
#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <vector>

namespace zira {

inline constexpr size_t kMaxFeatherLine = 255;

// The entries of the file's bytes, as UTF-8.
ZIRA_EXPORT std::vector<std::string> ReadFeatherTable(const std::string &bytes);

// The entries of the file: false when it cannot be read (entries then empty).
ZIRA_EXPORT bool LoadFeatherTable(const char *path, std::vector<std::string> &entries);

} // namespace zira
