// The media, lifter, detection-height and step-test dialogs on the default machine of the
// simulated printer.
#include "app/res/SetupMotionRes.h"
#include "app/setup/MMValDialog.h"
#include "app/setup/McLifterDlg.h"
#include "app/setup/MeThickDlg.h"
#include "app/setup/MediaPosDlg.h"
#include "app/setup/QzStpTstDlg.h"
#include "app/setup/tests/SetupFixture.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

using zira::test::SetupOnSim;

namespace {

// The thickness dialog with the media position dialog answered by the test.
class ThickDialog : public CMeThickDlg {
public:
    using CMeThickDlg::CMeThickDlg;
    INT_PTR positionAnswer = IDOK;
    std::vector<int> positionYEnabled;

protected:
    INT_PTR RunMediaPosition(int yEnabled) override {
        positionYEnabled.push_back(yEnabled);
        return positionAnswer;
    }
};

} // namespace

// Go reaches the target; a Go while the previous one still moves stops both axes and starts
// nothing; the next Go starts again.
TEST_F(SetupOnSim, MediaPositionGoReachesItsTarget) {
    Start();
    const tag_PRINT_PARAM &p = app->m_param;
    CMediaPosDlg dialog(*app, *app, *app);
    ASSERT_TRUE(dialog.Create(IDD_MEDIA_POSITION, &host));
    dialog.ShowWindow(SW_SHOW);
    dialog.m_x = 200;
    dialog.m_yEnabled = 0;
    dialog.UpdateData(FALSE);
    dialog.Go();
    Wait(200);
    EXPECT_TRUE(Sim().AxisRunning(0));
    dialog.Go(); // still moving: stops
    Wait(200);
    EXPECT_FALSE(Sim().AxisRunning(0));
    EXPECT_FALSE(dialog.m_moved);
    dialog.Go();
    for (int i = 0; i < 100 && Sim().AxisRunning(0); ++i)
        Wait(500);
    const INT64 target = ktx::kCarriageHome - ktx::MmToDots(200.0 + p.mediaOriginX, p.xDpi);
    EXPECT_NEAR(double(target), double(app->m_ktx.GetCarriagePosition()), 2);
    Wait(600);
    CString shown;
    dialog.GetDlgItemText(IDC_POS_X_NOW, shown);
    EXPECT_EQ(CString("200.0mm"), shown);
    coretest::Picture(dialog.m_hWnd, "zira-media-position");
    // The head jog, released by a right click.
    ::SendMessage(dialog.m_hWnd, WM_STA_BUTTON, 1, STA_BUTTON_PRESSED);
    Wait(200);
    EXPECT_TRUE(Sim().HeadHeightRunning());
    ::SendMessage(dialog.m_hWnd, WM_STA_BUTTON, 1, STA_BUTTON_STOP);
    Wait(200);
    EXPECT_FALSE(Sim().HeadHeightRunning());
    dialog.DestroyWindow();
}

// The lifter moves the head by plus or minus the amount.
TEST_F(SetupOnSim, LifterMovesByTheAmount) {
    Start();
    CMcLifterDlg lifter(*app);
    ASSERT_TRUE(lifter.Create(IDD_MEDIA_LIFTER, &host));
    lifter.ShowWindow(SW_SHOW);
    lifter.m_amount = 5;
    lifter.UpdateData(FALSE);
    const LONGLONG before = Sim().HeadHeightPosition();
    ASSERT_TRUE(lifter.Move(-1));
    EXPECT_EQ(std::vector<int>{5}, link->codes);
    const LONGLONG after = Sim().HeadHeightPosition();
    EXPECT_NE(before, after);
    coretest::Picture(lifter.m_hWnd, "zira-media-lifter");
    lifter.DestroyWindow();
    CMMValDialog value;
    ASSERT_TRUE(value.Create(IDD_DETECT_HEIGHT, &host));
    value.ShowWindow(SW_SHOW);
    coretest::Picture(value.m_hWnd, "zira-detect-height");
    value.DestroyWindow();
}

