#include "platform/ui/docview/RecentFileList.h"

#include "platform/Profile.h"
#include "testsupport/TempFolder.h"
#include "platform/ui/docview/Document.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using plat::test::TempFolder;

class RecentFileListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", m_dir.Path().c_str(), 1);
        plat::TheAppProfile().SetRegistryKey("Local AppWizard-Generated Applications");
        plat::TheAppProfile().SetApplicationName("MruTest");
    }
    TempFolder m_dir;
};

std::vector<std::string> Entries(const CRecentFileList &list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetSize(); ++i)
        out.push_back(list[i].GetString());
    return out;
}

TEST_F(RecentFileListTest, NewestFirstWithoutDuplicatesAndOldestDropsOut) {
    CRecentFileList list(ID_FILE_MRU_FILE1, "Recent File List", "File%d", 4);
    for (const char *path : {"/c/a.pcm", "/c/b.pcm", "/c/c.pcm", "/c/d.pcm"})
        list.Add(path);
    list.Add("/C/B.PCM"); // the same file in other letters moves up, it does not repeat
    EXPECT_EQ(Entries(list),
              (std::vector<std::string>{"/C/B.PCM", "/c/d.pcm", "/c/c.pcm", "/c/a.pcm"}));
    list.Add("/c/e.pcm");
    EXPECT_EQ(Entries(list),
              (std::vector<std::string>{"/c/e.pcm", "/C/B.PCM", "/c/d.pcm", "/c/c.pcm"}));
    list.Remove(1);
    EXPECT_EQ(Entries(list), (std::vector<std::string>{"/c/e.pcm", "/c/d.pcm", "/c/c.pcm", ""}));

    CString shown;
    CRecentFileList narrow(ID_FILE_MRU_FILE1, "Recent File List", "File%d", 4, 12);
    narrow.Add("/a/very/long/folder/name/x.pcm");
    ASSERT_TRUE(narrow.GetDisplayName(shown, 0, nullptr, 0));
    EXPECT_EQ(shown, "...\\x.pcm");
    EXPECT_FALSE(narrow.GetDisplayName(shown, 1, nullptr, 0));
}

TEST_F(RecentFileListTest, ListPersistsInTheApplicationProfile) {
    {
        CRecentFileList list(ID_FILE_MRU_FILE1, "Recent File List", "File%d", 4);
        list.Add("/w/one.ifg");
        list.Add("/w/two.ifg");
        list.WriteList();
    }
    plat::AppProfile &profile = plat::TheAppProfile();
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File1", ""), "/w/two.ifg");
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File2", ""), "/w/one.ifg");
    EXPECT_FALSE(profile.GetProfileString("Recent File List", "File3", nullptr).GetLength());

    // A hole left by hand in the profile is closed up on reading.
    profile.WriteProfileString("Recent File List", "File2", nullptr);
    profile.WriteProfileString("Recent File List", "File4", "/w/four.ifg");
    CRecentFileList back(ID_FILE_MRU_FILE1, "Recent File List", "File%d", 4);
    back.ReadList();
    EXPECT_EQ(Entries(back), (std::vector<std::string>{"/w/two.ifg", "/w/four.ifg", "", ""}));
    back.WriteList();
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File2", ""), "/w/four.ifg");
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File4", ""), "");
}

} // namespace
