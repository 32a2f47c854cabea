// The maintenance view: its pages from the table (the calibration page always, the others as the
// parts that make them register, the media-head page only with its option bit), the tab strip and
// its clicks, captions cut to 31 bytes, what the view passes on, and the calibration page keeping
// its edits over a switch unless the parameters changed meanwhile.
#include "app/setup/MaintPages.h"
#include "app/setup/MaintView.h"
#include "app/setup/SetupViews.h"
#include "app/res/SetupMotionRes.h"
#include "app/setup/SysMovDbgDlg.h"
#include "app/setup/TVSetPage.h"
#include "app/setup/tests/CalibFixture.h"
#include "editors/common/tests/EditorTestKit.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/display/SdlDisplay.h"
#include "testsupport/ui/XvfbServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace calibtest {
namespace {

// A page of another part: a plain dialog, with what the view tells it written down.
class FakePage : public zira::MaintPage {
public:
    explicit FakePage(std::vector<std::string> *log) : m_log(log) {}
    CDialog &Window() override { return m_dialog; }
    BOOL Create(UINT templateId, CWnd *view) override {
        m_log->push_back("create " + std::to_string(templateId));
        return m_dialog.Create(IDD_AW_RETV_PAGE, view); // a template at hand
    }
    void LoadPageData() override { m_log->push_back("load"); }
    void UpdatePage(BOOL save) override { m_log->push_back("update " + std::to_string(save)); }
    void SetUiUnit(int unit, LPCTSTR) override { m_log->push_back("unit " + std::to_string(unit)); }

private:
    std::vector<std::string> *m_log;
    CDialog m_dialog;
};

class MaintViewTest : public CalibApp {
protected:
    void TearDown() override {
        for (zira::MaintSlot slot :
             {zira::MaintSlot::Motion, zira::MaintSlot::Voltage, zira::MaintSlot::MediaHead})
            zira::RegisterMaintPage(slot, nullptr);
        if (view) {
            view->DestroyWindow();
            view.reset();
        }
        CalibApp::TearDown();
    }
    CMaintView &Make() {
        coretest::MakeHost(host, 1000, 700);
        view = std::make_unique<CMaintView>(app->Services());
        view->LoadPageData();
        EXPECT_TRUE(view->CreateView(CRect(0, 0, 1000, 700), &host));
        view->ShowCurPage();
        plat::ui::test::PumpUntilIdle();
        return *view;
    }
    void Register(zira::MaintSlot slot) {
        zira::RegisterMaintPage(
            slot, [this](const zira::AppServices &) { return std::make_unique<FakePage>(&log); });
    }
    std::vector<std::string> log;
    std::unique_ptr<CMaintView> view;
};

TEST_F(MaintViewTest, TheCalibrationPageAloneBelowItsTab) {
    CMaintView &v = Make();
    ASSERT_EQ(v.Pages().size(), 1u);
    const CMaintView::PageNode &node = v.Pages().front();
    EXPECT_EQ(node.templateId, 160u);
    EXPECT_STREQ(node.caption, "喷头校正");
    EXPECT_EQ(node.page, &v.CalibrationPage());
    EXPECT_TRUE(v.CalibrationPage().IsWindowVisible());
    CRect place;
    v.CalibrationPage().GetWindowRect(&place);
    v.ScreenToClient(&place);
    EXPECT_EQ(place, CRect(0, 25, 1000, 25 + 700 - 24));
    EXPECT_EQ(node.tab.left, -1);
    EXPECT_EQ(node.tab.Height(), 24);
    EXPECT_GT(node.tab.Width(), 60);
    char window[16] = {};
    GetWindowText(v.GetSafeHwnd(), window, sizeof window);
    EXPECT_STREQ(window, "MTV");
    coretest::Picture(host.GetSafeHwnd(), "maintenance_view");
}

TEST_F(MaintViewTest, RegisteredPagesTakeTheirPlaceAndTabs) {
    Register(zira::MaintSlot::Motion);
    Register(zira::MaintSlot::MediaHead);
    for (bool mediaHead : {false, true}) {
        log.clear();
        P().machineOptions = mediaHead ? 0x10u : 0u;
        CMaintView &v = Make();
        ASSERT_EQ(v.Pages().size(), mediaHead ? 3u : 2u);
        EXPECT_EQ(std::next(v.Pages().begin())->templateId, 132u);
        if (mediaHead) {
            EXPECT_EQ(v.Pages().back().templateId, 277u);
        }
        EXPECT_EQ(log.front(), "create 132");

        // The current tab and the strip beyond the tabs do nothing; another tab shows its page.
        const CRect second = std::next(v.Pages().begin())->tab;
        plat::ui::test::ClickAt(v.GetSafeHwnd(), v.Pages().front().tab.CenterPoint());
        EXPECT_EQ(v.CurrentIndex(), 0);
        plat::ui::test::ClickAt(v.GetSafeHwnd(), CPoint(990, 10));
        EXPECT_EQ(v.CurrentIndex(), 0);
        v.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(second.CenterPoint().x, 10));
        EXPECT_EQ(v.CurrentIndex(), 1);
        EXPECT_FALSE(v.CalibrationPage().IsWindowVisible());
        log.clear();
        v.SetUiUnit(1, "inch");
        v.UpdatePages(TRUE);
        EXPECT_EQ(log,
                  (mediaHead ? std::vector<std::string>{"unit 1", "unit 1", "update 1", "update 1"}
                             : std::vector<std::string>{"unit 1", "update 1"}));
        v.DestroyWindow();
        view.reset();
        host.DestroyWindow();
    }
}

