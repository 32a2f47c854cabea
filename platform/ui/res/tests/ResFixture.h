// What the resource tests share: a temporary folder, the compiled test modules, and a clean chain
// after every test.
#pragma once

#include "platform/Module.h"
#include "platform/ui/res/ResourceChain.h"
#include "platform/ui/res/WinRes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace plat::res::test {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zira-res-XXXXXX").string();
        char *made = ::mkdtemp(pattern.data());
        m_path = made ? made : "";
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::string &Path() const { return m_path; }
    std::string Write(const std::string &name, const std::string &content) const {
        std::string path = m_path + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    size_t Count() const {
        std::error_code ec;
        auto it = std::filesystem::directory_iterator(m_path, ec);
        return ec ? 0
                  : static_cast<size_t>(std::distance(it, std::filesystem::directory_iterator()));
    }

private:
    std::string m_path;
};

inline std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Loads the test modules into the chain (main first, then extra) and empties the chain after.
class ChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        main = LoadResourceModule("ResTestModule.dll");
        extra = LoadResourceModule("ResTestExtra.dll");
        ASSERT_NE(main, nullptr);
        ASSERT_NE(extra, nullptr);
    }
    void TearDown() override {
        AfxSetResourceHandle(nullptr);
        if (main) FreeResourceModule(main);
        if (extra) FreeResourceModule(extra);
    }

    // The table the main module exports, as bytes.
    std::vector<BYTE> MainTable() const {
        auto entry =
            reinterpret_cast<ResourceTableEntryFn>(GetProcAddress(main, "ZiraResourceTable"));
        DWORD size = 0;
        const BYTE *table = entry ? entry(&size) : nullptr;
        return table ? std::vector<BYTE>(table, table + size) : std::vector<BYTE>();
    }

    typedef const BYTE *(*ResourceTableEntryFn)(DWORD *size);
    HMODULE main = nullptr;
    HMODULE extra = nullptr;
};

} // namespace plat::res::test
