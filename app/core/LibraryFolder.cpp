/*
 * Helpers for the library folders: program-folder paths resolved by case, folder listings in byte
 * order, the checks on record and library names, and a rename within a file's own folder.
 */
#include "app/core/LibraryFolder.h"

#include "platform/File.h"
#include "platform/FileFind.h"
#include "platform/Path.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zira {

std::string ProgramFile(const char *name) {
    return plat::ResolvePath((plat::ProgramFolder() + "/" + (name ? name : "")).c_str());
}

CString WithSeparator(const char *folder) {
    CString path(folder ? folder : "");
    // An empty folder gives "\" alone; a folder already ending in either separator is kept as it
    // is.
    if (path.IsEmpty() || (path.Right(1) != "\\" && path.Right(1) != "/")) path += "\\";
    return path;
}

bool ListFiles(const char *folder, const char *pattern, std::vector<std::string> &names) {
    names.clear();
    WIN32_FIND_DATA found;
    HANDLE find = FindFirstFile(WithSeparator(folder) + pattern, &found);
    // A search that matches nothing reports ERROR_FILE_NOT_FOUND and counts as an empty listing;
    // any other error returns false.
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

bool RenameInFolder(const char *path, const char *newFileName) {
    const std::string from = plat::ResolvePath(path);
    const size_t slash = from.rfind('/');
    // With no '/' in the resolved path, the new name stands alone and is taken relative to the
    // current folder.
    const std::string to = from.substr(0, slash == std::string::npos ? 0 : slash + 1) + newFileName;
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    plat::SetLastErrorFromErrno(errno);
    return false;
}

bool IsLibraryName(const char *name) {
    if (!IsRecordFileName(name) || name[0] == '.') return false;
    size_t characters = 0;
    for (const char *p = name; *p; ++p)
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) ++characters;
    return characters <= 31;
}

} // namespace zira
