// The thumbnail list on a real folder: its cells (damaged rasters and other files left out), the
// renderer making the missing previews on the second image source while the list is shown, the
// deletion into "Del/", and the list used while its renderer runs.
#include "app/core/DlgImgQuery.h"
#include "app/core/RipInfoWnd.h"
#include "app/core/tests/CoreTestSupport.h"
#include "app/res/CoreRes.h"
#include "app/res/WorkspaceRes.h"
#include "app/workspace/ImgPreList.h"
#include "app/workspace/ImgVFilterDlg.h"
#include "app/workspace/ListFiles.h"
#include "app/workspace/PicItem.h"
#include "app/workspace/PreviewFile.h"
#include "app/workspace/tests/RasterFixtures.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/display/LayeredWindow.h"
#include "platform/ui/dnd/Clipboard.h"
#include "platform/ui/dnd/DropFiles.h"
#include "platform/ui/dnd/OleDropTarget.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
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
    // Cells made without loading the folder (no renderer), laid out.
    void AddCells(std::initializer_list<const char *> names) {
        for (const char *name : names)
            ASSERT_NE(nullptr, list->AddFile(Raster(name, 64, 32).c_str())) << name;
        list->RecalcLayout();
    }
    std::string SelectedNames() const {
        std::string names;
        for (const auto &cell : list->Cells())
            if (cell->m_selected) names += cell->m_nameKey + " ";
        return names;
    }
    CPoint Centre(const std::string &name) const { return Cell(name)->m_rect.CenterPoint(); }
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

