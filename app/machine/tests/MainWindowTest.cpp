// The main window on the simulated printer: its start-up list, its ready state and its pictures.
#include "app/core/AppStrings.h"
#include "app/core/MainMessages.h"
#include "skinui/SkinTab.h"
#include "app/machine/tests/MainWindowFixture.h"
#include "app/res/MainRes.h"
#include "editors/common/PrintHeadOpt.h"
#include "engine/control/KtxGlobals.h"
#include "platform/Thread.h"
#include "platform/ui/ctrl/Menu.h"
#include "platform/ui/dlgs/FileDialog.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

using zira::test::MainWindowOnSim;

namespace {

struct Line {
    CString text;
    UINT32 kind;
    UINT32 state;
    bool inProgress;
};

Line LineOf(CZIRADlg &window, int i) {
    const tag_FSINFODATA d = window.StartupList().GetLine(i);
    return {CString(d.text), d.kind, d.resultState, d.inProgress != 0};
}

} // namespace

// The start-up on the default machine: the header, then connection, configuration and
// initialisation, each done; the window is ready, the idle buttons are enabled.
TEST_F(MainWindowOnSim, StartUpListsEachStepAndEndsReady) {
    StartToReady();
    ASSERT_EQ(4, window->StartupList().GetCount());
    EXPECT_EQ(0u, LineOf(*window, 0).kind);
    // The header's time has its minutes in two digits.
    const std::string header = LineOf(*window, 0).text.GetString();
    EXPECT_TRUE(
        std::regex_search(header, std::regex("^\\d{4}-\\d{1,2}-\\d{1,2} \\d{1,2}:\\d{2}  ")))
        << header;
    const UINT steps[3] = {IDS_STARTUP_CONNECT, IDS_STARTUP_CONFIG, IDS_STARTUP_INIT};
    for (int i = 0; i < 3; ++i) {
        const Line line = LineOf(*window, i + 1);
        EXPECT_EQ(zira::LoadAppString(steps[i], ""), line.text) << i;
        EXPECT_EQ(3u, line.kind);
        EXPECT_EQ(4u, line.state) << i;
        EXPECT_FALSE(line.inProgress);
    }
    EXPECT_EQ(0, window->IsStartingUp());
    EXPECT_EQ(1, window->IsConnected());
    // The title: the machine's own name and the build date in figures, no English word.
    char title[128] = {};
    ::GetWindowText(Hwnd(), title, sizeof title);
    EXPECT_TRUE(std::regex_match(title, std::regex("ZIRA 打印控制系统 \\[\\d{4}-\\d{2}-\\d{2}\\]")))
        << title;
    EXPECT_TRUE(::IsWindowEnabled(Hwnd()));
    EXPECT_TRUE(window->ToolButton(zira::kIdPrint)->IsWindowEnabled());
    EXPECT_FALSE(window->ToolButton(zira::kIdStop)->IsWindowEnabled());
    EXPECT_TRUE(window->ToolButton(zira::kIdHome)->IsWindowEnabled());
    ASSERT_NE(nullptr, window->RunInfo());
    ASSERT_NE(nullptr, window->PositionDisplay(0));
    coretest::Picture(Hwnd(), "zira-main-ready");
}

// Without a board the connection fails, the start goes on, and the initialisation's error is a
// red line with the alarm output on.
TEST_F(MainWindowOnSim, WithoutABoardTheConnectLineFailsAndTheErrorIsRed) {
    StartApp();
    Open();
    coretest::Picture(Hwnd(), "zira-main-opened");
    window->RunDeviceStartSteps();
    plat::ui::test::PumpUntilIdle();
    const int count = window->StartupList().GetCount();
    ASSERT_GE(count, 5);
    EXPECT_EQ(1u, LineOf(*window, 1).state); // the connection
    EXPECT_EQ(1u, LineOf(*window, 3).state); // the initialisation
    const Line error = LineOf(*window, count - 1);
    EXPECT_EQ(1u, error.kind);
    EXPECT_NE(-1, error.text.Find("Error:"));
    EXPECT_EQ(0, window->IsConnected());
    coretest::Picture(Hwnd(), "zira-main-startup-failed");
    // The list as the operator read it before the views came over it (a hidden view shows it).
    ASSERT_NE(nullptr, window->CurrentView());
    window->CurrentView()->ShowWindow(SW_HIDE);
    window->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    plat::ui::test::PumpUntilIdle();
    coretest::Picture(Hwnd(), "zira-startup-list-failed");
}

