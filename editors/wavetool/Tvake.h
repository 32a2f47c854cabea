// The optional outside module "TVAKE.dll", told when the editor has written a configuration file.
#pragma once

#include <string>

namespace wavetool {

// Loads the module by name, calls its NotifyPrtSever with 3 and frees it again. A missing module
// or entry point is passed over silently. True when the notification was delivered.
bool NotifyTvakeSaved();

// The name the module is loaded by: "TVAKE.dll" unless a test points it elsewhere.
std::string TvakeModuleName();
void SetTvakeModuleName(const std::string &name);

} // namespace wavetool
