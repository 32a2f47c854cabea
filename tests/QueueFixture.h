// What the job queue's tests on the simulated printer share: the main window with the
// workspace's job queue as its job list, on the application started on the simulated printer.
#pragma once

#include "app/machine/tests/PrintFixture.h"
#include "app/workspace/JobQueue.h"

#include <memory>
#include <string>
#include <vector>

namespace zira::test {

// The main window with the workspace's job queue as its job list.
class QueueScreen : public PrintScreenFake {
public:
    BOOL AddTask(LPCTSTR path, LPCTSTR second, BOOL start, BOOL quick) override {
        return jobs->AddTask(path, second, start, quick);
    }
    BOOL AddTaskItem(tag_PRINT_TASKITEM *task) override { return jobs->AddTaskItem(task); }
    NextTaskStart StartNextTask(BOOL restart, BOOL skipMediaQuestion,
                                const std::function<bool()> &ready) override {
        return jobs->StartNextTask(restart != 0, skipMediaQuestion, ready);
    }
    BOOL StartTask(tag_PRINT_TASKITEM *task) override { return jobs->StartTask(task); }
    void UpdateTaskState(tag_PRINT_TASKITEM *task, int state, int value, int force) override {
        rows.push_back({task->taskName, state, task->copies, force});
        jobs->UpdateTaskState(task, state, value, force);
    }
    UINT32 GetPrintSeconds() override { return jobs->GetPrintSeconds(); }
    std::unique_ptr<JobQueue> jobs;
};

class QueueOnSim : public PrintOnSim {
protected:
    void StartQueue() {
        Start();
        if (HasFatalFailure()) return;
        queue.programFolder = folder.Path();
        queue.jobs = std::make_unique<JobQueue>(app->Services(), folder.Path(), false);
        // The operator's print dialog: the job's copies; the fast start of the test machine.
        queue.jobs->printDialog = [this](tag_PRINT_TASKITEM &task, bool) {
            task.copies = copies;
            task.taskFlags |= ktx::kTaskNoReplay;
            dialogs.push_back(task.taskName);
            return true;
        };
        app->SetWindowLink(&queue);
        app->SetPrintScreenLink(&queue);
    }
    void TearDown() override {
        if (app) {
            app->m_ktx.StopPrint();
            app->SetPrintScreenLink(nullptr);
        }
        PrintOnSim::TearDown();
        queue.jobs.reset();
    }
    std::string Raster(const char *name) {
        return folder.Raster(std::string(name) + ".prt", 64, kLines, 5, 1, 720, 600);
    }
    // The states the rows of a task went through, repeats merged.
    std::vector<int> States(const std::string &name) const {
        std::vector<int> states;
        for (const PrintScreenFake::Row &r : queue.rows)
            if (r.name == name && (states.empty() || states.back() != r.state))
                states.push_back(r.state);
        return states;
    }

    QueueScreen queue;
    int copies = 1;
    std::vector<std::string> dialogs;
};

} // namespace zira::test
