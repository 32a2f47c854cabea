// Byte files in a temporary folder for the configuration file tests.
#pragma once

#include "editors/common/tests/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace editcommon::test {

class ByteFiles : public TempFolder {
public:
    // Writes the bytes to a file of the folder and returns its path.
    std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) const {
        const std::string path = File(name);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    std::vector<unsigned char> Read(const std::string& name) const {
        std::ifstream in(File(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    bool Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }
};

} // namespace editcommon::test
