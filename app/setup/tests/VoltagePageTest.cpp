// The voltage page: the grid's layout of every head type over its channels, its limits and row
// edits, the head serial numbers, the head configuration text check, and Apply on the default
// machine of the simulated printer, whose head drivers take the voltages.
#include "app/res/SetupVoltageRes.h"
#include "app/setup/HeadConfigFile.h"
#include "app/setup/InPlaceEditor.h"
#include "app/setup/TVSetPage.h"
#include "app/setup/VtLayout.h"
#include "app/setup/tests/LabelsOnWhite.h"
#include "app/setup/tests/SetupFixture.h"
#include "editors/common/PrintHeadOpt.h"
#include "platform/MessageBox.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/ctrl/Controls.h"
#include "platform/ui/res/ImageResources.h"
#include "sim/PrintCards.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using zira::VtKind;
using zira::test::SetupOnSim;

namespace {

FLOAT Word(const std::vector<UINT32> &block, int word) {
    FLOAT f;
    std::memcpy(&f, &block[word], 4);
    return f;
}

// A head configuration of `channels` channels 0..channels-1.
std::unique_ptr<tag_PrintHeadOpt> Config(int channels) {
    auto c = std::make_unique<tag_PrintHeadOpt>();
    std::memset(c.get(), 0, sizeof *c);
    c->colorCount = 1;
    c->groupCount = 1;
    c->splitCount = static_cast<UINT32>(channels);
    for (int k = 0; k < channels; ++k)
        c->channel[0][0][k] = static_cast<UINT32>(k);
    return c;
}

// A click on the value cell at a shown column and grid line (below the header), then the text
// typed over the value the editor shows selected.
void TypeIntoCell(CTVPlayCtrl &grid, int shown, int line, const char *text) {
    const CPoint cell((shown + 1) * CTVPlayCtrl::kCellWidth + 40,
                      (line + 1) * CTVPlayCtrl::kCellHeight + 11);
    ASSERT_TRUE(plat::ui::test::ClickAt(grid.m_hWnd, cell));
    plat::ui::test::TypeText(text);
}

class Grid : public ::testing::Test {
protected:
    std::vector<UINT32> block = std::vector<UINT32>(zira::kVoltageBlockWords, 0);
    CTVPlayCtrl grid;
};

} // namespace

// Every head type: the heads its channels make present, the limit into word 3, a load and store
// that changes nothing, and a row edit that reaches every channel of the row in every head.
TEST_F(Grid, EveryHeadTypeLoadsStoresAndEditsItsRows) {
    const auto config = Config(16);
    grid.SetChannelCount(16);
    for (int type = 0; type < zira::kHeadTypes; ++type) {
        std::fill(block.begin(), block.end(), 0);
        for (int c = 0; c < 16; ++c) {
            const FLOAT v = 10.0f + c, t = 30.0f + c;
            std::memcpy(&block[5 + c], &v, 4);
            std::memcpy(&block[2821 + c], &v, 4);
            std::memcpy(&block[2565 + c], &t, 4);
            block[3077 + c] = 1000;
        }
        ASSERT_EQ(1, grid.SetData(type, 0, block.data(), config.get())) << type;
        const int perHead = static_cast<int>(zira::HeadLayout(type, zira::kVtChannels));
        EXPECT_EQ(perHead ? (16 + perHead - 1) / perHead : 0, grid.PresentCount()) << type;
        EXPECT_EQ(zira::VoltageLimit(type), Word(block, 3)) << type;
        for (VtKind kind : {VtKind::Voltage, VtKind::Temperature, VtKind::Pulse}) {
            const int rows = grid.Rows(kind);
            if (rows == 0 || type == 13) continue;
            grid.EditRow(kind, rows - 1, 2.5f);
            grid.StoreValues();
            const std::vector<UINT32> stored = block;
            grid.SetData(type, 0, block.data(), config.get());
            for (int column = 0; column < grid.PresentCount(); ++column)
                EXPECT_EQ(2.5f, grid.Value(column, kind, rows - 1)) << type;
            grid.StoreValues();
            EXPECT_EQ(stored, block) << type; // a second load and store change nothing
        }
    }
    EXPECT_EQ(0, grid.SetData(10, 0, block.data(), nullptr));
}

