// ZIRA's main window with the workspace's views on the simulated printer: the print screen with
// its browser, status panel and job list; a raster added through the job list's print dialog
// prints through the real chain into the records and the history; a job interrupted as a kill
// leaves it is offered when the program starts again.
#include "app/core/MainViews.h"
#include "app/core/PrintRecord.h"
#include "app/core/PrintRecordFile.h"
#include "app/machine/tests/MainWindowFixture.h"
#include "app/res/WorkspaceRes.h"
#include "app/workspace/FloderView.h"
#include "app/workspace/ImgPreList.h"
#include "app/workspace/InterruptedJob.h"
#include "app/workspace/MPSPage.h"
#include "app/workspace/PTListView.h"
#include "app/workspace/TopView.h"
#include "app/workspace/WorkView.h"
#include "app/workspace/WorkspaceViews.h"
#include "platform/ui/WindowDC.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace zira::test {

namespace {

// The print dialog once it is up (its name field tells it from the main window): OK.
void CALLBACK OkOnThePrintDialog(HWND, UINT, UINT_PTR id, DWORD) {
    for (HWND w = FindWindow("#32770", nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
        if (IsWindowVisible(w) && GetDlgItem(w, IDC_PD_NAME)) {
            KillTimer(nullptr, id);
            plat::ui::test::Click(w, IDOK);
            return;
        }
}

class PrintScreenOnSim : public MainWindowOnSim {
protected:
    void SetUp() override {
        MainWindowOnSim::SetUp();
        std::filesystem::create_directories(folder / "jobs");
    }
    void TearDown() override {
        if (app) app->m_ktx.StopPrint();
        MainWindowOnSim::TearDown();
        SetMainViews(nullptr);
    }
    // The program started to its ready state, its browser on the jobs folder.
    void StartProgram() {
        InstallBoard();
        StartApp();
        MakeViews();
        app->WriteProfileString("PRINTER", "BrowseDir", (folder / "jobs").c_str());
        Open();
        window->RunDeviceStartSteps();
        plat::ui::test::PumpUntilIdle();
    }
    // The screen as the operator sees it once the status poll (not running in these tests) has
    // set the tool buttons by the print status.
    void PictureAfterThePoll(const char *name) {
        window->SetButtonsForPrintStatus(app->m_ktx.GetPrintStatus());
        plat::ui::test::PumpUntilIdle();
        coretest::Picture(Hwnd(), name);
    }
    // The program's end as a kill leaves it: the window and its views go, files and profile stay.
    void Restart() {
        // The print manager's run ends first (it works on the job list's task record until its
        // last message); what it tells is for nobody.
        app->m_ktx.StopPrint();
        bool ended = false;
        const DWORD start = GetTickCount();
        while (!ended && GetTickCount() - start < 600000) {
            MSG msg;
            while (PeekMessage(&msg, nullptr, WM_KTX_NOTIFY, WM_KTX_NOTIFY, PM_REMOVE))
                ended = ended || (msg.wParam == KTXN_TASK_STATE && msg.lParam == 0) ||
                        msg.wParam == KTXN_TASK_FAILED;
            Sleep(10);
        }
        ASSERT_TRUE(ended);
        window->DestroyWindow();
        window.reset();
        app.reset();
        SYS_DestoryDevice();
        InitKtxGlobals();
        StartApp();
        MakeViews();
        Open();
        window->RunDeviceStartSteps();
    }
    // The views the program makes with its application object, registered for its window.
    void MakeViews() {
        SetMainViews(nullptr);
        views = std::make_unique<WorkspaceViews>(app->Services());
        SetMainViews(views.get());
    }
    std::string Raster(const char *name) {
        return folder.Raster("jobs/" + std::string(name) + ".prt", 64, 400, 5, 1, 720, 600);
    }
    void SwitchTab(int tab) {
        window->SendMessage(WM_SKINTAB_SELCHANGE, 0, tab);
        plat::ui::test::PumpUntilIdle();
    }
    void Press(UINT id) { window->SendMessage(WM_COMMAND, id, 0); }
    // The file added through the job list, its print dialog ended with OK.
    bool AddThroughThePrintDialog(const std::string &raster, BOOL start) {
        const UINT_PTR timer = SetTimer(nullptr, 0, 1, OkOnThePrintDialog);
        const BOOL added = app->AddFileToQueue(raster.c_str(), nullptr, start, FALSE);
        KillTimer(nullptr, timer);
        return added != FALSE;
    }
    void Pump(const std::function<void(int, int)> &each = {}) { PumpPrint(each); }
    // The application thread's loop (the engine's messages to the application) until `seen`,
    // asked before each engine message is handled, holds of one: false after ten minutes.
    bool HandleEngineMessagesUntil(const std::function<bool(WPARAM, LPARAM)> &seen) {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < 600000) {
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.hwnd == nullptr && msg.message == WM_KTX_NOTIFY) {
                    const bool done = seen(msg.wParam, msg.lParam);
                    app->OnKtxEvent(msg.wParam, msg.lParam);
                    if (done) return true;
                    continue;
                }
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            Sleep(10);
        }
        return false;
    }
    CWorkView &Panel() { return *views->PrintScreen()->GetTopView()->GetWorkView(); }

    std::unique_ptr<WorkspaceViews> views;
};

// The print screen is made when the start ends: tab 1 browses the remembered folder, tab 2 shows
// the status panel; a file added through the job list's print dialog and started prints on the
// simulated printer with the panel following it; it leaves the list for its record and the
// history, which the recent prints of the main window list.
TEST_F(PrintScreenOnSim, ARasterFromTheJobListPrintsIntoTheRecordsAndTheHistory) {
    const std::string raster = Raster("first");
    Raster("second");
    StartProgram();
    CMPSPage *page = views->PrintScreen();
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->GetTopView());
    ASSERT_TRUE(views->JobList());
    EXPECT_EQ(views->JobList(), page->GetPTListView());
    CTopView &top = *page->GetTopView();
    ASSERT_TRUE(top.GetFolderView() && top.GetPreList());
    // The tree filled again from the test's own folder, so that its picture shows none of the
    // machine's folders.
    top.GetFolderView()->SetRootFolder(folder.Path());
    ASSERT_TRUE(top.GetFolderView()->FillTree());
    plat::ui::test::PumpUntilIdle();

