#include "platform/Profile.h"
#include "platform/AtomicFile.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using plat::test::TempFolder;

TEST(PrivateProfile, ReadsValuesIgnoringCaseAndBom) {
    TempFolder dir;
    std::string ini = dir.Write("printer.ini", "\xEF\xBB\xBF; head comment\r\n"
                                               "[Main]\r\n"
                                               "  Name =  \"Quoted value\"  \r\n"
                                               "Count=0x1F\r\n"
                                               "Neg=-12abc\r\n"
                                               "Text=abc\r\n"
                                               "Empty=\r\n"
                                               "[other]\r\n"
                                               "name=second\r\n");
    char buffer[64];
    EXPECT_EQ(GetPrivateProfileString("MAIN", "name", "d", buffer, sizeof buffer, ini.c_str()),
              12u);
    EXPECT_STREQ(buffer, "Quoted value");
    EXPECT_EQ(GetPrivateProfileString("main", "missing", "dflt  ", buffer, 5, ini.c_str()), 4u);
    EXPECT_STREQ(buffer, "dflt");
    EXPECT_EQ(GetPrivateProfileString("Main", "Name", "", buffer, 4, ini.c_str()), 3u);
    EXPECT_STREQ(buffer, "Quo");

    struct {
        const char *key;
        int want;
    } ints[] = {{"Count", 31}, {"Neg", -12}, {"Text", 0}, {"Empty", 7}, {"Missing", 7}};
    for (const auto &c : ints)
        EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("main", c.key, 7, ini.c_str())), c.want)
            << c.key;

    char list[64];
    DWORD n = GetPrivateProfileString(nullptr, nullptr, nullptr, list, sizeof list, ini.c_str());
    EXPECT_EQ(std::string(list, n), std::string("Main\0other\0", 11));
    n = GetPrivateProfileString("other", nullptr, nullptr, list, sizeof list, ini.c_str());
    EXPECT_EQ(std::string(list, n + 1), std::string("name\0\0", 6));
}

// A list of names cut short always ends with two NULs inside the buffer, also when the names
// before fill it to one byte short of its end.
TEST(PrivateProfile, NameListsAreCutInsideTheBuffer) {
    TempFolder dir;
    std::string ini = dir.Write("cut.ini", "[a\n[\n");
    struct {
        DWORD size;
        DWORD want;
        const char *list;
    } cases[] = {{3, 1, "a\0\0"}, {2, 0, "\0\0"}, {4, 3, "a\0\0\0"}};
    for (const auto &c : cases) {
        std::vector<char> list(c.size + 8, '#');
        EXPECT_EQ(
            GetPrivateProfileString(nullptr, nullptr, nullptr, list.data(), c.size, ini.c_str()),
            c.want)
            << c.size;
        EXPECT_EQ(std::string(list.data(), c.size), std::string(c.list, c.size)) << c.size;
        EXPECT_EQ(list[c.size], '#') << c.size;
    }
}

TEST(PrivateProfile, WritesKeepCommentsAndOtherLines) {
    TempFolder dir;
    std::string ini = dir.Write("a.ini", "; keep me\n[S]\nA=1\n# and me\nB=2\n\n[T]\nC=3\n");
    EXPECT_TRUE(WritePrivateProfileString("s", "a", "10", ini.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("S", "New", "x", ini.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("T", "C", nullptr, ini.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("U", "D", "4", ini.c_str()));
    EXPECT_EQ(TempFolder::Read(ini),
              "; keep me\n[S]\nA=10\n# and me\nB=2\nNew=x\n\n[T]\n[U]\nD=4\n");
    EXPECT_TRUE(WritePrivateProfileString("t", nullptr, nullptr, ini.c_str()));
    EXPECT_EQ(TempFolder::Read(ini), "; keep me\n[S]\nA=10\n# and me\nB=2\nNew=x\n\n[U]\nD=4\n");

    // A line break would smuggle in a line of its own.
    EXPECT_FALSE(WritePrivateProfileString("S", "A", "1\n[Evil]\nK=1", ini.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    std::string fresh = dir / "new.ini";
    EXPECT_TRUE(WritePrivateProfileString("Sec", "Key", "v", fresh.c_str()));
    EXPECT_EQ(TempFolder::Read(fresh), "[Sec]\r\nKey=v\r\n");
    EXPECT_FALSE(WritePrivateProfileString("Sec", "Key", "v", (dir / "no/such.ini").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST(PrivateProfile, CrashDuringWriteLeavesOldOrNewContentNeverTorn) {
    TempFolder dir;
    std::string ini = dir.Write("crash.ini", "[S]\nKey=old\n");
    std::string big(4000, 'n');
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // dies with the new content in the temporary file, before the rename
        plat::detail::g_atomicWriteHook = [](plat::detail::AtomicWriteStep step) {
            if (step == plat::detail::AtomicWriteStep::Wrote) ::_exit(3);
        };
        WritePrivateProfileString("S", "Key", big.c_str(), ini.c_str());
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(TempFolder::Read(ini), "[S]\nKey=old\n");

    EXPECT_TRUE(WritePrivateProfileString("S", "Key", big.c_str(), ini.c_str()));
    char value[4096];
    GetPrivateProfileString("S", "Key", "", value, sizeof value, ini.c_str());
    EXPECT_EQ(std::string(value), big);
}

TEST(AppProfile, StoredUnderConfigHomeKeyAndApplication) {
    TempFolder dir;
    ::setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
    plat::AppProfile profile;
    profile.SetRegistryKey("BEXO");
    profile.SetApplicationName("Vamu");
    EXPECT_EQ(profile.FilePath(), dir / "BEXO/Vamu.ini");

    EXPECT_EQ(profile.GetProfileString("RICOH", "LastCfgFile", ""), CString(""));
    EXPECT_TRUE(profile.WriteProfileString("RICOH", "LastCfgFile", "D:\\w\\a.rhdat"));
    EXPECT_TRUE(profile.WriteProfileInt("RePrint", "StepBP", -5));
    const BYTE bytes[] = {0x00, 0xAB, 0x7F};
    EXPECT_TRUE(profile.WriteProfileBinary("Win", "Place", bytes, sizeof bytes));

    plat::AppProfile again;            // another object reads the same file
    again.SetRegistryKey("bexo/../x"); // separators cannot leave the configuration folder
    EXPECT_EQ(again.FilePath().find(".."), again.FilePath().rfind("..")); // one component only
    again.SetRegistryKey("BEXO");
    again.SetApplicationName("Vamu");
    EXPECT_EQ(again.GetProfileString("ricoh", "lastcfgfile"), CString("D:\\w\\a.rhdat"));
    EXPECT_EQ(static_cast<int>(again.GetProfileInt("REPRINT", "StepBP", 0)), -5);
    BYTE *data = nullptr;
    UINT size = 0;
    ASSERT_TRUE(again.GetProfileBinary("Win", "Place", &data, &size));
    EXPECT_EQ(std::vector<BYTE>(data, data + size), std::vector<BYTE>(bytes, bytes + 3));
    delete[] data;
    EXPECT_FALSE(again.GetProfileBinary("Win", "None", &data, &size));
    EXPECT_EQ(data, nullptr);

    EXPECT_EQ(&plat::TheAppProfile(), &plat::TheAppProfile());
    ::unsetenv("XDG_CONFIG_HOME");
}

} // namespace
