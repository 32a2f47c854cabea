// Printing from the main window on the simulated printer: a raster file queued in the job list is
// started, paused, continued and stopped from the print buttons, while the engine messages reach
// the window through the application object as they do in the program.
#include "app/core/ResultReporter.h"
#include "app/core/AppStrings.h"
#include "app/core/MainMessages.h"
#include "app/core/NetPrintThread.h"
#include "app/core/NumberedText.h"
#include "app/core/MainViews.h"
#include "app/core/PlainJobList.h"
#include "app/core/TaskUsage.h"
#include "app/core/UsageRecord.h"
#include "app/machine/tests/MainWindowFixture.h"
#include "app/res/MainRes.h"
#include "records/PrinterInfo.h"
#include "testsupport/JoinedThread.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using zira::test::MainWindowOnSim;

namespace {

// The views of another part as the program registers them: here only the work-ready dialog,
// answered OK; every other call keeps the plain set's behaviour.
class WorkReadyAnswered : public zira::MainViews {
public:
    BOOL RunWorkReadyDialog(CWnd *) override {
        ++asked;
        return TRUE;
    }
    int asked = 0;
};

class MainWindowPrints : public MainWindowOnSim {
protected:
    void SetUp() override {
        MainWindowOnSim::SetUp();
        StartToReady();
        std::filesystem::create_directories(folder / "REC");
    }
    void TearDown() override {
        if (app) app->m_ktx.StopPrint();
        MainWindowOnSim::TearDown();
        zira::SetMainViews(nullptr);
    }

    WorkReadyAnswered views; // registered by the tests that need it
    std::string Raster(const char *name) {
        return folder.Raster(std::string(name) + ".prt", 64, 400, 5, 1, 720, 600);
    }
    void Press(UINT id) { window->SendMessage(WM_COMMAND, id, 0); }
    bool Enabled(UINT id) { return window->ToolButton(id)->IsWindowEnabled() != 0; }
    CString RunLine() { return window->RunInfo()->GetText(0); }
    // One cycle of the status poll, which the tool buttons follow (its worker does not run here).
    void Poll() {
        zira::PollCycleState poll;
        window->PollCycle(poll);
    }
    UINT32 Usage(size_t offset) {
        return zira::UsageWord(ktx::UsageRecord(*app->m_ktx.GetCurPrinterInfo()), offset);
    }

    void Pump(const std::function<void(int, int)> &each = {}) { PumpPrint(each); }
    // Looks every 10 ms of the stepped clock until done() holds, for at most `limit` of real
    // time: what comes from outside (nc, the receiver's thread, which waits in real time) does
    // not follow the stepped clock, which a loaded computer may run far ahead meanwhile.
    static bool RealTimeUntil(const std::function<bool()> &done,
                              std::chrono::seconds limit = std::chrono::seconds(120)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Sleep(10);
        }
        return true;
    }
};

} // namespace

// A file added to the queue waits for the print button; the button prints it, pauses and
// continues it; the run-information line and the buttons follow; at its end the row goes, the
// record is in the record file and the usage counters grew.
TEST_F(MainWindowPrints, TheQueuedFilePrintsPausesAndContinuesFromThePrintButton) {
    ASSERT_EQ(app->PrintScreen(), static_cast<zira::PrintScreenLink *>(window.get()));
    ASSERT_TRUE(app->AddFileToQueue(Raster("job").c_str(), nullptr, FALSE, TRUE));
    zira::PlainJobList &jobs = zira::PlainJobs();
    ASSERT_EQ(1, jobs.Count());
    EXPECT_STREQ("job", jobs.Task(0)->taskName);
    EXPECT_EQ(0, app->m_printing.load()) << "added, not started";
    const UINT32 cmBefore = Usage(zira::usage::kLengthCm);

    Press(zira::kIdPrint);
    ASSERT_EQ(1, app->m_printing.load());
    EXPECT_TRUE(Enabled(zira::kIdStop));
    EXPECT_FALSE(Enabled(zira::kIdHome));
    const CString printing = zira::LoadAppString(IDS_TASK_PRINTING, "Printing");
    EXPECT_NE(-1, RunLine().Find(printing)) << RunLine().GetString();

    std::vector<int> states;
    bool paused = false, homeWhilePaused = false;
    CString pausedLine;
    Pump([&](int code, int value) {
        if (code == KTXN_PASS && value == 1 && !paused) {
            paused = true;
            coretest::Picture(Hwnd(), "zira-main-printing-job");
            Press(zira::kIdPrint); // pause
        }
        if (code == KTXN_TASK_STATE) {
            states.push_back(value);
            if (value == 2) {
                pausedLine = RunLine();
                Poll();
                homeWhilePaused = Enabled(zira::kIdHome);
                coretest::Picture(Hwnd(), "zira-main-paused-job");
                Press(zira::kIdPrint); // continue
            }
        }
    });
    EXPECT_EQ((std::vector<int>{2, 1, 0}), states);
    EXPECT_NE(-1, pausedLine.Find(zira::LoadAppString(IDS_TASK_PAUSED, "Paused")))
        << pausedLine.GetString();
    EXPECT_TRUE(homeWhilePaused) << "the buttons of a paused print, as the status poll reads it";
    EXPECT_EQ(0, jobs.Count());
    EXPECT_EQ(0, app->m_printing.load());
    // The buttons follow the printer's status, as the status poll reads it.
    Poll();
    EXPECT_FALSE(Enabled(zira::kIdStop));
    EXPECT_TRUE(Enabled(zira::kIdHome));
    EXPECT_EQ(-1, RunLine().Find(printing));
    EXPECT_GT(Usage(zira::usage::kLengthCm), cmBefore);
    EXPECT_EQ(sizeof(tag_PRINT_RECORD), std::filesystem::file_size(folder / "REC/print_rec.dat"));
}

