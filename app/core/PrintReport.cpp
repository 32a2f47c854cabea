// The result of a job a RIP started directly, told to the site's web service (profile section
// "WEBAPI": Host, Port, User, Password, Enabled, RetrySeconds). The reports run on the reporter's
// thread: the application thread never waits for the service. A result the service does not take
// is kept beside the print records and sent again; the message strip says what is pending.
#include "app/core/PrintRecordFile.h"
#include "app/core/ReportJournal.h"
#include "app/core/ResultReporter.h"
#include "app/core/UiThread.h"
#include "app/core/ZIRAApp.h"

#include <algorithm>
#include <string>

namespace {

zira::ReportService ServiceOf(CZIRAApp &app) {
    zira::ReportService service;
    service.host = app.GetProfileString("WEBAPI", "Host", "127.0.0.1").GetString();
    service.port = static_cast<int>(app.GetProfileInt("WEBAPI", "Port", 24000));
    service.user = app.GetProfileString("WEBAPI", "User", "").GetString();
    service.password = app.GetProfileString("WEBAPI", "Password", "").GetString();
    service.mark = app.LoginMark().GetString();
    return service;
}

} // namespace

void CZIRAApp::StartResultReports() {
    if (m_reporter || !GetProfileInt("WEBAPI", "Enabled", 1)) return;
    const auto retry = std::chrono::seconds(
        std::clamp<UINT>(GetProfileInt("WEBAPI", "RetrySeconds", 60), 1, 3600));
    // From the reporter's thread: the strip is the user-interface thread's.
    auto tell = [this](const std::string &text) {
        zira::PostToUiThread([this, text] { ShowStatusMessage(1, 1, text.c_str()); });
    };
    m_reporter = std::make_unique<zira::ResultReporter>(
        zira::ReportJournalPath(m_strProgramFolder.GetString()), ServiceOf(*this), tell, retry);
}

void CZIRAApp::StopResultReports() {
    m_reporter.reset();
}

BOOL CZIRAApp::ReportPrintResult(int sender, UINT32 taskId, int event) {
    if (!GetProfileInt("WEBAPI", "Enabled", 1)) return TRUE;
    StartResultReports();
    // Only the RIP's own reports post a result; any other is the login alone.
    m_reporter->Report(taskId, sender == 2 ? event : 0, ServiceOf(*this));
    return TRUE;
}
