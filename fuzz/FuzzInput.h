// What the harnesses share: readers that take a path get the fuzzer's bytes as a file in a folder
// of this process (made once, removed at exit).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fuzz {

inline const std::string &Folder() {
    struct TempFolder {
        std::string path;
        TempFolder() {
            // In memory where there is such a place: some readers rewrite and sync their files.
            std::error_code ec;
            const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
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

// Writes the bytes to <folder>/<name> and returns the path.
inline std::string WriteInput(const uint8_t *data, size_t size, const std::string &name) {
    std::string path = Folder() + "/" + name;
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    if (size) std::fwrite(data, 1, size, file);
    std::fclose(file);
    return path;
}

} // namespace fuzz
