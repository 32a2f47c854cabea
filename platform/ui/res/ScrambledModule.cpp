#include "platform/ui/res/ScrambledModule.h"

#include "platform/Module.h"
#include "platform/Path.h"
#include "platform/Scramble.h"
#include "platform/ui/res/ResourceChain.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plat::res {

namespace {

// Larger files are not modules of this system.
constexpr off_t kMaxModuleSize = 256 * 1024 * 1024;

bool ReadAll(const std::string &path, std::vector<BYTE> &data) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxModuleSize;
    if (ok) {
        data.resize(static_cast<size_t>(st.st_size));
        size_t done = 0;
        while (ok && done < data.size()) {
            ssize_t n = ::read(fd, data.data() + done, data.size() - done);
            if (n < 0 && errno == EINTR) continue;
            ok = n > 0;
            if (ok) done += static_cast<size_t>(n);
        }
    }
    ::close(fd);
    return ok;
}

bool WriteAll(int fd, const std::vector<BYTE> &data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

HMODULE LoadScrambledModule(LPCTSTR path) {
    std::vector<BYTE> data;
    if (!path || !ReadAll(ResolvePath(path), data)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    Unscramble(data.data(), data.size(), 0);

    char folder[MAX_PATH];
    DWORD length = GetTempPath(sizeof folder, folder);
    if (length == 0 || length >= sizeof folder) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return nullptr;
    }
    // The name ends in ".so" so that the loader takes it as it stands.
    std::string temp = std::string(folder) + "zira-module-XXXXXX.so";
    int fd = ::mkstemps(temp.data(), 3);
    if (fd < 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    bool written = WriteAll(fd, data);
    written = ::close(fd) == 0 && written;
    HMODULE module = written ? LoadLibrary(temp.c_str()) : nullptr;
    ::unlink(temp.c_str());
    if (!written) {
        SetLastError(ERROR_WRITE_FAULT);
        return nullptr;
    }
    if (!module) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    if (!RegisterModule(module)) {
        DWORD error = GetLastError();
        FreeLibrary(module);
        SetLastError(error);
        return nullptr;
    }
    return module;
}

} // namespace plat::res