// The status poll's messages: position displays, the alarm text of the input word alternating
// with an empty line, the print buttons following the print status.
TEST_F(MainWindowOnSim, StatusMessagesShowPositionsAlarmsAndButtons) {
    StartToReady();
    ASSERT_FLOAT_EQ(600.0f, app->m_param.yDpi);
    window->m_carriagePos = 80000000 - 1234;
    window->m_yPos = 48 * 600;
    window->m_y2Pos = 48 * 1200;
    window->m_carriageParked = 0;
    window->m_inputWord = 0x0C | 0x10; // bit 4 set: an alarm
    window->SendMessage(WM_STATUS_FLAGS, 15, 0);
    EXPECT_STREQ("00001234        ", window->PositionDisplay(0)->GetDigits());
    EXPECT_STREQ("00254        ", window->PositionDisplay(1)->GetDigits());
    if (window->PositionDisplay(2) && window->PositionDisplay(2)->IsWindowVisible()) {
        EXPECT_STREQ("00508        ", window->PositionDisplay(2)->GetDigits());
    }
    const CString alarm = zira::LoadAppString(IDS_ALARM_INPUT4, "");
    EXPECT_EQ(alarm, window->RunInfo()->GetText(1));
    // Each display's tip says which position it shows and in what unit; the pointer resting over
    // a display (its move passing through the window's message filter) shows it.
    const UINT tips[3] = {IDS_TIP_X_POSITION, IDS_TIP_Y_POSITION, IDS_TIP_Y2_POSITION};
    for (int i = 0; i < 3; ++i) {
        if (!window->PositionDisplay(i)) continue;
        CString tip;
        window->PositionTips().GetText(tip, window->PositionDisplay(i));
        EXPECT_FALSE(tip.IsEmpty()) << i;
        EXPECT_EQ(zira::LoadAppString(tips[i], ""), tip) << i;
    }
    MSG over{window->PositionDisplay(0)->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(10, 5), 0, {}};
    EXPECT_FALSE(window->PreTranslateMessage(&over));
    window->PositionTips().SendMessage(WM_TIMER, 1); // the tip's initial delay
    EXPECT_TRUE(window->PositionTips().IsWindowVisible());
    window->PositionTips().Pop();
    coretest::Picture(Hwnd(), "zira-main-status");
    window->SendMessage(WM_STATUS_FLAGS, 1, 0);
    EXPECT_EQ(CString(), window->RunInfo()->GetText(1));
    window->SendMessage(WM_STATUS_FLAGS, 1, 0);
    EXPECT_EQ(alarm, window->RunInfo()->GetText(1));

    // The print buttons by print status, over the buttons the machine has.
    struct Case {
        int status;
        bool idleButtons, stop;
    };
    for (const Case c : {Case{1, false, true}, Case{2, true, true}, Case{0, true, false}}) {
        window->m_printStatus = c.status;
        window->SendMessage(WM_STATUS_FLAGS, zira::kStatusPrint, 0);
        for (UINT id :
             {13003u, 13004u, 13005u, 13006u, 13008u, 13010u, 13011u, 13009u, 13015u, 13017u})
            if (CSkinBtn *b = window->ToolButton(id)) {
                EXPECT_EQ(c.idleButtons, b->IsWindowEnabled() != FALSE)
                    << id << " status " << c.status;
            }
        EXPECT_EQ(c.stop, window->ToolButton(zira::kIdStop)->IsWindowEnabled() != FALSE);
        EXPECT_TRUE(window->ToolButton(zira::kIdPrint)->IsWindowEnabled());
        if (CSkinBtn *measure = window->ToolButton(zira::kIdMeasure)) {
            EXPECT_EQ(c.status == 0 && app->m_machineKind != 1,
                      measure->IsWindowEnabled() != FALSE);
        }
        if (c.status == 1) coretest::Picture(Hwnd(), "zira-main-printing");
    }
}

