// The ink jet volume dialog, its grid and its two list dialogs, and the colour correction dialog:
// the grid's lines and cells, typed values, the list dialogs' rules as the operator meets them,
// Apply reaching the application's table, the print engine and "inkjetctl.dat", and the
// correction grid's reverse storage, row labels and group values.
#include "app/core/InkJetVolFile.h"
#include "app/core/tests/CoreTestSupport.h"
#include "app/res/CoreRes.h"
#include "app/res/SetupInfoRes.h"
#include "app/setup/CalibrationCalls.h"
#include "app/setup/PHClrDialog.h"
#include "app/setup/PhInkJetVolDlg.h"
#include "app/setup/PhInkListDlgs.h"
#include "app/setup/QzInkVolCtrl.h"
#include "app/setup/tests/SetupFixture.h"
#include "platform/MessageBox.h"
#include "platform/ui/TestKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using coretest::WithDialog;

// Two colours of three heads, four channels a head.
tag_PrintHeadOpt &Record() {
    static auto *r = [] {
        auto *record = new tag_PrintHeadOpt{};
        record->colorCount = 2;
        record->groupCount = 3;
        record->splitCount = 4;
        std::strcpy(record->colorName[0], "Cyan");
        std::strcpy(record->colorName[1], "Magenta");
        record->colorRef[0] = RGB(0, 160, 230);
        record->colorRef[1] = RGB(230, 0, 120);
        return record;
    }();
    return *r;
}

std::unique_ptr<tag_InkJetVolTbl> Table() {
    auto t = std::make_unique<tag_InkJetVolTbl>();
    zira::InitInkJetVolTable(*t);
    return t;
}

void Type(HWND dialog, int id, const char *text) {
    SetDlgItemText(dialog, id, text);
}

void Press(HWND dialog, int id) {
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// The texts of the plain boxes shown since the last call.
std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const plat::MessageBoxRecord &r : plat::MessageBoxQueue::Shown())
        texts.push_back(r.text);
    plat::MessageBoxQueue::Clear();
    return texts;
}

TEST(InkVolGrid, AHeadTakesALinePerRangeAndClicksFindTheirHead) {
    auto table = Table();
    table->head[0][1].rangeCount = 5; // colour 0, head G2
    table->head[1][0].rangeCount = 1;
    table->head[1][2].rangeCount = 99; // out of range: held to 32
    CQzInkVolCtrl grid;
    grid.SetData(&Record(), table.get());
    EXPECT_EQ(1, grid.HeadLines(0, 0));
    EXPECT_EQ(5, grid.HeadLines(0, 1));
    EXPECT_EQ(1, grid.HeadLines(1, 0));
    EXPECT_EQ(32, grid.HeadLines(1, 2));
    // The header line, colour 0: 1 + 5 + 1, colour 1: 32 + 1 + 1.
    EXPECT_EQ(1 + 7 + 34, grid.TotalLines());
    EXPECT_EQ(CSize(804, 42 * 30 + 4), grid.GetPreferredSize());

    // Rows run from the last head of a colour to the first.
    const struct {
        CPoint at;
        bool hit;
        int group, head, column;
    } cases[] = {
        {{100, 10}, false, 0, 0, 0},          // the header line
        {{100, 45}, true, 0, 2, 1},           // first line: G3 of colour 0
        {{230, 75}, true, 0, 1, 3},           // G2, ratio column
        {{700, 200}, true, 0, 1, 7},          // still G2: its fifth line
        {{600, 215}, true, 0, 0, 6},          // G1 below it
        {{80, 45}, false, 0, 0, 0},           // on a column edge
        {{310, 246}, true, 1, 2, 4},          // colour 1 begins with its G3
        {{300, 42 * 30 + 5}, false, 0, 0, 0}, // below the last row
    };
    for (const auto &c : cases) {
        int g = -1, h = -1, col = -1;
        EXPECT_EQ(c.hit, grid.HitCell(c.at, &g, &h, &col)) << c.at.x << "," << c.at.y;
        if (c.hit) {
            EXPECT_EQ(c.group, g) << c.at.y;
            EXPECT_EQ(c.head, h) << c.at.y;
            EXPECT_EQ(c.column, col) << c.at.x;
        }
    }
}

