// What the resource tests share: the compiled test modules, a clean chain after every test, and
// resource bytes written by hand.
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

// Template bytes written out by hand, the way the layouts are documented: little-endian words and
// double words, UTF-16 texts with their terminating zero, padding to a double word.
struct Bytes {
    std::vector<BYTE> data;
    Bytes &W(WORD v) {
        data.push_back(static_cast<BYTE>(v));
        data.push_back(static_cast<BYTE>(v >> 8));
        return *this;
    }
    Bytes &D(DWORD v) { return W(static_cast<WORD>(v)).W(static_cast<WORD>(v >> 16)); }
    Bytes &S(const char16_t *text) {
        for (; *text; ++text)
            W(static_cast<WORD>(*text));
        return W(0);
    }
    Bytes &Align() {
        while (data.size() % 4)
            data.push_back(0);
        return *this;
    }
};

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
