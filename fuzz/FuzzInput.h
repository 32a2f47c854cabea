// What the harnesses share: readers that take a path get the fuzzer's bytes as a file in a folder
// of this process (made once, removed at exit), inside the folder the fuzz command gives the
// harness (ZIRA_FUZZ_DIR) or else in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <fcntl.h>
#include <unistd.h>

namespace fuzz {

inline const std::string &Folder() {
    struct TempFolder {
        std::string path;
        TempFolder() {
            // In memory where there is such a place: some readers rewrite and sync their files.
            std::error_code ec;
            const char *given = std::getenv("ZIRA_FUZZ_DIR");
            const std::filesystem::path base = given && *given ? std::filesystem::path(given)
                                               : std::filesystem::is_directory("/dev/shm", ec)
                                                   ? std::filesystem::path("/dev/shm")
                                                   : std::filesystem::temp_directory_path();
            path = (base / "zira-fuzz-XXXXXX").string();
            if (!::mkdtemp(path.data())) std::abort();
        }
        ~TempFolder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const TempFolder folder;
    return folder.path;
}

// Writes the bytes to <folder>/<name> and returns the path. Written with one system call: a
// buffered stream would allocate (and the sanitizer fill) its buffer on every run.
inline std::string WriteInput(const uint8_t *data, size_t size, const std::string &name) {
    std::string path = Folder() + "/" + name;
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0) std::abort();
    if (size && ::write(file, data, size) != static_cast<ssize_t>(size)) std::abort();
    ::close(file);
    return path;
}

} // namespace fuzz