TEST(InkListDialogs, DefectiveJetsAsTheOperatorAddsAndDeletesThem) {
    ktx::InkVolHead head{};
    head.defectiveJetCount = 2;
    head.defectiveJet[0] = 40;
    head.defectiveJet[1] = 7; // stored out of order: shown sorted
    plat::MessageBoxQueue::Clear();
    CPhDefectCtrl dialog(2, "Cyan", head);
    INT_PTR result = 0;
    WithDialog({[&](HWND d) {
                   EXPECT_EQ(2, dialog.List().GetItemCount());
                   EXPECT_STREQ("7", dialog.List().GetItemText(0, 1));
                   for (const char *jet : {"12", "0", "40", "3"}) {
                       Type(d, IDC_DEFECT_JET, jet);
                       Press(d, IDC_LIST_ADD);
                   }
                   EXPECT_EQ(
                       (std::vector<std::string>{"Invalid Jet Number", "Exist Same Jet Number"}),
                       Boxes());
                   EXPECT_STREQ("3", dialog.List().GetItemText(0, 1));
                   EXPECT_STREQ("4", dialog.List().GetItemText(3, 0));
                   coretest::Picture(d, "setup_defective_jets");
                   // Rows 0 and 2 (jets 3 and 12) go after the question.
                   dialog.List().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
                   dialog.List().SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
                   plat::MessageBoxQueue::Push(IDYES);
                   Press(d, IDC_LIST_DELETE);
                   PostMessage(d, WM_COMMAND, IDOK, 0);
               }},
               [&] { result = dialog.DoModal(); });
    EXPECT_EQ(IDOK, result);
    ASSERT_EQ(2u, dialog.Head().defectiveJetCount);
    EXPECT_EQ(7u, dialog.Head().defectiveJet[0]);
    EXPECT_EQ(40u, dialog.Head().defectiveJet[1]);

    Boxes();
    // A full list ignores the 33rd.
    ktx::InkVolHead full{};
    full.defectiveJetCount = 32;
    for (UINT32 i = 0; i < 32; ++i)
        full.defectiveJet[i] = i + 1;
    CPhDefectCtrl fullDialog(1, "Cyan", full);
    WithDialog({[&](HWND d) {
                   Type(d, IDC_DEFECT_JET, "100");
                   Press(d, IDC_LIST_ADD);
                   EXPECT_EQ(32, fullDialog.List().GetItemCount());
                   PostMessage(d, WM_COMMAND, IDOK, 0);
               }},
               [&] { fullDialog.DoModal(); });
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(32u, fullDialog.Head().defectiveJetCount);
}

TEST(InkListDialogs, JetRangesAddModifyAndDelete) {
    ktx::InkVolHead head{};
    plat::MessageBoxQueue::Clear();
    CPhInkCtrlDlg dialog(1, "Magenta", head);
    auto add = [](HWND d, const char *first, const char *last, const char *ratio) {
        Type(d, IDC_RANGE_FIRST, first);
        Type(d, IDC_RANGE_LAST, last);
        Type(d, IDC_RANGE_RATIO, ratio);
        Press(d, IDC_LIST_ADD);
    };
    WithDialog({[&](HWND d) {
                   add(d, "1", "1", "0.5"); // first == last: refused by Add
                   add(d, "0", "8", "0.5");
                   EXPECT_EQ((std::vector<std::string>{"Invalid Jet Range", "Invalid Jet Range"}),
                             Boxes());
                   add(d, "1", "64", "0.8");
                   SendDlgItemMessage(d, IDC_RANGE_MODE, CB_SETCURSEL, 2, 0);
                   add(d, "65", "128", "1.25");
                   add(d, "129", "192", "1.0");
                   EXPECT_EQ(3, dialog.List().GetItemCount());
                   EXPECT_STREQ("N", dialog.List().GetItemText(1, 1));
                   EXPECT_STREQ("1.25", dialog.List().GetItemText(1, 4));
                   // A row chosen fills the fields; Modify takes first == last, not first > last.
                   dialog.SelectRange(0);
                   CString first;
                   GetDlgItemText(d, IDC_RANGE_FIRST, first.GetBuffer(16), 16);
                   first.ReleaseBuffer();
                   EXPECT_STREQ("1", first);
                   Type(d, IDC_RANGE_FIRST, "9");
                   Type(d, IDC_RANGE_LAST, "9");
                   Press(d, IDC_RANGE_MODIFY);
                   Type(d, IDC_RANGE_LAST, "3");
                   Press(d, IDC_RANGE_MODIFY);
                   EXPECT_EQ((std::vector<std::string>{"Invalid Jet Range"}), Boxes());
                   coretest::Picture(d, "setup_jet_ranges");
                   dialog.List().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
                   plat::MessageBoxQueue::Push(IDYES);
                   Press(d, IDC_LIST_DELETE);
                   EXPECT_EQ(-1, dialog.Selected());
                   PostMessage(d, WM_COMMAND, IDOK, 0);
               }},
               [&] { dialog.DoModal(); });
    const ktx::InkVolHead &h = dialog.Head();
    ASSERT_EQ(2, h.rangeCount);
    EXPECT_EQ(8, h.range[0].firstNozzle);
    EXPECT_EQ(8, h.range[0].lastNozzle);
    EXPECT_EQ(128, h.range[1].firstNozzle);
    EXPECT_EQ(191, h.range[1].lastNozzle);

    // The 32nd range is not added.
    ktx::InkVolHead many{};
    many.rangeCount = 31;
    CPhInkCtrlDlg full(1, "Magenta", many);
    WithDialog({[&](HWND d) {
                   add(d, "1", "8", "1.0");
                   PostMessage(d, WM_COMMAND, IDOK, 0);
               }},
               [&] { full.DoModal(); });
    EXPECT_EQ(31, full.Head().rangeCount);
}

