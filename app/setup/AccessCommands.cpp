/*
 * Builds the connected machine's codes from the OEM settings file under the program directory, and
 * toggles operator access. An open level is locked at once; otherwise the code dialog runs and its
 * level is entered.
 */
#include "app/setup/AccessCommands.h"

#include "app/core/AccessLevel.h"
#include "app/core/AppSettings.h"
#include "app/core/DeviceOperations.h"
#include "app/core/OperatorDesk.h"
#include "app/setup/PWInputDlg.h"
#include "platform/MessageBox.h"

namespace zira {

AccessCodes AppAccessCodes(const DeviceOperations &device, const AppSettings &settings) {
    const AccessCodeSettings codes =
        ReadAccessCodeSettings(settings.ProgramFile("oem\\printer.ini").c_str());
    return MakeAccessCodes(codes, device.DeviceTypeWord(), device.MachineId());
}

int RunOperatorAccess(CWnd *parent, OperatorDesk &desk, const DeviceOperations &device,
                      const AppSettings &settings) {
    if (desk.Access().Level() != kAccessLocked) {
        desk.Access().Lock();
        return desk.Access().Level();
    }
    CPWInputDlg dialog(parent);
    dialog.SetCodes(AppAccessCodes(device, settings));
    // Cancel leaves access locked. The level returned is always read back from the access object.
    if (dialog.DoModal() == IDOK) desk.Access().Enter(dialog.GetLevel());
    return desk.Access().Level();
}

} // namespace zira
