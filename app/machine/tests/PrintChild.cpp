// The application side of the kill tests: a program that starts the application object on the
// program folder, reaches the board the test serves (ZIRA_USB=simsock:<path>), and prints one job
// through the print control, telling the test each engine message on its standard output. The
// job's task is kept in a file beside the program folder, as the job list keeps its queue.
//
//   print_child <program folder> <task file> start <raster>   a new job (the task file written)
//   print_child <program folder> <task file> resume           the job of the task file again,
//                                                              from the kept resume point
//   print_child <program folder> <task file> rip <raster>     the raster as a RIP's job, its
//                                                              request and raster in the spool
//   print_child <program folder> <task file> recover          the start-up's account of a RIP
//                                                              job the last session left
//   a further argument "pause:<n>" pauses the job after pass n, and "hold:<line>" stops the
//   child once it has told that line, to be killed there.
//
// The child runs on a stepped clock, which the board follows (the test serves it with
// boardsim::ServedTime::Host): the machine sequences find the machine where their own time says,
// however late a loaded machine runs the child, and a child held at a line leaves the machine
// standing where that line found it.
//
// Exit: 0 the job ended, 1 bad arguments, 2 start-up, 3 printer start, 4 the task refused,
// 5 no resume point, 6 the job failed.
#include "app/core/DeviceStart.h"
#include "app/core/FileBytes.h"
#include "app/core/NetSpool.h"
#include "app/core/PrintRecordFile.h"
#include "app/core/RipCallRequest.h"
#include "app/core/ZIRAApp.h"
#include "app/machine/tests/FileTask.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class ChildApp : public CZIRAApp {
public:
    int AskQuestion(UINT) override { return IDYES; }
    BOOL ReportPrintResult(int, UINT32 taskId, int event) override {
        std::printf("report %u %d\n", taskId, event);
        std::fflush(stdout);
        return TRUE;
    }
};

// The main window as far as one job needs it.
class Screen : public zira::PrintScreenLink {
public:
    void EnableJog(int) override {}
    void SetButtonsForPrintStatus(int) override {}
    void ShowTaskStatus(const tag_PRINT_TASKITEM *) override {}
    void UpdateOriginDisplay(int) override {}
    int SelectWorkViewPasses(int level) override { return level; }
    void ClearMessages() override {}
    void AddPrintRecord(const tag_PRINT_RECORD &record) override {
        tag_PRINT_RECORD written = record;
        zira::AppendPrintRecord(folder, written);
    }
    void ShowTask(const tag_PRINT_TASKITEM *) override {}
    void UpdatePrintProgress(int, int, FLOAT, FLOAT, UINT32, int) override {}
    BOOL AddTask(LPCTSTR, LPCTSTR, BOOL, BOOL) override { return FALSE; }
    BOOL AddTaskItem(tag_PRINT_TASKITEM *) override { return FALSE; }
    zira::NextTaskStart StartNextTask(BOOL, BOOL, const std::function<bool()> &) override {
        return zira::NextTaskStart::None;
    }
    BOOL StartTask(tag_PRINT_TASKITEM *) override { return FALSE; }
    void UpdateTaskState(tag_PRINT_TASKITEM *, int state, int, int) override {
        std::printf("row %d\n", state);
        std::fflush(stdout);
    }
    UINT32 GetPrintSeconds() override { return 0; }
    BOOL WaitWorkReady() override { return TRUE; }
    BOOL ShowMediaThickness(zira::MediaThicknessQuestion &) override { return TRUE; }
    BOOL ShowMaterialInfo(zira::MaterialInfoQuestion &) override { return FALSE; }
    void SetHeadHeight(FLOAT) override {}
    std::string folder;
};

} // namespace

int main(int argc, char **argv) {
    if (argc < 4) return 1;
    const std::string mode = argv[3];
    const bool start = mode == "start";
    const bool rip = mode == "rip";
    if ((start || rip) && argc < 5) return 1;
    int pauseAfter = -1;
    std::string hold;
    for (int i = 4; i < argc; ++i) {
        if (std::strncmp(argv[i], "pause:", 6) == 0) pauseAfter = std::atoi(argv[i] + 6);
        if (std::strncmp(argv[i], "hold:", 5) == 0) hold = argv[i] + 5;
    }

    plat::SteppedClock clock;
    ChildApp app;
    app.m_strProgramFolder = argv[1];
    app.m_strDataFolder = app.m_strProgramFolder;
    if (!app.StartUp()) return 2;
    Screen screen;
    screen.folder = argv[1];
    if (mode == "recover") {
        app.SetPrintScreenLink(&screen);
        app.RecordInterruptedRipJob();
        app.SetPrintScreenLink(nullptr);
        std::printf("recovered\n");
        std::fflush(stdout);
        return 0;
    }
    if (const int error = zira::RunDeviceStart(app, nullptr)) {
        std::printf("printer start %d\n", error);
        return 3;
    }
    app.SetPrintScreenLink(&screen);

    tag_PRINT_TASKITEM task;
    zira::NetSpool spool;
    if (rip) {
        // The RIP's side: the request, then the raster behind it into the spool.
        std::vector<BYTE> job;
        if (!zira::ReadFileBytes(argv[4], job, size_t(1) << 30) || job.size() < 48) return 1;
        tag_RIPCALL_REQUEST request;
        std::memcpy(&request, job.data(), sizeof request);
        if (!spool.CreateNetSpool() || !app.StartRipCallTask({request, &spool})) return 4;
        for (size_t at = 48; at < job.size();) {
            const int n = spool.WriteSpool(job.data() + at, int(job.size() - at));
            if (n <= 0) return 4;
            at += size_t(n);
        }
        spool.EndSpoolJob();
    } else if (start) {
        const UINT32 id = app.GetNextTaskID();
        app.CommitTaskID(id);
        std::memcpy(&task, zira::test::RasterTask("killed", argv[4], id).get(), sizeof task);
        if (!plat::WriteFileAtomically(argv[2], &task, sizeof task)) return 1;
    } else {
        std::vector<BYTE> bytes;
        if (!zira::ReadFileBytes(argv[2], bytes, sizeof task) || bytes.size() != sizeof task)
            return 1;
        std::memcpy(&task, bytes.data(), sizeof task);
        task.printMode = nullptr;
        if (!app.TakeResumePoint(&task)) return 5;
        std::printf("resume %u %u\n", task.startPass, task.resumeStep);
    }
    if (!rip && !app.StartPrintTask(&task, TRUE)) return 4;
    std::printf("started %d\n", app.m_totalPasses.load());
    std::fflush(stdout);
    for (;;) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message != WM_KTX_NOTIFY) continue;
            const int code = int(msg.wParam), value = int(msg.lParam);
            const std::string line =
                "message " + std::to_string(code) + " " + std::to_string(value);
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
            // Held: the clock stands still with this thread, and the machine with it.
            while (line == hold)
                pause();
            if (code == KTXN_PASS && value == pauseAfter) app.m_ktx.Pause(0);
            app.OnKtxEvent(msg.wParam, msg.lParam);
            if (code == KTXN_TASK_FAILED) return 6;
            if (code == KTXN_TASK_STATE && value == 0) {
                std::printf("end\n");
                std::fflush(stdout);
                app.SetPrintScreenLink(nullptr);
                return 0;
            }
        }
        Sleep(5);
    }
}