TEST(ColourCorrection, HeadsAndChannelsStoredInReverseAndRowValuesReachEveryGroup) {
    CQzXChEditCtrl grid;
    grid.SetData(&Record(), 0);
    EXPECT_EQ(CSize(60 * 3, 24 * (1 + 3 * 4)), grid.GetPreferredSize());
    const struct {
        int row;
        int head, channel;
        const char *label;
    } rows[] = {{0, 2, 3, "3-4"}, {3, 2, 0, "3-1"}, {4, 1, 3, "2-4"}, {11, 0, 0, "1-1"}};
    for (const auto &r : rows) {
        int head, channel;
        grid.RowToCell(r.row, &head, &channel);
        EXPECT_EQ(r.head, head) << r.row;
        EXPECT_EQ(r.channel, channel) << r.row;
        EXPECT_STREQ(r.label, grid.RowLabel(r.row)) << r.row;
    }
    grid.SetRowValue(5, 3.9f); // head 2, channel 3 (stored 1, 2): truncated to 3
    for (int g = 0; g < 2; ++g)
        EXPECT_EQ(3, grid.Channel(g, 1, 2)) << g;
    EXPECT_EQ(0, grid.Channel(0, 1, 1));
    // Display heads 1 and 3 of colour 1 (stored 2 and 0), every channel.
    grid.SetGroupHeads(1, 0b101, -4);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(-4, grid.Channel(1, 2, c));
        EXPECT_EQ(-4, grid.Channel(1, 0, c));
        EXPECT_EQ(c == 2 ? 3 : 0, grid.Channel(1, 1, c));
        EXPECT_EQ(0, grid.Channel(0, 0, c));
    }

    grid.SetData(&Record(), 2);
    EXPECT_STREQ("Y3", grid.RowLabel(0));
    EXPECT_STREQ("Y1", grid.RowLabel(2));
    grid.SetRowValue(0, 1.5f);
    EXPECT_FLOAT_EQ(1.5f, grid.HeadY(1, 2));
    tag_PrintHeadOpt single = Record();
    single.groupCount = 1;
    grid.SetData(&single, 1);
    EXPECT_STREQ("1", grid.RowLabel(0));
}

// The dialog the calibration page opens: a typed value, a group's heads set at once, the values
// handed back in stored order.
TEST(ColourCorrection, TheDialogHandsBackWhatWasTypedAndSet) {
    std::vector<float> values;
    int result = 0;
    WithDialog({[&](HWND d) {
                    HWND grid = GetDlgItem(d, IDC_CLR_GRID);
                    // Colour 1's header opens the heads dialog.
                    PostMessage(grid, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 10));
                },
                [&](HWND) {
                    // The heads dialog is owned by the grid: the active window.
                    HWND heads = GetActiveWindow();
                    ASSERT_NE(nullptr, GetDlgItem(heads, IDC_XOFF_VALUE));
                    CheckDlgButton(heads, IDC_XOFF_HEAD_2, BST_UNCHECKED);
                    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(heads, IDC_XOFF_HEAD_4)));
                    Type(heads, IDC_XOFF_VALUE, "6");
                    coretest::Picture(heads, "setup_colour_heads");
                    PostMessage(heads, WM_COMMAND, IDOK, 0);
                },
                [&](HWND d) {
                    HWND grid = GetDlgItem(d, IDC_CLR_GRID);
                    ASSERT_NE(nullptr, grid);
                    // Colour 0, first row (display head 1 = stored head 2).
                    coretest::Mouse(grid, WM_LBUTTONDOWN, CPoint(90, 30));
                    coretest::Mouse(grid, WM_LBUTTONUP, CPoint(90, 30));
                    auto *g = dynamic_cast<CQzXChEditCtrl *>(CWnd::FromHandlePermanent(grid));
                    ASSERT_NE(nullptr, g);
                    ASSERT_TRUE(g->Editing());
                    g->Editor()->SetWindowText("-2");
                    coretest::Picture(d, "setup_colour_correction");
                    PostMessage(d, WM_COMMAND, IDOK, 0);
                }},
               [&] {
                   zira::CalibrationCalls calls;
                   result = calls.RunColorCorrection(nullptr, Record(), 1, values);
               });
    ASSERT_EQ(IDOK, result);
    // [group][head][channel], the head's value in every channel.
    ASSERT_EQ(2u * 3 * 4, values.size());
    auto at = [&](int g, int h, int c) { return values[size_t((g * 3 + h) * 4 + c)]; };
    EXPECT_EQ(-2.0f, at(0, 2, 3));
    EXPECT_EQ(0.0f, at(0, 1, 0));
    EXPECT_EQ(6.0f, at(1, 2, 0));
    EXPECT_EQ(0.0f, at(1, 1, 0));
    EXPECT_EQ(6.0f, at(1, 0, 1));
}

