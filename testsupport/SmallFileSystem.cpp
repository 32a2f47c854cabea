/*
 * Mounts a size-capped tmpfs on a folder inside its own TempFolder and fills it on demand. Fill
 * adds numbered filler files that take all but a chosen amount of room, and Unfill deletes them by
 * number. ScopedEnv saves one environment variable and puts it back.
 */
#include "testsupport/SmallFileSystem.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace plat::test {

// m_folder is declared before m_path, so it already exists when its path is used here.
SmallFileSystem::SmallFileSystem(uint64_t bytes) : m_path(m_folder / "fs") {
    if (mkdir(m_path.c_str(), 0700) != 0) {
        // m_mounted stays false, so Fill fails and the destructor does not unmount.
        m_why = std::strerror(errno);
        return;
    }
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (mount("tmpfs", m_path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        m_why = std::string("mount: ") + std::strerror(errno);
        return;
    }
    m_mounted = true;
}

SmallFileSystem::~SmallFileSystem() {
    // Detached: a file a test left open there must not keep the mount after the test.
    if (m_mounted) umount2(m_path.c_str(), MNT_DETACH);
}

uint64_t SmallFileSystem::FreeBytes() const {
    struct statvfs s {};
    if (statvfs(m_path.c_str(), &s) != 0) return 0;
    return uint64_t(s.f_bavail) * s.f_frsize;
}

bool SmallFileSystem::Fill(uint64_t leftBytes) {
    const uint64_t free = FreeBytes();
    if (!m_mounted || free < leftBytes) return false;
    if (free == leftBytes) return true;
    const std::string file = m_path + "/filler-" + std::to_string(++m_fills);
    const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // Whole pages, as the file system counts its room.
    const uint64_t take = (free - leftBytes) & ~uint64_t(4095);
    // A room smaller than one page takes nothing and still counts as filled.
    const bool taken = take == 0 || posix_fallocate(fd, 0, off_t(take)) == 0;
    close(fd);
    return taken;
}

void SmallFileSystem::Unfill() {
    // Counts m_fills back to zero, so the next Fill reuses the name filler-1.
    for (; m_fills > 0; --m_fills)
        unlink((m_path + "/filler-" + std::to_string(m_fills)).c_str());
}

ScopedEnv::ScopedEnv(const char *name, const std::string &value) : m_name(name) {
    if (const char *old = std::getenv(name)) {
        m_had = true;
        m_old = old;
    }
    setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
    if (m_had)
        setenv(m_name.c_str(), m_old.c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

} // namespace plat::test
