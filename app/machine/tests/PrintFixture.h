// What the print control's tests share: the main window as they see it (every call it gets
// written down as a line, a job list of task records, the operator's answers to its dialogs), an
// application object whose Yes/No questions and reports are the test's, and the default machine
// started on the simulated printer with jobs run to their end.
#pragma once

#include "app/core/PrintRecordFile.h"
#include "app/core/DeviceStart.h"
#include "app/core/TaskUsage.h"
#include "app/core/ZIRAApp.h"
#include "app/machine/tests/AppFixture.h"
#include "app/machine/tests/FileTask.h"
#include "records/PrinterInfo.h"

#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zira::test {

class PrintScreenFake : public PrintScreenLink, public AppWindowLink {
public:
    // ---- Main window ----
    void EnableJog(int flag) override { Note("jog " + std::to_string(flag)); }
    void SetButtonsForPrintStatus(int status) override {
        Note("buttons " + std::to_string(status));
    }
    void ShowTaskStatus(const tag_PRINT_TASKITEM *) override {}
    void UpdateOriginDisplay(int mask) override { Note("origin " + std::to_string(mask)); }
    int SelectWorkViewPasses(int level) override {
        level = level > 3 ? 3 : level;
        Note("speed " + std::to_string(level));
        return level;
    }
    void ClearMessages() override { Note("clear"); }
    void AddPrintRecord(const tag_PRINT_RECORD &record) override {
        records.push_back(record);
        if (!programFolder.empty()) AppendPrintRecord(programFolder, records.back());
    }
    void ShowTask(const tag_PRINT_TASKITEM *task) override {
        Note(std::string("show ") + task->taskName);
    }
    void UpdatePrintProgress(int state, int pass, FLOAT, FLOAT, UINT32, int what) override {
        progress.push_back({state, pass, what});
    }

    // ---- Job list ----
    BOOL AddTask(LPCTSTR path, LPCTSTR, BOOL, BOOL) override {
        if (!addTask) return FALSE;
        queue.push_back(addTask(path));
        return TRUE;
    }
    BOOL AddTaskItem(tag_PRINT_TASKITEM *task) override {
        if (!task) return FALSE;
        queue.push_back(std::unique_ptr<tag_PRINT_TASKITEM>(task));
        return TRUE;
    }
    // The front row, started with the linked application's print control.
    NextTaskStart StartNextTask(BOOL, BOOL skipMediaQuestion,
                                const std::function<bool()> &ready) override {
        Note("next");
        if (queue.empty()) return NextTaskStart::None;
        if (ready && !ready()) return NextTaskStart::NotStarted;
        return printControl && printControl->StartPrintTask(queue.front().get(), skipMediaQuestion)
                   ? NextTaskStart::Started
                   : NextTaskStart::NotStarted;
    }
    BOOL StartTask(tag_PRINT_TASKITEM *task) override {
        for (const auto &row : queue)
            if (row.get() == task) return printControl && printControl->StartPrintTask(task, FALSE);
        return FALSE;
    }
    // Finished rows leave the list; the others keep their state.
    void UpdateTaskState(tag_PRINT_TASKITEM *task, int state, int value, int force) override {
        rows.push_back({task->taskName, state, value, force});
        if (state == 4)
            for (auto it = queue.begin(); it != queue.end(); ++it)
                if (it->get() == task) {
                    finished.push_back(std::move(*it));
                    queue.erase(it);
                    break;
                }
    }
    UINT32 GetPrintSeconds() override { return 0; }

    // ---- Dialogs ----
    BOOL WaitWorkReady() override {
        Note("work ready");
        return workReadyAnswer;
    }
    BOOL ShowMediaThickness(MediaThicknessQuestion &q) override {
        thickness.push_back(q);
        return thicknessAnswer;
    }
    BOOL ShowMaterialInfo(MaterialInfoQuestion &q) override {
        material.push_back(q);
        q = materialChange;
        return materialAnswer;
    }

    void SetHeadHeight(FLOAT height) override { Note("head height " + std::to_string(height)); }

    // ---- The rest of the main window ----
    void AddStatusMessage(int level, int code, LPCTSTR text) override {
        Note("status " + std::to_string(level) + " " + std::to_string(code));
        if (text) texts.push_back(text);
    }
    void RefreshOriginDisplay(int) override {}
    void UpdateMaintStepValue(FLOAT) override {}
    void RefreshParameterViews() override {}
    void SyncRollModeButton() override {}
    void SetWaveInfo(LPCTSTR) override {}
    void EnableMainWindow() override {}
    DeviceOperationResult RunDeviceOperation(const DeviceOperation &operation) override {
        operations.push_back(operation);
        // The media measurement is the machine's: it runs for real on the linked application.
        if (operation.code == kMeasureMediaOperation && measuring)
            return RunDeviceOperationHere(measuring->m_ktx, operation, measuring->m_deviceOpLock,
                                          measuring->m_deviceOpRunning);
        DeviceOperationResult r;
        if (!operationResults.empty()) {
            r = operationResults.front();
            operationResults.pop_front();
        } else {
            r.result = 1;
        }
        return r;
    }

