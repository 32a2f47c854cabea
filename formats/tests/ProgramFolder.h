// Where the tests find the modules they load: the program folder, the test executable's folder.
#pragma once

#include <filesystem>

namespace editcommon::test {

inline std::filesystem::path ProgramFolderOfTests() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

} // namespace editcommon::test
