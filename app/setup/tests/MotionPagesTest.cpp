// The motion and media-head pages and the motion test dialog on the default machine of the
// simulated printer: what Save and Apply store by access level and display unit, the access
// table, the range checks, the jogs, the measurements and the height detection.
#include "app/res/SetupMotionRes.h"
#include "app/setup/MotionPage.h"
#include "app/setup/ProMHCtlPage.h"
#include "app/setup/SysMovDbgDlg.h"
#include "app/setup/tests/SetupFixture.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using zira::test::SetupOnSim;

namespace {

// The parameters as they were, to start each case from.
struct Saved {
    explicit Saved(const tag_PRINT_PARAM &p) : copy(std::make_unique<tag_PRINT_PARAM>(p)) {}
    void Restore(tag_PRINT_PARAM &p) const { std::memcpy(&p, copy.get(), sizeof p); }
    std::unique_ptr<tag_PRINT_PARAM> copy;
};

} // namespace

// Save by access level and display unit: exactly the fields the level allows change, the
// speed-level limits are whole display units, other bits of the flag word and the words other
// windows stored since the page was shown stay.
TEST_F(SetupOnSim, MotionPageSavesWhatTheLevelAllows) {
    Start();
    tag_PRINT_PARAM &p = app->m_param;
    ASSERT_EQ(720.0f, p.xDpi);
    CMotionPage page(*app, *app, *app);
    ASSERT_TRUE(page.Create(IDD_MOTION_PAGE, &host));
    page.ShowWindow(SW_SHOW);
    const Saved saved(p);
    struct Case {
        int level, unit;
        float xLimit, yLimit, xTest, xTravel;
        INT32 xLimitDots, yLimitUnits, xTestDots, xTravelDots; // -1: unchanged
    };
    const Case cases[] = {
        {0, 0, 300, 20, 1000, 500, -1, -1, 28346, -1},
        {1, 0, 300, 20, 1000, 500, 8504, 22656, 28346, -1},
        {1, 1, 11, 1, 10, 20, 7909, 28368, 7200, -1},
        {2, 0, 300, 20, 1000, 500, 8504, 22656, 28346, 14173},
    };
    for (const Case &c : cases) {
        saved.Restore(p);
        p.axisFlags = 0x6;
        page.SetAccessLevel(c.level);
        page.SetUiUnit(c.unit, c.unit ? "Inch" : "mm");
        // Stored by another window after the page was shown.
        p.axisTail108 = 1.25f;
        p.xAccelFactor = 1.5f;
        page.SetShown(IDC_MOT_XLIMIT0, c.xLimit);
        page.SetShown(IDC_MOT_YLIMIT0, c.yLimit);
        page.SetShown(IDC_MOT_XTEST, c.xTest);
        page.SetShown(IDC_MOT_XTRAVEL, c.xTravel);
        page.SetFlag6(1);
        page.UpdateData(FALSE);
        ASSERT_TRUE(page.Save());
        const INT32 *x0 = &saved.copy->xDistance[0];
        EXPECT_EQ(c.xLimitDots < 0 ? *x0 : c.xLimitDots, p.xDistance[0]) << c.level << c.unit;
        EXPECT_EQ(c.yLimitUnits < 0 ? saved.copy->yDistance[0] : c.yLimitUnits, p.yDistance[0])
            << c.level << c.unit;
        EXPECT_EQ(c.xTestDots, p.xTestDistance) << c.level << c.unit;
        EXPECT_EQ(c.xTravelDots < 0 ? saved.copy->xTravel : c.xTravelDots, p.xTravel) << c.level;
        EXPECT_EQ(saved.copy->xDistance[1], p.xDistance[1]);
        EXPECT_EQ(0x46u, p.axisFlags);
        EXPECT_EQ(1.25f, p.axisTail108);
        EXPECT_EQ(1.5f, p.xAccelFactor);
        EXPECT_EQ(p.xDistance[0], app->m_ktx.GetCurrentParameter()->xDistance[0]);
    }
    coretest::Picture(page.m_hWnd, "zira-motion-page");
}

