// The colour offset grid, the step ruler and the step value conversion on a host window with a
// small record: shown values and their write-back, the head Y chain, deriving the other
// direction, channel switches, what may be edited, corrections, layout, the ruler's limits and
// scroll buttons, and the conversion.
#include "app/core/tests/CoreTestSupport.h"
#include "app/res/CalibrationRes.h"
#include "app/setup/ASetpCtrl.h"
#include "app/setup/ChromaticCtrl.h"
#include "app/setup/StpValConvDlg.h"
#include "platform/MessageBox.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/display/Composition.h"
#include "testsupport/gdi/TextContrastIn.h"
#include "testsupport/ui/WindowCanvas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

constexpr int kW = CChromaticCtrl::kCellWidth;
constexpr int kH = CChromaticCtrl::kCellHeight;

// A record of G groups of H heads of C channels, channels numbered in order, all enabled, the
// reference table at ref and the current table at ref + dots.
std::unique_ptr<tag_PrintHeadOpt> Record(int groups, int heads, int channels) {
    auto r = std::make_unique<tag_PrintHeadOpt>();
    std::memset(r.get(), 0, sizeof *r);
    r->colorCount = groups;
    r->groupCount = heads;
    r->splitCount = channels;
    r->jetsPerGroup = 100;
    r->jetRate = 1;
    int n = 0;
    for (int g = 0; g < groups; ++g)
        for (int h = 0; h < heads; ++h)
            for (int c = 0; c < channels; ++c)
                r->channel[g][h][c] = n++;
    for (UINT32 &on : r->channelInUse)
        on = 1;
    return r;
}

class ChromaticGrid : public ::testing::Test {
protected:
    void Make(int groups, int heads, int channels, int k = 1, int factor = 1) {
        record = Record(groups, heads, channels);
        coretest::MakeHost(host, 600, 400);
        ASSERT_TRUE(grid.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 0, 580, 380), &host,
                                IDC_CHROMATIC_GRID));
        grid.SetRowChannels(k);
        grid.SetDivisor(factor);
    }
    void Bind() {
        grid.SetReference(*record);
        grid.Bind(record->colorCount, record->groupCount, record->splitCount, 2, record.get(), 0,
                  100.0f);
        plat::ui::test::PumpUntilIdle();
    }
    // The centre of a cell: row 0 the head row, r the colour row r - 1.
    CPoint Cell(int group, int head, int row) const {
        const int perHead = int(record->splitCount) / kRows + 1;
        return CPoint((grid.LabelColumns() + group) * kW + kW / 2,
                      (1 + head * perHead + row) * kH + kH / 2);
    }
    void Type(CPoint cell, const char *text) {
        plat::ui::test::ClickAt(grid.GetSafeHwnd(), cell);
        ASSERT_NE(grid.Editor(), nullptr);
        grid.Editor()->SetWindowText(text);
    }
    void TearDown() override {
        if (grid.GetSafeHwnd()) grid.DestroyWindow();
        if (host.GetSafeHwnd()) host.DestroyWindow();
    }

    int kRows = 1;
    std::unique_ptr<tag_PrintHeadOpt> record;
    CDialog host;
    CChromaticCtrl grid{nullptr}; // the default OEM colours
};

TEST_F(ChromaticGrid, ShownValuesWriteBackOverTheReference) {
    Make(2, 2, 4, 1, 2);
    record->xOffset[0][0][1][0] = 100;
    record->xOffset2[0][0][1][0] = 94; // -6 dots: -3 at factor 2
    record->xOffset[1][1][3][1] = 7;
    record->xOffset2[1][1][3][1] = 8; // 1 dot: 0 shown, kept as a dot
    Bind();
    EXPECT_EQ(grid.Shown(0, 0, 1, 0), -3);
    EXPECT_EQ(grid.Shown(1, 1, 3, 1), 0);
    grid.Commit();
    EXPECT_EQ(record->xOffset2[0][0][1][0], 94);
    EXPECT_EQ(record->xOffset2[1][1][3][1], 8);
    Type(Cell(0, 0, 2), "-4");
    grid.Commit();
    EXPECT_EQ(grid.Editor(), nullptr);
    EXPECT_EQ(record->xOffset2[0][0][1][0], 92);
    Bind();
    EXPECT_EQ(grid.Shown(0, 0, 1, 0), -4);
    coretest::Picture(host.GetSafeHwnd(), "chromatic_grid");
}