// Row steps: eight channels in two rows (type 14) give one row to four channels of both sets;
// rows that do not divide over the channels (type 21: three over four) leave no channel out.
TEST_F(Grid, RowsSpreadOverTheirChannels) {
    const auto config = Config(8);
    grid.SetChannelCount(8);
    ASSERT_EQ(1, grid.SetData(14, 0, block.data(), config.get()));
    grid.EditRow(VtKind::Voltage, 1, 12.0f);
    grid.StoreValues();
    for (int c = 4; c < 8; ++c)
        EXPECT_EQ(12.0f, Word(block, 5 + c)) << c;
    EXPECT_EQ(0.0f, Word(block, 5 + 3));
    ASSERT_EQ(1, grid.SetData(21, 0, block.data(), config.get()));
    grid.EditRow(VtKind::Voltage, 2, 14.0f);
    grid.StoreValues();
    EXPECT_EQ(14.0f, Word(block, 5 + 2));
    EXPECT_EQ(14.0f, Word(block, 5 + 3));
    // Type 8: sixteen rows over two channels, none divides by zero.
    ASSERT_EQ(1, grid.SetData(8, 0, block.data(), config.get()));
    grid.EditRow(VtKind::Voltage, 15, 9.0f);
    grid.StoreValues();
    EXPECT_EQ(9.0f, Word(block, 5 + 1));
}

// Limits: a voltage above the type's limit stores the limit; the last pulse row at most 3.0.
TEST_F(Grid, EditsAreCappedAtTheirLimits) {
    const auto config = Config(8);
    grid.SetChannelCount(8);
    ASSERT_EQ(1, grid.SetData(10, 0, block.data(), config.get()));
    grid.EditValue(0, VtKind::Voltage, 0, 30.0f);
    EXPECT_EQ(23.0f, grid.Value(0, VtKind::Voltage, 0));
    EXPECT_TRUE(grid.VoltageChanged());
    EXPECT_FALSE(grid.TemperatureChanged());
    ASSERT_EQ(1, grid.SetData(20, 0, block.data(), config.get()));
    const int last = grid.Rows(VtKind::Pulse) - 1;
    grid.EditValue(0, VtKind::Pulse, last, 7.0f);
    grid.EditValue(0, VtKind::Pulse, 0, 7.0f);
    EXPECT_EQ(3.0f, grid.Value(0, VtKind::Pulse, last));
    EXPECT_EQ(7.0f, grid.Value(0, VtKind::Pulse, 0));
    grid.StoreValues();
    EXPECT_EQ(7000u, block[3077]);
}

