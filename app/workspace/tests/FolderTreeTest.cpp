// The folder tree rooted at a folder the test made: hidden folders and links listed, a folder's
// path found on separator boundaries (exactly, or ignoring case when alone), the remembered folder
// in view when the tree opens, the first fill not loading the list, and the drop highlight
// following only a folder the list accepted.
#include "app/core/tests/CoreTestSupport.h"
#include "app/workspace/BrowseStart.h"
#include "app/workspace/FloderView.h"
#include "app/workspace/ImgPreList.h"
#include "app/workspace/tests/RasterFixtures.h"
#include "platform/ui/TestKit.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class FolderTree : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char *sub : {"RIP", "RIPX", "RIP Jobs/a", ".hidden", "Jobs/b"})
            fs::create_directories(fs::path(Root()) / sub);
        fs::create_directory_symlink(fs::path(Root()) / "RIPX", fs::path(Root()) / "link");
        coretest::MakeHost(host, 640, 400);
        tree = new CFloderView;
        tree->SetRootFolder(Root());
        list = new CImgPreList;
        ASSERT_TRUE(tree->Create(nullptr, "", 0, CRect(0, 0, 300, 400), &host, 1));
        list->SetImageSources(&first.lease, &second.lease);
        ASSERT_TRUE(
            list->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(300, 0, 640, 400), &host, 2));
        tree->SetPreList(list);
    }
    void TearDown() override { host.DestroyWindow(); }

    // The tree's root: a folder of a name of its own (the temporary folder's is made up).
    std::string Root() const { return (fs::path(folder.Path()) / "shop").string(); }
    std::string Path(const std::string &sub) const { return (fs::path(Root()) / sub).string(); }
    std::vector<std::string> Children(const std::string &path) {
        HTREEITEM root = tree->GetTreeCtrl().GetRootItem();
        HTREEITEM item = path == Root() ? root : tree->FindPathItem(root, path);
        std::vector<std::string> names;
        if (item == nullptr) return names;
        tree->GetTreeCtrl().Expand(item, TVE_EXPAND);
        CTreeCtrl &t = tree->GetTreeCtrl();
        for (HTREEITEM c = t.GetChildItem(item); c; c = t.GetNextSiblingItem(c))
            names.push_back(fs::path(tree->ItemPath(c)).filename());
        return names;
    }

    plat::test::TempFolder folder;
    wstest::LeasedSource first, second;
    CDialog host;
    CFloderView *tree = nullptr;
    CImgPreList *list = nullptr;
};

TEST_F(FolderTree, FindsFoldersOnSeparatorBoundaries) {
    ASSERT_TRUE(tree->FillTree());
    EXPECT_FALSE(tree->IsInitialising());
    // Hidden folders and links among the folders; children read as a folder opens.
    EXPECT_EQ(Children(Root()),
              (std::vector<std::string>{".hidden", "Jobs", "RIP", "RIP Jobs", "RIPX", "link"}));
    const struct {
        const char *searched;
        const char *found; // null: not found
    } cases[] = {
        {"RIP", "RIP"},
        {"RIPX", "RIPX"},             // not below "RIP"
        {"RIP Jobs/a", "RIP Jobs/a"}, // not below "RIP" either
        {"rip jobs/A", "RIP Jobs/a"}, // case only, a single candidate at each level
        {"jobs/B/", "Jobs/b"},        // a trailing '/'
        {"RIP/missing", nullptr},     // a folder below one that exists
        {"missing", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.searched);
        HTREEITEM item = tree->FindPathItem(tree->GetTreeCtrl().GetRootItem(), Path(c.searched));
        EXPECT_EQ(c.found ? Path(c.found) : std::string(), tree->ItemPath(item));
    }
    // Two folders differing only in case: a case-only match is refused.
    fs::create_directory(Path("jobs"));
    tree->FillTree();
    EXPECT_EQ(nullptr, tree->FindPathItem(tree->GetTreeCtrl().GetRootItem(), Path("JOBS")));
    EXPECT_NE(nullptr, tree->FindPathItem(tree->GetTreeCtrl().GetRootItem(), Path("Jobs")));
}

