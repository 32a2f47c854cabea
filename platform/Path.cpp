#include "platform/Path.h"

#include "platform/Lifelong.h"
#include "platform/Module.h"
#include "platform/String.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plat {

namespace {

bool Exists(const std::string &path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// The entry of folder whose name equals name ignoring case, or an empty string. When several
// differ only in case, the first in byte order, so the choice does not depend on the listing.
std::string MatchInFolder(const std::string &folder, const std::string &name) {
    DIR *dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return std::string();
    std::string found;
    while (dirent *entry = ::readdir(dir)) {
        if (CompareNoCase(entry->d_name, name.c_str()) == 0 &&
            (found.empty() || found.compare(entry->d_name) > 0))
            found = entry->d_name;
    }
    ::closedir(dir);
    return found;
}

// Makes the folder and its parents; errors are left to the caller's later file call.
void MakeFolders(const std::string &folder) {
    std::string partial;
    for (size_t i = 0; i <= folder.size(); ++i) {
        if (i == folder.size() || (folder[i] == '/' && i > 0)) {
            partial = folder.substr(0, i);
            ::mkdir(partial.c_str(), 0777);
        }
    }
}

} // namespace

std::string ExecutablePath() {
    // Taken once: the program's own path does not change while it runs.
    static const std::string path = [] {
        char buffer[4096];
        const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        if (n <= 0) return std::string();
        std::string exe(buffer, static_cast<size_t>(n));
        static const std::string kGone = " (deleted)";
        struct stat st {};
        if (exe.size() > kGone.size() &&
            exe.compare(exe.size() - kGone.size(), kGone.size(), kGone) == 0 &&
            ::lstat(exe.c_str(), &st) != 0)
            exe.resize(exe.size() - kGone.size());
        return exe;
    }();
    return path;
}

std::string ProgramFolder() {
    static const std::string folder = [] {
        const std::string exe = ExecutablePath();
        if (exe.empty()) return std::string(".");
        size_t slash = exe.rfind('/');
        if (slash == std::string::npos) return std::string(".");
        return slash == 0 ? std::string("/") : exe.substr(0, slash);
    }();
    return folder;
}

namespace {

struct DriveDDefault {
    std::mutex lock;
    std::string folder;
};

DriveDDefault &TheDriveDDefault() {
    return Lifelong<DriveDDefault>();
}

} // namespace

void SetDriveDDefault(const std::string &folder) {
    DriveDDefault &d = TheDriveDDefault();
    std::lock_guard<std::mutex> guard(d.lock);
    d.folder = folder;
}

std::string DriveDFolder() {
    const char *env = std::getenv("ZIRA_DRIVE_D");
    std::string folder;
    if (env && *env) {
        folder = env;
    } else {
        DriveDDefault &d = TheDriveDDefault();
        std::lock_guard<std::mutex> guard(d.lock);
        folder = d.folder.empty() ? ProgramFolder() + "/D" : d.folder;
    }
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string ResolvePath(const char *winPath) {
    if (!winPath || !*winPath) return std::string();
    std::string path(winPath);

    // Drive D: stands for the drive-D folder, which exists as drive D always does.
    std::string base;
    size_t at = 0;
    if (path.size() >= 2 && (path[0] == 'D' || path[0] == 'd') && path[1] == ':') {
        base = DriveDFolder();
        MakeFolders(base);
        at = 2;
    } else if (IsSeparator(path[0])) {
        base = "/";
        at = 1;
    }

    // Components, with `\` and `/` alike and repeated separators collapsed.
    std::vector<std::string> parts;
    size_t start = at;
    for (size_t i = at; i <= path.size(); ++i) {
        if (i == path.size() || IsSeparator(path[i])) {
            if (i > start) parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    bool trailing = path.size() > at && IsSeparator(path.back());

    // The common case: the path exists as written.
    std::string out = base;
    for (const std::string &part : parts) {
        if (!out.empty() && out.back() != '/') out += '/';
        out += part;
    }
    if (trailing && !out.empty() && out.back() != '/') out += '/';
    if (Exists(out)) return out;

    out = base;
    bool walking = true; // false once a component does not exist: nothing below it can
    for (const std::string &part : parts) {
        std::string prefix = out;
        if (!out.empty() && out.back() != '/') out += '/';
        std::string candidate = out + part;
        if (walking && part != "." && part != ".." && !Exists(candidate)) {
            std::string match = MatchInFolder(prefix, part);
            if (match.empty()) {
                walking = false;
            } else {
                candidate = out + match;
            }
        }
        out = std::move(candidate);
    }
    if (trailing && !out.empty() && out.back() != '/') out += '/';
    return out;
}

} // namespace plat

namespace {

// Copies text into buffer as the original platform's path queries do: the length without the
// NUL on success; when it does not fit, the size needed with the NUL and nothing copied.
DWORD CopyOut(const std::string &text, DWORD size, LPTSTR buffer) {
    if (!buffer || text.size() + 1 > size) return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

bool IsSep(char c) {
    return c == '/' || c == '\\';
}

} // namespace

DWORD GetModuleFileName(HMODULE module, LPTSTR fileName, DWORD size) {
    std::string path = plat::ModulePath(module);
    if (path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (!fileName || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (path.size() + 1 > size) {
        std::memcpy(fileName, path.c_str(), size - 1);
        fileName[size - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(fileName, path.c_str(), path.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
}

DWORD GetTempPath(DWORD bufferLength, LPTSTR buffer) {
    const char *env = std::getenv("TMPDIR");
    std::string folder = (env && *env) ? env : "/tmp";
    if (folder.back() != '/') folder += '/';
    return CopyOut(folder, bufferLength, buffer);
}

DWORD GetCurrentDirectory(DWORD bufferLength, LPTSTR buffer) {
    char *cwd = ::getcwd(nullptr, 0);
    if (!cwd) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    std::string folder(cwd);
    std::free(cwd);
    return CopyOut(folder, bufferLength, buffer);
}

BOOL SetCurrentDirectory(LPCTSTR pathName) {
    std::string path = plat::ResolvePath(pathName);
    if (path.empty() || ::chdir(path.c_str()) != 0) {
        SetLastError(errno == ENOTDIR || errno == ENOENT ? ERROR_PATH_NOT_FOUND
                                                         : ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

BOOL PathFileExists(LPCTSTR path) {
    std::string native = plat::ResolvePath(path);
    return (!native.empty() && ::access(native.c_str(), F_OK) == 0) ? TRUE : FALSE;
}

BOOL PathIsDirectory(LPCTSTR path) {
    std::string native = plat::ResolvePath(path);
    struct stat st;
    return (!native.empty() && ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ? TRUE
                                                                                        : FALSE;
}

BOOL PathAppend(LPTSTR path, LPCTSTR more) {
    if (!path) return FALSE;
    if (!more) more = "";
    while (IsSep(*more))
        ++more;
    size_t length = std::strlen(path);
    if (*more == '\0') return TRUE;
    char separator = std::strchr(path, '\\') ? '\\' : '/';
    bool needSeparator = length > 0 && !IsSep(path[length - 1]);
    size_t total = length + (needSeparator ? 1 : 0) + std::strlen(more);
    if (total + 1 > MAX_PATH) return FALSE;
    if (needSeparator) path[length++] = separator;
    std::memcpy(path + length, more, std::strlen(more) + 1);
    return TRUE;
}

BOOL PathRemoveFileSpec(LPTSTR path) {
    if (!path || !*path) return FALSE;
    size_t length = std::strlen(path);
    size_t last = std::string::npos;
    for (size_t i = 0; i < length; ++i) {
        if (IsSep(path[i])) last = i;
    }
    if (last == std::string::npos) {
        // A drive alone ("D:") stays; a bare name goes.
        if (length == 2 && path[1] == ':') return FALSE;
        path[0] = '\0';
        return TRUE;
    }
    // The root keeps its separator: "/" and "D:\".
    size_t keep = last;
    if (last == 0 || (last == 2 && path[1] == ':')) keep = last + 1;
    if (keep >= length) return FALSE;
    path[keep] = '\0';
    return TRUE;
}
