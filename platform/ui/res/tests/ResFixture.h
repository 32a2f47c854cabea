// What the resource tests share: the compiled test modules, and a clean chain after every test.
#pragma once

#include "platform/Module.h"
#include "platform/ui/res/ResourceChain.h"
#include "platform/ui/res/WinRes.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace plat::res::test {

using plat::test::TempFolder;
using plat::test::TestData;
using plat::test::TestDataFolder;

inline std::string ReadFile(const std::string &path) {
    return TempFolder::Read(path);
}

// Loads the test modules into the chain (main first, then extra) and empties the chain after.
class ChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        main = LoadResourceModule(TestData("ResTestModule.dll").c_str());
        extra = LoadResourceModule(TestData("ResTestExtra.dll").c_str());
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