// Every group's header and values read: the header's ink on the label's face (yellow and white
// on light grey did not), the values on their ink (the inverse grey on cyan and magenta did not).
TEST_F(ChromaticGrid, HeadersAndValuesReadOnEveryInk) {
    Make(8, 1, 1);
    plat::test::WindowCanvas canvas(600, 400);
    Bind();
    plat::test::WindowCanvas::Repaint(host.GetSafeHwnd());
    const auto pixel = [&](int x, int y) { return canvas.Pixel(x, y); };
    for (int g = 0; g < 8; ++g) {
        const int x = (grid.LabelColumns() + g) * kW;
        const RECT header{x + 2, 2, x + kW - 2, kH - 2};
        const COLORREF face = canvas.Pixel(x + 2, kH / 2);
        EXPECT_GE(plat::test::TextContrastIn(pixel, header, face), plat::kLegibleContrast)
            << "header of group " << g << " on " << std::hex << face;
        for (int row = 0; row < 2; ++row) {
            const RECT value{x + 2, (1 + row) * kH + 2, x + kW - 2, (2 + row) * kH - 2};
            const COLORREF ink = canvas.Pixel(value.left, value.top);
            EXPECT_GE(plat::test::TextContrastIn(pixel, value, ink), plat::kLegibleContrast)
                << "row " << row << " of group " << g << " on " << std::hex << ink;
        }
    }
}

// A switched-off channel's cell is a flat face with "关闭" at its bottom, clear of the cell's
// frame, and nothing drawn over the rest (a caption frame control crossed it with a close glyph
// from its top).
TEST_F(ChromaticGrid, ASwitchedOffChannelShowsOnlyItsText) {
    Make(2, 1, 2);
    record->channelInUse[1] = 0; // group 0's second channel
    plat::test::WindowCanvas canvas(600, 400);
    Bind();
    plat::test::WindowCanvas::Repaint(host.GetSafeHwnd());
    const CPoint centre = Cell(0, 0, 2);
    const COLORREF face = canvas.Pixel(centre.x - kW / 2 + 3, centre.y - kH / 2 + 3);
    int marked = 0, text = 0;
    for (int x = centre.x - kW / 2 + 3; x < centre.x + kW / 2 - 3; ++x) {
        for (int y = centre.y - kH / 2 + 2; y < centre.y - kH / 2 + 5; ++y)
            marked += canvas.Pixel(x, y) != face;
        for (int y = centre.y; y < centre.y + kH / 2 - 2; ++y)
            text += canvas.Pixel(x, y) != face;
    }
    int touching = 0;
    const int frameBottom = centre.y - kH / 2 + kH - 2; // the inset face's frame
    for (int x = centre.x - kW / 2 + 3; x < centre.x + kW / 2 - 3; ++x)
        touching += canvas.Pixel(x, frameBottom - 1) != face;
    EXPECT_EQ(marked, 0) << "something drawn above the text";
    EXPECT_GT(text, 0) << "no text at the bottom";
    EXPECT_EQ(touching, 0) << "the text touches the cell's frame";
}

TEST_F(ChromaticGrid, HeadRowsChainTheirYPositions) {
    Make(1, 3, 2);
    record->yOffset2[0][0] = 480;
    record->yOffset2[0][1] = 5280;
    record->yOffset2[0][2] = 10080;
    Bind();
    EXPECT_FLOAT_EQ(grid.HeadValue(0, 0), 10.0f);
    EXPECT_FLOAT_EQ(grid.HeadValue(0, 1), 0.0f);
    Type(Cell(0, 1, 0), "0.5");
    grid.Commit();
    EXPECT_EQ(record->yOffset2[0][0], 480);
    EXPECT_EQ(record->yOffset2[0][1], 5256);
    EXPECT_EQ(record->yOffset2[0][2], 10056); // keeps its spacing to head 1
    EXPECT_FLOAT_EQ(grid.HeadValue(0, 1), 0.5f);
    // Corrections in dots move one head (and show as its and the next head's spacing).
    grid.AddHeadYCorrections({0.0f, 0.5f, 0.0f});
    grid.Commit();
    EXPECT_EQ(record->yOffset2[0][1], 5280);
    EXPECT_FLOAT_EQ(grid.HeadValue(0, 2), 0.5f);
}