// The access table: advanced controls hidden at level 0, shown but locked at 1, open at 2; the
// speed tables open from 1; the move modules from 2. A label is shown exactly when the field
// beside it (the next control of the template) is.
TEST_F(SetupOnSim, MotionPageAccessLevels) {
    Start();
    CMotionPage page(*app, *app, *app);
    ASSERT_TRUE(page.Create(IDD_MOTION_PAGE, &host));
    page.ShowWindow(SW_SHOW);
    struct State {
        BOOL travelShown, travelEnabled, limitEnabled, moduleEnabled;
    };
    const State expected[3] = {
        {FALSE, FALSE, FALSE, FALSE}, {TRUE, FALSE, TRUE, FALSE}, {TRUE, TRUE, TRUE, TRUE}};
    for (int level = 0; level < 3; ++level) {
        page.SetAccessLevel(level);
        EXPECT_EQ(expected[level].travelShown, page.GetDlgItem(IDC_MOT_XTRAVEL)->IsWindowVisible());
        EXPECT_EQ(expected[level].travelEnabled,
                  page.GetDlgItem(IDC_MOT_XTRAVEL)->IsWindowEnabled());
        EXPECT_EQ(expected[level].limitEnabled,
                  page.GetDlgItem(IDC_MOT_XLIMIT0)->IsWindowEnabled());
        EXPECT_EQ(expected[level].moduleEnabled,
                  page.GetDlgItem(IDC_MOT_XMODULE)->IsWindowEnabled());
        int labels = 0;
        for (HWND child = ::GetWindow(page.m_hWnd, GW_CHILD); child;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
            char className[32] = {};
            ::GetClassName(child, className, sizeof className);
            const HWND field = ::GetWindow(child, GW_HWNDNEXT);
            if (std::strcmp(className, "Static") != 0 || !field) continue;
            ++labels;
            char text[64] = {};
            ::GetWindowText(child, text, sizeof text);
            EXPECT_EQ(::IsWindowVisible(field), ::IsWindowVisible(child))
                << "level " << level << ": " << text;
        }
        EXPECT_GE(labels, 30);
        if (level == 0) coretest::Picture(page.m_hWnd, "zira-motion-page-locked");
    }
}

// The move modules and travel ranges measured on the simulated carriage and table.
TEST_F(SetupOnSim, MotionPageMeasuresTheMachine) {
    Start();
    CMotionPage page(*app, *app, *app);
    ASSERT_TRUE(page.Create(IDD_MOTION_PAGE, &host));
    page.SetAccessLevel(2);
    ASSERT_TRUE(page.MeasureXModule());
    // The simulated encoder counts one per pulse.
    EXPECT_NEAR(app->m_param.xAccelFactor, page.Shown(IDC_MOT_XMODULE), 0.02);
    ASSERT_TRUE(page.MeasureXRange());
    const auto &x = machine.axis[0];
    const double travel = double(x.highLimit - x.lowLimit) * 25.4 / app->m_param.xDpi;
    EXPECT_NEAR(travel, page.Shown(IDC_MOT_XTRAVEL), travel * 0.05);
    // Stored only by Save.
    EXPECT_EQ(72000, app->m_param.xTravel);
    // Refused while a task prints.
    app->m_printing = 1;
    EXPECT_FALSE(page.MeasureXModule());
    EXPECT_FALSE(page.MeasureYRange());
    app->m_printing = 0;
}

// Out-of-range values stop Apply with the range message and change nothing; lengths follow the
// display unit, steps per millimetre do not.
TEST_F(SetupOnSim, MediaHeadPageRangesAndUnits) {
    Start();
    tag_PRINT_PARAM &p = app->m_param;
    CProMHCtlPage page(*app, *app);
    ASSERT_TRUE(page.Create(IDD_MEDIA_HEAD_PAGE, &host));
    page.SetAccessLevel(1, 1);
    const Saved saved(p);
    struct Case {
        UINT id;
        float value;
    };
    for (const Case &c : {Case{IDC_MH_BASE, 600}, Case{IDC_MH_BASE, 0}, Case{IDC_MH_GAP, 11},
                          Case{IDC_MH_JOG_SPEED, 60}, Case{IDC_MH_JOG_DISTANCE, 0.05f}}) {
        page.LoadFromParam(p);
        page.SetShown(c.id, c.value);
        page.UpdateData(FALSE);
        plat::MessageBoxQueue::Clear();
        EXPECT_FALSE(page.Apply()) << c.id;
        EXPECT_EQ(1u, plat::MessageBoxQueue::Shown().size()) << c.id;
        EXPECT_EQ(0, std::memcmp(&p, saved.copy.get(), sizeof p)) << c.id;
    }
    page.SetUiUnit(1, "Inch");
    page.SetShown(IDC_MH_BASE, 2.0f);
    page.SetShown(IDC_MH_STEPS, 120.0f);
    page.SetChecked(IDC_MH_NO_PREMOVE, 1);
    page.UpdateData(FALSE);
    ASSERT_TRUE(page.Apply());
    EXPECT_NEAR(50.8, p.headHeightReference, 1e-4);
    EXPECT_EQ(120.0f, p.headHeightStepsPerMm);
    EXPECT_EQ(saved.copy->printGap, p.printGap);
    EXPECT_EQ(saved.copy->axisFlags | 0x80000000u, p.axisFlags);
    EXPECT_EQ(50.8f, app->m_ktx.GetCurrentParameter()->headHeightReference);
}

