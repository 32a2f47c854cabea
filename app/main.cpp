// ZIRA, the printer control application: the application object starts up, runs its main window
// and does its exit work. On a screen the main window runs the printer's start-up and stays until
// the operator ends the program; without a screen the start-up runs alone, its lines go to the
// log, and the program ends after it (status 1 when the printer was not initialised). The
// program's log is its standard output, a line
// "ZIRA: ..." each.
#include "app/core/AppLog.h"
#include "app/core/AppStrings.h"
#include "app/core/DeviceStart.h"
#include "app/core/EndSignals.h"
#include "app/core/NetPrintThread.h"
#include "app/core/WorkerQuestions.h"
#include "app/core/ZIRAApp.h"
#include "app/core/ZIRADlg.h"
#include "app/res/TextIds.h"
#include "app/setup/MaintPages.h"
#include "app/setup/SetupViews.h"
#include "app/workspace/WorkspaceViews.h"
#include "platform/ui/display/Composition.h"
#include "platform/ui/display/SdlDisplay.h"
#include "platform/ui/dlgs/MessageBoxDialog.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void LogToStandardOutput(const char *line) {
    std::printf("ZIRA: %s\n", line);
    std::fflush(stdout);
}

// The start-up list in the log.
class ConsoleLines : public zira::StartupSink {
public:
    int BeginStep(UINT textId) override {
        m_texts.push_back(zira::LoadAppString(textId, Fallback(textId)));
        return static_cast<int>(m_texts.size() - 1);
    }
    void EndStep(int line, int state) override {
        zira::Log(std::string(m_texts[size_t(line)].GetString()) + ": " +
                  (state == zira::kStepDone ? "done" : "failed"));
    }
    void AddAlert(const CString &text) override { zira::Log(text.GetString()); }

private:
    static const char *Fallback(UINT id) {
        switch (id) {
        case IDS_STARTUP_CONNECT:
            return "Connecting the printer";
        case IDS_STARTUP_CONFIG:
            return "Loading the configuration";
        default:
            return "Initialising the printer";
        }
    }
    std::vector<CString> m_texts;
};

// The main window of the program: it tells the end of the start-up in the log and,
// when ZIRA_SCREENSHOT names a file, saves its picture there once it is ready.
class CProgramWindow : public CZIRADlg {
public:
    void OnStartupEnded(bool ready) override {
        if (ready) {
            UpdateWindow();
            if (const char *file = std::getenv("ZIRA_SCREENSHOT"); file && *file)
                zira::Log(std::string("screenshot ") + file +
                          (plat::ui::SaveWindowAsPng(GetSafeHwnd(), file) ? "" : " not written"));
        }
        zira::Log(ready ? "ready" : "printer not initialised");
        // A receiver whose port is taken says so, and says when it listens later.
        if (zira::NetPrintThread *receiver = App().NetReceiver(); receiver && receiver->Port())
            zira::Log("receiving jobs on port " + std::to_string(receiver->Port()));
    }
};

class CZIRAProgram : public CZIRAApp {
public:
    // The end of each job a RIP sent, in the log (what a script that sends jobs
    // waits for); on a screen with ZIRA_SCREENSHOT set, the main window's picture is saved again.
    BOOL ReportPrintResult(int sender, UINT32 taskId, int event) override {
        const BOOL reported = CZIRAApp::ReportPrintResult(sender, taskId, event);
        if (sender == 2 && (event == 3 || event == 4)) {
            CWnd *window = AfxGetMainWnd();
            const char *file = std::getenv("ZIRA_SCREENSHOT");
            if (window && file && *file) plat::ui::SaveWindowAsPng(window->GetSafeHwnd(), file);
            zira::Log("job " + std::to_string(taskId) + (event == 3 ? " printed" : " aborted"));
        }
        return reported;
    }
    void RunMainWindow() override {
        if (!plat::ui::DisplayRunning()) {
            // Without a screen the start-up runs alone and the program ends after it.
            ConsoleLines lines;
            const int error = zira::RunDeviceStart(*this, &lines);
            if (error == 0) {
                zira::Log("printer initialised");
                return;
            }
            // The program ends because its start failed: its status tells the script or the
            // service manager that started it, its last line why.
            m_startFailed = true;
            zira::Log("printer not initialised (" + StartFailure(error) +
                      "): ZIRA ends with status 1");
            return;
        }
        // The print screen, its job list and the report window are the workspace's, the
        // maintenance view and the set-up's pages the set-up's; a call the workspace does not
        // take goes on to the set-up, and what neither takes stays plain.
        zira::RegisterSetupMaintPages();
        zira::SetupViews setup(Services());
        zira::WorkspaceViews views(Services());
        views.SetNext(&setup);
        zira::SetMainViews(&views);
        {
            CProgramWindow window;
            // The program's main window: the automation's bring-to-front finds it so.
            m_pMainWnd = &window;
            window.DoModal();
            m_pMainWnd = nullptr;
        }
        zira::SetMainViews(nullptr);
    }
    int ExitInstance() override {
        const int code = CZIRAApp::ExitInstance();
        return m_startFailed ? 1 : code;
    }

private:
    std::string StartFailure(int error) {
        if (!m_ktx.DeviceIsConnected()) return "no printer board connected";
        CString title, description;
        m_errorTexts.GetErrorText(error, title, description);
        return "error " + std::to_string(error) +
               (title.IsEmpty() ? std::string() : ": " + std::string(title.GetString()));
    }
    bool m_startFailed = false;
};

} // namespace

int main(int argc, char **argv) {
    zira::SetLogSink(LogToStandardOutput);
    // SIGTERM and SIGINT end the program through its exit work: blocked before any thread starts,
    // taken by a thread of their own.
    zira::EndSignals signals;
    // On a screen the program's questions and messages are dialogs of their own; those of its
    // workers (the print manager's) are shown by the user-interface thread over the main window.
    if (plat::ui::StartDisplay()) {
        plat::ui::InstallMessageBoxDialog();
        zira::InstallWorkerQuestions();
    }
    int code = 0;
    {
        CZIRAProgram app;
        app.SetArguments(argc, argv);
        signals.Start([&app] { app.RequestEnd(); });
        code = AfxWinMain();
        signals.Stop();
    }
    plat::ui::StopDisplay();
    return code;
}