namespace {

// Properties show the cell under the menu point in the information window, kept inside the
// screen; a click or a key moving to another cell shows that cell while the window is up.
TEST_F(ThumbnailList, PropertiesShowTheCellUnderTheMenuPointInsideTheScreen) {
    AddCells({"a.prt", "b.prt", "c.prt", "d.prt", "e.prt"});
    // Nothing under the menu point: no window.
    PostMessage(list->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    list->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(460, 300));
    list->SendMessage(WM_COMMAND, ID_LIST_PROPERTIES);
    EXPECT_EQ(nullptr, list->InfoWindow());

    const int screenW = GetSystemMetrics(SM_CXFULLSCREEN);
    const int screenH = GetSystemMetrics(SM_CYFULLSCREEN);
    const struct {
        const char *what;
        CPoint host;   // where the list's window lies on the screen
        bool left, up; // the window moved left of / above the point
    } cases[] = {
        {"room around", {0, 0}, false, false},
        {"at the right and bottom edges", {screenW - 100, screenH - 100}, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        host.SetWindowPos(nullptr, c.host.x, c.host.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        CPoint menu = Centre("a.prt");
        list->ClientToScreen(&menu);
        // The menu opens on a (selecting it) and is closed; the command comes after it.
        list->DeselectAll();
        PostMessage(list->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
        list->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(menu.x, menu.y));
        plat::ui::test::PumpUntilIdle();
        list->SendMessage(WM_COMMAND, ID_LIST_PROPERTIES);
        ASSERT_NE(nullptr, list->InfoWindow());
        CRipInfoWnd &info = *list->InfoWindow();
        EXPECT_TRUE(info.IsWindowVisible());
        EXPECT_EQ(Cell("a.prt")->m_infoText, info.GetText());
        CRect at;
        info.GetWindowRect(&at);
        EXPECT_EQ(c.left ? menu.x - at.Width() : menu.x, at.left);
        EXPECT_EQ(c.up ? menu.y - at.Height() : menu.y, at.top);
    }
    host.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    CRipInfoWnd &info = *list->InfoWindow();
    info.KillTimer(CRipInfoWnd::kFadeTimer);
    SetLayeredWindowAttributes(info.m_hWnd, 0, 255, LWA_ALPHA);
    plat::ui::test::PumpUntilIdle();
    coretest::Picture(info.m_hWnd, "zira-thumbnail-properties");
    // The window follows the operator's next cell, by the mouse and by the keys.
    coretest::Mouse(list->m_hWnd, WM_LBUTTONDOWN, Centre("b.prt"));
    coretest::Mouse(list->m_hWnd, WM_LBUTTONUP, Centre("b.prt"));
    EXPECT_EQ(Cell("b.prt")->m_infoText, info.GetText());
    list->SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(Cell("c.prt")->m_infoText, info.GetText());
    // Hidden, it stays hidden.
    info.ShowWindow(SW_HIDE);
    list->SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_FALSE(info.IsWindowVisible());
    EXPECT_EQ(Cell("c.prt")->m_infoText, info.GetText());
}

// The query's words, parted by '*' and '?', must appear in a name in their order; the dialog is
// made once and stays open; an empty query lists every file again.
// The file time in a cell's information shows its minutes in two digits.
TEST(ThumbnailInfo, TheFileTimeShowsItsMinutesInTwoDigits) {
    tag_PRT_IMAGE_INFO info{};
    info.xDpi = info.yDpi = 720;
    const SYSTEMTIME written{2026, 12, 3, 16, 9, 1, 0, 0};
    const CString text = zira::CellInfoText("a.prt", info, written);
    EXPECT_NE(-1, text.Find("2026-12-16 9:01")) << text.GetString();
}

TEST_F(ThumbnailList, ImageQueryListsTheNamesHoldingItsWordsInOrder) {
    for (const char *name : {"abc.prt", "cab.prt", "xaxc.prt", "b.prt"})
        Raster(name, 64, 32);
    ASSERT_TRUE(list->LoadFolder(folder.Path().c_str()));
    list->SendMessage(WM_COMMAND, ID_LIST_IMAGE_QUERY);
    CDlgImgQuery *query = list->QueryDialog();
    ASSERT_NE(nullptr, query);
    list->SendMessage(WM_COMMAND, ID_LIST_IMAGE_QUERY);
    EXPECT_EQ(query, list->QueryDialog());
    EXPECT_TRUE(query->IsWindowVisible());
    const struct {
        const char *text, *names;
    } cases[] = {
        {"a*c?", "abc.prt xaxc.prt"},
        {"**c", "abc.prt cab.prt xaxc.prt"},
        {"?", "abc.prt b.prt cab.prt xaxc.prt"},
        {"", "abc.prt b.prt cab.prt xaxc.prt"},
    };
    for (const auto &c : cases) {
        query->SetDlgItemText(IDC_IMGQUERY_TEXT, c.text);
        ASSERT_TRUE(plat::ui::test::Click(query->m_hWnd, IDC_IMGQUERY_APPLY));
        ASSERT_TRUE(list->WaitRenderer(60000));
        std::vector<std::string> names = Names();
        std::sort(names.begin(), names.end());
        std::string shown;
        for (const std::string &name : names)
            shown += (shown.empty() ? "" : " ") + name;
        EXPECT_EQ(c.names, shown) << c.text;
        EXPECT_TRUE(query->IsWindowVisible());
    }
    query->SetDlgItemText(IDC_IMGQUERY_TEXT, "a*c");
    plat::ui::test::PumpUntilIdle();
    coretest::Picture(query->m_hWnd, "zira-thumbnail-query");
}

// The view filter: its controls enabled by the date filter and its kind, the settings written
// only when accepted, and the folder listed again with them, though previews are being made.
TEST_F(ThumbnailList, ViewFilterDialogEnablesByTheDateFilterAndWritesItsSettings) {
    for (const char *name : {"a.prt", "b.prt"})
        Raster(name, 64, 32);
    Write(folder / "a.prt.rtk", 16); // printed once
    zira::ImageSourceHold held(second.lease, nullptr, 0); // the renderer waits: busy throughout
    ASSERT_TRUE(list->LoadFolder(folder.Path().c_str()));
    list->Filter().sortKey = 2;
    const std::string file = fs::path(program.Path()) / "LogFile" / "filter.ini";
    fs::create_directories(fs::path(file).parent_path());

    // The dialog belongs to the list: found by its controls among the top-level windows.
    auto dialog = [] {
        for (HWND w = FindWindow("#32770", nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
            if (IsWindowVisible(w) && GetDlgItem(w, IDC_FLT_DATE)) return w;
        return HWND{};
    };
    auto enabled = [](HWND d) {
        std::string state;
        for (int id : {IDC_FLT_RANGE, IDC_FLT_RECENT, IDC_FLT_START, IDC_FLT_END, IDC_FLT_PERIOD})
            state += IsWindowEnabled(GetDlgItem(d, id)) ? 'e' : '-';
        return state;
    };
    std::vector<std::string> seen;
    auto see = [&](HWND) { seen.push_back(enabled(dialog())); };
    // Cancelled: nothing written, nothing changed.
    coretest::WithDialog({[&](HWND) {
                             see(nullptr);
                             plat::ui::test::Click(dialog(), IDCANCEL);
                         }},
                         [&] { list->SendMessage(WM_COMMAND, ID_LIST_VIEW_FILTER); });
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(2u, list->Cells().size());

    seen.clear();
    // One step: the clicks pump messages, so a later step could run inside an earlier one.
    coretest::WithDialog({[&](HWND) {
                             const HWND d = dialog();
                             see(d);
                             // The range: the kind the settings held.
                             plat::ui::test::Click(d, IDC_FLT_DATE);
                             see(d);
                             plat::ui::test::Click(d, IDC_FLT_RECENT);
                             see(d);
                             coretest::Picture(d, "zira-thumbnail-filter");
                             SendDlgItemMessage(d, IDC_FLT_PERIOD, CB_SETCURSEL, 1, 0);
                             plat::ui::test::Click(d, IDC_FLT_UNPRINTED);
                             plat::ui::test::Click(d, IDOK);
                         }},
                         [&] { list->SendMessage(WM_COMMAND, ID_LIST_VIEW_FILTER); });
    EXPECT_EQ((std::vector<std::string>{"-----", "eeee-", "ee--e"}), seen);
    ASSERT_EQ(60u, fs::file_size(file));
    const zira::ImgViewFilter stored = zira::ReadImgViewFilter(file.c_str());
    EXPECT_EQ(1u, stored.unprintedOnly);
    EXPECT_EQ(1u, stored.dateFilter);
    EXPECT_EQ(1u, stored.dateKind);
    EXPECT_EQ(1u, stored.recentPeriod);
    EXPECT_EQ(2u, stored.sortKey); // the sort fields are kept
    // Listed again at once: the printed file is hidden, the one written within seven days stays.
    EXPECT_EQ(Names(), (std::vector<std::string>{"b.prt"}));
}

// The selected paths go on the clipboard as one file list, marked to be copied by 32826; nothing
// is placed while another holds the clipboard.
TEST_F(ThumbnailList, SelectionGoesToTheClipboardAsAFileList) {
    AddCells({"a.prt", "b.prt", "c.prt"});
    Cell("c.prt")->m_selected = Cell("a.prt")->m_selected = 1;
    const std::vector<std::string> paths = {folder / "a.prt", folder / "c.prt"};
    const UINT effectFormat = RegisterClipboardFormat("Preferred DropEffect");
    auto clipboard = [&](std::vector<std::string> &names, DWORD &effect, DWORD &offset) {
        ASSERT_TRUE(OpenClipboard(nullptr));
        HANDLE drop = GetClipboardData(CF_HDROP);
        names = drop ? plat::ui::DropFileNames(drop) : std::vector<std::string>{};
        offset = drop ? *static_cast<DWORD *>(GlobalLock(drop)) : 0;
        if (drop) GlobalUnlock(drop);
        HANDLE mark = GetClipboardData(effectFormat);
        effect = mark ? *static_cast<DWORD *>(GlobalLock(mark)) : 0;
        if (mark) GlobalUnlock(mark);
        CloseClipboard();
    };
    std::vector<std::string> names;
    DWORD effect = 0, offset = 0;
    list->SendMessage(WM_COMMAND, ID_LIST_COPY_FILES);
    clipboard(names, effect, offset);
    EXPECT_EQ(paths, names);
    EXPECT_EQ(20u, offset);
    EXPECT_EQ(DROPEFFECT_COPY, effect);
    list->SendMessage(WM_COMMAND, ID_LIST_CLIPBOARD_FILES); // the mark goes with the emptying
    clipboard(names, effect, offset);
    EXPECT_EQ(paths, names);
    EXPECT_EQ(0u, effect);

    std::atomic<bool> held{false}, release{false};
    std::thread other([&] {
        OpenClipboard(nullptr);
        EmptyClipboard();
        held = true;
        while (!release)
            std::this_thread::yield();
        CloseClipboard();
    });
    while (!held)
        std::this_thread::yield();
    EXPECT_FALSE(list->CopyToClipboard(true));
    release = true;
    other.join();
    clipboard(names, effect, offset);
    EXPECT_TRUE(names.empty());
}

class Catcher : public COleDropTarget {
public:
    DROPEFFECT OnDragEnter(CWnd *, COleDataObject *, DWORD, CPoint) override {
        return DROPEFFECT_COPY;
    }
    DROPEFFECT OnDragOver(CWnd *, COleDataObject *, DWORD, CPoint) override {
        return DROPEFFECT_COPY;
    }
    BOOL OnDrop(CWnd *, COleDataObject *data, DROPEFFECT, CPoint) override {
        HGLOBAL drop = data->GetGlobalData(CF_HDROP);
        names = plat::ui::DropFileNames(drop);
        offset = *static_cast<DWORD *>(GlobalLock(drop));
        GlobalUnlock(drop);
        size = GlobalSize(drop);
        GlobalFree(drop);
        return TRUE;
    }
    std::vector<std::string> names;
    DWORD offset = 0;
    SIZE_T size = 0;
};

// A press outside the cells draws a band that selects every cell with a corner in it; a press on
// the selection drags it out as a file list of at most 4000 bytes.
TEST_F(ThumbnailList, RubberBandSelectsAndTheSelectionDragsOut) {
    AddCells({"a.prt", "b.prt", "c.prt", "d.prt", "e.prt"}); // a b c d over e
    const HWND hwnd = list->m_hWnd;
    // From (300, 250) up to (100, 60): the lower left corners of b and c lie inside.
    PostMessage(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 150));
    PostMessage(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(100, 60));
    list->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 250));
    EXPECT_EQ("b c ", SelectedNames());
    // A band given up (Esc) selects nothing; Ctrl keeps the selection.
    PostMessage(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, 10));
    PostMessage(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    list->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(300, 250));
    EXPECT_EQ("b c ", SelectedNames());

    CDialog target;
    coretest::MakeHost(target, 100, 100);
    target.SetWindowPos(nullptr, 500, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Catcher catcher;
    ASSERT_TRUE(catcher.Register(&target));
    // Dropped where a copy is taken: the click ends there, the selection stays.
    PostMessage(target.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, 50));
    PostMessage(target.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(50, 50));
    list->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(Centre("c.prt").x, Centre("c.prt").y));
    EXPECT_EQ((std::vector<std::string>{folder / "b.prt", folder / "c.prt"}), catcher.names);
    EXPECT_EQ(21u, catcher.offset);
    EXPECT_EQ(4000u, catcher.size);
    EXPECT_EQ("b c ", SelectedNames());
    // Released on the list itself: no drop, the press is a click on c.
    PostMessage(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(Centre("c.prt").x, Centre("c.prt").y));
    list->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(Centre("c.prt").x, Centre("c.prt").y));
    EXPECT_EQ("c ", SelectedNames());

    // Long names: those that do not fit whole with the list's end are left out; a shorter one
    // after them still goes.
    fs::path deep = folder.Path();
    for (int i = 0; i < 3; ++i)
        deep /= std::string(200, char('p' + i));
    fs::create_directories(deep);
    std::vector<std::string> longNames;
    for (int i = 0; i < 20; ++i) {
        longNames.push_back((deep / ("f" + std::to_string(100 + i) + ".prt")).string());
        ASSERT_TRUE(wstest::WriteRaster(longNames.back(), 64, 32, 4, 2, 720, 720));
        ASSERT_NE(nullptr, list->AddFile(longNames.back().c_str()));
    }
    list->Filter().sortAscending = 0;
    list->SortItems(1); // f119 ... f100, e ... a
    list->RecalcLayout();
    list->DeselectAll();
    for (const auto &cell : list->Cells())
        cell->m_selected = cell->m_nameKey[0] == 'f' || cell->m_nameKey == "e";
    const size_t fit = (4000 - 21 - 1) / (longNames.front().size() + 1);
    ASSERT_LT(fit, 20u);
    std::vector<std::string> expected(longNames.rbegin(), longNames.rbegin() + long(fit));
    expected.push_back(folder / "e.prt");
    PostMessage(target.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(50, 50));
    const CPoint press = list->Cells()[0]->m_rect.CenterPoint();
    list->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
    EXPECT_EQ(expected, catcher.names);
    catcher.Revoke();
    target.DestroyWindow();
}

} // namespace
