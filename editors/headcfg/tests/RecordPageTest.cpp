// A record page and its grid driven through the mouse and keys: cell editing in both modes, the
// colour assignment, head moves, the quick set and the preview; then a picture of every page
// and dialog, and the real window on a screen.
#include "editors/headcfg/tests/TelqoTestSupport.h"

#include "editors/headcfg/CfgNameDlg.h"
#include "editors/headcfg/GenAdjRipFileDlg.h"
#include "editors/headcfg/HeadMoveDlg.h"
#include "editors/headcfg/PreviewDlg.h"
#include "editors/headcfg/QuickSetDlg.h"
#include "editors/headcfg/TitleClrDlg.h"
#include "editors/headcfg/res/resource.h"
#include "platform/MessageBox.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/ctrl/CommCtrl.h"
#include "testsupport/ui/XvfbServer.h"

#include <chrono>

namespace telqotest {

namespace {

namespace kit = plat::ui::test;

// Fixture for one record page: it picks head type 10 on the form view, adds a config named
// "Carriage", takes its first page and types 4 colours, 2 splits and 2 groups into it. These
// counts are the grid's starting layout for every test below.
class RecordPage : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        Choose(view->m_hWnd, IDC_HEADTYPE, 10); // "Ricoh-G5", 4 rows per head
        view->NewConfig("Carriage");
        page = Page(0);
        ASSERT_NE(page, nullptr);
        TypeInto(page->m_hWnd, IDC_COLORS, "4");
        TypeInto(page->m_hWnd, IDC_SPLITS, "2");
        TypeInto(page->m_hWnd, IDC_GROUPS, "2");
        // The record pointer is taken after the counts are typed. Tests write channels straight
        // into it and read what StoreToRecord writes back.
        record = page->GetRecord();
    }
    CChromaticCtrl &Grid() { return page->m_grid; }
    // Centre of the cell for colour c, group g and split s. With yRow set, it is the group's Y row
    // instead of a split row.
    POINT CellCenter(int c, int g, int s, bool yRow) {
        return Grid().GetCellRect(c, g, s, yRow).CenterPoint();
    }
    // Selecting a tab with SetCurSel sends no TCN_SELCHANGE, so the notification is built and sent
    // to the page by hand. That is what switches the grid between offsets and channels.
    void ShowTab(int tab) {
        page->m_innerTab.SetCurSel(tab);
        NMHDR header{page->m_innerTab.m_hWnd, IDC_INNERTAB, TCN_SELCHANGE};
        page->SendMessage(WM_NOTIFY, IDC_INNERTAB, reinterpret_cast<LPARAM>(&header));
    }
    CPHEditDlg *page = nullptr;
    tag_PrintHeadOpt *record = nullptr;
};

// Grouping adds one label column and moves the colour columns one label width right: 6 columns and
// x = 108 with two groups, 5 and x = 54 with one. Rows are (splits + Y row) per group plus the
// header: (2+1)*2+1 = 7, then (2+1)+1 = 4.
TEST_F(RecordPage, GridLayoutFollowsTheCounts) {
    // Two groups: a group label column; colour columns from x = 108; G labels G1, G2.
    EXPECT_EQ(Grid().Columns(), 4 + 2);
    EXPECT_EQ(Grid().Rows(), (2 + 1) * 2 + 1);
    EXPECT_EQ(Grid().GetCellRect(0, 0, 0, false).left, 108);
    TypeInto(page->m_hWnd, IDC_GROUPS, "1");
    EXPECT_EQ(Grid().Columns(), 5);
    EXPECT_EQ(Grid().Rows(), 4);
    EXPECT_EQ(Grid().GetCellRect(0, 0, 0, false).left, 54);
    // Hit tests: header, Y row and split rows.
    const auto header = Grid().HitTest(CPoint(54 + 60, 5));
    EXPECT_EQ(header.kind, CChromaticCtrl::kHeaderCell);
    EXPECT_EQ(header.color, 1);
    const auto split = Grid().HitTest(CellCenter(2, 0, 1, false));
    EXPECT_EQ(split.kind, CChromaticCtrl::kSplitCell);
    EXPECT_EQ(split.split, 1);
    // Point (10, 30) is in the label column left of the colour cells, which no hit test maps to a
    // cell.
    EXPECT_EQ(Grid().HitTest(CPoint(10, 30)).kind, CChromaticCtrl::kNoCell);
}