// Serial numbers: too short, the general rule with an invalid first pair, type 28's eight pairs
// (seven: nothing stored), type 29's two pairs.
TEST_F(Grid, HeadSerialNumbers) {
    const auto config = Config(8);
    grid.SetChannelCount(8);
    ASSERT_EQ(1, grid.SetData(16, 0, block.data(), config.get()));
    plat::MessageBoxQueue::Clear();
    EXPECT_EQ(0, grid.ApplyHeadSN(0, "0123456789"));
    ASSERT_EQ(1u, plat::MessageBoxQueue::Shown().size());
    EXPECT_EQ("SN too short", plat::MessageBoxQueue::Shown()[0].text);
    // (17,18) = C8 (200, invalid), (19,20) = 3C (60: 20.9 V), 21 = 'B': 5.4 V.
    EXPECT_EQ(1, grid.ApplyHeadSN(0, "XXXXXXXXXXXXXXXXXC83CBXXX"));
    EXPECT_NEAR(20.9f, grid.Value(0, VtKind::Voltage, 0), 1e-4);
    EXPECT_EQ(0, grid.ApplyHeadSN(0, "XXXXXXXXXXXXXXXXXC83C-XXX")); // no third voltage
    ASSERT_EQ(1, grid.SetData(28, 0, block.data(), config.get()));
    EXPECT_EQ(1, grid.ApplyHeadSN(0, "X0102030405060708XXXXXXXX"));
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(15.0f + 0.1f * i, grid.Value(0, VtKind::Voltage, i), 1e-4);
    EXPECT_EQ(1, grid.ApplyHeadSN(0, "X0909090909090900XXXXXXXX")); // seven valid
    EXPECT_NEAR(15.0f, grid.Value(0, VtKind::Voltage, 0), 1e-4);
    ASSERT_EQ(1, grid.SetData(29, 0, block.data(), config.get()));
    std::string serial29(40, 'X');
    serial29.replace(5, 2, "0A");
    serial29.replace(11, 2, "14");
    EXPECT_EQ(0, grid.ApplyHeadSN(0, serial29.substr(0, 37).c_str())); // under 38
    EXPECT_EQ(1, grid.ApplyHeadSN(0, serial29.c_str()));
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(15.9f, grid.Value(0, VtKind::Voltage, i), 1e-4);
    EXPECT_NEAR(16.9f, grid.Value(0, VtKind::Voltage, 5), 1e-4);
}

