// Byte files in a temporary folder for the configuration file tests.
#pragma once

#include "testsupport/TempFolder.h"

#include <filesystem>
#include <string>
#include <vector>

namespace editcommon::test {

class ByteFiles : public plat::test::TempFolder {
public:
    std::string File(const std::string &name) const { return *this / name; }

    // Writes the bytes to a file of the folder and returns its path.
    std::string Write(const std::string &name, const std::vector<unsigned char> &bytes) const {
        return TempFolder::Write(name, std::string(bytes.begin(), bytes.end()));
    }

    std::vector<unsigned char> Read(const std::string &name) const {
        const std::string text = TempFolder::Read(File(name));
        return {text.begin(), text.end()};
    }

    bool Exists(const std::string &name) const { return std::filesystem::exists(File(name)); }
};

} // namespace editcommon::test
