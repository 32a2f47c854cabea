// The result of a job a RIP started directly, told to the site's web service (profile section
// "WEBAPI": Host, Port, User, Password, Enabled). A service that cannot be reached or refuses is
// told once per job in the message strip; the program goes on either way.
#include "app/core/WebApiClient.h"
#include "app/core/ZIRAApp.h"

#include <cstdio>
#include <string>

BOOL CZIRAApp::ReportPrintResult(int sender, UINT32 taskId, int event) {
    if (!GetProfileInt("WEBAPI", "Enabled", 1)) return TRUE;
    zira::CWebApiClient client(GetProfileString("WEBAPI", "Host", "127.0.0.1").GetString(),
                               static_cast<int>(GetProfileInt("WEBAPI", "Port", 24000)));
    const std::string user = GetProfileString("WEBAPI", "User", "").GetString();
    const std::string password = GetProfileString("WEBAPI", "Password", "").GetString();
    if (!client.Login(user, password, LoginMark().GetString())) {
        // Once per job: a service that is down would otherwise fill the strip at every pause.
        if (m_reportFailureTold != UINT64{taskId} + 1) {
            m_reportFailureTold = UINT64{taskId} + 1;
            ShowStatusMessage(1, 1, client.LastError().c_str());
            std::fprintf(stderr, "ZIRA: report of job %u: %s\n", taskId,
                         client.LastError().c_str());
        }
        return FALSE;
    }
    if (sender == 2 && event > 2) {
        const std::string id = std::to_string(taskId);
        if (event == 3)
            client.SavePrintInfo(id, TRUE, "打印完成");
        else
            client.SavePrintInfo(id, FALSE, "打印中止");
    }
    return TRUE;
}
