// The application object while it runs: the engine message in every loop of its thread, the
// print speed and direction, the pass counts, the exit work, the single instance and the program's
// status after a start that failed.
#include "app/core/AppStrings.h"
#include "app/machine/tests/AppFixture.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/TestKit.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using zira::test::AppInFolder;

namespace {

class CRecordingApp : public CZIRAApp {
public:
    void OnKtxEvent(WPARAM code, LPARAM value) override {
        events.emplace_back(static_cast<int>(code), static_cast<int>(value));
    }
    std::vector<std::pair<int, int>> events;
};

class CShownDlg : public CDialog {
public:
    std::function<void(CShownDlg &)> whenShown;
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        if (whenShown) whenShown(*this);
        return TRUE;
    }
};

} // namespace

// An engine message posted from the print thread reaches the application inside a modal dialog
// nested in another.
TEST_F(AppInFolder, EngineMessagesReachTheApplicationInNestedModalLoops) {
    app.reset();
    auto recording = std::make_unique<CRecordingApp>();
    plat::ui::DialogTemplate t;
    t.caption = "Outer";
    t.cx = 60;
    t.cy = 40;
    CShownDlg outer;
    outer.InitModalIndirect(&t, nullptr);
    outer.whenShown = [&](CShownDlg &o) {
        CShownDlg inner;
        inner.InitModalIndirect(&t, &o);
        inner.whenShown = [&](CShownDlg &dlg) {
            std::thread([] {
                PostThreadMessage(AfxGetApp()->m_nThreadID, WM_KTX_NOTIFY, KTXN_PASS, 5);
            }).join();
            dlg.PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
        };
        inner.DoModal();
        o.EndDialog(IDOK);
    };
    EXPECT_EQ(IDOK, outer.DoModal());
    ASSERT_EQ(1u, recording->events.size());
    EXPECT_EQ((std::pair<int, int>{KTXN_PASS, 5}), recording->events[0]);
}

TEST_F(AppInFolder, SpeedDirectionAndPassCounts) {
    ASSERT_TRUE(app->LoadSysParam(&app->m_param));
    ASSERT_TRUE(app->ApplyHeadConfig(FALSE));
    // The speed level is taken while no task prints.
    EXPECT_TRUE(app->SetPrintSpeed(3));
    EXPECT_EQ(3, app->m_param.xSpeedLevel);
    EXPECT_EQ(3, ktx::PrintParam().xSpeedLevel);
    // A running task whose firing capacity is below the level's speed refuses it with code 100.
    struct Strip : zira::AppWindowLink {
        void AddStatusMessage(int level, int code, LPCTSTR) override {
            shown.push_back({level, code});
        }
        void RefreshOriginDisplay(int) override {}
        void UpdateMaintStepValue(FLOAT) override {}
        void RefreshParameterViews() override {}
        void SyncRollModeButton() override {}
        void SetWaveInfo(LPCTSTR) override {}
        void EnableMainWindow() override {}
        zira::DeviceOperationResult RunDeviceOperation(const zira::DeviceOperation &) override {
            return {};
        }
        std::vector<std::pair<int, int>> shown;
    } strip;
    app->SetWindowLink(&strip);
    tag_PRINT_TASKITEM task{};
    task.rateFactor = 2;
    task.frequencyLimit = app->m_param.xDistance[4] / 2 - 1;
    app->m_currentTask = &task;
    app->m_printing = 1;
    EXPECT_FALSE(app->SetPrintSpeed(4));
    EXPECT_EQ(3, app->m_param.xSpeedLevel);
    ASSERT_EQ(1u, strip.shown.size());
    EXPECT_EQ((std::pair<int, int>{0, 100}), strip.shown[0]);
    task.frequencyLimit += 1;
    EXPECT_TRUE(app->SetPrintSpeed(4));

    // One direction: the printing side by the head reverse flag, also in the live parameters
    // while printing.
    app->m_param.headOption = 0;
    ASSERT_TRUE(app->SetUniDirection(2));
    EXPECT_EQ(1, app->m_param.passMode);
    EXPECT_EQ(1, app->m_param.passModeValue);
    EXPECT_EQ(1, ktx::PrintParam().passModeValue);
    ASSERT_TRUE(app->SetUniDirection(1));
    EXPECT_EQ(0, app->m_param.passModeValue);
    ASSERT_TRUE(app->SetUniDirection(0));
    EXPECT_EQ(0, app->m_param.passMode);
    EXPECT_EQ(0, app->m_param.passModeValue); // unchanged by 0
    app->m_printing = 0;
    app->m_currentTask = nullptr;
    app->SetWindowLink(nullptr);

    // The pass counts of the machine's head configuration: 1, 2, 4 and 8.
    for (int passes : {0, 1, 2, 3, 4, 8, 24, 25, -1})
        EXPECT_EQ(passes == 1 || passes == 2 || passes == 4 || passes == 8,
                  app->IsPassCountEnabled(passes) != FALSE)
            << passes;
    EXPECT_EQ(3, app->PassToStepIndex(4));
}

