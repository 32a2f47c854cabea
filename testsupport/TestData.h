// The folder of what only the tests load (stand-ins of outside modules, test resource modules):
// the build puts it beside the program folder, so that the program folder holds only what the
// programs use.
#pragma once

#include <string>

namespace plat::test {

// "<build>/test-data" for a test program in "<build>/bin".
std::string TestDataFolder();

// The path of a file in that folder.
std::string TestData(const std::string &name);

} // namespace plat::test
