// The calibration page on the small layout: what Store writes (cell by cell, the channels not
// installed or past the table, the step factors, the corrections in dots), that storing and
// switching without edits change nothing, the speed and gray switches, restore, the speed-table
// copy, the media record both ways, what the page shows and offers, and the arguments each chart
// command hands to the application.
#include "app/res/MainRes.h"
#include "app/setup/CalibTables.h"
#include "app/setup/tests/CalibFixture.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/ctrl/Menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace calibtest {
namespace {

using zira::calib::ResolutionFactor;
using zira::calib::StoredCorrection;

// ResolutionFactor is expected to give the whole factor of the resolution over the calibration
// resolution, and at least 1: 1440 over 720 gives 2, 1080 over 360 gives 3, and 600 over 720 or a
// calibration of 0 give 1.
TEST(CalibTables, ResolutionFactorAndStoredCorrections) {
    struct Case {
        float x, calibration;
        int factor;
    };
    // 600 against 720 would divide by 0.
    for (const Case &c : {Case{720, 720, 1}, Case{1440, 720, 2}, Case{600, 720, 1},
                          Case{1080, 360, 3}, Case{720, 0, 1}})
        EXPECT_EQ(ResolutionFactor(c.x, c.calibration), c.factor) << c.x << "/" << c.calibration;
    // Each case gives the grid factor, the shown value and the dots expected back from
    // StoredCorrection.
    struct Stored {
        int factor;
        float value;
        INT32 dots;
    };
    // Stored dots are the factor times the shown value with the sign kept: 2 x 3.5 gives 7, 2 x
    // -3.5 gives -7, and 3 x 1/3 must give 1 even though the float product may fall a little short
    // of it.
    for (const Stored &s : {Stored{1, -2.0f, -2}, Stored{1, 2.0f, 2}, Stored{2, 3.5f, 7},
                            Stored{2, -3.5f, -7}, Stored{3, 1.0f / 3, 1}, Stored{1, 0.0f, 0}})
        EXPECT_EQ(StoredCorrection(s.factor, s.value), s.dots) << s.factor << " x " << s.value;
}

// Uses the small layout at factor 1, where a cell's dots and its shown value are the same number.
TEST_F(CalibApp, StoreWritesEveryCellOnceAndSavesOnce) {
    CAdjustPage &pg = OpenPage();
    ASSERT_EQ(pg.m_factor, 1);
    EXPECT_EQ(pg.m_record.xOffset2[0][1][2][0], 60); // channel 6 at speed 0
    EXPECT_FLOAT_EQ(pg.m_shown[0], -2.0f);
    // Three edits: one offset cell, one head Y cell and one channel switched off, so the test can
    // follow each of them into the parameters.
    pg.m_record.xOffset2[0][1][2][0] = 99;
    pg.m_record.yOffset2[1][1] = 5000;
    pg.m_record.channelInUse[3] = 0;
    pg.RefreshControls();
    // A full copy taken before the store; the byte comparisons below use it to prove which parts
    // stay untouched.
    const tag_PRINT_PARAM before = P();
    pg.SaveToParam();

    const tag_PRINT_PARAM &p = P();
    // The page cell [0][1][2][0] is channel 6 at speed 0, so the 99 shows up in
    // channelXOffset[0][6][0].
    EXPECT_EQ(p.channelXOffset[0][6][0], 99);
    // The channel's second value and another installed channel keep their loaded values.
    EXPECT_EQ(p.channelXOffset[0][6][1], 65);
    EXPECT_EQ(p.channelXOffset[0][11][1], 115);
    // Channels 12..14 are not installed: nothing prints on them, in either mode.
    for (int ch : {12, 13, 14})
        for (int v = 0; v < 2; ++v) {
            EXPECT_EQ(p.channelXOffset[0][ch][v], 0) << ch;
            EXPECT_EQ(p.grayChannelXOffset[0][ch][v], 0) << ch;
        }
    // Other speeds, the gray table of installed channels and what no cell names are untouched.
    EXPECT_EQ(p.channelXOffset[1][6][0], 61);
    EXPECT_EQ(p.grayChannelXOffset[0][6][0], -60);
    // The rest of speed 0's table, from channel 15 on, is compared byte for byte: 241 channels of
    // 8 bytes each.
    EXPECT_EQ(0, std::memcmp(p.channelXOffset[0][15], before.channelXOffset[0][15], 8 * 241));
    // The head Y edit reaches calibrationHeadY at the same index, and the cell next to it keeps
    // its value.
    EXPECT_EQ(p.calibrationHeadY[1][1], 5000);
    EXPECT_EQ(p.calibrationHeadY[0][1], 5280);
    // The step factors land in colourFactor and axisTail108.
    EXPECT_FLOAT_EQ(p.colourFactor[0], 1.0f);
    EXPECT_FLOAT_EQ(p.axisTail108, 0.99f);
    EXPECT_FLOAT_EQ(p.colourFactor[5], 1.05f);
    // The bidirectional values were not edited, so every table that holds them must come back
    // equal.
    EXPECT_EQ(p.xPassValue[0], -2);
    EXPECT_EQ(0, std::memcmp(p.xPassValue, before.xPassValue, sizeof p.xPassValue));
    EXPECT_EQ(0, std::memcmp(p.bidirCorrection1Bit, before.bidirCorrection1Bit, 20));
    EXPECT_EQ(0, std::memcmp(p.bidirCorrectionMultiBit, before.bidirCorrectionMultiBit, 20));
    // channelInUse[3] = 0 is stored as channelValue[3]; channel 4 keeps 1.
    EXPECT_EQ(p.channelValue[3], 0);
    EXPECT_EQ(p.channelValue[4], 1);
    // One store gives exactly one apply, with mode 0 and 1, and exactly one save.
    EXPECT_EQ(calls.Count("apply 0 1"), 1);
    EXPECT_EQ(calls.Count("apply"), 1);
    EXPECT_EQ(calls.Count("save"), 1);
    // Gray mode is off, so DefaultGray is written as 0; the fallback of 9 would show if nothing
    // had been written.
    EXPECT_EQ(app->GetProfileInt("PRINTER", "DefaultGray", 9), 0);

    // Storing again without an edit changes nothing.
    const tag_PRINT_PARAM once = P();
    pg.SaveToParam();
    // The whole parameter block must be byte-identical after the second store.
    EXPECT_EQ(0, std::memcmp(&once, &P(), sizeof once));
    coretest::Picture(pg.GetSafeHwnd(), "calibration_page");
}

TEST_F(CalibApp, TheGridsFactorKeepsStoringAnIdentity) {
    // Twice the calibration resolution: shown values are halves, odd dots must survive.
    P().xDpi = 1440.0f;
    CAdjustPage &pg = OpenPage();
    ASSERT_EQ(pg.m_factor, 2);
    // At factor 2 the 15 stored dots show as 7.
    EXPECT_EQ(pg.m_grid.Shown(0, 0, 1, 1), 7); // 15 dots shown as 7
    const tag_PRINT_PARAM before = P();
    // With no edit, the store must write 15 back and not 7 x 2 = 14, so the grid keeps the odd
    // dot.
    pg.SaveToParam();
    EXPECT_EQ(P().channelXOffset[0][1][1], 15);
    // Compares the first 12 channels of speed 0, 8 bytes each.
    EXPECT_EQ(0, std::memcmp(before.channelXOffset[0], P().channelXOffset[0], 8 * 12));
    EXPECT_EQ(0, std::memcmp(before.xPassValue, P().xPassValue, 20));
}

TEST_F(CalibApp, GraySwitchedTwiceAndTheSameSpeedChangeNothing) {
    CAdjustPage &pg = OpenPage();
    // The first store clears the uninstalled channels, so the baseline below already holds what
    // any later store would write.
    pg.SaveToParam(); // the channels not installed cleared once
    calls.calls.clear();
    const tag_PRINT_PARAM before = P();
    pg.CheckDlgButton(IDC_GRAY_MODE, BST_CHECKED);
    // ToggleGray reads the checkbox state, so the checkbox is set first.
    pg.ToggleGray();
    EXPECT_EQ(pg.m_gray, 1);
    // The same cell reads -10 in the gray table and 10 in the normal table.
    EXPECT_EQ(pg.m_record.xOffset2[0][0][1][0], -10); // the gray table now
    EXPECT_FLOAT_EQ(pg.m_shown[0], 2.0f);
    pg.CheckDlgButton(IDC_GRAY_MODE, BST_UNCHECKED);
    pg.ToggleGray();
    EXPECT_EQ(pg.m_record.xOffset2[0][0][1][0], 10);
    // Switching gray there and back only reloads the page and never writes the parameters.
    EXPECT_EQ(0, std::memcmp(&before, &P(), sizeof before));

    pg.ChangeSpeed(); // the shown speed again
    EXPECT_EQ(0, std::memcmp(&before, &P(), sizeof before));
    // Speed 1: speed 0 stored (the uninstalled channels cleared), speed 1 shown.
    pg.m_record.xOffset2[0][0][1][0] = 77;
    pg.RefreshControls();
    CComboBox *speed = static_cast<CComboBox *>(pg.GetDlgItem(IDC_PRINT_SPEED));
    // Choosing speed 1 and calling ChangeSpeed stores speed 0's edited cell into the parameters
    // first, then loads speed 1's values, where the cell holds 11.
    speed->SetCurSel(1);
    pg.ChangeSpeed();
    EXPECT_EQ(P().channelXOffset[0][1][0], 77);
    EXPECT_EQ(P().channelXOffset[0][12][0], 0);
    EXPECT_EQ(pg.m_record.xOffset2[0][0][1][0], 11);
    // Switching speed stores into the parameters but never applies them to the engine and never
    // saves.
    EXPECT_EQ(calls.Count("apply") + calls.Count("save"), 0);
}

TEST_F(CalibApp, RestoreAsksTwiceAndCopiesTheReference) {
    // The reference table is given 3 for a cell that the parameters hold as 10.
    Current().xOffset[0][0][1][0] = 3;
    CAdjustPage &pg = OpenPage();
    pg.m_record.standardStep[3] = 1.5f;
    // answers queues the replies to the two questions: restore at all, then restore for every
    // speed.
    struct Case {
        std::deque<int> answers;
        bool restored, everySpeed;
    };
    for (const Case &c : {Case{{IDNO}, false, false}, Case{{IDYES, IDNO}, true, false},
                          Case{{IDYES, IDYES}, true, true}}) {
        // Each case starts again from the parameters and the same edited step.
        pg.ReloadFromParam();
        pg.m_record.standardStep[3] = 1.5f;
        calls.answers = c.answers;
        pg.RestoreOffsets();
        EXPECT_EQ(pg.m_record.xOffset2[0][0][1][0], c.restored ? 3 : 10);
        EXPECT_FLOAT_EQ(pg.m_record.standardStep[3], c.restored ? 1.0f : 1.5f);
        // Only a second yes copies the reference into the other speeds and into the gray table.
        EXPECT_EQ(P().channelXOffset[2][1][0], c.everySpeed ? 3 : 12);
        EXPECT_EQ(P().grayChannelXOffset[1][1][0], c.everySpeed ? 3 : -11);
    }
    EXPECT_EQ(calls.Count("save"), 0);
}

TEST_F(CalibApp, CopyMenuGreysTheShownSpeedAndCopiesFromTheParameters) {
    CAdjustPage &pg = OpenPage();
    HMENU menu = pg.BuildCopyMenu();
    ASSERT_NE(menu, nullptr);
    // The speed being shown is greyed in the copy menu; the other speeds can be chosen.
    EXPECT_TRUE(GetMenuState(menu, ID_COPY_SPEED_LOW, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(menu, ID_COPY_SPEED_MID, MF_BYCOMMAND) & MF_GRAYED);
    DestroyMenu(menu);
    pg.m_record.xOffset2[0][0][1][0] = 500; // not stored: the copy takes the parameters
    pg.RefreshControls();
    pg.SendMessage(WM_COMMAND, ID_COPY_SPEED_HIGH, 0);
    // The high-speed tables take speed 0 from the parameters, up to channel 255 and in both the
    // normal and gray tables.
    EXPECT_EQ(P().channelXOffset[2][1][0], 10);
    EXPECT_EQ(P().channelXOffset[2][255][1], 2555);
    EXPECT_EQ(P().grayChannelXOffset[2][1][0], -12);
}

TEST_F(CalibApp, MediaRecordBothWays) {
    CAdjustPage &pg = OpenPage();
    calls.mediaAnswer = IDNO;
    const tag_PRINT_PARAM before = P();
    // ApplyMedium hands a snapshot of the current values to the media call; answering no takes
    // nothing back.
    pg.ApplyMedium();
    EXPECT_FLOAT_EQ(calls.snapshot.stepFactor[3], 1.03f);
    EXPECT_FLOAT_EQ(calls.snapshot.baseStepFactor, P().yAccelFactor);
    EXPECT_EQ(calls.snapshot.channelX[3][255][1], 2558);
    EXPECT_EQ(calls.snapshot.grayChannelX[0][1][0], -10);
    EXPECT_EQ(calls.snapshot.headY[0][1], 5280);
    EXPECT_EQ(calls.snapshot.bidir[0], -2);
    EXPECT_EQ(calls.snapshot.grayBidir[0], 2);
    EXPECT_EQ(0, std::memcmp(&before, &P(), sizeof before)); // No: nothing taken

    tag_Medium_Property &m = calls.mediaRecord;
    // The returned record starts from the snapshot with five fields changed, so only those
    // differences can show after a yes.
    m = calls.snapshot;
    m.channelX[0][1][0] = 42;
    m.headY[0][0] = 960;
    m.bidir[1] = 9;
    m.stepFactor[1] = 1.25f;
    m.baseStepFactor = 2.5f;
    calls.mediaAnswer = IDYES;
    pg.ApplyMedium();
    EXPECT_EQ(P().channelXOffset[0][1][0], 42);
    EXPECT_EQ(P().calibrationHeadY[0][0], 960);
    EXPECT_EQ(P().xPassValue[1], 9);
    EXPECT_FLOAT_EQ(P().yAccelFactor, 2.5f);
    EXPECT_EQ(pg.m_record.xOffset2[0][0][1][0], 42);
    EXPECT_FLOAT_EQ(pg.m_record.standardStep[1], 1.25f);
    // bidir[1] of 9 is shown as 9 because the factor is 1.
    EXPECT_FLOAT_EQ(pg.m_shown[1], 9.0f);
    EXPECT_EQ(calls.Count("apply") + calls.Count("save"), 0);
}

TEST_F(CalibApp, WhatThePageShowsAndOffers) {
    struct Case {
        int rows, headType;
        UINT grayLevels;
        int level;
        bool perHead, grayShown;
    };
    // The cases cover 4 rows with head type 0 and no gray levels, 1 row with head type 13 and one
    // gray level, and 2 rows with head type 13 and two gray levels.
    for (const Case &c : {Case{4, 0, 0, 1, true, true}, Case{1, 13, 1, 0, false, false},
                          Case{2, 13, 2, 2, true, true}}) {
        P().rowsPerHead = c.rows;
        P().headType = c.headType;
        P().grayLevelCount = c.grayLevels;
        // The gray default is 1 in every case, so m_gray is 1 exactly when the gray switch is
        // shown.
        app->m_defaultGray = 1;
        CAdjustPage &pg = OpenPage();
        pg.SetAccessLevel(c.level);
        EXPECT_EQ(pg.GetDlgItem(IDC_PER_HEAD)->IsWindowVisible() != 0, c.perHead);
        EXPECT_EQ(pg.m_perHead, c.perHead ? 1 : 0);
        EXPECT_EQ(pg.GetDlgItem(IDC_GRAY_MODE)->IsWindowVisible() != 0, c.grayShown);
        EXPECT_EQ(pg.m_gray, c.grayShown ? 1 : 0);
        // At access level 0 these four controls are disabled; Store is enabled at every level.
        for (int id : {IDC_COPY_SPEED, IDC_RESTORE_OFFSETS, IDC_DERIVE_DIRECTION, IDC_GRAY_MODE})
            EXPECT_EQ(pg.GetDlgItem(id)->IsWindowEnabled() != 0, c.level != 0) << id;
        EXPECT_TRUE(pg.GetDlgItem(IDC_STORE)->IsWindowEnabled());
        // The page and its host are destroyed so that the next case's OpenPage creates them again.
        page->DestroyWindow();
        host.DestroyWindow();
    }
}

// The step ruler shows all its columns without scroll buttons, and no other control of the page
// lies over it.
TEST_F(CalibApp, TheStepRulerHasTheRowItNeeds) {
    CAdjustPage &pg = OpenPage();
    // A scroll range of 0 means every column of the ruler fits without scrolling.
    EXPECT_EQ(pg.m_ruler.ScrollMax(), 0);
    EXPECT_FALSE(pg.m_ruler.RightButton().GetSafeHwnd() &&
                 pg.m_ruler.RightButton().IsWindowVisible());
    CRect ruler;
    pg.m_ruler.GetWindowRect(&ruler);
    EXPECT_GE(ruler.Width(), (CASetpCtrl::kColumns + 2) * CASetpCtrl::kCell);
    for (HWND child = ::GetWindow(pg.GetSafeHwnd(), GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (child == pg.m_ruler.GetSafeHwnd() || !::IsWindowVisible(child)) continue;
        CRect other, both;
        ::GetWindowRect(child, &other);
        // IntersectRect returns nonzero when the rectangles overlap, so every visible control must
        // lie outside the ruler.
        EXPECT_FALSE(both.IntersectRect(&ruler, &other)) << "control " << ::GetDlgCtrlID(child);
    }
}

TEST_F(CalibApp, LoadPageDataFollowsTheHeadConfigurationAndTheGrayDefault) {
    app->m_defaultGray = 1;
    // The page is built but never created; LoadPageData works without a window.
    CAdjustPage pg(&*app, &*app, &*app);
    P().headType = 13;
    // With head type 13, a pulseWidthArg1 of 4201 turns the gray default of 1 off, and 4200 keeps
    // it on.
    P().pulseWidthArg1 = 4201;
    pg.LoadPageData();
    EXPECT_EQ(pg.m_gray, 0);
    EXPECT_EQ(pg.m_record.xOffset2[0][0][1][0], 10); // normal table
    EXPECT_FLOAT_EQ(pg.m_record.standardStep[0], 0.99f);
    P().pulseWidthArg1 = 4200;
    pg.LoadPageData();
    EXPECT_EQ(pg.m_gray, 1);
    EXPECT_EQ(pg.m_record.xOffset2[0][0][1][0], -10);

    // Without a head configuration record the page keeps what it holds.
    app->m_headCfgMan.RemoveAll();
    pg.m_record.xOffset2[0][0][1][0] = 1234;
    pg.LoadPageData();
    EXPECT_EQ(pg.m_record.xOffset2[0][0][1][0], 1234);
    // With no head configuration there is no step chart menu either.
    EXPECT_EQ(pg.BuildStepChartMenu(), nullptr);
}

TEST_F(CalibApp, ChartCommandsHandTheirArguments) {
    // The correction has 16 values: 2 groups, 2 heads and 4 channels.
    calls.correction.assign(2 * 2 * 4, 0.0f);
    calls.correction[1] = 2.0f; // group 0, head 0, channel 1
    calls.correctionAnswer = IDOK;
    CAdjustPage &pg = OpenPage();
    CComboBox *direction = static_cast<CComboBox *>(pg.GetDlgItem(IDC_PRINT_DIRECTION));
    CComboBox *speed = static_cast<CComboBox *>(pg.GetDlgItem(IDC_PRINT_SPEED));
    direction->SetCurSel(1);
    speed->SetCurSel(2);
    // UpdateData(TRUE) is called after the combo boxes and again after the checkbox, so the page's
    // fields hold all three choices.
    pg.UpdateData(TRUE);
    pg.CheckDlgButton(IDC_PARALLEL_ALT, BST_CHECKED);
    pg.UpdateData(TRUE);

    struct Case {
        UINT command;
        std::vector<std::string> expected;
    };
    // The colour chart and command 19803 store and save before they print; the others only hand
    // their arguments over.
    const std::vector<Case> cases = {
        {IDC_NOZZLE_STATUS, {"status 0 3 1"}},
        {IDC_COLOR_CHART, {"gray 0", "apply 0 1", "save", "colour 1 3 0 1", "correction 1"}},
        {ID_BIDIR_LOW, {"bidir 1 0 1"}},
        {ID_BIDIR_HIGH, {"bidir 3 0 1"}},
        {IDC_PARALLELISM_CHART, {"parallel 0 1 1"}},
        {IDC_HEAD_Y_CHART, {"head y 0", "correction 2"}},
        {19803, {"gray 0", "apply 0 1", "save", "step chart 3"}},
    };
    for (const Case &c : cases) {
        // The record is cleared before each command, so the whole sequence of calls is compared
        // exactly.
        calls.calls.clear();
        pg.SendMessage(WM_COMMAND, c.command, 0);
        EXPECT_EQ(calls.calls, c.expected) << c.command;
    }
    // The per-head correction of channel 1 reached the grid (per head: every channel of head 0
    // takes the head's first value, 0 here, so only per-channel adds).
    calls.printResult = FALSE;
    calls.calls.clear();
    pg.SendMessage(WM_COMMAND, IDC_COLOR_CHART, 0);
    EXPECT_EQ(calls.Count("correction"), 0); // a chart that did not print asks for nothing
    // The origin X is stored into the parameters even when the chart did not print.
    EXPECT_FLOAT_EQ(P().printOriginX, pg.m_originX);
}

} // namespace
} // namespace calibtest
