// The thumbnail list on a real folder: its cells (damaged rasters and other files left out), the
// renderer making the missing previews on the second image source while the list is shown, the
// deletion into "Del/", and the list used while its renderer runs.
#include "app/core/tests/CoreTestSupport.h"
#include "app/workspace/ImgPreList.h"
#include "app/workspace/PreviewFile.h"
#include "app/workspace/tests/RasterFixtures.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/ui/TestKit.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

class ThumbnailList : public ::testing::Test {
protected:
    void SetUp() override {
        coretest::MakeHost(host, 480, 360);
        list = new CImgPreList; // a view deletes itself with its window
        list->SetImageSources(&first.lease, &second.lease);
        list->SetProgramFolder(program.Path().c_str());
        ASSERT_TRUE(
            list->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 360), &host, 1));
    }
    void TearDown() override { host.DestroyWindow(); }

    std::string Raster(const std::string &name, int width = 1600, int lines = 800) {
        const std::string path = folder / name;
        EXPECT_TRUE(wstest::WriteRaster(path, width, lines, 4, 2, 720, 720,
                                        [](int line, int plane, unsigned char *row, int bytes) {
                                            if (plane == (line / 200) % 4)
                                                std::fill(row, row + bytes, 0x55);
                                        }));
        return path;
    }
    static void Write(const std::string &path, size_t bytes) {
        std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto &cell : list->Cells())
            names.push_back(fs::path(static_cast<const char *>(cell->m_path)).filename());
        return names;
    }
    CPicItem *Cell(const std::string &name) const {
        for (const auto &cell : list->Cells())
            if (fs::path(static_cast<const char *>(cell->m_path)).filename() == name)
                return cell.get();
        return nullptr;
    }

    plat::test::TempFolder folder, program;
    wstest::LeasedSource first, second;
    CDialog host;
    CImgPreList *list = nullptr;
};

TEST_F(ThumbnailList, ShowsTheRastersOfAFolderAndRendersTheirPreviews) {
    for (const char *name : {"c.prt", "a.prt", "b.PRT", "d.prt"})
        Raster(name);
    Write(folder / "a.prt.rtk", 33); // printed twice
    // Stale: a preview older than its raster is made again.
    const std::string stale = Raster("e.prt");
    Write(stale + ".pvw2", 100);
    fs::last_write_time(stale + ".pvw2", fs::last_write_time(stale) - std::chrono::hours(1));
    ASSERT_TRUE(wstest::PatchWord(Raster("zero-dpi.prt"), 4, 0));
    ASSERT_TRUE(wstest::PatchWord(Raster("no-planes.prt"), 28, 0));
    Write(folder / "notes.txt", 10);
    fs::create_directory(folder / "sub.prt");

    list->Filter().sortKey = 1;
    list->Filter().sortAscending = 1;
    ASSERT_TRUE(list->LoadFolder(folder.Path().c_str()));
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.prt", "b.PRT", "c.prt", "d.prt", "e.prt"}));
    EXPECT_EQ(2, Cell("a.prt")->m_printCount);
    EXPECT_TRUE(list->IsBusy());
    ASSERT_TRUE(list->WaitRenderer(60000));
    EXPECT_FALSE(list->IsBusy());
    for (const auto &cell : list->Cells()) {
        SCOPED_TRACE(static_cast<const char *>(cell->m_path));
        EXPECT_FALSE(cell->m_pending);
        EXPECT_FALSE(cell->m_failed);
        ASSERT_NE(nullptr, cell->m_thumbnail);
        BITMAP b{};
        GetObject(cell->m_thumbnail, sizeof b, &b);
        EXPECT_EQ(CSize(91, 45), CSize(b.bmWidth, b.bmHeight)); // 100 x 50 scaled into 91 x 96
    }
    EXPECT_GT(fs::file_size(stale + ".pvw2"), 100u);
    // Five cells on four columns of 111 pixels: two rows, no scrolling.
    EXPECT_EQ(4, list->Columns());
    EXPECT_EQ(CRect(2, 117, 97, 217), Cell("e.prt")->m_rect);
    plat::ui::test::PumpUntilIdle();
    coretest::Picture(list->m_hWnd, "zira-thumbnail-list");

    // Sorting by name descending, and the keys walk the cells.
    list->Filter().sortAscending = 0;
    list->SortItems(1);
    EXPECT_EQ(Names().front(), "e.prt");
    list->MoveSelection(0, 0);
    list->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_TRUE(list->Cells()[4]->m_selected);
    EXPECT_FALSE(list->Cells()[0]->m_selected);
}

TEST_F(ThumbnailList, DeletesIntoDelWithoutReplacingAnEarlierDeletion) {
    for (const char *name : {"a.prt", "b.prt", "c.prt"})
        Raster(name);
    Write(folder / "a.prt.rtk", 16);
    fs::create_directory(folder / "Del");
    Write(fs::path(folder / "Del") / "b.prt", 5); // deleted before
    ASSERT_TRUE(list->LoadFolder(folder.Path().c_str()));
    ASSERT_TRUE(list->WaitRenderer(60000));
    Cell("a.prt")->m_selected = 1;
    Cell("b.prt")->m_selected = 1;
    plat::ui::test::AnswerMessageBoxes({IDCANCEL, IDOK});
    list->DeleteSelected(); // cancelled
    EXPECT_EQ(3u, list->Cells().size());
    list->DeleteSelected();
    EXPECT_EQ(Names(), (std::vector<std::string>{"c.prt"}));
    EXPECT_TRUE(fs::exists(fs::path(folder / "Del") / "a.prt"));
    EXPECT_FALSE(fs::exists(folder / "a.prt"));
    EXPECT_FALSE(fs::exists(folder / "a.prt.pvw2"));
    EXPECT_TRUE(fs::exists(folder / "a.prt.rtk"));
    // The clash: the earlier deletion is kept, the file stays, a message names it.
    EXPECT_EQ(5u, fs::file_size(fs::path(folder / "Del") / "b.prt"));
    EXPECT_TRUE(fs::exists(folder / "b.prt"));
    EXPECT_NE(-1, list->StatusText().Find("b.prt"));
}