// The stop button asks whether the queue stops, then whether the job is dropped: kept, its row
// stays stopped with its resume point and the next row waits, as the queue was stopped. The print
// button starts the kept job again; at its end the next row starts by itself once the machine
// (of kind 1, its work-ready input off) was confirmed ready in the registered views' dialog.
TEST_F(MainWindowPrints, TheStopButtonKeepsTheJobAndThePrintButtonGoesOn) {
    zira::SetMainViews(&views);
    ASSERT_EQ(1, app->m_param.machineKind);
    ASSERT_TRUE(app->AddFileToQueue(Raster("first").c_str(), nullptr, FALSE, TRUE));
    ASSERT_TRUE(app->AddFileToQueue(Raster("second").c_str(), nullptr, FALSE, TRUE));
    zira::PlainJobList &jobs = zira::PlainJobs();
    Press(zira::kIdPrint);
    ASSERT_EQ(1, app->m_printing.load());
    bool stopped = false;
    Pump([&](int code, int value) {
        if (code == KTXN_PASS && value == 1 && !stopped) {
            stopped = true;
            plat::ui::test::AnswerMessageBoxes({IDYES, IDNO}); // stop the queue; keep the job
            Press(zira::kIdStop);
        }
    });
    ASSERT_TRUE(stopped);
    ASSERT_EQ(2, jobs.Count());
    EXPECT_EQ(3, jobs.State(0));
    EXPECT_EQ(0, jobs.State(1));
    EXPECT_LT(0u, jobs.Task(0)->startPass) << "the resume point is kept";

    Press(zira::kIdPrint);
    ASSERT_EQ(1, app->m_printing.load());
    Pump();
    // The kept job ended; the second then started by itself and ended too.
    EXPECT_EQ(1, views.asked);
    EXPECT_EQ(0, jobs.Count());
    EXPECT_EQ(3 * sizeof(tag_PRINT_RECORD),
              std::filesystem::file_size(folder / "REC/print_rec.dat"));
}

// A RIP's job reaches the window as the receiver hands it over and prints as the task
// "RIP CALL", shown in the run-information line; the strip tells what the receiver and the
// report have to say (a RIP that stalls inside its request, a web service that is not there).
// Pictures: the window while the RIP's job prints, and its strip after the stalled RIP.
TEST_F(MainWindowPrints, ARipJobPrintsThroughTheWindowAndTheStripTellsTheReceiver) {
    app->WriteProfileInt("NET", "Port", 0);
    app->WriteProfileString("NET", "Listen", "127.0.0.1");
    app->WriteProfileInt("NET", "RequestTimeoutMs", 300);
    app->WriteProfileInt("WEBAPI", "Enabled", 1);
    app->WriteProfileInt("WEBAPI", "Port", 1); // nothing listens there
    ASSERT_TRUE(app->StartNetReceiver(window->NetJobCall()));
    const std::string port = std::to_string(app->NetReceiver()->Port());
    const std::string job = Raster("rip");
    // nc ends once its job has ended, or at once when the receiver goes (a test left early).
    plat::test::JoinedThread rip(
        [&] { EXPECT_EQ(0, std::system(("nc -N 127.0.0.1 " + port + " < " + job).c_str())); },
        [&] { app->StopNetReceiver(); });
    // The receiver hands the request over to this thread (the messages sent to it; the engine's
    // posted ones wait for the print's loop).
    ASSERT_TRUE(RealTimeUntil([&] {
        MSG msg;
        PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
        return app->m_printing.load() != 0;
    }));
    CString line, name;
    Pump([&](int code, int value) {
        if (code == KTXN_PASS && value == 1 && line.IsEmpty()) {
            line = RunLine();
            if (const tag_PRINT_TASKITEM *task = app->m_currentTask) name = task->taskName;
            coretest::Picture(Hwnd(), "zira-main-rip-job");
        }
    });
    rip.Join();
    EXPECT_STREQ("RIP CALL", name.GetString());
    EXPECT_NE(-1, line.Find(zira::LoadAppString(IDS_TASK_PRINTING, "Printing")))
        << line.GetString();
    // The report's failure comes from the reporter's thread.
    ASSERT_NE(nullptr, app->Reporter());
    ASSERT_TRUE(app->Reporter()->WaitIdle(std::chrono::seconds(120)));
    plat::ui::test::PumpUntilIdle();
    // Told in the interface's language (the log keeps the service's error).
    EXPECT_NE(-1, window->Strip().GetMessageText().Find("结果报告"))
        << window->Strip().GetMessageText().GetString();
    // The job ended: once the status poll has read it, the buttons are those of an idle printer.
    Poll();
    EXPECT_FALSE(Enabled(zira::kIdStop));
    EXPECT_TRUE(Enabled(zira::kIdHome));

    // A RIP that stalls inside its request: closed at the time-out, told in the strip.
    const int stalled = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(std::stoi(port)));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, connect(stalled, reinterpret_cast<sockaddr *>(&address), sizeof address));
    send(stalled, "half", 4, MSG_NOSIGNAL);
    const CString requestShort = zira::LoadText(IDS_NET_REQUEST_SHORT);
    ASSERT_FALSE(requestShort.IsEmpty());
    EXPECT_TRUE(RealTimeUntil([&] {
        plat::ui::test::PumpUntilIdle();
        return window->Strip().GetMessageText() == requestShort;
    }));
    EXPECT_EQ(requestShort, window->Strip().GetMessageText())
        << window->Strip().GetMessageText().GetString();
    coretest::Picture(Hwnd(), "zira-main-rip-strip");
    close(stalled);
    app->StopNetReceiver();
}