namespace {

// The page with the detection height answered by the test.
class AnsweredMediaHeadPage : public CProMHCtlPage {
public:
    using CProMHCtlPage::CProMHCtlPage;
    int asked = 0;

protected:
    INT_PTR AskDetectionHeight(FLOAT &mm) override {
        ++asked;
        mm = 20.0f;
        return IDOK;
    }
};

} // namespace

// The detection finds the simulated media surface: (count - 32768) below the zero, whatever
// thickness the media has; a failed detection keeps the height.
TEST_F(SetupOnSim, MediaHeadPageDetectsTheHeight) {
    Start();
    tag_PRINT_PARAM &p = app->m_param;
    AnsweredMediaHeadPage page(*app, *app);
    ASSERT_TRUE(page.Create(IDD_MEDIA_HEAD_PAGE, &host));
    page.ShowWindow(SW_SHOW);
    boardsim::HeadHeightMechanics head = Sim().HeadMechanics();
    const double steps = p.headHeightStepsPerMm;
    for (double thickness : {3.5, 1.0}) {
        // The media surface where a head of that height over it reads (count - 32768) / steps
        // below the zero, the detector tripping its offset above the media.
        head.position = Sim().HeadHeightPosition();
        Sim().SetHeadHeight(head);
        const LONGLONG encoderOffset =
            LONGLONG{Sim().HeadHeightEncoder()} - Sim().HeadHeightPosition();
        head.media =
            32768 - encoderOffset +
            static_cast<LONGLONG>((p.headHeightReference - p.detectorGapLimit - thickness) * steps);
        Sim().SetHeadHeight(head);
        ASSERT_EQ(encoderOffset, LONGLONG{Sim().HeadHeightEncoder()} - Sim().HeadHeightPosition());
        link->codes.clear();
        ASSERT_TRUE(page.DetectHeight());
        // Up to the detection height first, down to the media, to the print height.
        EXPECT_EQ((std::vector<int>{5, 1, 3}), link->codes);
        EXPECT_EQ(20.0f, p.detectorDistance);
        EXPECT_NEAR(thickness, p.mediaThickness, 0.02);
        EXPECT_EQ(p.mediaThickness, app->m_ktx.GetCurrentParameter()->mediaThickness);
        EXPECT_NEAR(thickness, page.Shown(IDC_MH_HEIGHT), 0.02);
    }
    EXPECT_EQ(2, page.asked);
    coretest::Picture(page.m_hWnd, "zira-media-head-page");
    // With check 1148 the detection starts where the heads are.
    page.SetChecked(IDC_MH_NO_PREMOVE, 1);
    page.UpdateData(FALSE);
    link->codes.clear();
    EXPECT_TRUE(page.DetectHeight());
    EXPECT_EQ((std::vector<int>{1, 3}), link->codes);
    EXPECT_EQ(2, page.asked);
    // No media within the travel: the detection fails and the height stays.
    head.position = Sim().HeadHeightPosition();
    head.media = head.lowerLimit = LLONG_MAX;
    Sim().SetHeadHeight(head);
    plat::MessageBoxQueue::Clear();
    const FLOAT before = p.mediaThickness;
    EXPECT_FALSE(page.DetectHeight());
    EXPECT_EQ(before, p.mediaThickness);
    EXPECT_EQ(1u, plat::MessageBoxQueue::Shown().size());
}

namespace {

enum class End { Release, RightClickThenReleaseOff };

} // namespace