TEST_F(RecordPage, CellsAreEditedInPlaceAndApplied) {
    // The modified flag is cleared so that only the edits below can set it.
    doc->SetModifiedFlag(FALSE);
    struct Edit {
        int c, g, s;
        bool yRow;
        const char *text;
    } edits[] = {{0, 0, 0, false, "5"},
                 {1, 0, 0, false, "7.5"},
                 {2, 0, 0, false, "6.25"},
                 {0, 1, 0, true, "1.25"}};
    // Distinct channels so that every cell keeps its own position.
    for (int c = 0; c < 4; ++c)
        for (int g = 0; g < 2; ++g)
            for (int s = 0; s < 2; ++s)
                record->channel[c][g][s] = static_cast<UINT32>(c * 4 + g * 2 + s);
    // Each click on a cell opens the shared cell editor there. The expectations after the loop
    // need every earlier text to have been applied when the next cell was clicked.
    for (const Edit &e : edits) {
        kit::ClickAt(Grid().m_hWnd, CellCenter(e.c, e.g, e.s, e.yRow));
        ASSERT_NE(Grid().GetCellEditor(), nullptr);
        EXPECT_TRUE(Grid().GetCellEditor()->IsWindowVisible());
        kit::TypeText(e.text);
    }
    kit::ClickAt(Grid().m_hWnd, POINT{5, 5}); // outside the cells: commits
    EXPECT_FALSE(Grid().GetCellEditor()->IsWindowVisible());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FLOAT_EQ(Grid().Values().x[1][0][0], 7.5f);
    // Storing turns millimetres into thousandths: 5 → 5000, 7.5 → 7500, 6.25 → 6250.
    ASSERT_TRUE(page->StoreToRecord());
    // Home on the left: word 1 normalised from the smallest (0, the untouched cells).
    EXPECT_EQ(record->xOffset[0][0][0][1], 5000);
    EXPECT_EQ(record->xOffset[1][0][0][1], 7500);
    EXPECT_EQ(record->xOffset[2][0][0][1], 6250);
    EXPECT_EQ(record->xOffset[1][0][0][0], 0); // range 7500 minus 7500
    // The Y cell of group 1, typed as 1.25, is stored as 60.
    EXPECT_EQ(record->yOffset[0][1], 60);

    // Channel mode: a channel typed past the tables is held to 255.
    ShowTab(1);
    // Tab 1 puts the grid in channel mode, where the cells show record->channel rather than
    // offsets.
    EXPECT_EQ(Grid().GetMode(), CChromaticCtrl::kChannels);
    kit::ClickAt(Grid().m_hWnd, CellCenter(3, 1, 1, false));
    kit::TypeText("300");
    // Clicking another cell applies the typed 300, and the channel is read back right away from
    // the record.
    kit::ClickAt(Grid().m_hWnd, CellCenter(3, 0, 0, false));
    EXPECT_EQ(record->channel[3][1][1], 255u);
    ASSERT_TRUE(page->StoreToRecord());
    // StoreToRecord marks the channels in use, so the held value 255 shows up in channelInUse.
    EXPECT_EQ(record->channelInUse[255], 1u);
}

// In offset mode, two Up presses from an untouched cell at 0 give 0.2. In channel mode, one press
// on channel 5 gives 6.
TEST_F(RecordPage, TheCellEditorStepsItsValueWithTheArrowKeys) {
    // Offsets step by 0.1 mm as reals, channels by 1 as integers.
    record->channel[2][0][1] = 5;
    kit::ClickAt(Grid().m_hWnd, CellCenter(2, 0, 1, false));
    CColorEdit *editor = Grid().GetCellEditor();
    ASSERT_NE(editor, nullptr);
    // The grid's editor is the HeadCfg variant of CColorEdit; the ink editor uses its InkCfg
    // variant.
    EXPECT_EQ(editor->Variant(), editctrl::ColorEditVariant::HeadCfg);
    kit::PressKey(VK_UP);
    kit::PressKey(VK_UP);
    kit::ClickAt(Grid().m_hWnd, POINT{5, 5});
    EXPECT_FLOAT_EQ(Grid().Values().x[2][0][1], 0.2f);
    ShowTab(1);
    kit::ClickAt(Grid().m_hWnd, CellCenter(2, 0, 1, false));
    kit::PressKey(VK_UP);
    kit::ClickAt(Grid().m_hWnd, POINT{5, 5});
    EXPECT_EQ(record->channel[2][0][1], 6u);
}