    // The start ends on tab 1: the browser, without a tab chosen.
    EXPECT_EQ(1, window->CurrentTab());
    EXPECT_EQ(page, window->CurrentView());
    EXPECT_TRUE(page->IsWindowVisible());
    EXPECT_EQ(0, top.Face());
    EXPECT_EQ(folder / "jobs", top.GetFolderView()->ItemPath(top.GetFolderView()->MarkedItem()));
    EXPECT_EQ(2, static_cast<int>(top.GetPreList()->Cells().size()));
    coretest::Picture(Hwnd(), "zira-print-screen-browser");

    SwitchTab(2);
    EXPECT_EQ(1, top.Face());
    EXPECT_TRUE(Panel().IsWindowVisible());
    // With no pointer over it the add-files button shows its normal face, not the hover one.
    auto *add = dynamic_cast<CSkinBtn *>(Panel().GetDlgItem(IDC_WV_ADD_FILES));
    ASSERT_TRUE(add);
    EXPECT_EQ(CSkinBtn::STATE_NORMAL, add->GetDrawState());
    ASSERT_TRUE(AddThroughThePrintDialog(raster, FALSE));
    ASSERT_EQ(1, views->JobList()->Queue().Count());
    EXPECT_EQ(0, app->m_printing.load()) << "added, not started";
    {
        // The print mode's name with the passes reads whole in its column.
        CListCtrl &rows = views->JobList()->GetListCtrl();
        const CString passes = rows.GetItemText(0, 3);
        EXPECT_EQ(0, passes.Find("DEFAULT-")) << passes.GetString();
        CClientDC dc(&rows);
        CFont *old = dc.SelectObject(rows.GetFont());
        EXPECT_LT(dc.GetTextExtent(passes).cx, rows.GetColumnWidth(3)) << passes.GetString();
        dc.SelectObject(old);
    }

