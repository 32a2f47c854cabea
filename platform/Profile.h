// Profiles: INI files read and written with the Win32 private-profile calls, and the application
// profile that MFC keeps under the registry key, stored here as the INI file
// $XDG_CONFIG_HOME/<key>/<application>.ini (~/.config when XDG_CONFIG_HOME is unset).
//
// INI rules: section and key names match case-insensitively; a UTF-8 byte-order mark is accepted;
// comment lines (`;` or `#`) and unknown lines are kept when the file is rewritten; values are
// trimmed of surrounding blanks, and one pair of surrounding double quotes is removed on reading.
// Every write replaces the file atomically (a temporary file in the same folder, flushed to disk,
// then renamed over the old one), so a crash leaves the old or the new file, never a torn one.
// Writes are serialised within the process; two processes writing one file at the same moment
// may lose one of the two updates (never the file). Section names, keys and values that hold a
// line break are refused (ERROR_INVALID_PARAMETER): they would turn into lines of their own.
// A relative file name of the private-profile calls is taken from the program folder, which holds
// the system's own INI files.
#pragma once

#include "platform/String.h"
#include "platform/WinTypes.h"

#include <mutex>
#include <string>

// Copies the value (or default) into returned, cut to size-1 bytes; returns the length copied.
// A null section lists the section names, a null key lists the keys of the section, each
// NUL-terminated with a final extra NUL (cut lists return size-2).
DWORD GetPrivateProfileString(LPCTSTR section, LPCTSTR key, LPCTSTR defaultValue, LPTSTR returned,
                              DWORD size, LPCTSTR fileName);
// The value read as an integer (sign and digits, "0x" for hex); default when the key is missing
// or its value empty, 0 when the value does not start with a number, as the original platform.
UINT GetPrivateProfileInt(LPCTSTR section, LPCTSTR key, INT defaultValue, LPCTSTR fileName);
// Sets a value; a null value removes the key, a null key removes the section. Creates the file
// (not its folder) when needed. FALSE with the last error set when the file cannot be written.
BOOL WritePrivateProfileString(LPCTSTR section, LPCTSTR key, LPCTSTR value, LPCTSTR fileName);

namespace plat {

// One INI file. Each call reads the file afresh, so separate processes and objects see each
// other's writes; writes are atomic (see above) and serialised within the process.
class Profile {
public:
    explicit Profile(std::string nativePath = std::string()) : m_path(std::move(nativePath)) {}

    const std::string &Path() const { return m_path; }
    void SetPath(std::string nativePath) { m_path = std::move(nativePath); }

    bool Has(const char *section, const char *key) const;
    CString GetString(const char *section, const char *key, const char *defaultValue) const;
    int GetInt(const char *section, const char *key, int defaultValue) const;
    // Binary values are stored as upper-case hex text; data is allocated with new[] and owned by
    // the caller (null with bytes 0 when missing or malformed).
    bool GetBinary(const char *section, const char *key, BYTE **data, UINT *bytes) const;

    // Null value removes the key; null key removes the section. When createFolders, the file's
    // folders are created first.
    bool WriteString(const char *section, const char *key, const char *value,
                     bool createFolders = false);
    bool WriteInt(const char *section, const char *key, int value, bool createFolders = false);
    bool WriteBinary(const char *section, const char *key, const BYTE *data, UINT bytes,
                     bool createFolders = false);

private:
    std::string m_path;
};

// The application profile (the MFC application's GetProfile.../WriteProfile... calls forward
// here). Until a registry key is set, the profile lies in the program folder as <app>.ini, as
// MFC keeps an INI file beside the program when no key is set. The application name defaults to
// the executable's file name. A `/` or `\` in the key becomes `_` (the key names one folder).
class AppProfile {
public:
    void SetRegistryKey(const char *key);
    void SetApplicationName(const char *name);
    CString RegistryKey() const { return m_key; }
    CString ApplicationName() const { return m_app; }
    // The native path of the profile file.
    std::string FilePath() const;

    UINT GetProfileInt(const char *section, const char *entry, int defaultValue) const;
    CString GetProfileString(const char *section, const char *entry,
                             const char *defaultValue = nullptr) const;
    BOOL GetProfileBinary(const char *section, const char *entry, BYTE **data, UINT *bytes) const;
    BOOL WriteProfileInt(const char *section, const char *entry, int value);
    BOOL WriteProfileString(const char *section, const char *entry, const char *value);
    BOOL WriteProfileBinary(const char *section, const char *entry, const BYTE *data, UINT bytes);

private:
    Profile Current() const;

    mutable std::mutex m_lock;
    CString m_key;
    CString m_app;
};

// The process's application profile, shared by the application object and the libraries that
// write "the application's profile".
AppProfile &TheAppProfile();

} // namespace plat