// The head types' layout and voltage limits as the page's description gives them, written out
// here rather than taken from the code's own table.
TEST(VtLayout, HeadTypesAsDescribed) {
    const struct {
        std::vector<int> types;
        std::array<UINT32, 10> columns;
    } layouts[] = {
        {{0}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{1}, {2, 1, 2, 1, 0, 0, 0, 0, 0, 0}},
        {{2}, {2, 2, 4, 1, 0, 0, 0, 0, 0, 11}},
        {{3}, {2, 2, 4, 1, 0, 0, 0, 0, 0, 0}},
        {{4, 5, 6}, {1, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
        {{7}, {4, 2, 2, 2, 2, 0, 0, 0, 0, 0}},
        {{8}, {2, 16, 16, 0, 0, 0, 0, 0, 0, 0}},
        {{9}, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{10}, {4, 4, 4, 1, 1, 0, 1, 5, 0, 1}},
        {{11}, {2, 2, 2, 1, 1, 0, 3, 5, 0, 3}},
        {{12}, {2, 1, 1, 0, 0, 0, 4, 0, 0, 3}},
        {{13}, {4, 6, 6, 1, 1, 0, 0, 5, 0, 0}},
        {{14}, {8, 2, 1, 3, 1, 0, 2, 14, 10, 4}},
        {{15}, {16, 2, 2, 1, 1, 0, 8, 5, 0, 8}},
        {{16, 18}, {4, 1, 1, 2, 0, 0, 4, 6, 0, 4}},
        {{17}, {32, 1, 2, 3, 0, 0, 4, 15, 0, 13}},
        {{19}, {4, 32, 32, 2, 0, 0, 0, 0, 0, 0}},
        {{20}, {6, 3, 3, 4, 0, 5, 16, 17, 18, 16}},
        {{21}, {4, 3, 3, 4, 0, 5, 16, 17, 18, 16}},
        {{22}, {4, 4, 4, 1, 0, 0, 0, 0, 0, 0}},
        {{23}, {12, 2, 1, 2, 1, 0, 22, 6, 0, 4}},
        {{24}, {4, 4, 0, 1, 1, 0, 19, 5, 0, 0}},
        {{25, 31, 32}, {1, 1, 1, 1, 1, 0, 21, 5, 0, 20}},
        {{26}, {8, 4, 0, 2, 0, 0, 20, 5, 0, 0}},
        {{27}, {4, 2, 0, 2, 0, 0, 20, 5, 10, 0}},
        {{28}, {8, 8, 1, 3, 0, 0, 23, 5, 0, 4}},
        {{29}, {8, 6, 5, 3, 0, 0, 24, 5, 0, 25}},
        {{30}, {4, 4, 4, 1, 0, 0, 1, 5, 0, 0}},
    };
    int covered = 0;
    for (const auto &row : layouts)
        for (int type : row.types) {
            ++covered;
            for (int column = 0; column < 10; ++column)
                EXPECT_EQ(row.columns[size_t(column)],
                          zira::HeadLayout(type, static_cast<zira::VtColumn>(column)))
                    << "type " << type << " column " << column;
        }
    EXPECT_EQ(zira::kHeadTypes, covered);
    const struct {
        std::vector<int> types;
        FLOAT limit;
    } limits[] = {
        {{7, 12, 14, 23}, 105.0f},
        {{10}, 23.0f},
        {{15}, 28.5f},
        {{16, 26, 27, 28, 29}, 32.0f},
        {{17, 18}, 36.0f},
        {{22}, 80.0f},
        {{24}, 28.0f},
        {{0, 1, 2, 3, 4, 5, 6, 8, 9, 11, 13, 19, 20, 21, 25, 30, 31, 32}, 20.0f},
    };
    covered = 0;
    for (const auto &row : limits)
        for (int type : row.types) {
            ++covered;
            EXPECT_EQ(row.limit, zira::VoltageLimit(type)) << "type " << type;
        }
    EXPECT_EQ(zira::kHeadTypes, covered);
}

// The general serial-number rule: the first valid pair, the mean of the valid pairs and the third
// voltage by the letter or digit at 21, each range of it at both ends; a letter between the ranges
// gives nothing.
TEST_F(Grid, SerialNumbersGiveTheAverageAndTheThirdVoltage) {
    const auto config = Config(8);
    grid.SetChannelCount(8);
    ASSERT_EQ(1, grid.SetData(10, 0, block.data(), config.get())); // four voltage rows
    const struct {
        char code;
        float third; // 0: refused
    } cases[] = {{'A', 5.3f}, {'H', 6.0f}, {'J', 6.1f}, {'N', 6.5f}, {'P', 6.6f}, {'Z', 7.6f},
                 {'0', 7.7f}, {'9', 8.6f}, {'I', 0},    {'O', 0},    {'a', 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        // (17,18) = 3C: 20.9 V, (19,20) = 46: 21.9 V.
        std::string serial = "XXXXXXXXXXXXXXXXX3C46?XXX";
        serial[21] = c.code;
        grid.EditValue(0, VtKind::Voltage, 3, 1.0f);
        EXPECT_EQ(c.third > 0 ? 1 : 0, grid.ApplyHeadSN(0, serial.c_str()));
        if (c.third == 0) {
            EXPECT_EQ(1.0f, grid.Value(0, VtKind::Voltage, 3));
            continue;
        }
        EXPECT_NEAR(20.9f, grid.Value(0, VtKind::Voltage, 0), 1e-4);
        EXPECT_NEAR(21.4f, grid.Value(0, VtKind::Voltage, 1), 1e-4);
        EXPECT_NEAR(c.third, grid.Value(0, VtKind::Voltage, 3), 1e-4);
    }
}

// The head configuration text: its size, its clock code.
TEST(HeadConfigFile, SizeAndClockAreChecked) {
    plat::test::TempFolder folder;
    auto write = [&](const char *name, size_t size, const char *code) {
        std::string bytes(size, ' ');
        if (size >= 4094) std::memcpy(&bytes[4086], "X100", 4);
        if (size >= 4095) std::memcpy(&bytes[4090], code, 4);
        const std::string path = folder.Path() + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
    struct Case {
        size_t size;
        const char *code;
        bool ok;
    };
    for (const Case &c :
         {Case{4095, "0012", true}, Case{19999, "0062", true}, Case{4094, "0012", false},
          Case{20000, "0012", false}, Case{5000, "0063", false}, Case{5000, "00g1", false},
          Case{5000, "0003", false}}) {
        CString info;
        EXPECT_EQ(c.ok, zira::CheckWaveFile(write("h.txt", c.size, c.code).c_str(), &info) != 0)
            << c.size << c.code;
        if (c.ok && c.size == 4095) {
            EXPECT_EQ(CString("WID:X100 SCLK:200ns(h.txt)"), info);
        }
    }
}

// Apply on the simulated printer: the set values typed into the grid's cells go into the
// parameters (both copies) and the temperature set points into the head drivers'
// microcontrollers, which are told to take them. A value still being typed is taken by Apply.
TEST_F(SetupOnSim, VoltagePageApplyReachesTheHeadDrivers) {
    Start();
    CTVSetPage page(*app, *app, *app, *app);
    ASSERT_TRUE(page.Create(IDD_VOLTAGE_PAGE, &host));
    page.ShowWindow(SW_SHOW);
    page.SetAccessLevel(2);
    CTVPlayCtrl &grid = page.Grid();
    ASSERT_GT(grid.PresentCount(), 0);
    const int head = grid.PresentHead(0);
    ASSERT_EQ(0, head);
    TypeIntoCell(grid, 0, 0, "18.5");
    plat::ui::test::PressKey(VK_RETURN);
    EXPECT_FALSE(grid.Editing());
    TypeIntoCell(grid, 0, grid.Rows(VtKind::Voltage), "45");
    ASSERT_TRUE(grid.Editing());
    ASSERT_TRUE(page.ApplyEnabled());
    cards->ClearLogs();
    plat::MessageBoxQueue::Clear();
    ASSERT_TRUE(plat::ui::test::Click(page.m_hWnd, IDC_VT_APPLY));
    EXPECT_FALSE(grid.Editing());
    EXPECT_TRUE(plat::MessageBoxQueue::Shown().empty());
    EXPECT_FALSE(page.ApplyEnabled());
    EXPECT_FALSE(grid.VoltageChanged());
    EXPECT_FALSE(grid.TemperatureChanged());
    EXPECT_EQ(18.5f, app->m_param.voltageA[0]);
    EXPECT_EQ(18.5f, app->m_ktx.GetCurrentParameter()->voltageA[0]);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(45.0f, app->m_param.temperatureSetPoint[c]) << c;
    const std::vector<WORD> words = cards->McWords(0, 0, 6144, 2);
    FLOAT setPoint = 0;
    std::memcpy(&setPoint, words.data(), sizeof setPoint);
    EXPECT_EQ(45.0f, setPoint);
    const std::vector<int> executed = cards->McExecuted(0, 0);
    EXPECT_NE(executed.end(), std::find(executed.begin(), executed.end(), 1));
    EXPECT_GT(
        setuptest::ExpectLabelsOnWhite(host.GetSafeHwnd(), page.GetSafeHwnd(), "voltage page"), 0);
    coretest::Picture(page.m_hWnd, "zira-voltage-page");
}

// A page narrower than the grid: the label column stays and the head columns scroll by whole
// columns under a scroll bar; a click edits the head shown there, in place: Esc drops the typed
// value, Enter takes it capped at the limit, the arrow keys step it, a scroll or the view's
// taking of the data takes it. Over the row labels the cursor is a hand.
TEST_F(SetupOnSim, NarrowVoltagePageScrollsAndEditsInPlace) {
    Start();
    CTVSetPage page(*app, *app, *app, *app);
    page.SetPageWidth(260);
    ASSERT_TRUE(page.Create(IDD_VOLTAGE_PAGE, &host));
    page.ShowWindow(SW_SHOW);
    page.SetAccessLevel(2);
    CTVPlayCtrl &grid = page.Grid();
    ASSERT_GE(grid.PresentCount(), 2);
    CRect window, client;
    grid.GetWindowRect(&window);
    grid.GetClientRect(&client);
    page.ScreenToClient(&window);
    EXPECT_LE(window.right, 260 - 5);
    EXPECT_EQ(0, (client.Width() - 2) % CTVPlayCtrl::kCellWidth); // whole columns
    EXPECT_EQ(grid.GetPreferredSize().cy + CTVPlayCtrl::kBarHeight, client.Height());
    const int shown = grid.VisibleColumns();
    ASSERT_LT(shown, grid.PresentCount());
    CScrollBar *bar = grid.ColumnBar();
    ASSERT_NE(nullptr, bar);
    ASSERT_TRUE(bar->IsWindowVisible());
    CRect strip;
    bar->GetWindowRect(&strip);
    grid.ScreenToClient(&strip);
    EXPECT_EQ(client.bottom, strip.bottom);
    EXPECT_EQ(grid.GetPreferredSize().cy, strip.top); // below the last row
    SCROLLINFO info{};
    ASSERT_TRUE(bar->GetScrollInfo(&info));
    EXPECT_EQ(grid.PresentCount() - 1, info.nMax);
    EXPECT_EQ(static_cast<UINT>(shown), info.nPage);

    // The bar's right arrow moves one head; the end of the track the last heads.
    CRect barClient;
    bar->GetClientRect(&barClient);
    ASSERT_TRUE(plat::ui::test::ClickAt(bar->m_hWnd, CPoint(barClient.right - 3, 10)));
    EXPECT_EQ(1, grid.FirstColumn());
    grid.SendMessage(WM_HSCROLL, SB_RIGHT, 0);
    const int last = grid.PresentCount() - shown;
    EXPECT_EQ(last, grid.FirstColumn());
    ASSERT_TRUE(bar->GetScrollInfo(&info));
    EXPECT_EQ(last, info.nPos);

    const FLOAT before = grid.Value(last, VtKind::Voltage, 0);
    TypeIntoCell(grid, 0, 0, "12.5");
    ASSERT_TRUE(grid.Editing());
    plat::ui::test::PressKey(VK_ESCAPE);
    EXPECT_FALSE(grid.Editing());
    EXPECT_EQ(before, grid.Value(last, VtKind::Voltage, 0));
    EXPECT_FALSE(grid.VoltageChanged());
    EXPECT_TRUE(page.IsWindowVisible()); // Esc and Enter stay in the editor

    TypeIntoCell(grid, 0, 0, "99");

    plat::ui::test::PressKey(VK_RETURN);
    EXPECT_EQ(zira::VoltageLimit(app->m_param.headType), grid.Value(last, VtKind::Voltage, 0));
    EXPECT_EQ(before, grid.Value(0, VtKind::Voltage, 0));
    EXPECT_TRUE(grid.VoltageChanged());
    EXPECT_TRUE(page.ApplyEnabled());

    // Mid-edit: the editor over the cell shows the value, the arrow keys step it by 0.1.
    TypeIntoCell(grid, 0, 1, "");
    CString text;
    grid.Editor()->GetWindowText(text);
    char expect[16];
    std::snprintf(expect, sizeof expect, "%0.1f",
                  static_cast<double>(grid.Value(last, VtKind::Voltage, 1)));
    EXPECT_EQ(std::string(expect), text.GetString());
    plat::ui::test::TypeText("20");
    plat::ui::test::PressKey(VK_UP);
    grid.Editor()->GetWindowText(text);
    EXPECT_EQ(std::string("20.1"), text.GetString());
    coretest::Picture(page.m_hWnd, "zira-voltage-page-scrolled-editing");
    // A scroll takes the pending edit first.
    grid.SendMessage(WM_HSCROLL, SB_LEFT, 0);
    EXPECT_FALSE(grid.Editing());
    EXPECT_EQ(0, grid.FirstColumn());
    EXPECT_NEAR(20.1f, grid.Value(last, VtKind::Voltage, 1), 1e-4);
    // So does the maintenance view when it takes the pages' data.
    TypeIntoCell(grid, 0, 0, "7");
    page.Refresh(TRUE);
    EXPECT_FALSE(grid.Editing());
    EXPECT_EQ(7.0f, grid.Value(0, VtKind::Voltage, 0));

    // Parameters with fewer heads, all of which fit: the grid is laid out again, without the bar,
    // and shows the first voltage set whichever the operator chose before.
    page.SendDlgItemMessage(IDC_VT_SET, CB_SETCURSEL, 1, 0);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VT_SET, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(page.GetDlgItem(IDC_VT_SET)->m_hWnd));
    ASSERT_EQ(1, grid.DisplaySet());
    app->m_param.channelCount = 4 * shown; // four channels a head
    page.LoadData();
    EXPECT_EQ(0, grid.DisplaySet());
    EXPECT_EQ(0, page.SendDlgItemMessage(IDC_VT_SET, CB_GETCURSEL, 0, 0));
    EXPECT_EQ(shown, grid.PresentCount());
    grid.GetClientRect(&client);
    EXPECT_EQ(grid.GetPreferredSize(), client.Size());
    EXPECT_FALSE(bar->IsWindowVisible());

    // The hand over the row labels, below the header only.
    const HCURSOR hand = ::LoadCursor(nullptr, IDC_HAND);
    const struct {
        CPoint at;
        bool hand;
    } cursors[] = {{CPoint(40, CTVPlayCtrl::kCellHeight + 5), true},
                   {CPoint(40, 5), false},
                   {CPoint(CTVPlayCtrl::kCellWidth + 40, CTVPlayCtrl::kCellHeight + 5), false}};
    for (const auto &c : cursors) {
        plat::ui::test::MoveMouse(grid.m_hWnd, c.at);
        EXPECT_EQ(c.hand, ::GetCursor() == hand) << c.at.x << "," << c.at.y;
    }
}

// A stored configuration name that does not load changes nothing: the old configuration stays
// and the profile is not written.
TEST_F(SetupOnSim, VoltagePageRefusesAnInkConfigurationThatDoesNotLoad) {
    Start();
    // Two configurations in a folder of their own; one is damaged after the list was read.
    plat::test::TempFolder inks;
    for (const char *name : {"Good", "Other"}) {
        InkConfigRecord record;
        inkcfg::InitNew(record);
        record.checksum = inkcfg::RecordSum(record);
        const std::string bytes(reinterpret_cast<const char *>(&record), sizeof record);
        std::ofstream(inks.Path() + "/" + name + ".ifg", std::ios::binary) << bytes;
    }
    ASSERT_EQ(1, app->m_inkCfgMan.ScanFolder((inks.Path() + "/").c_str()));
    app->WriteProfileString("PRINTER", "InkCfg", "Good");
    CTVSetPage page(*app, *app, *app, *app);
    ASSERT_TRUE(page.Create(IDD_VOLTAGE_PAGE, &host));
    const CString profile = app->GetProfileString("PRINTER", "InkCfg", "Default");
    const int applied = page.AppliedInkConfig();
    ASSERT_EQ(0, applied);
    const int other = 1;
    const std::string path =
        std::string(app->m_inkCfgMan.GetFilePath(app->m_inkCfgMan.GetName(other)));
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "not an ink configuration";
    const InkConfigRecord before = app->m_param.inkConfig;
    page.SelectInkConfig(other);
    plat::MessageBoxQueue::Clear();
    page.OnApply();
    ASSERT_EQ(1u, plat::MessageBoxQueue::Shown().size());
    EXPECT_NE(std::string::npos,
              plat::MessageBoxQueue::Shown()[0].text.find(app->m_inkCfgMan.GetName(other).str()));
    EXPECT_EQ(0, std::memcmp(&before, &app->m_param.inkConfig, sizeof before));
    EXPECT_EQ(profile, app->GetProfileString("PRINTER", "InkCfg", "Default"));
    EXPECT_EQ(applied, page.AppliedInkConfig());
    EXPECT_TRUE(page.ApplyEnabled());
}
