/*
 * Builds paths into the test-data folder from the running program's own location, read from
 * /proc/self/exe.
 */
#include "testsupport/TestData.h"

#include <filesystem>

namespace plat::test {

std::string TestDataFolder() {
    std::error_code ec;
    // An unreadable link leaves the path empty, which gives the relative "test-data".
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (program.parent_path().parent_path() / "test-data").string();
}

std::string TestData(const std::string &name) {
    return TestDataFolder() + "/" + name;
}

} // namespace plat::test