    // A row clicked shows its task on the panel, once: the same row again shows nothing.
    CPTListView &list = *views->JobList();
    EXPECT_EQ(CString(), Panel().FieldText(IDC_WV_NAME));
    CRect row;
    ASSERT_TRUE(list.GetListCtrl().GetItemRect(0, &row, LVIR_BOUNDS));
    coretest::Mouse(list.GetSafeHwnd(), WM_LBUTTONDOWN, row.CenterPoint());
    coretest::Mouse(list.GetSafeHwnd(), WM_LBUTTONUP, row.CenterPoint());
    EXPECT_EQ(CString("first"), Panel().FieldText(IDC_WV_NAME));
    EXPECT_EQ(0, list.ShowRowPreview(0));

    Press(kIdPrint);
    ASSERT_EQ(1, app->m_printing.load());
    const int total = Panel().TotalPasses();
    EXPECT_GT(total, 1);
    EXPECT_EQ(CString("first.prt"), Panel().FieldText(IDC_WV_NAME));
    bool pictured = false;
    CString passes;
    Pump([&](int code, int value) {
        if (code == KTXN_PASS && value == 1 && !pictured) {
            pictured = true;
            plat::ui::test::PumpUntilIdle();
            passes = Panel().FieldText(IDC_WV_PASSES);
            coretest::Picture(Hwnd(), "zira-print-screen-printing");
        }
    });
    EXPECT_TRUE(pictured);
    EXPECT_EQ(0, passes.Find("2/")) << passes.GetString();
    EXPECT_EQ(0, views->JobList()->Queue().Count());
    EXPECT_EQ(sizeof(tag_PRINT_RECORD), std::filesystem::file_size(folder / "REC/print_rec.dat"));
    // The record counts the passes the board fired, as the panel showed them (total/total).
    const std::vector<tag_PRINT_RECORD> records = LoadPrintRecords(folder.Path());
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(static_cast<UINT32>(total), records[0].totalPasses);
    EXPECT_EQ(board->GetMachine().CanvasPasses().size(), size_t{records[0].passesPrinted});
    EXPECT_EQ(records[0].totalPasses, records[0].passesPrinted);
    ASSERT_EQ(1, Views().HistoryCount());
    EXPECT_EQ(CString("first"), Views().HistoryTaskName(0));
    EXPECT_TRUE(std::filesystem::exists(folder / "LogFile/history.dat"));
    EXPECT_FALSE(std::filesystem::exists(InterruptedJobPath(folder.Path())))
        << "a job that ended is not offered again";
    EXPECT_EQ(CString(), Panel().FieldText(IDC_WV_PASSES)) << "idle again";
    EXPECT_EQ(CString("打印完成"), Panel().FieldText(IDC_WV_STATE)) << "it ran to its end";
    PictureAfterThePoll("zira-print-screen-finished");
}

// A job the operator stopped and kept in the list: the panel and its row say it stopped, not
// that it finished.
TEST_F(PrintScreenOnSim, AStoppedJobIsToldStoppedNotFinished) {
    const std::string raster = Raster("stopped");
    StartProgram();
    ASSERT_TRUE(AddThroughThePrintDialog(raster, TRUE));
    ASSERT_EQ(1, app->m_printing.load());
    plat::ui::test::AnswerMessageBoxes({IDYES, IDNO}); // stop the queue; keep the job
    Pump([&](int code, int value) {
        if (code == KTXN_PASS && value == 2) app->m_ktx.Pause(0);
        if (code == KTXN_TASK_STATE && value == 2) {
            EXPECT_TRUE(app->StopPrintTask(TRUE));
        }
    });
    ASSERT_EQ(1, views->JobList()->Queue().Count());
    EXPECT_EQ(CString("已停止"), Panel().FieldText(IDC_WV_STATE));
    EXPECT_EQ("已停止", views->JobList()->Queue().Text(0, 4));
    PictureAfterThePoll("zira-print-screen-stopped");
}

