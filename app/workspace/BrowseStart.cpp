/*
 * Picks the folder a browser starts in: the first non-empty candidate of remembered, hot folder
 * and home that resolves to an existing directory, else "/". The settings overload gathers the
 * three candidates from the application profile, the settings and the HOME variable.
 */
#include "app/workspace/BrowseStart.h"

#include "app/core/AppSettings.h"
#include "platform/Path.h"
#include "platform/ui/WinApp.h"

#include <cstdlib>
#include <filesystem>

namespace zira {

std::string BrowseStartFolder(const std::string &remembered, const std::string &hotFolder,
                              const std::string &home) {
    for (const std::string &candidate : {remembered, hotFolder, home}) {
        if (candidate.empty()) continue;
        const std::string native = plat::ResolvePath(candidate.c_str());
        std::error_code error;
        // The error_code form makes an unreadable or missing path count as not a directory instead
        // of throwing, so the loop moves on to the next candidate.
        if (std::filesystem::is_directory(native, error)) return native;
    }
    return "/";
}

std::string BrowseStartFolder(const AppSettings *settings) {
    std::string remembered, hot;
    if (CWinApp *app = AfxGetApp())
        remembered = app->GetProfileString("PRINTER", "BrowseDir", "").str();
    if (settings) hot = settings->HotFolder().str();
    const char *home = std::getenv("HOME");
    return BrowseStartFolder(remembered, hot, home ? home : "");
}

} // namespace zira
