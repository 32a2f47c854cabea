// The calibration page as the running program shows it: the main window on the simulated printer
// with the set-up's views, the maintenance view opened by its tab, the page's buttons pressed and
// the application's own dialogs (step test, media list) answered by the operator's steps, each
// step on the active window (the dialog the page opened; the main window is a dialog too).
#include "app/core/MediumlMan.h"
#include "app/core/tests/CoreTestSupport.h"
#include "app/machine/tests/MainWindowFixture.h"
#include "app/res/CalibrationRes.h"
#include "app/res/MainRes.h"
#include "app/res/PrintOptionsRes.h"
#include "app/res/SetupInfoRes.h"
#include "app/res/SetupMotionRes.h"
#include "app/setup/AdjWinzardDlg.h"
#include "app/setup/AdjustPage.h"
#include "app/setup/MaintView.h"
#include "app/setup/SetupViews.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/WindowTable.h"
#include "skinui/SkinTab.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using plat::ui::test::Click;
using plat::ui::test::PumpUntilIdle;

// The window a click at the point goes to: the one under it that does not let the mouse through
// (HTTRANSPARENT), as the mouse input finds it.
HWND ClickTarget(POINT point) {
    std::vector<HWND> passedOver;
    HWND target = ::WindowFromPoint(point);
    while (target &&
           ::SendMessage(target, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y)) == HTTRANSPARENT) {
        passedOver.push_back(target);
        target = plat::ui::WindowFromPointPassingOver(point, passedOver);
    }
    return target;
}

// The visible, enabled controls of a window (and of its child dialogs) that a click at their
// centre would not reach: another window lies over them there.
std::vector<std::string> Unreachable(HWND window) {
    std::vector<std::string> found;
    for (HWND child = ::GetWindow(window, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(child) || !::IsWindowEnabled(child)) continue;
        char className[32] = {}, text[64] = {};
        ::GetClassName(child, className, sizeof className);
        if (std::strcmp(className, "#32770") == 0) {
            const auto inner = Unreachable(child);
            found.insert(found.end(), inner.begin(), inner.end());
            continue;
        }
        if (std::strcmp(className, "Button") != 0 && std::strcmp(className, "Edit") != 0 &&
            std::strcmp(className, "ComboBox") != 0)
            continue;
        RECT r;
        ::GetWindowRect(child, &r);
        const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        if (ClickTarget(centre) == child) continue;
        ::GetWindowText(child, text, sizeof text);
        found.push_back(std::to_string(::GetDlgCtrlID(child)) + " " + text);
    }
    return found;
}