// The status row at several window sizes: the ink boxes, the position displays shown and the
// run-information line lie side by side, none over another, and the X display holds its eight
// digits.
TEST_F(MainWindowOnSim, StatusRowWidgetsLieSideBySide) {
    StartToReady();
    for (const CSize size : {CSize(1920, 1080), CSize(1280, 800), CSize(800, 600)}) {
        window->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        window->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        plat::ui::test::PumpUntilIdle();
        std::vector<std::pair<std::string, CRect>> shown;
        const auto add = [&](const char *name, CWnd *w) {
            if (!w || !w->GetSafeHwnd() || !w->IsWindowVisible()) return;
            CRect r;
            w->GetWindowRect(&r);
            window->ScreenToClient(&r);
            shown.emplace_back(name, r);
        };
        add("run information", window->RunInfo());
        add("X", window->PositionDisplay(0));
        add("Y", window->PositionDisplay(1));
        add("Y2", window->PositionDisplay(2));
        add("ink boxes", window->GetDlgItem(118));
        ASSERT_GE(shown.size(), 3u) << size.cx;
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j) {
                CRect both;
                EXPECT_FALSE(both.IntersectRect(&shown[i].second, &shown[j].second))
                    << shown[i].first << " and " << shown[j].first << " at " << size.cx;
            }
        CRect x;
        window->PositionDisplay(0)->GetClientRect(&x);
        EXPECT_GE(x.Width(), CDigitCells::CellPlace(7).x + 7) << size.cx; // the glyphs' width
    }
}

// The exit: refused during the start-up and while printing, asked otherwise; Yes stops the poll
// and the network receiver, clears the run flag, and the shutdown brings the machine to rest
// (the heads capped on a machine with a capping station), then the window ends. A close given
// again meanwhile asks nothing.
TEST_F(MainWindowOnSim, ExitIsRefusedAskedAndShutsTheMachineDown) {
    InstallBoard();
    StartApp();
    Open();
    EXPECT_EQ(0, window->RequestExit()); // starting up: nothing asked
    EXPECT_EQ(0u, plat::MessageBoxQueue::Shown().size());
    window->RunDeviceStartSteps();
    plat::ui::test::PumpUntilIdle();
    app->m_printing = 1;
    plat::ui::test::AnswerMessageBoxes({IDOK});
    EXPECT_EQ(0, window->RequestExit());
    app->m_printing = 0;
    plat::ui::test::AnswerMessageBoxes({IDNO});
    EXPECT_EQ(0, window->RequestExit());
    EXPECT_EQ(1, window->m_pollRunning.load());
    plat::ui::test::AnswerMessageBoxes({IDYES});
    EXPECT_EQ(1, window->RequestExit());
    EXPECT_EQ(0, window->m_pollRunning.load());
    EXPECT_EQ(0, window->m_netRunning.load());
    EXPECT_EQ(0, static_cast<int>(app->GetProfileInt("PRINTER", "RunFlag", 1)));
    EXPECT_FALSE(::IsWindowEnabled(Hwnd()));
    const auto shown = plat::MessageBoxQueue::Shown();
    ASSERT_EQ(3u, shown.size());
    EXPECT_EQ(zira::LoadAppString(IDS_EXIT_WHILE_PRINTING, ""), shown[0].text.c_str());
    EXPECT_EQ(zira::LoadAppString(IDS_ASK_EXIT, ""), shown[1].text.c_str());
    EXPECT_EQ(0, window->RequestExit());
    EXPECT_EQ(3u, plat::MessageBoxQueue::Shown().size());

    // The shutdown: the capping question (the heads are not capped after the start), Yes.
    ASSERT_TRUE(zira::MachineFunctions() & zira::kFnCapping);
    ASSERT_EQ(0, app->m_ktx.GetCappingState());
    plat::ui::test::AnswerMessageBoxes({IDYES});
    window->RunShutdownSteps();
    plat::ui::test::PumpUntilIdle();
    EXPECT_EQ(zira::LoadAppString(IDS_ASK_CAP_AT_EXIT, ""),
              plat::MessageBoxQueue::Shown().back().text.c_str());
    EXPECT_NE(0, app->m_ktx.GetCappingState());
    EXPECT_EQ(1, window->ExitPictureMode());
    const int lines = window->StartupList().GetCount();
    EXPECT_EQ(zira::LoadAppString(IDS_SHUTDOWN_DONE, ""),
              CString(window->StartupList().GetLine(lines - 1).text));
}

