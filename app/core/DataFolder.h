// The user's data folder: what ZIRA writes (the machine's parameters and their twin, the ink jet
// table, the print records, the logs, the job history, the usage record) lives there, and the
// program folder is only read, so that an installation the user cannot write to (a program folder
// owned by root under /opt or /usr) loses nothing. The files ZIRA rewrites are shipped in the
// program folder as the machine's first state and copied into the data folder on the first start.
#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <vector>

namespace zira {

// $XDG_DATA_HOME/VEK, else ~/.local/share/VEK; empty without either variable.
ZIRA_EXPORT std::string UserDataFolder();

// The shipped files ZIRA rewrites, by their names in the program folder.
ZIRA_EXPORT const std::vector<std::string> &SeededFiles();

// Makes the data folder and copies into it each seeded file it does not hold yet (a copy of the
// user's is never replaced). The names of what could not be made or copied, each with the reason.
ZIRA_EXPORT std::vector<std::string> SeedDataFolder(const std::string &programFolder,
                                                    const std::string &dataFolder);

} // namespace zira
