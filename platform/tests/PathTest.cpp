#include "platform/File.h"
#include "platform/Module.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

using plat::test::TempFolder;

TEST(Path, MissingExactCaseFallsBackToCaseInsensitiveEntry) {
    TempFolder dir;
    std::string file = dir.Write("Data/Sub/File.TXT", "hello");
    std::string win = dir.Path() + "\\data\\sub\\file.txt";
    EXPECT_EQ(plat::ResolvePath(win.c_str()), file);

    // Opening through the Win32 call finds it the same way.
    HANDLE h = CreateFile(win.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    char buffer[8] = {};
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "hello");
    CloseHandle(h);
}

TEST(Path, ResolvesSeparatorsAndKeepsMissingComponents) {
    TempFolder dir;
    dir.Write("Data/x.bin", "");
    struct {
        std::string in;
        std::string want;
    } cases[] = {
        {dir.Path() + "\\\\DATA//New\\Name.Txt", dir / "Data/New/Name.Txt"},
        {dir.Path() + "/data/", dir / "Data/"},
        {dir.Path() + "/data/./X.BIN", dir / "Data/./x.bin"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(plat::ResolvePath(c.in.c_str()), c.want) << c.in;
}

TEST(Path, DriveDMapsToItsFolderWhichIsCreated) {
    const char *given = std::getenv("ZIRA_DRIVE_D"); // the test command's, kept for the others
    const std::string before = given ? given : "";
    TempFolder dir;
    std::string drive = dir / "driveD";
    ::setenv("ZIRA_DRIVE_D", drive.c_str(), 1);
    EXPECT_EQ(plat::DriveDFolder(), drive);
    EXPECT_EQ(plat::ResolvePath("D:\\trace\\log.txt"), drive + "/trace/log.txt");
    EXPECT_TRUE(PathIsDirectory(drive.c_str()));
    EXPECT_EQ(plat::ResolvePath("d:\\"), drive + "/");

    ::unsetenv("ZIRA_DRIVE_D");
    EXPECT_EQ(plat::DriveDFolder(), plat::ProgramFolder() + "/D");
    if (given) ::setenv("ZIRA_DRIVE_D", before.c_str(), 1);
}

TEST(Path, ModuleFileNameIsTheExecutableInTheProgramFolder) {
    char path[MAX_PATH];
    DWORD n = GetModuleFileName(nullptr, path, MAX_PATH);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(std::strlen(path), n);
    std::string exe(path);
    EXPECT_EQ(exe.substr(0, exe.rfind('/')), plat::ProgramFolder());
    EXPECT_NE(exe.find("platform_tests"), std::string::npos);

    char small[5];
    EXPECT_EQ(GetModuleFileName(nullptr, small, sizeof small), sizeof small);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::strlen(small), 4u);
}

// A program whose file is replaced while it runs (an upgrade, a new build) still knows its name,
// its folder and so its profile: a copy of this test program replaces its own file, then tells
// what it finds.
TEST(Path, AProgramReplacedWhileItRunsKeepsItsNameAndProfile) {
    if (const char *report = std::getenv("ZIRA_REPLACED_PROGRAM_REPORT")) {
        // The copy: its file replaced as an installer replaces it, by a rename over it.
        const std::string self = std::string(std::getenv("ZIRA_REPLACED_PROGRAM"));
        ASSERT_TRUE(std::filesystem::copy_file(self, self + ".new"));
        ASSERT_EQ(0, std::rename((self + ".new").c_str(), self.c_str()));
        plat::AppProfile profile;
        profile.SetRegistryKey("VEK");
        std::FILE *out = std::fopen(report, "w");
        ASSERT_NE(nullptr, out);
        std::fprintf(out, "%s\n%s\n%s\n", plat::ModulePath(nullptr).c_str(),
                     plat::ProgramFolder().c_str(), profile.FilePath().c_str());
        std::fclose(out);
        return;
    }
    TempFolder dir;
    const std::string copy = dir / "replaced_tests";
    std::filesystem::copy_file("/proc/self/exe", copy);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
    const std::string command =
        "ZIRA_REPLACED_PROGRAM='" + copy + "' ZIRA_REPLACED_PROGRAM_REPORT='" + dir.Path() +
        "/report' XDG_CONFIG_HOME='" + dir.Path() + "/config' LD_LIBRARY_PATH='" +
        plat::ProgramFolder() + "' '" + copy +
        "' --gtest_filter=Path.AProgramReplacedWhileItRunsKeepsItsNameAndProfile >/dev/null 2>&1";
    ASSERT_EQ(0, std::system(command.c_str()));
    EXPECT_EQ(copy + "\n" + dir.Path() + "\n" + dir.Path() + "/config/VEK/replaced_tests.ini\n",
              TempFolder::Read(dir / "report"));
}

TEST(Path, BufferQueriesReportTheSizeNeeded) {
    char tiny[2];
    DWORD need = GetTempPath(sizeof tiny, tiny);
    char temp[MAX_PATH];
    DWORD got = GetTempPath(sizeof temp, temp);
    EXPECT_EQ(need, got + 1);
    EXPECT_EQ(temp[got - 1], '/');
    EXPECT_EQ(GetCurrentDirectory(1, tiny), GetCurrentDirectory(MAX_PATH, temp) + 1);
}

TEST(Path, AppendAndRemoveFileSpec) {
    struct {
        const char *path;
        const char *more;
        const char *want;
    } appends[] = {
        {"C:\\a", "b.txt", "C:\\a\\b.txt"},
        {"/a/", "/b", "/a/b"},
        {"", "b", "b"},
        {"/a", "", "/a"},
    };
    for (const auto &c : appends) {
        char buffer[MAX_PATH];
        std::strcpy(buffer, c.path);
        EXPECT_TRUE(PathAppend(buffer, c.more));
        EXPECT_STREQ(buffer, c.want);
    }
    char full[MAX_PATH];
    std::memset(full, 'a', MAX_PATH - 2);
    full[MAX_PATH - 2] = '\0';
    EXPECT_FALSE(PathAppend(full, "b"));
    EXPECT_EQ(std::strlen(full), static_cast<size_t>(MAX_PATH - 2));

    struct {
        const char *path;
        const char *want;
        BOOL result;
    } removes[] = {
        {"D:\\a\\b.txt", "D:\\a", TRUE},
        {"D:\\a", "D:\\", TRUE},
        {"D:\\", "D:\\", FALSE},
        {"/a", "/", TRUE},
        {"/", "/", FALSE},
        {"name", "", TRUE},
        {"a/b/", "a/b", TRUE},
    };
    for (const auto &c : removes) {
        char buffer[MAX_PATH];
        std::strcpy(buffer, c.path);
        EXPECT_EQ(PathRemoveFileSpec(buffer), c.result) << c.path;
        EXPECT_STREQ(buffer, c.want) << c.path;
    }
}

} // namespace