// The system menu as prepared for the button: the access item's text, greying by access level
// and print state, the step-chart items from the head configuration, the recent prints.
TEST_F(MainWindowOnSim, SystemMenuIsPreparedByLevelPrintStateAndHeads) {
    StartToReady();
    const tag_PrintHeadOpt *opt = app->m_headCfgMan.GetCurHeadOpt();
    ASSERT_NE(nullptr, opt);
    std::vector<UINT> steps;
    for (int i = 0; i < 24; ++i)
        if (opt->passRow[i] & 1) steps.push_back(19801 + UINT(i));
    ASSERT_FALSE(steps.empty());
    for (const bool printing : {false, true}) {
        SCOPED_TRACE(printing);
        app->m_printing = printing ? 1 : 0;
        HMENU popup = window->PrepareSystemMenu();
        ASSERT_NE(nullptr, popup);
        char text[128] = {};
        ::GetMenuString(popup, ID_ACCESS_LEVEL, text, sizeof text, MF_BYCOMMAND);
        EXPECT_EQ(zira::LoadAppString(IDS_MENU_ACCESS, ""), CString(text));
        const auto greyed = [&](HMENU menu, UINT id) {
            return (::GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0;
        };
        EXPECT_EQ(printing, greyed(popup, ID_SYSTEM_RESET));
        EXPECT_EQ(printing, greyed(popup, ID_LOAD_PARAMETERS));
        EXPECT_TRUE(greyed(popup, ID_WRITE_DEVICE_BLOCK)); // level 0
        HMENU charts = ::GetSubMenu(popup, 6);
        ASSERT_NE(nullptr, charts);
        EXPECT_EQ(printing, greyed(charts, ID_NOZZLE_STATUS));
        HMENU stepMenu = ::GetSubMenu(charts, 2);
        ASSERT_NE(nullptr, stepMenu);
        ASSERT_EQ(int(steps.size()), ::GetMenuItemCount(stepMenu));
        for (size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i], ::GetMenuItemID(stepMenu, int(i)));
            EXPECT_EQ(printing, greyed(stepMenu, steps[i]));
        }
        EXPECT_EQ(0u, ::GetMenuState(stepMenu, ID_STEP_PLACEHOLDER, MF_BYCOMMAND) + 1); // deleted
        HMENU recent = ::GetSubMenu(popup, 5);
        ASSERT_NE(nullptr, recent);
        EXPECT_EQ(0, ::GetMenuItemCount(recent));
        EXPECT_TRUE((::GetMenuState(popup, 5, MF_BYPOSITION) & MF_GRAYED) != 0);
        ::DestroyMenu(popup);
    }
    app->m_printing = 0;
}