// The exit work writes what was read (parameters, usage record) and no more: the ink jet volume
// table only once it was loaded or edited.
TEST_F(AppInFolder, ExitWorkWritesWhatWasRead) {
    ASSERT_TRUE(app->StartUp());
    EXPECT_EQ(1, app->m_usageLoaded.load());
    const std::string usage = User().Path("data") + "/VEK/QZUSAGE.dat";
    EXPECT_STREQ(usage.c_str(), app->m_usagePath);
    app->SaveAtExit();
    EXPECT_TRUE(std::filesystem::exists(usage));
    EXPECT_TRUE(std::filesystem::exists(usage + ".bak"));
    EXPECT_FALSE(std::filesystem::exists(folder / "inkjetctl.dat"));
    // Nothing loaded the parameters: the shipped file stays as it was.
    const std::string shipped = plat::test::TempFolder::Read(folder / "sysparam.cfg");
    ASSERT_TRUE(app->LoadSysParam(&app->m_param));
    app->InkJetVolTableEdited();
    app->SaveAtExit();
    EXPECT_TRUE(std::filesystem::exists(folder / "inkjetctl.dat"));
    EXPECT_TRUE(app->LoadInkJetVolTbl());
    EXPECT_EQ(app->GetProfileInt("PRINTER", "WhiteSrcIndex", 9), 0u);
}

// A second instance tells the operator and ends with a code of its own; the first keeps the
// instance.
TEST_F(AppInFolder, ASecondInstanceTellsAndEnds) {
    std::filesystem::copy_file(plat::ProgramFolder() + "/Orvatel.dll", folder / "Orvatel.dll");
    ASSERT_TRUE(app->CheckSingleInstance());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int code = 10;
        {
            plat::MessageBoxQueue::Clear();
            CZIRAApp second;
            second.m_strProgramFolder = folder.Path().c_str();
            second.m_strDataFolder = second.m_strProgramFolder;
            if (!second.StartUp() && second.ExitInstance() == 1) {
                const auto shown = plat::MessageBoxQueue::Shown();
                const CString text = zira::LoadAppString(51670, zira::text::kAlreadyRunning);
                code = shown.size() == 1 && shown[0].text == text.GetString() ? 0 : 11;
            }
        }
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_TRUE(app->CheckSingleInstance()); // still the first
}

namespace {

// The program of the test's program folder run to its end without a screen and without a board,
// its standard output into the file `output`: its exit status (-1 when it did not exit itself).
int RunProgramHeadless(const std::string &output) {
    const std::string program = plat::ProgramFolder() + "/ZIRA";
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        setenv("ZIRA_DISPLAY", "headless", 1);
        setenv("ZIRA_USB", "none", 1); // no board is ever found
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || dup2(out, STDOUT_FILENO) < 0) _exit(126);
        execl(program.c_str(), "ZIRA", static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

} // namespace

// The program itself, started while an application holds the instance: it ends at once with its
// code, and the first keeps the instance.
TEST_F(AppInFolder, TheProgramEndsAsASecondInstance) {
    ASSERT_TRUE(app->CheckSingleInstance());
    EXPECT_EQ(1, RunProgramHeadless(folder.Path() + "/zira.out"));
    EXPECT_TRUE(app->CheckSingleInstance());
}

// The program itself, started without a screen and without a board: its start fails, and it says
// why in one line and ends with status 1, so that a script or a service manager can tell it from
// a start that worked.
TEST_F(AppInFolder, TheProgramWhoseStartFailedSaysWhyAndEndsWithStatusOne) {
    const std::string output = folder.Path() + "/zira.out";
    EXPECT_EQ(1, RunProgramHeadless(output));
    std::ifstream in(output);
    std::vector<std::string> why;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("ZIRA: printer not initialised", 0) == 0) why.push_back(line);
    EXPECT_EQ(
        std::vector<std::string>{
            "ZIRA: printer not initialised (no printer board connected): ZIRA ends with status 1"},
        why);
}
