/*
 * Finds the per-user data folder from the environment and fills it with the shipped files copied
 * from the program folder. SeededFiles names the files, and SeedDataFolder walks that list.
 * SeedDataFolder does not stop at the first problem: it collects each failure as text, so one
 * unreadable file does not stop the others from being copied.
 */
#include "app/core/DataFolder.h"

#include "app/core/ZIRAApp.h"
#include "platform/AtomicFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace zira {

// An empty XDG_DATA_HOME counts as unset, and so does an empty HOME. For example, HOME=/home/u
// with no XDG_DATA_HOME gives /home/u/.local/share/ followed by kProfileKey.
std::string UserDataFolder() {
    std::string base;
    if (const char *data = std::getenv("XDG_DATA_HOME"); data && *data)
        base = data;
    else if (const char *home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    else
        return {};
    return base + "/" + kProfileKey;
}

const std::vector<std::string> &SeededFiles() {
    static const std::vector<std::string> files = {"sysparam.cfg", "sysparam.cfg.dat",
                                                   "inkjetctl.dat"};
    return files;
}

std::vector<std::string> SeedDataFolder(const std::string &programFolder,
                                        const std::string &dataFolder) {
    std::vector<std::string> failed;
    std::error_code error;
    // Both calls report through `error` instead of throwing. An existing folder is no failure, so
    // the is_directory test decides. A path that exists as a file ends up reported as "not a
    // folder".
    std::filesystem::create_directories(dataFolder, error);
    if (!std::filesystem::is_directory(dataFolder, error)) {
        failed.push_back(dataFolder + " (" +
                         (error ? error.message() : std::string("not a folder")) + ")");
        return failed;
    }
    for (const std::string &name : SeededFiles()) {
        const std::string to = dataFolder + "/" + name;
        const std::string from = programFolder + "/" + name;
        // An existing target is kept, so the user's copy survives. A source that is missing from
        // the program folder is skipped without a report.
        if (std::filesystem::exists(to, error) || !std::filesystem::exists(from, error)) continue;
        // A file that cannot be opened leaves the stream failed but not at end-of-file, so it is
        // reported as unreadable rather than copied empty.
        std::ifstream in(from, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        // Written whole or not at all: a start that dies midway seeds again next time.
        if (!in.good() && !in.eof())
            failed.push_back(from + " (cannot be read)");
        else if (!plat::WriteFileAtomically(to.c_str(), bytes.data(), bytes.size()))
            failed.push_back(to + " (cannot be written)");
    }
    // This is empty when every seeded file was already present, had no source, or was copied.
    return failed;
}

} // namespace zira
