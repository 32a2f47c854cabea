/*
 * Keeps a replaceable module name in a function-local static. Each notification loads that module,
 * calls its NotifyPrtSever with the saved code, then frees it.
 */
#include "editors/wavetool/Tvake.h"

#include "platform/Module.h"

namespace wavetool {

namespace {

constexpr int kSaved = 3;

std::string &ModuleName() {
    static std::string name = "TVAKE.dll";
    return name;
}

} // namespace

std::string TvakeModuleName() {
    return ModuleName();
}

void SetTvakeModuleName(const std::string &name) {
    ModuleName() = name;
}

bool NotifyTvakeSaved() {
    HMODULE module = LoadLibrary(ModuleName().c_str());
    if (!module) return false;
    typedef int (*Notify)(int);
    const auto notify = reinterpret_cast<Notify>(GetProcAddress(module, "NotifyPrtSever"));
    if (notify) notify(kSaved);
    FreeLibrary(module);
    // A missing module or entry gives false without a message.
    return notify != nullptr;
}

} // namespace wavetool