// Every jog on the simulated axes: the axis runs while the button is held and stands after a
// release, and after a right click followed by a release off the button.
TEST_F(SetupOnSim, JogsMoveWhileHeldAndStop) {
    Start();
    CProMHCtlPage page(*app, *app);
    ASSERT_TRUE(page.Create(IDD_MEDIA_HEAD_PAGE, &host));
    page.ShowWindow(SW_SHOW);
    CSysMovDbgDlg debug(*app, *app, 2);
    ASSERT_TRUE(debug.Create(IDD_MOTION_DEBUG, &host));
    // Beside the page, above the host, so that the mouse finds its buttons.
    debug.SetWindowPos(nullptr, 620, 0, 0, 0, SWP_NOSIZE);
    debug.ShowWindow(SW_SHOW);
    ::SetWindowPos(debug.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Wait(10);
    struct Row {
        const char *name;
        CWnd *dialog;
        int button;
        std::function<bool()> running;
    };
    auto head = [this] { return Sim().HeadHeightRunning(); };
    auto x = [this] { return Sim().AxisRunning(0); };
    auto y = [this] { return Sim().AxisRunning(1) || Sim().AxisRunning(2); };
    const Row rows[] = {
        {"media head down", &page, IDC_MH_JOG_DOWN, head},
        {"media head up", &page, IDC_MH_JOG_UP, head},
        // The table stands at its zero: away from it first.
        {"debug Y-", &debug, 1174, y},
        {"debug Y+", &debug, 1173, y},
        {"debug Y2-", &debug, 1178, y},
        {"debug Y2+", &debug, 1175, y},
        {"debug X+", &debug, 1176, x},
        {"debug X-", &debug, 1179, x},
        {"debug head up", &debug, 1177, head},
        {"debug head down", &debug, 1180, head},
    };
    for (const Row &r : rows) {
        for (End end : {End::Release, End::RightClickThenReleaseOff}) {
            HWND button = r.dialog->GetDlgItem(r.button)->m_hWnd;
            coretest::Mouse(button, WM_LBUTTONDOWN, POINT{5, 5});
            Wait(300);
            EXPECT_TRUE(r.running()) << r.name;
            if (end == End::RightClickThenReleaseOff) {
                coretest::Mouse(button, WM_RBUTTONDOWN, POINT{5, 5});
                coretest::Mouse(button, WM_LBUTTONUP, POINT{500, 500});
            } else {
                coretest::Mouse(button, WM_LBUTTONUP, POINT{5, 5});
            }
            Wait(300);
            EXPECT_FALSE(r.running()) << r.name << (end == End::Release ? " release" : " cancel");
        }
    }
    debug.Tick();
    coretest::Picture(debug.m_hWnd, "zira-motion-debug");
    // No jog while a task prints.
    app->m_printing = 1;
    coretest::Mouse(debug.GetDlgItem(1176)->m_hWnd, WM_LBUTTONDOWN, POINT{5, 5});
    Wait(300);
    EXPECT_FALSE(Sim().AxisRunning(0));
    coretest::Mouse(debug.GetDlgItem(1176)->m_hWnd, WM_LBUTTONUP, POINT{5, 5});
    app->m_printing = 0;
    // The option bits, behind the size button.
    debug.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DBG_SIZE, BN_CLICKED),
                      reinterpret_cast<LPARAM>(debug.GetDlgItem(IDC_DBG_SIZE)->m_hWnd));
    Wait(300);
    coretest::Picture(debug.m_hWnd, "zira-motion-debug-options");
    debug.DestroyWindow();
}

// Variant 8 has no second media axis; a machine without the media-head unit no head jogs.
TEST_F(SetupOnSim, MotionDebugDisablesWhatTheMachineLacks) {
    Start();
    tag_PRINT_PARAM &p = app->m_param;
    struct Case {
        INT32 cardType;
        UINT32 options;
        BOOL y2, head;
    };
    for (const Case &c : {Case{8, p.machineOptions, FALSE, TRUE},
                          Case{0, p.machineOptions & ~ktx::kOptHeadHeightModule, TRUE, FALSE}}) {
        p.mainCardType = c.cardType;
        p.machineOptions = c.options;
        CSysMovDbgDlg debug(*app, *app, 1);
        ASSERT_TRUE(debug.Create(IDD_MOTION_DEBUG, &host));
        EXPECT_EQ(c.y2, debug.GetDlgItem(1175)->IsWindowEnabled());
        EXPECT_EQ(c.y2, debug.GetDlgItem(IDC_DBG_Y_FLAGS)->IsWindowEnabled());
        EXPECT_EQ(c.head, debug.GetDlgItem(1177)->IsWindowEnabled());
        EXPECT_EQ(c.head, debug.GetDlgItem(1180)->IsWindowEnabled());
        // Level 1: the option bits are locked.
        EXPECT_FALSE(debug.GetDlgItem(1210)->IsWindowEnabled());
        debug.DestroyWindow();
    }
}
