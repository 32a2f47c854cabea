// The paths the module set-up builds from the program folder, shared by every processor of the
// process: the four mask data files, the grey-to-1-bit module and the media folder.
#pragma once

#include <mutex>
#include <string>

namespace tarnix {

struct ModulePaths {
    std::string maskFile[4]; // "\M23.dll", "\M12.dll", "\M13.dll", "\M14.dll"
    std::string qztemp;      // "\qztemp.dll"
    std::string medium;      // "\Medium\"
};

// Builds the paths for a program folder.
void SetModuleFolder(const std::string &folder);
// A copy of the current paths.
ModulePaths GetModulePaths();

} // namespace tarnix
