#include "dataproc/ModulePaths.h"

namespace tarnix {

namespace {

std::mutex &PathsLock() {
    static std::mutex lock;
    return lock;
}

ModulePaths &Paths() {
    static ModulePaths paths;
    return paths;
}

} // namespace

void SetModuleFolder(const std::string &folder) {
    static const char *const kMaskFiles[4] = {"\\M23.dll", "\\M12.dll", "\\M13.dll", "\\M14.dll"};
    std::lock_guard<std::mutex> guard(PathsLock());
    ModulePaths &paths = Paths();
    for (int i = 0; i < 4; ++i)
        paths.maskFile[i] = folder + kMaskFiles[i];
    paths.qztemp = folder + "\\qztemp.dll";
    paths.medium = folder + "\\Medium\\";
}

ModulePaths GetModulePaths() {
    std::lock_guard<std::mutex> guard(PathsLock());
    return Paths();
}

} // namespace tarnix