// A click on a colour header opens the colour dialog. WithDialog's step fills it in (kind white, a
// name, data index 7) and presses OK. Kind white also sets colorRef to white, and the stored name
// keeps only its first 15 characters, as the expectation shows.
TEST_F(RecordPage, HeaderClickAssignsTheColour) {
    WithDialog({[](HWND d) {
                   CheckRadioButton(d, IDC_KIND_COLOR, IDC_KIND_VARNISH, IDC_KIND_WHITE);
                   SetDlgItemText(d, IDC_COLORNAME, "White ink with a long name");
                   SendDlgItemMessage(d, IDC_DATAINDEX, CB_SETCURSEL, 7, 0);
                   SendMessage(d, WM_COMMAND, IDOK, 0);
               }},
               [&] {
                   // With two groups, colour columns start at 108; x = 108 + 54 + 10 at y = 10
                   // falls on the header of colour 1.
                   kit::ClickAt(Grid().m_hWnd, POINT{108 + 54 + 10, 10});
               });
    EXPECT_EQ(record->colorKind[1], headcfg::kKindWhite);
    EXPECT_EQ(record->colorRef[1], RGB(255, 255, 255));
    EXPECT_EQ(record->dataIndex[1], 7);
    EXPECT_STREQ(record->colorName[1], "White ink with ");
    EXPECT_TRUE(doc->IsModified());
}

// Channels 8..11 in rows of 4 are head 2, so the dialog proposes "2". Entering head 5 moves every
// colour to 5*4 + c, which is 20..23. The offset 1.5 goes to the same cells.
TEST_F(RecordPage, RightClickMovesAWholeHead) {
    for (int c = 0; c < 4; ++c)
        record->channel[c][0][0] = static_cast<UINT32>(8 + c); // head 2 of 4 rows
    std::string proposed;
    WithDialog({[&](HWND d) {
                   proposed = TextOf(d, IDC_MOVE_HEAD);
                   SetDlgItemText(d, IDC_MOVE_HEAD, "5");
                   SetDlgItemText(d, IDC_MOVE_OFFSET, "1.5");
                   SendMessage(d, WM_COMMAND, IDOK, 0);
               }},
               [&] {
                   const POINT at = CellCenter(1, 0, 0, false);
                   // The right button-down is sent straight to the grid with the cell's client
                   // coordinates rather than clicked through the kit.
                   SendMessage(Grid().m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
               });
    EXPECT_EQ(proposed, "2");
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(record->channel[c][0][0], static_cast<UINT32>(20 + c));
        EXPECT_FLOAT_EQ(Grid().Values().x[c][0][0], 1.5f);
    }
}

// With one group, the quick set dialog proposes 2 per head and leaves order 5 disabled. A spacing
// of 50 then gives the record the fixed layout checked below, and the page records that a quick
// set was applied.
TEST_F(RecordPage, QuickSetLaysTheRecordOut) {
    TypeInto(page->m_hWnd, IDC_GROUPS, "1");
    WithDialog({[](HWND d) {
                   EXPECT_EQ(TextOf(d, IDC_QS_PERHEAD), "2"); // 4 rows / 2 splits
                   EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_QS_ORDER5)));
                   SetDlgItemText(d, IDC_QS_SPACING, "50");
                   SendMessage(d, WM_COMMAND, IDOK, 0);
               }},
               [&] { page->OnShortSet(); });
    EXPECT_EQ(page->m_quickSetMark, 1);
    EXPECT_EQ(TextOf(page->m_hWnd, IDC_SPLITS), "2");
    EXPECT_EQ(record->channel[2][0][1], 6u);
    EXPECT_EQ(record->xOffset[0][0][0][1], 12360);
    EXPECT_EQ(record->yOffset[1][0], 24);
    EXPECT_FLOAT_EQ(Grid().Values().x[3][0][1], 61.81f);
}