TEST_F(ChromaticGrid, DerivingMirrorsTheShownDirection) {
    Make(1, 1, 3);
    record->xOffset2[0][0][1][0] = 3;
    record->xOffset2[0][0][2][0] = 7;
    Bind();
    grid.DeriveOtherComponent();
    const int mirrored[3] = {7, 4, 0};
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(record->xOffset2[0][0][c][1], mirrored[c]) << c;
    EXPECT_EQ(grid.Shown(0, 0, 2, 1), 0);
    EXPECT_EQ(grid.Shown(0, 0, 0, 1), 7);
}

TEST_F(ChromaticGrid, RightClicksSwitchChannelsInPairsAndByGroup) {
    kRows = 2;
    Make(2, 1, 4, 2); // two colour rows of two channels
    Bind();
    EXPECT_EQ(grid.Rows(), (2 + 1) * 1 + 1);
    const CPoint second = Cell(0, 0, 2); // channels 2 and 3
    auto rightClick = [&](CPoint at) {
        grid.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(at.x, at.y));
        grid.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    };
    rightClick(second);
    EXPECT_EQ(record->channelInUse[2], 0u);
    EXPECT_EQ(record->channelInUse[3], 0u);
    EXPECT_EQ(record->channelInUse[1], 1u);
    rightClick(second);
    EXPECT_EQ(record->channelInUse[2], 1u);
    EXPECT_EQ(record->channelInUse[3], 1u);
    // The header of group 1 switches its rows one after the other.
    const CPoint header((grid.LabelColumns() + 1) * kW + 5, 5);
    rightClick(header);
    for (int ch = 4; ch < 8; ++ch)
        EXPECT_EQ(record->channelInUse[ch], 0u) << ch;
    EXPECT_EQ(record->channelInUse[0], 1u);
    // A channel index past the table is no channel: nothing is switched.
    record->channel[0][0][0] = 300;
    rightClick(Cell(0, 0, 1));
    EXPECT_EQ(record->channelInUse[0], 1u);
}

TEST_F(ChromaticGrid, WhatOpensAnEditor) {
    Make(1, 2, 3);
    record->channelInUse[2] = 0;
    Bind();
    struct Case {
        int head, row;
        BOOL channels, heads;
        bool opens;
    };
    for (const Case &c : {Case{0, 1, TRUE, TRUE, false},  // the first channel: the reference
                          Case{0, 2, TRUE, TRUE, true},   // another channel
                          Case{0, 3, TRUE, TRUE, false},  // a disabled channel
                          Case{1, 0, TRUE, TRUE, true},   // a head row
                          Case{1, 1, FALSE, TRUE, false}, // channels locked
                          Case{1, 0, TRUE, FALSE, false}}) {
        grid.SetEditable(c.channels, c.heads);
        plat::ui::test::ClickAt(grid.GetSafeHwnd(), Cell(0, c.head, c.row));
        EXPECT_EQ(grid.Editor() != nullptr, c.opens) << c.head << " " << c.row;
        grid.Commit();
    }
}

TEST_F(ChromaticGrid, CorrectionsAddToTheShownDirection) {
    Make(1, 2, 2);
    Bind();
    grid.SetComponent(1);
    grid.AddChannelCorrections({1, 2, 3, 4}, FALSE);
    EXPECT_EQ(grid.Shown(0, 1, 1, 1), 4);
    EXPECT_EQ(grid.Shown(0, 1, 1, 0), 0);
    grid.AddChannelCorrections({1, 2, 3, 4}, TRUE); // each head's first value
    EXPECT_EQ(grid.Shown(0, 1, 1, 1), 7);
    EXPECT_EQ(grid.Shown(0, 0, 1, 1), 3);
    grid.Commit();
    EXPECT_EQ(record->xOffset2[0][1][1][1], 7);
}

TEST_F(ChromaticGrid, LayoutAndPreferredSize) {
    struct Case {
        int groups, heads, channels, k, labels, columns, rows;
    };
    for (const Case &c :
         {Case{4, 1, 3, 1, 1, 5, 5}, Case{2, 2, 4, 1, 2, 4, 11}, Case{2, 2, 4, 2, 2, 4, 7}}) {
        Make(c.groups, c.heads, c.channels, c.k);
        Bind();
        EXPECT_EQ(grid.LabelColumns(), c.labels);
        EXPECT_EQ(grid.Columns(), c.columns);
        EXPECT_EQ(grid.Rows(), c.rows);
        EXPECT_EQ(grid.GetPreferredSize(), CRect(0, 0, c.columns * kW + 4, c.rows * kH + 4));
        TearDown();
    }
}

