#include "platform/Module.h"
#include "platform/Path.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestData.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using plat::test::TempFolder;
using plat::test::TestData;

typedef int (*AnswerFn)(int);

// The test module, put into the program folder for one test (the build keeps it in the test-data
// folder) and taken away again.
class ModuleInProgramFolder {
public:
    ModuleInProgramFolder() : m_path(plat::ProgramFolder() + "/PlatTestModule.so") {
        std::filesystem::copy_file(TestData("PlatTestModule.so"), m_path,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    ~ModuleInProgramFolder() {
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
    ModuleInProgramFolder(const ModuleInProgramFolder &) = delete;
    ModuleInProgramFolder &operator=(const ModuleInProgramFolder &) = delete;

private:
    std::string m_path;
};

TEST(Module, LoadsDllNameFromTheProgramFolderIgnoringCase) {
    ModuleInProgramFolder placed;
    HMODULE module = LoadLibrary("plattestmodule.DLL");
    ASSERT_NE(module, nullptr);
    auto answer = reinterpret_cast<AnswerFn>(GetProcAddress(module, "PlatTestAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(20), 41);

    char path[MAX_PATH];
    ASSERT_GT(GetModuleFileName(module, path, MAX_PATH), 0u);
    EXPECT_EQ(std::string(path), plat::ProgramFolder() + "/PlatTestModule.so");
    EXPECT_EQ(GetModuleHandle("PlatTestModule.dll"), module);

    EXPECT_EQ(GetProcAddress(module, "NoSuchEntry"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    EXPECT_TRUE(FreeLibrary(module));
}

TEST(Module, LoadsFromAGivenFolderOnly) {
    ModuleInProgramFolder placed;
    TempFolder dir;
    std::filesystem::copy_file(TestData("PlatTestModule.so"), dir / "Copied.so");
    std::string withFolder = dir.Path() + "\\COPIED.dll";
    HMODULE module = LoadLibraryEx(withFolder.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    ASSERT_NE(module, nullptr);
    EXPECT_NE(GetProcAddress(module, "PlatTestAnswer"), nullptr);
    EXPECT_TRUE(FreeLibrary(module));

    // A folder is searched alone: the program folder's module is not taken instead.
    std::string elsewhere = dir.Path() + "/PlatTestModule.dll";
    EXPECT_EQ(LoadLibrary(elsewhere.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST(Module, FailuresReportModNotFound) {
    TempFolder dir;
    std::string bogus = dir.Write("Bogus.so", "not an ELF file");
    const char *names[] = {"NoSuchModule.dll", "D:\\NoSuch\\qztemp.dll", bogus.c_str(), ""};
    for (const char *name : names) {
        SetLastError(0);
        EXPECT_EQ(LoadLibrary(name), nullptr) << name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND)) << name;
    }
    EXPECT_EQ(GetModuleHandle("NoSuchModule.dll"), nullptr);
    EXPECT_NE(GetModuleHandle(nullptr), nullptr);
}

} // namespace
