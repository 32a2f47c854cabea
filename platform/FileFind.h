// Searching a folder: FindFirstFile/FindNextFile and MFC's CFileFind. The pattern is a path whose
// last component may hold the wildcards `*` and `?`; names match case-insensitively. The folder
// part is resolved like every other path (`\`, "D:\", case-insensitive components). "." and ".."
// are reported as the original platform does, except at a drive or file-system root.
#pragma once

#include "platform/File.h"
#include "platform/String.h"
#include "platform/WinTypes.h"

struct WIN32_FIND_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
};
typedef WIN32_FIND_DATA *LPWIN32_FIND_DATA;

// INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND when nothing matches (ERROR_PATH_NOT_FOUND when
// the folder does not exist). FindNextFile returns FALSE with ERROR_NO_MORE_FILES at the end.
HANDLE FindFirstFile(LPCTSTR fileName, LPWIN32_FIND_DATA findData);
BOOL FindNextFile(HANDLE findFile, LPWIN32_FIND_DATA findData);
BOOL FindClose(HANDLE findFile);

namespace plat {

// True when name matches the pattern (`*` any run, `?` one byte), ignoring ASCII case. "*.*"
// matches every name, with or without a dot, as on the original platform.
bool WildcardMatch(const char *pattern, const char *name);

// FILETIME (100 ns since 1601-01-01 UTC) of a POSIX time in seconds and nanoseconds.
FILETIME ToFileTime(int64_t seconds, int64_t nanoseconds);

} // namespace plat

class CFileFind {
public:
    CFileFind();
    virtual ~CFileFind();
    CFileFind(const CFileFind &) = delete;
    CFileFind &operator=(const CFileFind &) = delete;

    // Starts a search; FALSE when nothing matches. Call FindNextFile before reading the first
    // entry, as with MFC.
    virtual BOOL FindFile(LPCTSTR name = nullptr, DWORD flags = 0);
    // Moves to the next entry; FALSE when the entry it moved to is the last one (which is still
    // valid to read), as with MFC.
    virtual BOOL FindNextFile();
    void Close();

    CString GetFileName() const;  // "name.ext"
    CString GetFilePath() const;  // the search folder as given + the name
    CString GetFileTitle() const; // the name without its extension
    CString GetRoot() const;      // the search folder as given, with its separator
    ULONGLONG GetLength() const;
    BOOL IsDirectory() const;
    BOOL IsDots() const;
    BOOL IsReadOnly() const;
    BOOL GetLastWriteTime(FILETIME *time) const;
    BOOL MatchesMask(DWORD mask) const;

private:
    HANDLE m_hFind = nullptr;
    WIN32_FIND_DATA m_found{};
    WIN32_FIND_DATA m_next{};
    BOOL m_hasNext = FALSE;
    BOOL m_hasCurrent = FALSE;
    CString m_root;
};