// A job interrupted in the middle (the program gone, the print manager's resume point and the
// kept job left behind) is offered when the program starts again: Yes resumes it from the pass
// it reached, and it runs to its end.
TEST_F(PrintScreenOnSim, AnInterruptedJobIsOfferedAndResumedAtTheNextStart) {
    const std::string raster = Raster("killed");
    StartProgram();
    ASSERT_TRUE(AddThroughThePrintDialog(raster, TRUE));
    ASSERT_EQ(1, app->m_printing.load());
    // The engine's messages are handled until the job is paused after its second pass; from
    // then on nothing of the program runs, as after a kill.
    ASSERT_TRUE(HandleEngineMessagesUntil([this](WPARAM code, LPARAM value) {
        if (code == KTXN_PASS && value == 2) app->m_ktx.Pause(0);
        return code == KTXN_TASK_STATE && value == 2;
    })) << "paused";
    ASSERT_TRUE(std::filesystem::exists(InterruptedJobPath(folder.Path())));
    const int lastPass = static_cast<int>(app->GetProfileInt("RePrint", "LastPass", 0));
    ASSERT_GT(lastPass, 0);

    plat::ui::test::AnswerMessageBoxes({IDYES});
    Restart();
    plat::ui::test::PumpUntilIdle();
    ASSERT_EQ(1, app->m_printing.load()) << "the offer was taken";
    tag_PRINT_TASKITEM *task = views->JobList()->Queue().TaskAt(0);
    ASSERT_TRUE(task);
    EXPECT_STREQ("killed", task->taskName);
    EXPECT_EQ(UINT32(lastPass), task->startPass);
    EXPECT_TRUE(task->printMode) << "its print mode found again";
    Pump();
    EXPECT_EQ(0, views->JobList()->Queue().Count());
    EXPECT_FALSE(std::filesystem::exists(InterruptedJobPath(folder.Path())));
    EXPECT_EQ(1, Views().HistoryCount());
}

// The main window going while a job of its list prints (its views and the job list with them):
// the run is stopped and has ended before the list and its task records go.
TEST_F(PrintScreenOnSim, AJobListGoingWhileItsJobPrintsEndsTheRunFirst) {
    const std::string raster = Raster("going");
    StartProgram();
    ASSERT_TRUE(AddThroughThePrintDialog(raster, TRUE));
    ASSERT_EQ(1, app->m_printing.load());
    ASSERT_TRUE(HandleEngineMessagesUntil(
        [](WPARAM code, LPARAM value) { return code == KTXN_PASS && value == 1; }));
    ASSERT_NE(ktx::kPrintIdle, app->m_ktx.GetPrintStatus());

    window->DestroyWindow();
    EXPECT_EQ(ktx::kPrintIdle, app->m_ktx.GetPrintStatus()) << "the run ended with the views";
    EXPECT_EQ(nullptr, views->JobList());
    EXPECT_EQ(nullptr, views->PrintScreen());
}

// The work view in its two layouts: a flatbed's X and Y origin fields, and a machine without a
// Y origin's X field alone.
TEST_F(PrintScreenOnSim, TheWorkViewShowsTheOriginsOfItsMachine) {
    StartProgram();
    SwitchTab(2);
    const INT32 kind = app->m_param.machineKind;
    struct Case {
        INT32 kind;
        bool yOrigin;
        const char *picture;
    };
    for (const Case &c : {Case{ktx::kMachineFlatbed, true, "zira-work-view-xy"},
                          Case{0, false, "zira-work-view-x"}}) {
        app->m_param.machineKind = c.kind;
        CWorkView panel(*app, *app, *app, *app, *app);
        ASSERT_TRUE(panel.CreatePanel(window->CurrentView()));
        panel.ShowWindow(SW_SHOW);
        plat::ui::test::PumpUntilIdle();
        EXPECT_EQ(c.yOrigin, panel.YOriginShown()) << c.picture;
        EXPECT_EQ(c.yOrigin, panel.GetDlgItem(IDC_WV_ORIGIN_Y) != nullptr) << c.picture;
        EXPECT_NE(nullptr, panel.GetDlgItem(IDC_WV_ORIGIN_X)) << c.picture;
        coretest::Picture(panel.GetSafeHwnd(), c.picture);
        panel.DestroyWindow();
    }
    app->m_param.machineKind = kind;
}

} // namespace

} // namespace zira::test
