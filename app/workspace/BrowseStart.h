// The folder the browser opens at: the folder it showed last (PRINTER/BrowseDir), else the hot
// folder the RIPs write into, else the user's home. A folder that is not there is passed over, so
// that a start never falls back to the file system's root while one of them exists.
#pragma once

#include <string>

namespace zira {

class AppSettings;

// From the three candidates as given (the hot folder a path of the system, "D:\RIP" as well).
std::string BrowseStartFolder(const std::string &remembered, const std::string &hotFolder,
                              const std::string &home);
// From the profile, the hot folder of settings (null: none) and $HOME.
std::string BrowseStartFolder(const AppSettings *settings);

} // namespace zira