// The ruler's host: it counts the step value messages.
class RulerHost : public CDialog {
public:
    LRESULT OnStepValue(WPARAM, LPARAM) {
        ++changed;
        return 0;
    }
    int changed = 0;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RulerHost, CDialog)
ON_MESSAGE(WM_STEP_VALUE_CHANGED, OnStepValue)
END_MESSAGE_MAP()

class StepRuler : public ::testing::Test {
protected:
    void Make(int width) {
        record = Record(1, 1, 1);
        record->headDpi = 360.0f;
        record->jetsPerGroup = 512;
        for (float &f : record->standardStep)
            f = 1.0f;
        coretest::MakeHost(host, 800, 200);
        ASSERT_TRUE(ruler.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 0, width, 60),
                                 &host, IDC_STEP_RULER));
        ruler.SetRecord(record.get());
        plat::ui::test::PumpUntilIdle();
    }
    void TearDown() override {
        if (ruler.GetSafeHwnd()) ruler.DestroyWindow();
        if (host.GetSafeHwnd()) host.DestroyWindow();
    }
    std::unique_ptr<tag_PrintHeadOpt> record;
    RulerHost host;
    CASetpCtrl ruler;
};

TEST_F(StepRuler, TypedFactorsAreHeldToTheirLimits) {
    Make(700);
    EXPECT_EQ(ruler.ScrollMax(), 0);
    EXPECT_FALSE(ruler.LeftButton().GetSafeHwnd() && ruler.LeftButton().IsWindowVisible());
    EXPECT_FALSE(ruler.RightButton().GetSafeHwnd() && ruler.RightButton().IsWindowVisible());
    EXPECT_EQ(ruler.ColumnTitle(2), "2P 28mm"); // 512 x 0.8 nozzles at 360 dpi
    struct Case {
        const char *typed;
        float stored;
    };
    for (const Case &c : {Case{"12", 10.0f}, Case{"0.1", 0.5f}, Case{"1.02", 1.02f}}) {
        ruler.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(3 * 64 + 10, 23 + 10)); // column 2
        ASSERT_NE(ruler.Editor(), nullptr);
        ruler.Editor()->SetWindowText(c.typed);
        ruler.CommitEdit();
        EXPECT_FLOAT_EQ(record->standardStep[1], c.stored) << c.typed;
    }
    EXPECT_EQ(host.changed, 0); // in-place edits tell nobody
    coretest::Picture(host.GetSafeHwnd(), "step_ruler");
}

TEST_F(StepRuler, RowTitlesTakeTheirTwoCellsWithoutALineThrough) {
    // "PASS / 步长" and "步进系数" span the first two cells; the cells' lines frame the titles
    // and every factor column, and none crosses a title.
    plat::ui::InstallComposition();
    Make(700);
    plat::ui::PictureCopy picture;
    ASSERT_TRUE(plat::ui::CopyPicture(host.GetSafeHwnd(), 0, &picture));
    CRect window;
    host.GetWindowRect(&window);
    CPoint origin(0, 0);
    ruler.ClientToScreen(&origin);
    origin.Offset(-window.left, -window.top);
    constexpr int kCell = CASetpCtrl::kCell, kRow = CASetpCtrl::kRow;
    // Read above and below the text of each row, which may cover a line.
    const auto lineAt = [&](int x) {
        for (int y : {1, kRow - 1, kRow + 1, 2 * kRow - 1}) {
            const size_t at = static_cast<size_t>(origin.y + y) * picture.width +
                              static_cast<size_t>(origin.x + x);
            if (picture.pixels[at] != 0xC0C0C0) return false;
        }
        return true;
    };
    EXPECT_FALSE(lineAt(kCell));
    for (int column = 0; column <= CASetpCtrl::kColumns + 2; ++column)
        if (column != 1) {
            EXPECT_TRUE(lineAt(column * kCell)) << "column " << column;
        }
}