// The measurement for both machine kinds: the roll mode as it was afterwards, the height from
// the detection; ended at the media position dialog, nothing is detected.
TEST_F(SetupOnSim, ThicknessMeasureByMachineKind) {
    Start();
    tag_PRINT_PARAM &p = app->m_param;
    for (int kind : {1, 2}) {
        app->m_machineKind = kind;
        app->m_rollCapable = 1;
        app->m_ktx.SetRollOrFlatMode(1);
        const int roll = app->m_ktx.GetRollMode();
        ThickDialog dialog(*app, *app, *app, *app);
        dialog.m_detectHeight = 30;
        dialog.m_moveToStart = 1;
        ASSERT_TRUE(dialog.Create(IDD_MEDIA_THICKNESS, &host));
        dialog.ShowWindow(SW_SHOW);
        answered->answers = {IDNO};
        link->codes.clear();
        p.mediaThickness = 9;
        ASSERT_TRUE(dialog.Measure()) << kind;
        EXPECT_EQ((std::vector<int>{1, 3}), link->codes);
        EXPECT_EQ(std::vector<int>{kind == 2 ? 0 : 1}, dialog.positionYEnabled);
        EXPECT_NE(9.0f, p.mediaThickness);
        EXPECT_EQ(p.mediaThickness, dialog.m_height);
        EXPECT_EQ(30.0f, p.detectorDistance);
        EXPECT_EQ(roll, app->m_ktx.GetRollMode());
        // Ended at the position dialog: no detection, the height kept, the roll mode back.
        dialog.positionAnswer = IDCANCEL;
        link->codes.clear();
        const FLOAT height = p.mediaThickness;
        EXPECT_FALSE(dialog.Measure());
        EXPECT_TRUE(link->codes.empty());
        EXPECT_EQ(height, p.mediaThickness);
        EXPECT_EQ(roll, app->m_ktx.GetRollMode());
        if (kind == 1) coretest::Picture(dialog.m_hWnd, "zira-media-thickness");
        dialog.DestroyWindow();
    }
}

// The step test: its defaults without a profile, the profile written at the start, no way to end
// the dialog while it runs, a stop mid-test, the factor into both copies, refused while a task
// prints.
TEST_F(SetupOnSim, StepTestRunsStopsAndTakesItsFactor) {
    Start();
    CQzStpTstDlg dialog(*app, *app, *app);
    ASSERT_TRUE(dialog.Create(IDD_STEP_TEST, &host));
    dialog.ShowWindow(SW_SHOW);
    EXPECT_EQ(512, dialog.m_nozzles);
    EXPECT_EQ(1.0f, dialog.m_width);
    EXPECT_EQ(10.0f, dialog.m_length);
    // A small chart: the test is about the dialog, not the chart.
    dialog.m_nozzles = 64;
    dialog.m_width = 0.5f;
    dialog.m_length = 4.0f;
    dialog.UpdateData(FALSE);
    const size_t passes = Sim().CanvasPasses().size();
    dialog.StartOrStop();
    ASSERT_TRUE(dialog.Running());
    EXPECT_EQ(64u, app->GetProfileInt("JT", "JETSTP", 0));
    EXPECT_EQ(5u, app->GetProfileInt("JT", "TSTWIDTH", 0));
    EXPECT_EQ(40u, app->GetProfileInt("JT", "TSTLENGTH", 0));
    EXPECT_FALSE(dialog.GetDlgItem(IDCANCEL)->IsWindowEnabled());
    // Neither Enter, OK, Cancel nor the close box ends it.
    dialog.OnOK();
    dialog.OnCancel();
    ::SendMessage(dialog.m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(dialog.IsWindowVisible());
    // Stopped once the chart's first pass is on the media.
    for (int i = 0; i < 240 && Sim().CanvasPasses().size() == passes; ++i)
        Wait(500);
    EXPECT_GT(Sim().CanvasPasses().size(), passes);
    dialog.StartOrStop(); // stop
    for (int i = 0; i < 200 && dialog.Running(); ++i)
        Wait(100);
    Wait(10);
    EXPECT_FALSE(dialog.Running());
    EXPECT_TRUE(dialog.GetDlgItem(IDCANCEL)->IsWindowEnabled());
    EXPECT_EQ(0, dialog.m_lastResult);
    coretest::Picture(dialog.m_hWnd, "zira-step-test");
    // The factor into the application's parameters and the engine's.
    dialog.m_factor = 1.0125f;
    dialog.UpdateData(FALSE);
    ASSERT_TRUE(dialog.TakeFactor());
    EXPECT_EQ(1.0125f, app->m_param.axisTail108);
    EXPECT_EQ(1.0125f, app->m_ktx.GetCurrentParameter()->axisTail108);
    EXPECT_EQ(1, dialog.m_changed);
    // Refused while a task prints.
    app->m_printing = 1;
    dialog.StartOrStop();
    EXPECT_FALSE(dialog.Running());
    app->m_printing = 0;
    // A negative result is told.
    plat::MessageBoxQueue::Clear();
    ::SendMessage(dialog.m_hWnd, WM_STEP_TEST_DONE, 0, -4);
    ASSERT_EQ(1u, plat::MessageBoxQueue::Shown().size());
    EXPECT_EQ("Error:-4", plat::MessageBoxQueue::Shown()[0].text);
    dialog.DestroyWindow();
    // A new dialog takes the profile's values.
    CQzStpTstDlg again(*app, *app, *app);
    ASSERT_TRUE(again.Create(IDD_STEP_TEST, &host));
    EXPECT_EQ(64, again.m_nozzles);
    EXPECT_EQ(0.5f, again.m_width);
    EXPECT_EQ(4.0f, again.m_length);
    again.DestroyWindow();
}
