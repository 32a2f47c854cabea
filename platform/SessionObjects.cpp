/*
 * Finds the user's private session folder and maps an object name to a file inside it, checking
 * the file name's length before the folder is made or vetted.
 */
#include "platform/SessionObjects.h"

#include "platform/Sync.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace plat {

namespace {

// lstat refuses a symbolic link in place of the folder; the owner must be this user, with no group
// or other permission bits set.
bool IsPrivateFolder(const std::string &path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
           (st.st_mode & 077) == 0;
}

} // namespace

bool SessionFolder(std::string *out) {
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder;
    struct stat st {};
    if (runtime && *runtime == '/' && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode))
        folder = std::string(runtime) + "/zira";
    else
        folder = "/tmp/zira-" + std::to_string(getuid());
    // mkdir on an existing folder (EEXIST) changes nothing about it, so the private check alone
    // decides whether it is used.
    if ((mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) || !IsPrivateFolder(folder)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    *out = folder;
    return true;
}

bool SessionObjectPath(const char *name, const char *suffix, std::string *path) {
    const char *prefix = std::getenv("ZIRA_SHM_PREFIX");
    const std::string file =
        EncodeObjectName((std::string(prefix ? prefix : "") + name).c_str()) + suffix;
    if (file.size() > NAME_MAX) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    std::string folder;
    if (!SessionFolder(&folder)) return false;
    *path = folder + "/" + file;
    return true;
}

} // namespace plat
