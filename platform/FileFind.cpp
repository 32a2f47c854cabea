#include "platform/FileFind.h"

#include "platform/File.h"
#include "platform/Handle.h"
#include "platform/Path.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

namespace plat {

namespace {

class FindObject : public KernelObject {
public:
    std::vector<WIN32_FIND_DATA> entries;
    size_t next = 0;
};

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool Match(const char *p, const char *s) {
    // Iterative glob with one backtrack point: linear in practice, no recursion on '*'.
    const char *star = nullptr;
    const char *resume = nullptr;
    while (*s) {
        char pc = *p;
        if (pc == '?' || (pc && pc != '*' && Lower(pc) == Lower(*s))) {
            ++p;
            ++s;
        } else if (pc == '*') {
            star = p++;
            resume = s;
        } else if (star) {
            p = star + 1;
            s = ++resume;
        } else {
            return false;
        }
    }
    while (*p == '*')
        ++p;
    return *p == '\0';
}

void Fill(const std::string &folder, const char *name, WIN32_FIND_DATA *data) {
    std::memset(data, 0, sizeof *data);
    CopyToFixedField(data->cFileName, sizeof data->cFileName, name);
    std::string path = folder + "/" + name;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 && ::lstat(path.c_str(), &st) != 0) {
        data->dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
        return;
    }
    if (S_ISDIR(st.st_mode))
        data->dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
    else if (!(st.st_mode & S_IWUSR))
        data->dwFileAttributes = FILE_ATTRIBUTE_READONLY;
    else
        data->dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (!S_ISDIR(st.st_mode)) {
        uint64_t size = static_cast<uint64_t>(st.st_size);
        data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
        data->nFileSizeLow = static_cast<DWORD>(size);
    }
    data->ftCreationTime = ToFileTime(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
    data->ftLastAccessTime = ToFileTime(st.st_atim.tv_sec, st.st_atim.tv_nsec);
    data->ftLastWriteTime = ToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
}

bool IsDotsName(const char *name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

} // namespace

bool WildcardMatch(const char *pattern, const char *name) {
    if (!pattern || !name) return false;
    if (Match(pattern, name)) return true;
    // A final ".*" also matches names without an extension ("*.*" matches everything).
    size_t length = std::strlen(pattern);
    if (length >= 2 && std::strcmp(pattern + length - 2, ".*") == 0 && !std::strchr(name, '.'))
        return Match(std::string(pattern, length - 2).c_str(), name);
    return false;
}

FILETIME ToFileTime(int64_t seconds, int64_t nanoseconds) {
    // 100-ns intervals between 1601-01-01 and 1970-01-01.
    const uint64_t kEpochOffset = 116444736000000000ULL;
    uint64_t ticks = kEpochOffset + static_cast<uint64_t>(seconds) * 10000000ULL +
                     static_cast<uint64_t>(nanoseconds) / 100ULL;
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(ticks);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return time;
}

} // namespace plat

HANDLE FindFirstFile(LPCTSTR fileName, LPWIN32_FIND_DATA findData) {
    if (!fileName || !*fileName || !findData) {
        SetLastError(!findData ? ERROR_INVALID_PARAMETER : ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::string pattern(fileName);
    size_t cut = pattern.find_last_of("/\\");
    if (cut == std::string::npos && pattern.size() >= 2 && pattern[1] == ':') cut = 1;
    std::string folderPart = cut == std::string::npos ? std::string() : pattern.substr(0, cut + 1);
    std::string mask = cut == std::string::npos ? pattern : pattern.substr(cut + 1);

    std::string folder = folderPart.empty() ? "." : plat::ResolvePath(folderPart.c_str());
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    DIR *dir = ::opendir(folder.c_str());
    if (!dir) {
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                         : ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // A drive or file-system root has no "." and ".." entries on the original platform.
    bool root = folder == "/" || folder == plat::DriveDFolder();
    std::vector<std::string> names;
    if (!mask.empty()) {
        while (dirent *entry = ::readdir(dir)) {
            if (root && plat::IsDotsName(entry->d_name)) continue;
            if (plat::WildcardMatch(mask.c_str(), entry->d_name)) names.emplace_back(entry->d_name);
        }
    }
    ::closedir(dir);
    if (names.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Listed by name, as the original platform's file system lists a folder, so that the
    // order does not depend on how the entries happen to be stored.
    std::sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
        int c = plat::CompareNoCase(a.c_str(), b.c_str());
        return c != 0 ? c < 0 : a < b;
    });
    auto object = std::make_shared<plat::FindObject>();
    object->entries.resize(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        plat::Fill(folder, names[i].c_str(), &object->entries[i]);
    *findData = object->entries[0];
    object->next = 1;
    SetLastError(ERROR_SUCCESS);
    return plat::RegisterHandle(std::move(object));
}

BOOL FindNextFile(HANDLE findFile, LPWIN32_FIND_DATA findData) {
    auto object = plat::LookupHandleAs<plat::FindObject>(findFile);
    if (!object || !findData) {
        SetLastError(!object ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (object->next >= object->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *findData = object->entries[object->next++];
    return TRUE;
}

BOOL FindClose(HANDLE findFile) {
    if (!plat::LookupHandleAs<plat::FindObject>(findFile)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return CloseHandle(findFile);
}

// ---- CFileFind ----

CFileFind::CFileFind() = default;

CFileFind::~CFileFind() {
    Close();
}

void CFileFind::Close() {
    if (m_hFind) {
        FindClose(m_hFind);
        m_hFind = nullptr;
    }
    m_hasNext = FALSE;
    m_hasCurrent = FALSE;
}

BOOL CFileFind::FindFile(LPCTSTR name, DWORD /*flags*/) {
    Close();
    CString pattern = (name && *name) ? name : "*.*";
    int cut = -1;
    for (int i = 0; i < pattern.GetLength(); ++i) {
        if (pattern[i] == '/' || pattern[i] == '\\') cut = i;
    }
    if (cut < 0 && pattern.GetLength() >= 2 && pattern[1] == ':') cut = 1;
    m_root = pattern.Left(cut + 1);
    HANDLE find = FindFirstFile(pattern, &m_next);
    if (find == INVALID_HANDLE_VALUE) return FALSE;
    m_hFind = find;
    m_hasNext = TRUE;
    return TRUE;
}

BOOL CFileFind::FindNextFile() {
    if (!m_hasNext) {
        m_hasCurrent = FALSE;
        return FALSE;
    }
    m_found = m_next;
    m_hasCurrent = TRUE;
    m_hasNext = ::FindNextFile(m_hFind, &m_next);
    return m_hasNext;
}

CString CFileFind::GetFileName() const {
    return m_hasCurrent ? CString(m_found.cFileName) : CString();
}

CString CFileFind::GetFilePath() const {
    return m_hasCurrent ? m_root + m_found.cFileName : CString();
}

CString CFileFind::GetFileTitle() const {
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot <= 0 ? name : name.Left(dot);
}

CString CFileFind::GetRoot() const {
    return m_root;
}

ULONGLONG CFileFind::GetLength() const {
    return m_hasCurrent
               ? (static_cast<ULONGLONG>(m_found.nFileSizeHigh) << 32) | m_found.nFileSizeLow
               : 0;
}

BOOL CFileFind::IsDirectory() const {
    return MatchesMask(FILE_ATTRIBUTE_DIRECTORY);
}

BOOL CFileFind::IsDots() const {
    return (m_hasCurrent && plat::IsDotsName(m_found.cFileName)) ? TRUE : FALSE;
}

BOOL CFileFind::IsReadOnly() const {
    return MatchesMask(FILE_ATTRIBUTE_READONLY);
}

BOOL CFileFind::GetLastWriteTime(FILETIME *time) const {
    if (!m_hasCurrent || !time) return FALSE;
    *time = m_found.ftLastWriteTime;
    return TRUE;
}

BOOL CFileFind::MatchesMask(DWORD mask) const {
    return (m_hasCurrent && (m_found.dwFileAttributes & mask)) ? TRUE : FALSE;
}