    struct Row {
        std::string name;
        int state, value, force;
        bool operator==(const Row &) const = default;
    };
    struct Progress {
        int state, pass, what;
        bool operator==(const Progress &) const = default;
    };

    void Note(const std::string &line) { calls.push_back(line); }
    bool Called(const std::string &line) const {
        for (const std::string &c : calls)
            if (c == line) return true;
        return false;
    }

    CZIRAApp *measuring = nullptr;    // the application whose machine measures the media
    CZIRAApp *printControl = nullptr; // the application that starts the list's tasks
    std::string programFolder; // where the records go (none: kept here only)
    std::vector<std::string> calls;
    // The texts of the message strip.
    std::vector<std::string> texts;
    std::vector<Row> rows;
    std::vector<Progress> progress;
    std::vector<tag_PRINT_RECORD> records;
    std::deque<std::unique_ptr<tag_PRINT_TASKITEM>> queue;
    std::vector<std::unique_ptr<tag_PRINT_TASKITEM>> finished;
    std::function<std::unique_ptr<tag_PRINT_TASKITEM>(LPCTSTR)> addTask;
    BOOL workReadyAnswer = TRUE;
    BOOL thicknessAnswer = TRUE;
    BOOL materialAnswer = TRUE;
    MaterialInfoQuestion materialChange;
    std::vector<MediaThicknessQuestion> thickness;
    std::vector<MaterialInfoQuestion> material;
    std::vector<DeviceOperation> operations;
    std::deque<DeviceOperationResult> operationResults;
};

// The application object with the test's answers to its questions and its reports written down.
class CAnsweredApp : public CZIRAApp {
public:
    int AskQuestion(UINT textId) override {
        questions.push_back(textId);
        if (answers.empty()) return IDCANCEL;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    BOOL ReportPrintResult(int, UINT32 taskId, int event) override {
        reports.push_back({static_cast<int>(taskId), event});
        return TRUE;
    }
    std::deque<int> answers;
    std::vector<UINT> questions;
    std::vector<std::pair<int, int>> reports;
};

// The application object of a test with the fake main window linked.
struct Linked {
    Linked() {
        app = std::make_unique<CAnsweredApp>();
        app->SetWindowLink(&screen);
        app->SetPrintScreenLink(&screen);
        screen.printControl = app.get();
    }
    ~Linked() {
        app->SetPrintScreenLink(nullptr);
        app->SetWindowLink(nullptr);
    }
    PrintScreenFake screen;
    std::unique_ptr<CAnsweredApp> app;
};

// The default machine started on the simulated printer with the fake main window, and jobs from
// its job list run to their end with the engine messages handled as the application thread does.
class PrintOnSim : public AppOnSim {
protected:
    static constexpr int kLines = 400;
    void Start() {
        // The charts are raster print files of their own extension.
        folder.AddRasterType("adj", "Calibration chart");
        InstallBoard();
        app = std::make_unique<CAnsweredApp>();
        answered = static_cast<CAnsweredApp *>(app.get());
        app->m_strProgramFolder = folder.Path().c_str();
        app->m_strDataFolder = app->m_strProgramFolder;
        ASSERT_TRUE(app->StartUp());
        ASSERT_EQ(0, zira::RunDeviceStart(*app, nullptr));
        app->SetWindowLink(&screen);
        app->SetPrintScreenLink(&screen);
        screen.measuring = app.get();
        screen.printControl = app.get();
    }
    void TearDown() override {
        if (app) {
            app->m_ktx.StopPrint();
            app->SetPrintScreenLink(nullptr);
            app->SetWindowLink(nullptr);
        }
        AppOnSim::TearDown();
    }

    std::unique_ptr<tag_PRINT_TASKITEM> Job(const char *name) {
        const std::string raster =
            folder.Raster(std::string(name) + ".prt", 64, kLines, 5, 1, 720, 600);
        auto task = RasterTask(name, raster, app->GetNextTaskID());
        app->CommitTaskID(task->taskId);
        return task;
    }

    // Handles the engine messages until no task prints (or the limit of machine time); each
    // message is also given to `each` first.
    std::vector<std::pair<int, int>> Pump(std::function<void(int, int)> each = {},
                                          DWORD limitMs = 600000) {
        std::vector<std::pair<int, int>> got;
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < limitMs) {
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message != WM_KTX_NOTIFY) continue;
                got.push_back({int(msg.wParam), int(msg.lParam)});
                if (each) each(int(msg.wParam), int(msg.lParam));
                app->OnKtxEvent(msg.wParam, msg.lParam);
            }
            if (!app->m_printing && app->m_ktx.GetPrintStatus() == ktx::kPrintIdle) return got;
            Sleep(10);
        }
        ADD_FAILURE() << "the print did not end";
        return got;
    }

    UINT32 Usage(size_t offset) {
        return zira::UsageWord(ktx::UsageRecord(*app->m_ktx.GetCurPrinterInfo()), offset);
    }

    PrintScreenFake screen;
    CAnsweredApp *answered = nullptr;
};

} // namespace zira::test
