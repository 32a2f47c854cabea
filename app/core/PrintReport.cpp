// The result of a job a RIP started directly, told to the site's web service. Its settings
// (section "WEBAPI": Enabled, Host, Port, User, Password, RetrySeconds) belong to the
// installation, in the program folder's "oem\printer.ini"; the operator's profile may hold any of
// them too and then wins (older installations kept them there). The reports run on the
// reporter's thread: the application thread never waits for the service. A result the service
// does not take is kept beside the print records and sent again; the message strip says what is
// pending.
#include "app/core/PrintRecordFile.h"
#include "app/core/ReportJournal.h"
#include "app/core/ResultReporter.h"
#include "app/core/UiThread.h"
#include "app/core/ZIRAApp.h"
#include "platform/Profile.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr char kSection[] = "WEBAPI";
// Never a value of the settings: the profile does not hold the key.
constexpr char kUnset[] = "\x01unset";

zira::ReportService ServiceOf(CZIRAApp &app) {
    zira::ReportService service;
    service.host = app.ReportSetting("Host", "127.0.0.1").GetString();
    service.port = std::atoi(app.ReportSetting("Port", "24000").GetString());
    service.user = app.ReportSetting("User", "").GetString();
    service.password = app.ReportSetting("Password", "").GetString();
    service.mark = app.LoginMark().GetString();
    return service;
}

} // namespace

CString CZIRAApp::ReportSetting(const char *key, const char *fallback) {
    const CString own = GetProfileString(kSection, key, kUnset);
    if (own != kUnset) return own;
    char value[512] = {};
    GetPrivateProfileString(kSection, key, fallback, value, sizeof value,
                            ProgramFile("oem\\printer.ini").c_str());
    return value;
}

bool CZIRAApp::ReportsEnabled() {
    return std::atoi(ReportSetting("Enabled", "1").GetString()) != 0;
}

void CZIRAApp::StartResultReports() {
    if (m_reporter || !ReportsEnabled()) return;
    const auto retry = std::chrono::seconds(
        std::clamp(std::atoi(ReportSetting("RetrySeconds", "60").GetString()), 1, 3600));
    // From the reporter's thread: the strip is the user-interface thread's.
    auto tell = [this](const zira::Notice &notice) {
        zira::PostToUiThread([this, notice] { ShowStatusMessage(1, 1, zira::ScreenText(notice)); });
    };
    m_reporter = std::make_unique<zira::ResultReporter>(zira::ReportJournalPath(DataFolder()),
                                                        ServiceOf(*this), tell, retry);
}

void CZIRAApp::StopResultReports() {
    m_reporter.reset();
}

BOOL CZIRAApp::ReportPrintResult(int sender, UINT32 taskId, int event) {
    if (!ReportsEnabled()) return TRUE;
    StartResultReports();
    // Only the RIP's own reports post a result; any other is the login alone.
    m_reporter->Report(taskId, sender == 2 ? event : 0, ServiceOf(*this));
    return TRUE;
}