TEST_F(MaintViewTest, CaptionsAreCutToTheirField) {
    CMaintView &v = Make();
    v.AddPage(nullptr, 1, "0123456789012345678901234567890123456789", TRUE);
    EXPECT_EQ(std::strlen(v.Pages().back().caption), 31u);
}

// The operator's edits on the calibration page that are not stored yet stay while another tab or
// another view of the main window is shown; parameters changed from elsewhere meanwhile are shown
// in their place when the page comes back.
TEST_F(MaintViewTest, TheCalibrationPageKeepsItsEditsUnlessTheParametersChanged) {
    Register(zira::MaintSlot::Motion);
    CMaintView &v = Make();
    CAdjustPage &calib = v.CalibrationPage();
    CChromaticCtrl &grid = calib.m_grid;
    const int component = grid.GetComponent();
    auto correction = [&] {
        CString text;
        calib.GetDlgItemText(IDC_BIDIR_LEVEL2, text);
        return std::atof(text.GetString());
    };
    const int stored = grid.Shown(0, 0, 1, component);
    auto edit = [&](const char *value, const char *cellValue) {
        EditSecondChannelCell(grid, cellValue);
        calib.SetDlgItemText(IDC_BIDIR_LEVEL2, value);
    };
    edit("7", "-9");
    v.ShowPage(1);
    v.ShowPage(0);
    EXPECT_EQ(correction(), 7.0);
    EXPECT_EQ(grid.Shown(0, 0, 1, component), -9);
    v.ShowWindow(SW_HIDE);
    v.ShowWindow(SW_SHOW);
    EXPECT_EQ(correction(), 7.0);
    EXPECT_EQ(grid.Shown(0, 0, 1, component), -9);

    // Another tab, then the parameters change under the page.
    v.ShowPage(1);
    P().xPassValue[2] = 40;
    v.ShowPage(0);
    EXPECT_FLOAT_EQ(calib.m_shown[2], 40.0f);
    EXPECT_EQ(correction(), 40.0);
    EXPECT_EQ(grid.Shown(0, 0, 1, component), stored);

    // Another view, then a change of a head's offset.
    edit("8", "-5");
    v.ShowWindow(SW_HIDE);
    P().channelXOffset[0][1][component] += 3;
    v.ShowWindow(SW_SHOW);
    EXPECT_EQ(correction(), 40.0);
    EXPECT_EQ(grid.Shown(0, 0, 1, component), stored + 3);
}

TEST_F(MaintViewTest, TheSetUpsMotionMediaHeadAndSystemInformationPages) {
    zira::RegisterSetupMaintPages();
    P().machineOptions = 0x10;
    CMaintView &v = Make();
    ASSERT_EQ(v.Pages().size(), 5u);
    EXPECT_STREQ(std::next(v.Pages().begin())->caption, "运动参数");
    EXPECT_EQ(std::next(v.Pages().begin(), 2)->templateId, 187u);
    EXPECT_STREQ(std::next(v.Pages().begin(), 3)->caption, "介质喷头");
    EXPECT_EQ(v.Pages().back().templateId, 195u);
    for (const CMaintView::PageNode &node : v.Pages())
        EXPECT_TRUE(node.page->GetSafeHwnd()) << node.templateId;
    v.ShowPage(1);
    plat::ui::test::PumpUntilIdle();
    coretest::Picture(host.GetSafeHwnd(), "maintenance_view_motion");
}

// The main window's view set makes the view once, passes the access level on and ends it.
TEST_F(MaintViewTest, TheViewSetMakesAndEndsTheView) {
    coretest::MakeHost(host, 1000, 700);
    zira::SetupViews views(app->Services());
    CWnd *made = views.CreateMaintView(&host, CRect(0, 0, 1000, 700));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(views.CreateMaintView(&host, CRect(0, 0, 1000, 700)), made);
    ASSERT_NE(views.MaintView(), nullptr);
    EXPECT_TRUE(views.MaintView()->CalibrationPage().IsWindowVisible());
    views.SetAccessLevel(2);
    EXPECT_EQ(views.MaintView()->CalibrationPage().m_accessLevel, 2);
    EXPECT_FALSE(views.MediaHeadPageVisible());
    views.DestroyAll();
    EXPECT_EQ(views.MaintView(), nullptr);
}