TEST_F(StepRuler, ScrollButtonsShowWhereTheyLead) {
    Make(300); // 10 cells of 64 in 300 pixels
    EXPECT_EQ(ruler.ScrollMax(), 10 * 64 - 300);
    ASSERT_TRUE(ruler.RightButton().GetSafeHwnd());
    EXPECT_TRUE(ruler.RightButton().IsWindowVisible());
    EXPECT_FALSE(ruler.LeftButton().IsWindowVisible());
    ruler.OnScrollRight();
    EXPECT_EQ(ruler.ScrollPosition(), 64);
    EXPECT_FALSE(ruler.LeftButton().IsWindowVisible()); // shown once past 128
    ruler.OnScrollRight();
    ruler.OnScrollRight();
    EXPECT_TRUE(ruler.LeftButton().IsWindowVisible());
    for (int i = 0; i < 5; ++i)
        ruler.OnScrollRight();
    EXPECT_EQ(ruler.ScrollPosition(), ruler.ScrollMax());
    EXPECT_FALSE(ruler.RightButton().IsWindowVisible());
    for (int i = 0; i < 8; ++i)
        ruler.OnScrollLeft();
    EXPECT_EQ(ruler.ScrollPosition(), 0);
    EXPECT_FALSE(ruler.LeftButton().IsWindowVisible());
    EXPECT_TRUE(ruler.RightButton().IsWindowVisible());
}

TEST(StepConversion, FactorFromTheMeasuredError) {
    struct Case {
        int nozzles;
        float factor, measured;
        BOOL converted;
        float result;
    };
    for (const Case &c :
         {Case{512, 1.0f, 4.0f, TRUE, 512.0f / 511.0f},
          Case{512, 1.0f, -20.0f, TRUE, 512.0f / 517.0f}, Case{512, 1.0f, 20.0f, FALSE, 0},
          Case{4, 1.0f, 16.0f, FALSE, 0},    // nothing left to divide by
          Case{5, 1.0f, 19.0f, TRUE, 10.0f}, // 20: held to 10
          Case{512, 0.4f, 0.0f, TRUE, 0.5f}}) {
        float result = 0;
        EXPECT_EQ(zira::ConvertStepFactor(c.nozzles, c.factor, c.measured, &result), c.converted)
            << c.nozzles << " " << c.measured;
        if (c.converted) {
            EXPECT_FLOAT_EQ(result, c.result) << c.nozzles << " " << c.measured;
        }
    }
}

TEST_F(StepRuler, ATitleClickConvertsAndTellsTheParent) {
    Make(700);
    auto type = [](const char *text) {
        return [text](HWND) {
            HWND dialog = FindWindow("#32770", nullptr);
            for (HWND w = dialog; w; w = GetWindow(w, GW_HWNDNEXT))
                if (GetDlgItem(w, IDC_CONV_MEASURED)) dialog = w;
            SetDlgItemText(dialog, IDC_CONV_MEASURED, text);
        };
    };
    auto picture = [](HWND) {
        for (HWND w = FindWindow("#32770", nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
            if (GetDlgItem(w, IDC_CONV_MEASURED)) {
                // The title band names the column converted.
                auto *dialog = dynamic_cast<CQZDialogEx *>(CWnd::FromHandlePermanent(w));
                ASSERT_TRUE(dialog);
                EXPECT_EQ(CString("步进换算 P1"), dialog->Title());
                coretest::Picture(w, "step_conversion");
            }
    };
    auto press = [](int button) {
        return [button](HWND) {
            for (HWND w = FindWindow("#32770", nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
                if (GetDlgItem(w, IDC_CONV_MEASURED)) {
                    PostMessage(w, WM_COMMAND, button, 0);
                    return;
                }
        };
    };
    const CPoint firstTitle(2 * 64 + 10, 10); // column 1, row 0
    coretest::WithDialog({type("-"), type(""), type("4"), picture, press(IDOK)},
                         [&] { plat::ui::test::ClickAt(ruler.GetSafeHwnd(), firstTitle); });
    EXPECT_FLOAT_EQ(record->standardStep[0], 512.0f / 511.0f);
    EXPECT_EQ(host.changed, 1);
    coretest::WithDialog({type("4"), press(IDCANCEL)},
                         [&] { plat::ui::test::ClickAt(ruler.GetSafeHwnd(), firstTitle); });
    EXPECT_FLOAT_EQ(record->standardStep[0], 512.0f / 511.0f);
    EXPECT_EQ(host.changed, 1);
}

} // namespace