// Counts the non-white pixels DrawHeads puts on a white 200×200 bitmap. A red first colour with a
// large offset makes any drawn head visible, so a zero count means nothing was drawn.
TEST_F(RecordPage, PreviewDrawsNothingUntilTheHeadDpiIsSet) {
    record->xOffset[0][0][0][1] = 20000;
    record->colorRef[0] = RGB(255, 0, 0);
    auto count = [&](float dpi) {
        CPreviewDlg preview(*record, headcfg::GridCounts{1, 1, 1}, 128, dpi, false);
        HDC dc = CreateCompatibleDC(nullptr);
        // A 32-bit bitmap selected into a memory DC gives GetPixel exact colours to compare with
        // white.
        HBITMAP bitmap = CreateBitmap(200, 200, 1, 32, nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        RECT all{0, 0, 200, 200};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        preview.DrawHeads(CDC::FromHandle(dc), CRect(0, 0, 200, 200));
        int drawn = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                drawn += GetPixel(dc, x, y) != RGB(255, 255, 255);
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        return drawn;
    };
    EXPECT_EQ(count(0.0f), 0); // a new record: no dpi, no picture (and no division by 0)
    EXPECT_GT(count(600.0f), 0);
}

TEST_F(RecordPage, EveryPageAndDialogIsPictured) {
    // The page's fields first (storing applies the grid too), then the layout it shows.
    ASSERT_TRUE(page->StoreToRecord());
    for (int c = 0; c < 4; ++c)
        for (int g = 0; g < 2; ++g)
            for (int s = 0; s < 2; ++s) {
                record->channel[c][g][s] = static_cast<UINT32>(c * 4 + g * 2 + s);
                // Offsets are spread by colour, split and group so that heads stand apart in the
                // picture. For example, c = 1, s = 1, g = 1 gives 40000 + 12000 + 5000 = 57000.
                record->xOffset[c][g][s][1] = 40000 * c + 12000 * s + 5000 * g;
            }
    // Reloading the page from the record puts the new layout into the grid before it is pictured.
    page->LoadFromRecord(record);
    kit::PumpUntilIdle();
    Picture(frame->m_hWnd, "telqo-offsets");
    ShowTab(1);
    kit::PumpUntilIdle();
    Picture(frame->m_hWnd, "telqo-channels");

    // Each dialog is created modeless, shown, pumped until idle, pictured and destroyed. No modal
    // loop has to be driven for a picture.
    auto modeless = [&](CDialog &dialog, UINT id, const char *name) {
        ASSERT_TRUE(dialog.Create(id, frame));
        dialog.ShowWindow(SW_SHOW);
        kit::PumpUntilIdle();
        Picture(dialog.m_hWnd, name);
        dialog.DestroyWindow();
    };
    std::vector<std::string> names = {"C", "M", "Y", "K"};
    CQuickSetDlg quick(names, page->ProposeQuickSet());
    modeless(quick, IDD_QUICKSET, "telqo-quickset");
    // A non-zero head dpi and Y offsets for three groups give the preview something to draw. With
    // dpi 0 it draws nothing.
    record->headDpi = 300;
    record->yOffset[0][1] = record->yOffset[1][1] = record->yOffset[2][1] = 96 * 48;
    CPreviewDlg preview(*record, headcfg::GridCounts{4, 2, 2}, 96, 300, false);
    modeless(preview, IDD_PREVIEW, "telqo-preview");
    CTitleClrDlg colour(*record, 0);
    modeless(colour, IDD_TITLECLR, "telqo-colour");
    CHeadMoveDlg move(2);
    modeless(move, IDD_SPHSET, "telqo-headmove");
    CCfgNameDlg name("Config-1");
    modeless(name, IDD_CFGNAME, "telqo-name");
    CDialog about(IDD_ABOUTBOX);
    modeless(about, IDD_ABOUTBOX, "telqo-about");
    CGenAdjRipFileDlg charts;
    charts.m_headTypeName = "Ricoh-G5";
    charts.m_headDpi = 600;
    charts.m_calibrationDpi = 720;
    modeless(charts, IDD_GENADJ, "telqo-charts");
}

using EditorOnScreen = EditorTest;

// Runs the real frame on an Xvfb display. The test is skipped where Xvfb is missing and fails when
// the display or the window does not come up (id 0).
TEST_F(EditorOnScreen, TheMainWindowShowsAndTakesAClick) {
    if (!kit::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    editortest::ScreenSession screen;
    ASSERT_TRUE(screen.Started()) << "Xvfb or the display did not start";
    const uint32_t id = editortest::ShowOnScreen(frame->m_hWnd);
    ASSERT_NE(id, 0u) << "the editor did not reach the screen";
    // "Clean Valid", clicked where the screen shows it, is an edit of the document.
    HWND box = GetDlgItem(view->m_hWnd, IDC_OPT8);
    RECT boxRect;
    GetWindowRect(box, &boxRect);
    doc->SetModifiedFlag(FALSE);
    // A bound only, counted from the click: a loaded machine may take long to start the screen.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The click lands 6 pixels into the check box at half its height, which is where the box
    // itself is drawn.
    kit::PushClick(id, frame->m_hWnd, box, {6, (boxRect.bottom - boxRect.top) / 2});
    // The document becoming modified is the sign that the click reached the check box; waiting
    // stops at the deadline.
    EXPECT_TRUE(editortest::PumpUntil([&] { return doc->IsModified() != FALSE; }, deadline));
    EXPECT_EQ(IsDlgButtonChecked(view->m_hWnd, IDC_OPT8), BST_CHECKED);
    // The frame is hidden again so later tests start without it on screen.
    frame->ShowWindow(SW_HIDE);
}

} // namespace

} // namespace telqotest
