#include "app/setup/AccessCommands.h"

#include "app/core/ZIRAApp.h"
#include "app/setup/PWInputDlg.h"
#include "platform/MessageBox.h"

namespace zira {

AccessCodes AppAccessCodes(const CZIRAApp &app) {
    const AccessCodeSettings settings =
        ReadAccessCodeSettings(app.ProgramFile("oem\\printer.ini").c_str());
    return MakeAccessCodes(settings, app.m_deviceTypeWord, app.m_machineId);
}

int RunOperatorAccess(CWnd *parent, CZIRAApp &app) {
    if (app.m_access.Level() != kAccessLocked) {
        app.m_access.Lock();
        return app.m_access.Level();
    }
    CPWInputDlg dialog(parent);
    dialog.SetCodes(AppAccessCodes(app));
    if (dialog.DoModal() == IDOK) app.m_access.Enter(dialog.GetLevel());
    return app.m_access.Level();
}

} // namespace zira