class CalibrationInZira : public zira::test::MainWindowOnSim {
protected:
    void SetUp() override {
        MainWindowOnSim::SetUp();
        // The charts are raster print files of their own extension.
        folder.AddRasterType("adj", "Calibration chart");
        // StartToReady with the views made once the application is: they take its services.
        InstallBoard();
        StartApp();
        if (HasFatalFailure()) return;
        views = std::make_unique<zira::SetupViews>(app->Services());
        zira::SetMainViews(views.get());
        Open();
        if (HasFatalFailure()) return;
        window->RunDeviceStartSteps();
        PumpUntilIdle();
        window->SendMessage(WM_SKINTAB_SELCHANGE, 0, 3);
        PumpUntilIdle();
        ASSERT_NE(views->MaintView(), nullptr);
        board->GetMachine().KeepCanvasCells(false);
    }
    void TearDown() override {
        if (app) app->m_ktx.StopPrint();
        if (window && window->GetSafeHwnd()) window->DestroyWindow();
        PumpUntilIdle();
        zira::SetMainViews(nullptr);
        MainWindowOnSim::TearDown();
    }
    CAdjustPage &Page() { return views->MaintView()->CalibrationPage(); }
    HWND PageWindow() { return Page().GetSafeHwnd(); }
    size_t Passes() { return board->GetMachine().CanvasPasses().size(); }
    bool Printing() { return app->TaskActive() || app->m_ktx.GetPrintStatus() != ktx::kPrintIdle; }
    // The thread's loop, as the window's own runs it, until a chart has landed and nothing prints
    // (at most ten minutes of machine time).
    void WaitForChart() {
        const DWORD start = GetTickCount();
        while ((Printing() || Passes() == 0) && GetTickCount() - start < 600000) {
            MSG msg;
            if (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                AfxPumpOneMessage(&msg);
            else
                Sleep(10);
        }
    }
    static CString Text(HWND dialog, int id) {
        char text[64] = {};
        ::GetDlgItemText(dialog, id, text, sizeof text);
        return text;
    }

    std::unique_ptr<zira::SetupViews> views;
};

// Every control of the page and of each step of the wizard takes a click where it shows.
TEST_F(CalibrationInZira, EveryControlOfThePageAndTheWizardTakesAClick) {
    if (HasFatalFailure()) return;
    EXPECT_EQ(std::vector<std::string>{}, Unreachable(PageWindow()));
    ASSERT_TRUE(Click(PageWindow(), IDC_OPEN_WIZARD));
    CAdjWinzardDlg *wizard = Page().Wizard();
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(wizard->IsWindowVisible());
    for (int step = 0; step <= 5; ++step) {
        Sleep(1000); // not a double click
        ASSERT_TRUE(Click(wizard->m_hWnd, IDC_WIZ_NEXT));
        EXPECT_EQ(step, wizard->Step());
        EXPECT_EQ(std::vector<std::string>{}, Unreachable(wizard->m_hWnd)) << "step " << step;
    }
    ASSERT_TRUE(Click(wizard->m_hWnd, IDCANCEL));
    PumpUntilIdle();
    EXPECT_EQ(Page().Wizard(), nullptr);
}

// Button 1238 opens the step test with the parameters' step factor; the factor it takes goes
// into the page's ruler, the parameters and the engine. Closed without taking one, nothing moves.
TEST_F(CalibrationInZira, TheStepTestOpensAndItsFactorReachesThePage) {
    if (HasFatalFailure()) return;
    app->m_param.axisTail108 = 1.02f;
    const float before = Page().m_record.standardStep[0];
    coretest::WithDialog({[&](HWND) { Click(::GetActiveWindow(), IDCANCEL); }},
                         [&] { ASSERT_TRUE(Click(PageWindow(), IDC_STEP_TEST)); });
    EXPECT_EQ(before, Page().m_record.standardStep[0]);

    CString shown;
    coretest::WithDialog({[&](HWND) {
                              HWND d = ::GetActiveWindow();
                              shown = Text(d, IDC_STP_FACTOR);
                              ::SetDlgItemText(d, IDC_STP_FACTOR, "1.0125");
                              Click(d, IDC_STP_TAKE);
                              coretest::Picture(d, "zira-calibration-step-test");
                          },
                          [&](HWND) { Click(::GetActiveWindow(), IDOK); }},
                         [&] { ASSERT_TRUE(Click(PageWindow(), IDC_STEP_TEST)); });
    EXPECT_EQ(1.02f, static_cast<float>(std::atof(shown.GetString())));
    EXPECT_EQ(1.0125f, Page().m_record.standardStep[0]);
    EXPECT_EQ(1.0125f, app->m_param.axisTail108);
    EXPECT_EQ(1.0125f, app->m_ktx.GetCurrentParameter()->axisTail108);
}

// Button 1233 opens the media library with the page's calibration: saved under a new name it
// becomes a ".mat" file of that calibration; a stored medium chosen with Use comes back into the
// page and the parameters, and nothing reaches the engine until the page is stored.
TEST_F(CalibrationInZira, TheMediaListSavesThePageAndAppliesAChosenMedium) {
    if (HasFatalFailure()) return;
    CMediumlMan &library = app->m_mediumMan;
    auto vinyl = std::make_unique<tag_Medium_Property>();
    for (float &f : vinyl->stepFactor)
        f = 1.05f;
    vinyl->headY[0][0] = 1234;
    vinyl->channelX[0][1][0] = 77;
    vinyl->bidir[2] = 9;
    ASSERT_TRUE(library.Add(vinyl.get(), "Vinyl"));
    const float pageStep = Page().m_record.standardStep[1];
    const auto *p = reinterpret_cast<const BYTE *>(app->m_param.channelXOffset);
    const std::vector<BYTE> offsets(p, p + sizeof app->m_param.channelXOffset);
    const INT32 liveHeadY = app->m_ktx.GetCurrentParameter()->calibrationHeadY[0][0];
    ASSERT_NE(1234, liveHeadY);

    int vinylRow = -1;
    coretest::WithDialog({[&](HWND) {
                              HWND d = ::GetActiveWindow();
                              ::SetDlgItemText(d, IDC_MT_NAME, "Film");
                              Click(d, IDC_MT_SAVE);
                              coretest::Picture(d, "zira-calibration-media-list");
                          },
                          [&](HWND) {
                              HWND d = ::GetActiveWindow();
                              for (int i = 0; i < library.GetRecordCount(); ++i)
                                  if (std::strcmp(library.GetRecordPtr(i)->name, "Vinyl") == 0)
                                      vinylRow = i;
                              ::SendDlgItemMessage(d, IDC_MT_LIST, LB_SETCURSEL, vinylRow, 0);
                              ::SendMessage(d, WM_COMMAND, MAKEWPARAM(IDC_MT_LIST, LBN_SELCHANGE),
                                            reinterpret_cast<LPARAM>(::GetDlgItem(d, IDC_MT_LIST)));
                              Click(d, IDC_MT_USE);
                          }},
                         [&] { ASSERT_TRUE(Click(PageWindow(), IDC_APPLY_MEDIUM)); });

    const tag_Medium_Property *film = library.FindByName("Film");
    ASSERT_NE(film, nullptr);
    EXPECT_EQ(pageStep, film->stepFactor[1]);
    auto stored = CMediumlMan::LoadMatFile((library.GetFolder() + "/Film.mat").GetString());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(0, std::memcmp(stored->channelX, offsets.data(), offsets.size()));

    ASSERT_GE(vinylRow, 0);
    EXPECT_EQ(1.05f, Page().m_record.standardStep[1]);
    EXPECT_EQ(1234, app->m_param.calibrationHeadY[0][0]);
    EXPECT_EQ(77, app->m_param.channelXOffset[0][1][0]);
    EXPECT_EQ(9, app->m_param.xPassValue[2]);
    EXPECT_EQ(liveHeadY, app->m_ktx.GetCurrentParameter()->calibrationHeadY[0][0]);
}

// Every chart button of the page prints on the simulated printer: the nozzle status; the colour
// chart and the head Y chart, each then opening its correction dialog while it prints; a
// bidirectional chart and a step chart chosen from their menus, which open at the top-right
// corner of their buttons; the parallelism chart.
TEST_F(CalibrationInZira, EveryChartButtonPrints) {
    if (HasFatalFailure()) return;
    app->m_param.machineOptions &= ~0x10u; // no media thickness question before a chart
    // The nozzle status asks for the media thickness on a machine with a carriage lift.
    // The correction dialogs are found by their captions: the pump of a task's start runs the
    // steps' timer before they open.
    const struct {
        int button;
        bool menu, correction, thickness;
        const char *name;
        const char *dialog;
    } charts[] = {
        {IDC_NOZZLE_STATUS, false, false, true, "nozzle status", nullptr},
        {IDC_COLOR_CHART, false, true, false, "colour chart", "颜色校正"},
        {IDC_HEAD_Y_CHART, false, true, false, "head Y chart", "喷头 Y 校正"},
        {IDC_BIDIR_CHART_MENU, true, false, false, "bidirectional chart", nullptr},
        {IDC_PARALLELISM_CHART, false, false, false, "parallelism chart", nullptr},
        {IDC_STEP_CHART_MENU, true, false, false, "step chart", nullptr},
    };
    for (const auto &chart : charts) {
        SCOPED_TRACE(chart.name);
        board->GetMachine().ClearCanvas();
        std::vector<std::function<void(HWND)>> steps;
        bool correctionShown = false;
        CRect menuPlace, button;
        ::GetWindowRect(::GetDlgItem(PageWindow(), chart.button), &button);
        if (chart.menu)
            steps.push_back([&](HWND) {
                // The first entry, chosen with the keys.
                HWND popup = ::FindWindow("#32768", nullptr);
                ::GetWindowRect(popup, &menuPlace);
                ::PostMessage(popup, WM_KEYDOWN, VK_DOWN, 0);
                ::PostMessage(popup, WM_KEYDOWN, VK_RETURN, 0);
            });
        // The correction dialog has no Cancel button: it is taken with OK or closed with Esc.
        // The colour chart's is taken once the chart has printed, its print ending under the
        // dialog's own loop.
        if (chart.correction)
            steps.push_back([&](HWND dialog) {
                correctionShown = ::GetDlgItem(dialog, IDC_CLR_GRID) != nullptr;
                if (chart.button != IDC_COLOR_CHART) {
                    plat::ui::test::PressKey(VK_ESCAPE);
                    return;
                }
                WaitForChart();
                EXPECT_FALSE(Printing());
                EXPECT_GT(Passes(), 0u);
                Click(dialog, IDOK);
            });
        if (chart.thickness) steps.push_back([&](HWND) { Click(::GetActiveWindow(), IDOK); });
        if (steps.empty()) {
            ASSERT_TRUE(Click(PageWindow(), chart.button));
        } else {
            coretest::WithDialog(
                steps, [&] { ASSERT_TRUE(Click(PageWindow(), chart.button)); }, chart.dialog);
        }
        EXPECT_EQ(chart.correction, correctionShown);
        if (chart.menu) {
            EXPECT_EQ(button.right, menuPlace.left);
            EXPECT_EQ(button.top, menuPlace.top);
        }
        WaitForChart();
        EXPECT_FALSE(Printing());
        EXPECT_GT(Passes(), 0u);
    }
}

} // namespace
