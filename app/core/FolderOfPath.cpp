/*
 * Cuts a path just after its last backslash: "C:\a\b.txt" gives "C:\a\", and null gives an empty
 * string.
 */
#include "app/core/FolderOfPath.h"

#include <cstring>

CString GetFolderOfPath(const char *path) {
    if (!path) return CString();
    const char *last = std::strrchr(path, '\\');
    if (!last || last == path) return CString(path);
    return CString(path, static_cast<int>(last - path) + 1);
}