// The renderer waits for its turn at the second image source, which the test holds: the list is
// used meanwhile.
TEST_F(ThumbnailList, UsedWhileItsRendererRuns) {
    for (const char *name : {"a.prt", "b.prt"})
        Raster(name);
    fs::create_directory(folder / "other");
    {
        zira::ImageSourceHold held(second.lease, nullptr, 0);
        ASSERT_TRUE(held);
        ASSERT_TRUE(list->LoadFolder(folder.Path().c_str()));
        EXPECT_TRUE(list->IsBusy());
        // Another folder chosen: the renderer stops and the load goes on.
        ASSERT_TRUE(list->LoadFolder((folder / "other").c_str()));
        EXPECT_TRUE(list->Cells().empty());
        ASSERT_TRUE(list->LoadFolder(folder.Path().c_str()));
        EXPECT_TRUE(list->IsBusy());
        list->DestroyWindow(); // stops the renderer and waits for it
        list = nullptr;
    }
    EXPECT_FALSE(fs::exists(folder / "a.prt.pvw2"));

    // A folder removed while its previews are made: the renderer ends, the cells failed.
    list = new CImgPreList;
    list->SetImageSources(&first.lease, &second.lease);
    ASSERT_TRUE(list->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 360), &host, 2));
    {
        zira::ImageSourceHold held(second.lease, nullptr, 0);
        ASSERT_TRUE(list->LoadFolder(folder.Path().c_str()));
        fs::remove_all(folder.Path());
    }
    ASSERT_TRUE(list->WaitRenderer(60000));
    for (const auto &cell : list->Cells())
        EXPECT_TRUE(cell->m_failed);
}

} // namespace

namespace {

// The typed text starts anew 2 s after its first key, however short the pauses between keys.
TEST_F(ThumbnailList, TypeAheadStartsAnewTwoSecondsAfterItsFirstKey) {
    for (const char *name : {"c.prt", "b.prt", "ab.prt"})
        list->AddFile(Raster(name).c_str());
    plat::SteppedClock clock;
    auto selected = [this] {
        std::string names;
        for (const auto &cell : list->Cells())
            if (cell->m_selected) names += cell->m_nameKey;
        return names;
    };
    list->TypeAhead('A');
    EXPECT_EQ("ab", selected());
    Sleep(1500);
    list->TypeAhead('B'); // "AB", not "B"
    EXPECT_EQ("ab", selected());
    Sleep(1000);
    list->TypeAhead('C'); // 2.5 s after the first key: "C" alone
    EXPECT_EQ("c", selected());
}

} // namespace

namespace {

// The context menu's items: greyed by the selection and the renderer, checked by the sort.
TEST_F(ThumbnailList, MenuFollowsTheSelectionTheRendererAndTheSort) {
    for (const char *name : {"a.prt", "b.prt"})
        Raster(name);
    auto state = [this](bool busy) {
        CMenu menu;
        EXPECT_TRUE(list->LoadContextMenu(menu));
        CMenu *popup = menu.GetSubMenu(0);
        list->PrepareMenu(*popup);
        std::string grey;
        for (UINT id : {ID_LIST_PRINT, ID_LIST_ADD_TO_QUEUE, ID_LIST_REFRESH,
                        ID_LIST_RELOAD_PREVIEWS, ID_LIST_DELETE, ID_LIST_PROPERTIES})
            grey += (popup->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) ? 'g' : '-';
        std::string checks;
        for (UINT id : {ID_LIST_SORT_DATE, ID_LIST_SORT_NAME, ID_LIST_SORT_SIZE})
            checks +=
                (popup->GetSubMenu(7)->GetMenuState(id, MF_BYCOMMAND) & MF_CHECKED) ? 'x' : '-';
        checks += (popup->GetSubMenu(8)->GetMenuState(ID_LIST_ASCENDING, MF_BYCOMMAND) & MF_CHECKED)
                      ? 'A'
                      : 'D';
        EXPECT_EQ(busy, list->IsBusy());
        return grey + " " + checks;
    };
    {
        zira::ImageSourceHold held(second.lease, nullptr, 0); // the renderer waits: busy
        ASSERT_TRUE(list->LoadFolder(folder.Path().c_str()));
        // print, add, refresh, reload, delete, properties
        EXPECT_EQ("gggggg x--D", state(true));
        list->Cells()[0]->m_selected = 1;
        EXPECT_EQ("--ggg- x--D", state(true));
        list->StopRendering();
        ASSERT_TRUE(list->WaitRenderer(60000));
    }
    list->Cells()[0]->m_selected = 0;
    EXPECT_EQ("gg-ggg x--D", state(false));
    list->Cells()[0]->m_selected = 1;
    EXPECT_EQ("------ x--D", state(false));
    list->Cells()[1]->m_selected = 1;
    list->Filter().sortAscending = 1;
    list->SortItems(2);
    EXPECT_EQ("-----g --xA", state(false));
}

} // namespace
