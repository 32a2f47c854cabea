#include "app/core/LibraryFolder.h"

#include "platform/FileFind.h"
#include "platform/Path.h"

#include <algorithm>
#include <cstring>

namespace zira {

std::string ProgramFile(const char *name) {
    return plat::ResolvePath((plat::ProgramFolder() + "/" + (name ? name : "")).c_str());
}

CString WithSeparator(const char *folder) {
    CString path(folder ? folder : "");
    if (path.IsEmpty() || (path.Right(1) != "\\" && path.Right(1) != "/")) path += "\\";
    return path;
}

bool ListFiles(const char *folder, const char *pattern, std::vector<std::string> &names) {
    names.clear();
    WIN32_FIND_DATA found;
    HANDLE find = FindFirstFile(WithSeparator(folder) + pattern, &found);
    if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (FindNextFile(find, &found));
    FindClose(find);
    std::sort(names.begin(), names.end()); // std::string compares bytes as unsigned
    return true;
}

bool IsRecordFileName(const char *name) {
    if (!name || !*name || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return false;
    for (const char *p = name; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}

} // namespace zira