// The system menu's parameter backup and load go through the file dialog: a backup taken there
// brings its parameters back when loaded there; a damaged one is refused with its message and
// changes nothing.
TEST_F(MainWindowOnSim, SystemMenuBacksUpAndLoadsParametersThroughTheFileDialog) {
    StartToReady();
    const std::string backup = folder / "machine.cbk";
    const auto throughDialog = [&](UINT command, const char *caption, const std::string &path) {
        coretest::WithDialog(
            {[&](HWND d) { ::SetDlgItemText(d, edt1, path.c_str()); },
             [](HWND d) { ::SendMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }},
            [&] { window->SendMessage(WM_COMMAND, command, 0); }, caption);
    };
    app->m_param.margin = 12.0f;
    const std::string save = zira::LoadAppString(IDS_FD_SAVE_CAPTION, "").GetString();
    const std::string open = zira::LoadAppString(IDS_FD_OPEN_CAPTION, "").GetString();
    throughDialog(ID_BACKUP_PARAMETERS, save.c_str(), backup);
    ASSERT_TRUE(std::filesystem::exists(backup));

    app->m_param.margin = 3.0f;
    const size_t messages = window->Strip().GetMessageCount();
    throughDialog(ID_LOAD_PARAMETERS, open.c_str(), backup);
    EXPECT_EQ(12.0f, app->m_param.margin);
    EXPECT_EQ(12.0f, ktx::PrintParam().margin); // reached the print manager
    EXPECT_EQ(messages, window->Strip().GetMessageCount());

    std::string damaged;
    {
        std::ifstream in(backup, std::ios::binary);
        damaged.assign(std::istreambuf_iterator<char>(in), {});
    }
    damaged[100] ^= 1; // the sum no longer matches
    folder.Write("damaged.cbk", damaged);
    app->m_param.margin = 5.5f;
    throughDialog(ID_LOAD_PARAMETERS, open.c_str(), folder / "damaged.cbk");
    EXPECT_EQ(5.5f, app->m_param.margin);
    EXPECT_EQ(403, window->Strip().GetLastCode());
    EXPECT_NE(-1, window->Strip().GetMessageText().Find("备份被拒绝"))
        << window->Strip().GetMessageText().GetString();
}

