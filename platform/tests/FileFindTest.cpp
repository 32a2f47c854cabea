#include "platform/FileFind.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using plat::test::TempFolder;

TEST(FileFind, WildcardsMatchIgnoringCase) {
    struct {
        const char *pattern;
        const char *name;
        bool match;
    } cases[] = {
        {"*.rdv", "A.RDV", true}, {"*.rdv", "a.rdv.bak", false}, {"*.*", "noext", true},
        {"*.*", ".", true},       {"a?c", "abc", true},          {"a?c", "ac", false},
        {"*", "", true},          {"x*y*z", "xAyBBz", true},     {"x*y*z", "xyzy", false},
        {"abc.*", "abc", true},   {"*.", "abc", false},          {"default", "DEFAULT", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(plat::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(FileFind, FindFirstNextListsMatchesByName) {
    TempFolder dir;
    dir.Write("Rip/b.rdv", "12");
    dir.Write("Rip/A.RDV", "1");
    dir.Write("Rip/c.txt", "");
    dir.Write("Rip/sub.rdv/x", "");

    WIN32_FIND_DATA data;
    std::string pattern = dir.Path() + "\\rip\\*.rdv";
    HANDLE h = FindFirstFile(pattern.c_str(), &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::vector<std::string> names{data.cFileName};
    EXPECT_EQ(data.nFileSizeLow, 1u);
    while (FindNextFile(h, &data))
        names.push_back(data.cFileName);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY); // the last one: sub.rdv
    EXPECT_EQ(names, (std::vector<std::string>{"A.RDV", "b.rdv", "sub.rdv"}));
    EXPECT_TRUE(FindClose(h));

    EXPECT_EQ(FindFirstFile((dir / "Rip/*.none").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(FindFirstFile((dir / "Nope/*.*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST(CFileFind, LastEntryIsStillValidWhenFindNextReturnsFalse) {
    TempFolder dir;
    dir.Write("f/One.ifg", "abc");
    dir.Write("f/two.IFG", "");
    dir.Write("f/Folder/x", "");

    CFileFind find;
    ASSERT_TRUE(find.FindFile((dir.Path() + "/F/*.*").c_str()));
    std::set<std::string> files, paths, folders;
    int dots = 0;
    BOOL more = TRUE;
    while (more) {
        more = find.FindNextFile();
        if (find.IsDots()) {
            ++dots;
            EXPECT_TRUE(find.IsDirectory());
        } else if (find.IsDirectory()) {
            folders.insert(find.GetFileName().GetString());
        } else {
            files.insert(find.GetFileTitle().GetString());
            paths.insert(find.GetFilePath().GetString());
            if (find.GetFileName() == "One.ifg") {
                EXPECT_EQ(find.GetLength(), 3u);
            }
        }
    }
    EXPECT_EQ(dots, 2);
    EXPECT_EQ(files, (std::set<std::string>{"One", "two"}));
    EXPECT_EQ(folders, (std::set<std::string>{"Folder"}));
    EXPECT_EQ(paths.count(dir.Path() + "/F/One.ifg"), 1u); // the root as given
    find.Close();

    CFileFind none;
    EXPECT_FALSE(none.FindFile((dir / "f/*.pcm").c_str()));
    EXPECT_FALSE(none.FindNextFile());
}

} // namespace
