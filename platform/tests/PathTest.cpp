#include "platform/File.h"
#include "platform/Path.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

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