// The system menu's file dialogs open centred over the main window and speak the interface's
// language: caption, labels, buttons and the filter's names.
TEST_F(MainWindowOnSim, FileDialogsOpenCentredOverTheWindowInItsLanguage) {
    StartToReady();
    struct Case {
        UINT command;
        UINT caption, button, filter;
        const char *picture;
    };
    const Case cases[] = {
        {ID_BACKUP_PARAMETERS, IDS_FD_SAVE_CAPTION, IDS_FD_SAVE_BUTTON, IDS_FILTER_PARAM_BACKUP,
         "zira-file-dialog-save"},
        {ID_LOAD_PARAMETERS, IDS_FD_OPEN_CAPTION, IDS_FD_OPEN_BUTTON, IDS_FILTER_PARAM_BACKUP,
         "zira-file-dialog-open"},
        {ID_REGISTER_REPORT, IDS_FD_SAVE_CAPTION, IDS_FD_SAVE_BUTTON, IDS_FILTER_ERROR_REPORT,
         nullptr},
    };
    const auto text = [](HWND w) {
        char buffer[256] = {};
        ::GetWindowText(w, buffer, sizeof buffer);
        return std::string(buffer);
    };
    const auto word = [](UINT id) { return std::string(zira::LoadAppString(id, "").GetString()); };
    RECT main{};
    ::GetWindowRect(Hwnd(), &main);
    for (const Case &c : cases) {
        const std::string caption = word(c.caption);
        const std::string filter = word(c.filter);
        RECT shown{};
        std::vector<std::string> seen;
        coretest::WithDialog(
            {[&](HWND d) {
                 ::GetWindowRect(d, &shown);
                 for (int id : {IDOK, IDCANCEL})
                     seen.push_back(text(::GetDlgItem(d, id)));
                 // The labels before the name and the type fields.
                 for (HWND child = ::GetWindow(d, GW_CHILD); child;
                      child = ::GetWindow(child, GW_HWNDNEXT))
                     if (::GetDlgCtrlID(child) == IDC_STATIC) seen.push_back(text(child));
                 char type[256] = {};
                 const LRESULT at = ::SendDlgItemMessage(d, cmb1, CB_GETCURSEL, 0, 0);
                 ::SendDlgItemMessage(d, cmb1, CB_GETLBTEXT, static_cast<WPARAM>(at),
                                      reinterpret_cast<LPARAM>(type));
                 seen.push_back(type);
                 if (c.picture) coretest::Picture(d, c.picture);
             },
             [](HWND d) { ::SendMessage(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }},
            [&] { window->SendMessage(WM_COMMAND, c.command, 0); }, caption.c_str());
        ASSERT_FALSE(seen.empty()) << caption;
        EXPECT_EQ(seen, (std::vector<std::string>{
                            word(c.button), word(IDS_FD_CANCEL_BUTTON), word(IDS_FD_FILE_NAME),
                            word(IDS_FD_FILES_OF_TYPE), filter.substr(0, filter.find('|'))}))
            << caption;
        EXPECT_NEAR((shown.left + shown.right) / 2, (main.left + main.right) / 2, 1) << caption;
        EXPECT_NEAR((shown.top + shown.bottom) / 2, (main.top + main.bottom) / 2, 1) << caption;
    }
}

// The about box, opened by the window's system command, over the main window.
TEST_F(MainWindowOnSim, AboutBoxOpensOverTheWindow) {
    StartToReady();
    bool shown = false;
    coretest::WithDialog(
        {[&](HWND d) {
             shown = true;
             coretest::Picture(d, "zira-about");
         },
         [](HWND d) { plat::ui::test::Click(d, IDOK); }},
        [&] { window->SendMessage(WM_SYSCOMMAND, 16, 0); }, "关于 ZIRA");
    EXPECT_TRUE(shown);
}

// Ink full: the named channels in the strip at level 3 and one tone per channel; exactly 256 is
// "Ink Full!" at 1800 Hz. The alarm thread's tones, on the stepped clock.
TEST_F(MainWindowOnSim, InkFullNamesTheChannelsAndSoundsTheirTones) {
    StartToReady();
    window->ShowInkFullWarning(0b101);
    const CString text = window->Strip().GetMessageText();
    EXPECT_NE(-1, text.Find(zira::LoadAppString(IDS_INK_C, "")));
    EXPECT_NE(-1, text.Find(zira::LoadAppString(IDS_INK_Y, "")));
    EXPECT_EQ(3u, window->Strip().GetLevel());
    const auto sounded = [&] {
        window->m_alarmStop = 0;
        HANDLE alarm = ::CreateThread(nullptr, 0, CZIRADlg::AlarmThread, window.get(), 0, nullptr);
        ::Sleep(1100); // one cycle: the beep, then the mask's tones
        window->m_alarmStop = 1;
        window->WakeAlarm();
        ::WaitForSingleObject(alarm, INFINITE);
        ::CloseHandle(alarm);
    };
    sounded();
    auto heard = tones.Tones();
    ASSERT_GE(heard.size(), 3u);
    EXPECT_EQ(200, heard[1].first);
    EXPECT_EQ(600, heard[2].first);
    window->ShowInkFullWarning(256);
    EXPECT_NE(-1, window->Strip().GetMessageText().Find("Ink Full!"));
    const size_t before = tones.Tones().size();
    sounded();
    heard = tones.Tones();
    ASSERT_GT(heard.size(), before + 1);
    EXPECT_EQ(1800, heard[before + 1].first);
}

// Initialisation refused for the head voltages (-13): the start-up ends the window at once after
// emptying the ink configuration; nothing of the ready state is made.
TEST_F(MainWindowOnSim, AVoltageRefusalEndsTheWindowAfterEmptyingTheInkConfiguration) {
    StartApp();
    Open();
    app->WriteProfileString("PRINTER", "InkCfg", "Default");
    app->m_retryAllowed = 0; // as InitPrinterDevice leaves it after Initialize's -13
    window->SendMessage(WM_STARTUP_PROGRESS, zira::kStartupDone, 0);
    EXPECT_STREQ("", app->GetProfileString("PRINTER", "InkCfg", "unset"));
    EXPECT_EQ(1, window->IsStartingUp());
    EXPECT_EQ(nullptr, window->RunInfo());
}

// The tabs: the start ends on tab 1's view; the same tab again does nothing; the exit tab asks
// like the close button but keeps the automation object, which the close releases.
TEST_F(MainWindowOnSim, TabsSwitchViewsAndTheExitTabKeepsTheAutomationObject) {
    StartToReady();
    EXPECT_EQ(1, window->CurrentTab());
    CWnd *printScreen = window->CurrentView();
    ASSERT_NE(nullptr, printScreen);
    EXPECT_TRUE(printScreen->IsWindowVisible());
    EXPECT_EQ(1, window->HasAutomationProxy());
    // The strip marks the view shown, whoever switched it: the program's message here, a click
    // on the strip below, and a declined exit marks the view it stayed on.
    CSkinTab *tabs = window->Tabs();
    ASSERT_NE(nullptr, tabs);
    EXPECT_EQ(1, tabs->GetSelectedTab());
    window->SendMessage(WM_SKINTAB_SELCHANGE, 0, 3);
    EXPECT_EQ(3, tabs->GetSelectedTab());
    CWnd *maintenance = window->CurrentView();
    ASSERT_NE(nullptr, maintenance);
    EXPECT_TRUE(maintenance->IsWindowVisible());
    EXPECT_FALSE(printScreen->IsWindowVisible());
    window->SendMessage(WM_SKINTAB_SELCHANGE, 0, 3);
    EXPECT_EQ(maintenance, window->CurrentView());
    CRect strip;
    tabs->GetClientRect(&strip);
    const CPoint tab0(strip.Width() / 2, 40); // the tabs are 80 pixels high, tab 0 on top
    coretest::Mouse(tabs->GetSafeHwnd(), WM_LBUTTONDOWN, tab0);
    coretest::Mouse(tabs->GetSafeHwnd(), WM_LBUTTONUP, tab0);
    plat::ui::test::PumpUntilIdle();
    EXPECT_EQ(0, window->CurrentTab());
    EXPECT_EQ(0, tabs->GetSelectedTab());
    window->SendMessage(WM_SKINTAB_SELCHANGE, 0, 2);
    EXPECT_FALSE(maintenance->IsWindowVisible());
    EXPECT_EQ(2, window->CurrentTab());
    EXPECT_EQ(2, tabs->GetSelectedTab());
    coretest::Picture(Hwnd(), "zira-main-work-view");
    plat::ui::test::AnswerMessageBoxes({IDNO});
    const CPoint exitTab(strip.Width() / 2, 4 * 80 + 40);
    coretest::Mouse(tabs->GetSafeHwnd(), WM_LBUTTONDOWN, exitTab);
    coretest::Mouse(tabs->GetSafeHwnd(), WM_LBUTTONUP, exitTab);
    plat::ui::test::PumpUntilIdle();
    EXPECT_EQ(2, window->CurrentTab());
    EXPECT_EQ(2, tabs->GetSelectedTab()) << "the exit was declined";
    EXPECT_EQ(1, window->HasAutomationProxy());
    EXPECT_EQ(1, window->m_pollRunning.load());
    plat::ui::test::AnswerMessageBoxes({IDYES});
    window->SendMessage(WM_CLOSE);
    EXPECT_EQ(0, window->HasAutomationProxy());
    EXPECT_EQ(0, window->m_pollRunning.load());
}