// On the simulated printer: the volume dialog over the main window's place, a value typed into
// the grid and the mask fields, Apply: the application's table, the engine's parameters and the
// stored file hold them; Cancel afterwards changes nothing more.
class InkJetVolDialogOnSim : public zira::test::SetupOnSim {};

TEST_F(InkJetVolDialogOnSim, ApplyReachesTheTableTheEngineAndTheFile) {
    Start();
    if (HasFatalFailure()) return;
    tag_PrintHeadOpt record = Record();
    CPhInkJetVolDlg *dialog = zira::ShowInkJetVolDialog(*app, record, &host);
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(dialog, zira::ShowInkJetVolDialog(*app, record, &host)); // one dialog
    CRect place;
    dialog->GetWindowRect(&place);
    EXPECT_GE(place.Width(), 830);
    CQzInkVolCtrl &grid = dialog->Grid();
    // G3 of colour 0 is the first row: its ratio typed in place.
    coretest::Mouse(grid.GetSafeHwnd(), WM_LBUTTONDOWN, CPoint(250, 45));
    coretest::Mouse(grid.GetSafeHwnd(), WM_LBUTTONUP, CPoint(250, 45));
    ASSERT_TRUE(grid.Editing());
    grid.Editor()->SetWindowText("0.75");
    grid.Table().head[0][2].rangeCount = 1;
    grid.Table().head[0][2].range[0] = {1, 0, 63, 0.5f};
    SetDlgItemText(dialog->GetSafeHwnd(), IDC_INKJET_REPEAT, "4");
    SendDlgItemMessage(dialog->GetSafeHwnd(), IDC_INKJET_MASK, CB_SETCURSEL, 2, 0);
    plat::ui::test::PumpUntilIdle();
    coretest::Picture(dialog->GetSafeHwnd(), "setup_inkjet_volume");
    Press(dialog->GetSafeHwnd(), IDC_INKJET_APPLY);

    EXPECT_FLOAT_EQ(0.75f, app->m_inkJetVolTbl.head[0][2].headFactor);
    EXPECT_EQ(4, app->m_inkJetVolTbl.overJetFactor);
    EXPECT_EQ(2, app->m_inkJetVolTbl.overJetType);
    const tag_PRINT_PARAM *engine = app->m_ktx.GetCurrentParameter();
    ASSERT_NE(nullptr, engine);
    ASSERT_EQ(&app->m_inkJetVolTbl, engine->inkVolTable);
    auto stored = Table();
    ASSERT_TRUE(zira::ReadInkJetVolFile(folder.Path() + "/inkjetctl.dat", *stored));
    EXPECT_FLOAT_EQ(0.75f, stored->head[0][2].headFactor);
    EXPECT_FLOAT_EQ(0.5f, stored->head[0][2].range[0].factor);

    // An edit then Cancel: the application's table keeps the applied values.
    grid.Table().head[0][0].headFactor = 0.1f;
    PostMessage(dialog->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
    plat::ui::test::PumpUntilIdle();
    EXPECT_EQ(nullptr, zira::OpenInkJetVolDialog());
    EXPECT_FLOAT_EQ(1.0f, app->m_inkJetVolTbl.head[0][0].headFactor);
}

} // namespace
