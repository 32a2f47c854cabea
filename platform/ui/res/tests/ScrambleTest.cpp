/*
 * Tests the loading of scrambled language modules. The stored test module unscrambles to the plain
 * build, and LoadScrambledModule loads and registers it without leaving a temporary file. Files
 * that are not scrambled resource modules are refused with an error code. The fixture points
 * TMPDIR at a folder of its own for each test, so counting that folder's files shows whether a
 * load left anything behind.
 */
#include "platform/Scramble.h"
#include "platform/ui/res/ScrambledModule.h"
#include "platform/ui/res/tests/ResFixture.h"

namespace plat::res::test {

class ScrambledModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The previous TMPDIR, or its absence, is kept so that TearDown can restore the
        // environment, unsetting the variable when it had none.
        const char *old = std::getenv("TMPDIR");
        m_oldTmp = old ? old : "";
        m_hadTmp = old != nullptr;
        ::setenv("TMPDIR", m_temp.Path().c_str(), 1);
    }
    void TearDown() override {
        if (m_hadTmp)
            ::setenv("TMPDIR", m_oldTmp.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    TempFolder m_temp; // the temporary folder of the loads
    // Inputs written by the tests live here, apart from m_temp, so they never count as leftovers
    // of a load.
    TempFolder m_files;
    std::string m_oldTmp;
    bool m_hadTmp = false;
};

TEST_F(ScrambledModuleTest, BuildStoresTheModuleScrambled) {
    std::string stored = ReadFile(TestData("ResTestLang.dll"));
    std::string plain = ReadFile(RES_TEST_LANG_MODULE);
    ASSERT_FALSE(plain.empty());
    // Scrambling keeps the length, so the two files can be compared byte for byte once
    // unscrambled.
    ASSERT_EQ(stored.size(), plain.size());
    Unscramble(reinterpret_cast<BYTE *>(stored.data()), stored.size(), 0);
    EXPECT_TRUE(stored == plain);
    // Only the scrambled form lies beside the test programs.
    EXPECT_FALSE(std::filesystem::exists(TestData("ResTestLang.so")));
}

TEST_F(ScrambledModuleTest, LanguageModuleLoadsAndLeavesNoFileBehind) {
    // The way the application names it: its folder and a backslash.
    HMODULE module = LoadScrambledModule((TestDataFolder() + "\\ResTestLang.dll").c_str());
    ASSERT_NE(module, nullptr);
    // The module is loaded, yet nothing remains in the temporary folder right after the load.
    EXPECT_EQ(m_temp.Count(), 0u);
    auto getLanguageId = reinterpret_cast<INT (*)()>(GetProcAddress(module, "GetLanguageID"));
    ASSERT_NE(getLanguageId, nullptr);
    EXPECT_EQ(getLanguageId(), 7);
    AfxSetResourceHandle(module);
    CString text;
    EXPECT_TRUE(LoadStringInto(text, 15));
    EXPECT_EQ(text.str(), "语言十五");
    AfxSetResourceHandle(nullptr);
    // Freeing the module also removes it from the chain.
    EXPECT_TRUE(FreeResourceModule(module));
    EXPECT_FALSE(IsModuleRegistered(module));
}

TEST_F(ScrambledModuleTest, FilesThatAreNotScrambledModulesAreRefused) {
    struct Case {
        const char *what;
        std::string content;
        DWORD error;
    } cases[] = {
        {"the module left unscrambled", ReadFile(RES_TEST_LANG_MODULE), ERROR_MOD_NOT_FOUND},
        {"an empty file", std::string(), ERROR_MOD_NOT_FOUND},
        {"text", std::string("hello, world"), ERROR_MOD_NOT_FOUND},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = m_files.Write("lang.dll", c.content);
        SetLastError(0);
        EXPECT_EQ(LoadScrambledModule(path.c_str()), nullptr);
        // Each malformed file gives ERROR_MOD_NOT_FOUND; a missing file gives ERROR_FILE_NOT_FOUND
        // instead.
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(m_temp.Count(), 0u);
    }
    EXPECT_EQ(LoadScrambledModule((m_files.Path() + "/missing.dll").c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(LoadScrambledModule(nullptr), nullptr);
}

TEST_F(ScrambledModuleTest, ScrambledModuleWithoutResourcesIsRefused) {
    // A real module, but not a resource module: loaded, found without a table, unloaded.
    std::string content = ReadFile(TestData("ResTestPlain.so"));
    ASSERT_FALSE(content.empty());
    // Scrambled like the stored module, so it gets through unscrambling and loading and fails only
    // for lacking a table, with ERROR_PROC_NOT_FOUND.
    Scramble(reinterpret_cast<BYTE *>(content.data()), content.size(), 0);
    std::string path = m_files.Write("other.dll", content);
    EXPECT_EQ(LoadScrambledModule(path.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    EXPECT_EQ(m_temp.Count(), 0u);
}

} // namespace plat::res::test