// On a real screen (Xvfb): the view reaches the screen with the calibration page shown.
TEST_F(MaintViewTest, OnAScreenTheCalibrationPageShows) {
    if (!plat::ui::test::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    editortest::ScreenSession screen;
    ASSERT_TRUE(screen.Started()) << "Xvfb or the display did not start";
    CMaintView &v = Make();
    EXPECT_NE(plat::ui::WaitForScreenWindow(host.GetSafeHwnd(), 20000), 0u)
        << "the view did not reach the screen";
    EXPECT_TRUE(v.CalibrationPage().IsWindowVisible());
    EXPECT_EQ(v.CurrentIndex(), 0);
    v.DestroyWindow();
    view.reset();
    host.DestroyWindow();
}

// The main window's dialogs of the set-up through the view set: the motion debug dialog, the
// media thickness dialog (the operator's values come back with OK, nothing with Cancel), and the
// head height a print's media check measured, shown on the media-head page.
TEST_F(MaintViewTest, TheViewSetRunsTheSetUpsDialogs) {
    zira::RegisterSetupMaintPages();
    P().machineOptions = 0x10;
    coretest::MakeHost(host, 1000, 700);
    zira::SetupViews views(app->Services());
    ASSERT_NE(views.CreateMaintView(&host, CRect(0, 0, 1000, 700)), nullptr);
    bool motionShown = false;
    coretest::WithDialog({[&](HWND) {
                             HWND d = GetActiveWindow();
                             motionShown =
                                 dynamic_cast<CSysMovDbgDlg *>(CWnd::FromHandlePermanent(d));
                             PostMessage(d, WM_COMMAND, IDCANCEL, 0);
                         }},
                         [&] { views.RunMotionTest(&host); });
    EXPECT_TRUE(motionShown);
    zira::MediaThicknessQuestion question{3.0f, 1.5f, 90.0f, 0};
    auto answer = [&](const char *gap, int button) {
        BOOL result = -1;
        coretest::WithDialog({[&](HWND) {
                                 HWND d = GetActiveWindow();
                                 char text[32] = {};
                                 GetDlgItemText(d, IDC_THK_HEIGHT, text, sizeof text);
                                 EXPECT_EQ(3.0, std::atof(text));
                                 SetDlgItemText(d, IDC_THK_GAP, gap);
                                 PostMessage(d, WM_COMMAND, button, 0);
                             }},
                             [&] { result = views.RunMediaThicknessDialog(&host, question); });
        return result;
    };
    EXPECT_FALSE(answer("9.0", IDCANCEL));
    EXPECT_EQ(1.5f, question.printGap);
    EXPECT_TRUE(answer("2.5", IDOK));
    EXPECT_EQ(2.5f, question.printGap);
    views.SetHeadHeight(4.25f);
    auto *mediaHead = views.MaintView()->SlotPage(zira::MaintSlot::MediaHead);
    ASSERT_NE(mediaHead, nullptr);
    char text[32] = {};
    GetDlgItemText(mediaHead->Window().m_hWnd, IDC_MH_HEIGHT, text, sizeof text);
    EXPECT_EQ(4.25, std::atof(text));
    views.DestroyAll();
}

// On a real screen (Xvfb): the set-up's motion and voltage pages show in the main window's view;
// the view set tells the status handling when the voltage page shows and passes the waveform
// name on to it.
TEST_F(MaintViewTest, OnAScreenTheMotionAndVoltagePagesShow) {
    if (!plat::ui::test::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    editortest::ScreenSession screen;
    ASSERT_TRUE(screen.Started()) << "Xvfb or the display did not start";
    zira::RegisterSetupMaintPages();
    coretest::MakeHost(host, 1000, 700);
    zira::SetupViews views(app->Services());
    ASSERT_NE(views.CreateMaintView(&host, CRect(0, 0, 1000, 700)), nullptr);
    EXPECT_NE(plat::ui::WaitForScreenWindow(host.GetSafeHwnd(), 20000), 0u)
        << "the view did not reach the screen";
    CMaintView &v = *views.MaintView();
    CDialog &motion = v.SlotPage(zira::MaintSlot::Motion)->Window();
    auto *voltage = dynamic_cast<CTVSetPage *>(&v.SlotPage(zira::MaintSlot::Voltage)->Window());
    ASSERT_NE(voltage, nullptr);
    EXPECT_FALSE(views.VoltagePageVisible());
    v.ShowPage(1);
    plat::ui::test::PumpUntilIdle();
    EXPECT_TRUE(motion.IsWindowVisible());
    v.ShowPage(2);
    plat::ui::test::PumpUntilIdle();
    EXPECT_FALSE(motion.IsWindowVisible());
    EXPECT_TRUE(voltage->IsWindowVisible());
    EXPECT_TRUE(views.VoltagePageVisible());
    views.RefreshVoltagePage();
    views.SetWaveInfo("W1");
    EXPECT_EQ(CString("W1"), voltage->WaveInfo());
    views.DestroyAll();
    host.DestroyWindow();
}

} // namespace
} // namespace calibtest