// The tree opens at its top, scrolled only as far as the remembered folder (with no application
// profile, the home folder) needs to be in view.
TEST_F(FolderTree, OpensWithTheRememberedFolderInView) {
    for (int i = 0; i < 40; ++i)
        fs::create_directories(Path("Archive " + std::to_string(10 + i) + "/jobs"));
    const char *home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    const struct {
        const char *remembered;
        bool atTop; // the root is the first row shown
    } cases[] = {{"Archive 10/jobs", true}, {"Archive 45/jobs", false}, {"link", false}};
    CTreeCtrl &t = tree->GetTreeCtrl();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.remembered);
        setenv("HOME", Path(c.remembered).c_str(), 1);
        ASSERT_TRUE(tree->FillTree());
        ASSERT_EQ(Path(c.remembered), tree->ItemPath(t.GetSelectedItem()));
        EXPECT_EQ(c.atTop, t.GetFirstVisibleItem() == t.GetRootItem());
        CRect row, client;
        ASSERT_TRUE(t.GetItemRect(t.GetSelectedItem(), &row, FALSE));
        t.GetClientRect(&client);
        EXPECT_GE(row.top, client.top);
        EXPECT_LE(row.bottom, client.bottom);
    }
    if (home)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

// The browser starts at the remembered folder, else the hot folder (a path of the system, on drive
// D as well), else the home; a folder that is not there is passed over, and only when none is
// there does it start at the root.
TEST_F(FolderTree, StartsAtTheRememberedFolderElseTheHotFolderElseTheHome) {
    const char *drive = std::getenv("ZIRA_DRIVE_D");
    const std::string savedDrive = drive ? drive : "";
    setenv("ZIRA_DRIVE_D", Root().c_str(), 1);
    const std::string remembered = Path("Jobs/b"), hot = Path("RIP"), home = Path("RIP Jobs/a"),
                      gone = Path("missing");
    const struct {
        std::string remembered, hot, home, start;
    } cases[] = {
        {remembered, hot, home, remembered},
        {"", hot, home, hot},
        {gone, hot, home, hot},
        {"", "D:\\RIP", home, hot},
        {gone, gone, home, home},
        {"", "", home, home},
        {gone, "", "", "/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.remembered + " | " + c.hot + " | " + c.home);
        EXPECT_EQ(c.start, zira::BrowseStartFolder(c.remembered, c.hot, c.home));
    }
    if (drive)
        setenv("ZIRA_DRIVE_D", savedDrive.c_str(), 1);
    else
        unsetenv("ZIRA_DRIVE_D");
}

TEST_F(FolderTree, HighlightFollowsOnlyAFolderTheListAccepted) {
    ASSERT_TRUE(tree->FillTree());
    // The first fill's selection does not load the list.
    EXPECT_TRUE(list->Folder().IsEmpty());
    CTreeCtrl &t = tree->GetTreeCtrl();
    ASSERT_TRUE(tree->SelectPath(Path("RIP").c_str()));
    EXPECT_EQ(Path("RIP") + "/", static_cast<const char *>(list->Folder()));
    EXPECT_EQ(Path("RIP"), tree->ItemPath(t.GetDropHilightItem()));
    // A list without an image source refuses every folder: the highlight stays.
    list->SetImageSources(nullptr, nullptr);
    ASSERT_TRUE(tree->SelectPath(Path("RIPX").c_str()));
    EXPECT_EQ(Path("RIPX"), tree->ItemPath(tree->MarkedItem()));
    EXPECT_EQ(Path("RIP"), tree->ItemPath(t.GetDropHilightItem()));
    EXPECT_FALSE(tree->SelectPath(Path("missing").c_str()));
    plat::ui::test::PumpUntilIdle();
    coretest::Picture(host.m_hWnd, "zira-folder-tree");
}

} // namespace
