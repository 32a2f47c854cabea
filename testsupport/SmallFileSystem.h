// A small file system of the test's own, for what a full disk does to a program: a tmpfs of a
// given size mounted on a folder inside a TempFolder, unmounted at the end. Mounting needs the
// right to (root, or CAP_SYS_ADMIN); where it is missing Mounted() is false and the test takes
// another way to the same failure, or skips.
#pragma once

#include "testsupport/TempFolder.h"

#include <cstdint>
#include <string>

namespace plat::test {

class SmallFileSystem {
public:
    explicit SmallFileSystem(uint64_t bytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    bool Mounted() const { return m_mounted; }
    // Why it is not mounted (the mount's error).
    const std::string &Why() const { return m_why; }
    // The folder the file system is mounted on (made private to the user, as a session folder).
    const std::string &Path() const { return m_path; }
    // The bytes still free in it.
    uint64_t FreeBytes() const;
    // Takes all but `leftBytes` of its free room with a file of its own (false when it cannot);
    // Unfill gives the room back.
    bool Fill(uint64_t leftBytes);
    void Unfill();

private:
    TempFolder m_folder;
    std::string m_path;
    std::string m_why;
    bool m_mounted = false;
    int m_fills = 0;
};

// Sets an environment variable for the life of the object, then puts back what it was.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const std::string &value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    std::string m_name;
    std::string m_old;
    bool m_had = false;
};

} // namespace plat::test
